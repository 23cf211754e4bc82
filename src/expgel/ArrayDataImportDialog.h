#pragma once

#include "expgel/ArrayDataMatching.h"

#include <QDialog>
#include <QStringList>

#include <atomic>
#include <memory>
#include <vector>

class QComboBox;
class QMenu;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace spotrix {

class ExcelAdapter;
class GUIMaster;
class GuiProgressMonitor;
class WorkerThread;

/// "Array-Data Import": pasted tables of identifier and signal for "Array Experiment 1" and
/// "Array Experiment 2" (each table made when its experiment is first shown and kept while the
/// dialog lives). OK matches every row to a protein of the master (locus tag, short name or
/// name contained in the identifier, ignoring case; each protein takes at most one row) on a
/// worker, with a progress dialog, then stores the signals under the experiment's name on the
/// GUI thread and tells the user, per experiment, how many rows matched a protein and how many
/// did not. A signal that is not a number stores nothing of that experiment's table; the
/// user is told the row and the dialog stays open. Cancel hides the dialog and keeps its
/// tables. GUI thread only; the destructor stops and waits for an import in progress.
class ArrayDataImportDialog : public QDialog {
    Q_OBJECT
public:
    static inline const QString Experiment1 = QStringLiteral("Array Experiment 1");
    static inline const QString Experiment2 = QStringLiteral("Array Experiment 2");

    ArrayDataImportDialog(GUIMaster& master, const QString& title, bool modal);
    ~ArrayDataImportDialog() override;

    /// Shows the table of the chosen experiment, making it on first use.
    void cb_experiment_actionPerformed();
    /// "OK": starts the import of every table made so far.
    void jButton1_actionPerformed();
    /// "Cancel".
    void jButton2_actionPerformed();

    /// The table of an experiment (1 or 2), or null before it was first shown.
    [[nodiscard]] QStandardItemModel* experimentModel(int experiment) const;
    [[nodiscard]] bool isImporting() const { return static_cast<bool>(worker_); }

signals:
    /// An import has ended (stored, refused or cancelled).
    void importFinished();

private:
    void finishImport(std::vector<ArrayMatchResult> results);

    GUIMaster& master_;
    QStringList items_;
    QComboBox* cb_experiment_;
    QTableView* jTable1_;
    QStandardItemModel* model1_ = nullptr;
    QStandardItemModel* model2_ = nullptr;
    ExcelAdapter* excel_ = nullptr;
    QMenu* popup_;
    QPushButton* b_ok_;
    std::shared_ptr<std::atomic<bool>> stop_;
    std::unique_ptr<GuiProgressMonitor> monitor_;
    // last member: destroyed first, so the worker is joined before what it reports to
    std::unique_ptr<WorkerThread> worker_;
};

} // namespace spotrix
