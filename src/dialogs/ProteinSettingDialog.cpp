/*
 * Builds the tabbed protein settings window and passes its three buttons on to the pages. jbInit
 * creates the pages and buttons once; after that a click goes through forEachElement, which calls
 * the matching method on each page that is a DialogElement. Each time the window is shown,
 * this_componentShown refreshes the membrane page and decides whether the array-data tab can be
 * chosen. OK and Cancel hide the window without destroying it, so the same page widgets serve the
 * next use.
 */
#include "dialogs/ProteinSettingDialog.h"

#include "dialogs/CodonUsagePanel.h"
#include "dialogs/MembraneDialog.h"
#include "dialogs/ProteinSettingsMaster.h"
#include "dialogs/SignalDialog.h"
#include "dialogs/pKsMWSettings.h"
#include "model/Protein.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace spotrix {

namespace {

/// The array-data tab is enabled when one of the class-wide extremes of an experiment exists.
bool hasArrayData()
{
    for (const char* key : {"Array Experiment 1", "Array Experiment 2"}) {
        const QString k = QString::fromLatin1(key);
        // -1 marks an extreme that has no value, so a single other value in either experiment is
        // enough.
        if (Protein::getMinSignal(k) != -1.0f || Protein::getMaxSignal(k) != -1.0f)
            return true;
    }
    return false;
}

} // namespace

ProteinSettingDialog::ProteinSettingDialog(const QString& title, bool modal,
                                           ProteinSettingsMaster* m, QWidget* parent)
    : QDialog(parent), master(m)
{
    setWindowTitle(title);
    setModal(modal);
    jbInit();
    adjustSize();
}

ProteinSettingDialog::ProteinSettingDialog() : ProteinSettingDialog(QString(), false, nullptr) {}

void ProteinSettingDialog::jbInit()
{
    tabbedPane = new QTabWidget;
    tabbedPane->setUsesScrollButtons(false); // every tab title in sight
    membraneDialog1 = new MembraneDialog(master);
    signalDialog1 = new SignalDialog(master);
    panel_cai = new CodonUsagePanel(master);
    // Placeholder until setArrayDataPanel is called; as a plain QWidget it is passed over by
    // forEachElement.
    arrayData = new QWidget;
    pKsMWSettings1 = new pKsMWSettings(master);
    tabbedPane->addTab(membraneDialog1, QStringLiteral("Membrane Proteins"));
    tabbedPane->addTab(signalDialog1, QStringLiteral("Signal Peptides"));
    tabbedPane->addTab(panel_cai, QStringLiteral("Codon Usage"));
    tabbedPane->addTab(arrayData, ArrayDataTitle);
    tabbedPane->addTab(pKsMWSettings1, QStringLiteral("pKs- / MW-Settings"));

    ok_button = new QPushButton(QIcon(QStringLiteral(":/icons/ok.gif")), QStringLiteral("OK"));
    cancel_button =
        new QPushButton(QIcon(QStringLiteral(":/icons/cancel.ico.gif")), QStringLiteral("Cancel"));
    apply_button = new QPushButton(QStringLiteral("Apply"));
    // Inside a QDialog push buttons are auto-default, so without this Enter in an input field
    // could press one of them.
    for (QPushButton* b : {ok_button, cancel_button, apply_button})
        b->setAutoDefault(false);
    connect(ok_button, &QPushButton::clicked, this, &ProteinSettingDialog::OK_actionPerformed);
    connect(cancel_button, &QPushButton::clicked, this,
            &ProteinSettingDialog::Cancel_actionPerformed);
    connect(apply_button, &QPushButton::clicked, this,
            &ProteinSettingDialog::Apply_actionPerformed);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_button);
    buttons->addWidget(cancel_button);
    buttons->addWidget(apply_button);
    auto* top = new QVBoxLayout(this);
    top->addWidget(tabbedPane);
    top->addLayout(buttons);
}

void ProteinSettingDialog::setArrayDataPanel(QWidget* panel)
{
    if (!panel)
        return;
    // The index and the enabled state must be read before removeTab: afterwards the old page is no
    // longer found, and a newly inserted tab starts out enabled.
    const int index = tabbedPane->indexOf(arrayData);
    const bool enabled = tabbedPane->isTabEnabled(index);
    tabbedPane->removeTab(index);
    // removeTab only takes the page out of the tab widget and does not delete it.
    delete arrayData;
    arrayData = panel;
    tabbedPane->insertTab(index, arrayData, ArrayDataTitle);
    tabbedPane->setTabEnabled(index, enabled);
}

void ProteinSettingDialog::setActivePanel(int panel)
{
    // Selectors are mapped to widgets because they differ from the tab positions: CAI is 4, yet
    // its tab is at index 2. An unknown selector opens the membrane tab.
    switch (panel) {
    case CAI:
        tabbedPane->setCurrentWidget(panel_cai);
        break;
    case PKSMW:
        tabbedPane->setCurrentWidget(pKsMWSettings1);
        break;
    case SIGNAL:
        tabbedPane->setCurrentWidget(signalDialog1);
        break;
    default:
        tabbedPane->setCurrentWidget(membraneDialog1);
        break;
    }
}

template <typename Fn> void ProteinSettingDialog::forEachElement(Fn fn)
{
    // Pages are found by type, so a page that does not implement DialogElement is skipped without
    // an error.
    for (int i = 0; i < tabbedPane->count(); ++i)
        if (auto* e = dynamic_cast<DialogElement*>(tabbedPane->widget(i)))
            fn(*e);
}

void ProteinSettingDialog::OK_actionPerformed()
{
    forEachElement([](DialogElement& e) { e.OK(); });
    hide();
}

void ProteinSettingDialog::Cancel_actionPerformed()
{
    forEachElement([](DialogElement& e) { e.Cancel(); });
    hide();
}

void ProteinSettingDialog::Apply_actionPerformed()
{
    forEachElement([](DialogElement& e) { e.Apply(); });
}

void ProteinSettingDialog::this_componentShown()
{
    membraneDialog1->maxTMHelices();
    // Decided anew at each showing, so array data that arrived while the dialog was hidden is
    // noticed.
    tabbedPane->setTabEnabled(tabbedPane->indexOf(arrayData), hasArrayData());
}

void ProteinSettingDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    this_componentShown();
}

} // namespace spotrix
