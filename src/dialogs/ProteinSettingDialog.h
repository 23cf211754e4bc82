#pragma once

#include <QDialog>
#include <QString>

class QPushButton;
class QTabWidget;

namespace spotrix {

class CodonUsagePanel;
class MembraneDialog;
class ProteinSettingsMaster;
class SignalDialog;
class pKsMWSettings;

/// "Protein Settings": the tabs that pick out proteins by a feature and act on them, and the
/// amino-acid table. OK, Cancel and Apply act on every tab in tab order; OK and Cancel then
/// hide the dialog, which the main window keeps for later use. GUI thread only.
class ProteinSettingDialog : public QDialog {
    Q_OBJECT
public:
    // tab selectors of setActivePanel (not tab indices)
    static constexpr int MEMBRANE = 0;
    static constexpr int SIGNAL = 1;
    static constexpr int PKSMW = 3;
    static constexpr int CAI = 4;

    static inline const QString ArrayDataTitle = QStringLiteral("Array Data");

    ProteinSettingDialog(const QString& title, bool modal, ProteinSettingsMaster* master,
                         QWidget* parent = nullptr);
    /// The same controls without a main window.
    ProteinSettingDialog();

    void setActivePanel(int panel);

    /// Puts the array-data tab in its place (the dialog takes ownership). Until then the tab
    /// holds an empty page.
    void setArrayDataPanel(QWidget* panel);
    [[nodiscard]] QWidget* getArrayDataPanel() const { return arrayData; }

    void OK_actionPerformed();
    void Cancel_actionPerformed();
    void Apply_actionPerformed();
    /// Runs whenever the dialog is shown.
    void this_componentShown();

    [[nodiscard]] QTabWidget* tabs() const { return tabbedPane; }
    [[nodiscard]] MembraneDialog* membraneTab() const { return membraneDialog1; }
    [[nodiscard]] SignalDialog* signalTab() const { return signalDialog1; }
    [[nodiscard]] CodonUsagePanel* codonUsageTab() const { return panel_cai; }
    [[nodiscard]] pKsMWSettings* aminoAcidTab() const { return pKsMWSettings1; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void jbInit();
    template <typename Fn> void forEachElement(Fn fn);

    ProteinSettingsMaster* master = nullptr;
    QTabWidget* tabbedPane = nullptr;
    MembraneDialog* membraneDialog1 = nullptr;
    SignalDialog* signalDialog1 = nullptr;
    CodonUsagePanel* panel_cai = nullptr;
    QWidget* arrayData = nullptr;
    pKsMWSettings* pKsMWSettings1 = nullptr;
    QPushButton* ok_button = nullptr;
    QPushButton* cancel_button = nullptr;
    QPushButton* apply_button = nullptr;
};

} // namespace spotrix
