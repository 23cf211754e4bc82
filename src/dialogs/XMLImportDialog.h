#pragma once

#include "io/ProteinImport.h"
#include "io/XMLImportAcceptor.h"
#include "model/CombiList.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListView;
class QPushButton;
class QTextEdit;

namespace spotrix {

class DesktopMaster;
class ObservableListModel;
class ProteinGroup;
class XMLImport;

/// The selection-style web-service dialog: the user picks an organism, then single proteins of
/// its list (all are selected when it arrives; typing in the search field jumps to the first
/// protein at or after the text), optionally a group to import them into, and imports them.
/// The array-experiment section stays hidden until the service offers experiments.
///
/// The web client reports through a relay that carries each call to the GUI thread; the
/// callbacks below are GUI-thread calls. The service's address and proxy come from the master.
class XMLImportDialog : public QDialog, public XMLImportAcceptor, public ProteinImport {
    Q_OBJECT
public:
    static inline const QString selectionMessage = QStringLiteral("Please select an organism...");

    /// A modal dialog over owner that asks for the organism list at once.
    XMLImportDialog(DesktopMaster* master, ProteinGroup& group, QWidget* owner,
                    const QString& title);
    ~XMLImportDialog() override;

    // XMLImportAcceptor
    void setWaiting(bool waiting) override;
    void setProteins(CombiList proteins) override;
    /// True exactly when the dialog is disabled.
    [[nodiscard]] bool isWaiting() const override { return !isEnabled(); }
    [[nodiscard]] QObject* getComponent() const override;
    void showError(const QString& text, const QString& title) override;
    void setSpecies(std::optional<QStringList> organisms) override;
    void setArrayExperiments(QList<ArrayExperiment> experiments) override;
    // ProteinImport: the selected proteins, in list order
    [[nodiscard]] QList<ProteinPtr> getList() const override;

    void showNetworkError();
    void checkTimeout();

    void organism_select_actionPerformed();
    void search_KeyTyped();
    void search_mouseClicked();
    void proteinList_mouseClicked();
    void expNo_actionPerformed();
    void expImp_actionPerformed();
    void groupimport_actionPerformed();
    void import_button_actionPerformed();
    void cancel_button_actionPerformed();

    struct WebJob;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void jbInit();
    [[nodiscard]] QList<int> selectedRows() const;

    DesktopMaster* master_ = nullptr;
    ProteinGroup& group_;
    CombiList Proteins_;
    QList<ArrayExperiment> experiments_;
    QString organism_;
    std::shared_ptr<WebJob> web_;

    QComboBox* organism_select_ = nullptr;
    QGroupBox* arrayData_ = nullptr;
    QComboBox* expNo_ = nullptr;
    QPushButton* expImp_ = nullptr;
    QTextEdit* expName_ = nullptr;
    QTextEdit* expComment_ = nullptr;
    QLineEdit* search_ = nullptr;
    QListView* proteinList_ = nullptr;
    ObservableListModel* proteinModel_ = nullptr;
    QCheckBox* groupimport_ = nullptr;
    QComboBox* group_select_ = nullptr;
    QPushButton* import_button_ = nullptr;
    QPushButton* cancel_button_ = nullptr;
};

} // namespace spotrix
