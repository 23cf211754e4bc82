#pragma once

#include "dialogs/DialogElement.h"
#include "model/IEPMWCalculator.h"

#include <QStringList>
#include <QWidget>
#include <vector>

class QTableWidget;

namespace spotrix {

class GUIMaster;

/// The "pKs- / MW-Settings" tab: the amino-acid table behind the pI and mass calculation for
/// editing. After an edit, OK and Apply install the table, when every cell is valid, and
/// recalculate all proteins on a worker thread. GUI thread only.
class pKsMWSettings : public QWidget, public DialogElement {
    Q_OBJECT
public:
    static constexpr int Rows = 20;
    /// The text the user sees when a cell holds no valid value.
    static inline const QString BadCellText =
        QStringLiteral("The amino-acid table holds a value that is not a number.\n"
                       "Please correct it; the table was not changed.");
    static inline const QString BusyText = QStringLiteral(
        "The isoelectric points and molecular weights are still being recalculated.\n"
        "Please apply the table again when this has ended.");
    static inline const QString ProgressText =
        QStringLiteral("Recalculating IEP/MW ! Please wait...");

    explicit pKsMWSettings(GUIMaster* master);

    void OK() override { okApply(); }
    void Cancel() override {}
    void Apply() override { okApply(); }

    [[nodiscard]] bool isUpdated() const { return updated_; }
    /// Mass, pK and type code ("0", "1", "2") of the 20 rows as shown.
    [[nodiscard]] std::vector<AminoAcidCells> getTableContent() const;
    [[nodiscard]] QTableWidget* table() const { return table_; }

    [[nodiscard]] static const QStringList& aa();
    [[nodiscard]] static const QStringList& type();

private:
    void okApply();
    void fill();

    GUIMaster* master;
    QTableWidget* table_ = nullptr;
    bool updated_ = false;
};

} // namespace spotrix
