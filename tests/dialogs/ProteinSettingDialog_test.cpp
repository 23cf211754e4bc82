/*
 * Checks the protein settings dialog and its membrane and signal peptide tabs against a main
 * window that records what it is told. The tests fill a SettingsTestMaster with proteins, build
 * the dialog or a bare tab on it, set the widgets and call the action methods, then read the
 * effect from the proteins, the master's fields and the recorded prompts. The FakePrompter is not
 * passed to the code under test, so it has to exist before an action that may open a message or a
 * chooser. Visibility, colour and cleaved state live in the proteins, so later steps of a test
 * build on earlier ones.
 */
#include "dialogs/ProteinSettingDialog.h"

#include "gui/FakePrompter.h"
#include "SettingsTestMaster.h"
#include "dialogs/CodonUsagePanel.h"
#include "dialogs/MembraneDialog.h"
#include "dialogs/SignalDialog.h"
#include "dialogs/pKsMWSettings.h"
#include "gui/ColorBar.h"
#include "model/IEPMWCalculator.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace spotrix {
namespace {

/// Proteins with 0..4 helices (m0..m4).
void addHelixProteins(test::SettingsTestMaster& m)
{
    // The loop index serves as list position, name suffix and helix count at once, so m3 sits at
    // index 3 and has 3 helices. The tests below rely on this when they compare an index with a
    // threshold.
    for (int h = 0; h <= 4; ++h)
        m.add(QStringLiteral("m%1").arg(h))->setTMhelices(qint16(h));
}

// Keeps the order of the list, so a comparison with the result checks the order of the proteins as
// well as the selection.
QStringList names(const QList<ProteinPtr>& ps)
{
    QStringList out;
    for (const ProteinPtr& p : ps)
        out << p->getShortName();
    return out;
}

TEST(ProteinSettingDialog, TabsAndActivePanel)
{
    ProteinSettingDialog d;
    QTabWidget* t = d.tabs();
    ASSERT_EQ(t->count(), 5);
    const QStringList titles{"Membrane Proteins", "Signal Peptides", "Codon Usage", "Array Data",
                             "pKs- / MW-Settings"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(t->tabText(i), titles.at(i));
    // The last two rows are panel numbers without a tab of their own to select: 2 and 99 must both
    // fall back to the membrane tab.
    const std::pair<int, QWidget*> cases[] = {
        {ProteinSettingDialog::CAI, d.codonUsageTab()},
        {ProteinSettingDialog::PKSMW, d.aminoAcidTab()},
        {ProteinSettingDialog::SIGNAL, d.signalTab()},
        {ProteinSettingDialog::MEMBRANE, d.membraneTab()},
        {2, d.membraneTab()},
        {99, d.membraneTab()},
    };
    for (const auto& [panel, widget] : cases) {
        // Moves to a different tab first, so that the check cannot pass just because the wanted
        // tab was already in front. SIGNAL itself starts from CAI, the other rows start from
        // SIGNAL.
        d.setActivePanel(ProteinSettingDialog::SIGNAL == panel ? ProteinSettingDialog::CAI
                                                               : ProteinSettingDialog::SIGNAL);
        d.setActivePanel(panel);
        EXPECT_EQ(t->currentWidget(), widget) << panel;
    }
    // the array-data tab goes into its place
    auto* array = new QWidget;
    // The new widget must take over index 3 and the old title; an appended page would shift
    // nothing but leave the placeholder in view.
    d.setArrayDataPanel(array);
    EXPECT_EQ(t->widget(3), array);
    EXPECT_EQ(t->tabText(3), "Array Data");
}

TEST(ProteinSettingDialog, ButtonsActOnEveryTab)
{
    test::FakePrompter prompts;
    test::SettingsTestMaster m;
    addHelixProteins(m);
    // Taken before the dialog exists, so the comparison after OK covers building, showing and
    // applying it.
    const auto before = IEPMWCalculator::table();
    ProteinSettingDialog d(QStringLiteral("Protein Settings"), false, &m);
    d.show();
    EXPECT_EQ(d.windowTitle(), "Protein Settings");
    EXPECT_EQ(d.membraneTab()->getMaxTMHelices(), 4); // counted when shown
    EXPECT_FALSE(d.tabs()->isTabEnabled(3));          // no array data loaded
    // The helix field is left at its starting value. The names marked below show that this value
    // acts as a threshold of 2.
    d.membraneTab()->hideBox()->setChecked(true);

    d.Apply_actionPerformed();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(names(d.membraneTab()->getMarkedProteins()), QStringList({"m2", "m3", "m4"}));
    // m3 has 3 helices, which reaches the threshold of 2, so Apply has hidden it while the dialog
    // stays open.
    EXPECT_FALSE(m.getAllProteins().get(3)->isVisible());

    d.Cancel_actionPerformed(); // cancel changes nothing on the membrane tab
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(m.getAllProteins().get(3)->isVisible());

    d.show();
    d.OK_actionPerformed();
    EXPECT_FALSE(d.isVisible());
    // an unchanged amino-acid table starts no recalculation
    EXPECT_EQ(IEPMWCalculator::table(), before);
    EXPECT_FALSE(IEPMWCalculator::isRecalculating());
    EXPECT_EQ(prompts.calls.size(), 0);
}

TEST(ProteinSettingDialog, ArrayDataTabFollowsLoadedExperiments)
{
    test::SettingsTestMaster m;
    ProteinSettingDialog d(QStringLiteral("Protein Settings"), false, &m);
    d.show();
    EXPECT_FALSE(d.tabs()->isTabEnabled(3));
    d.hide();
    // The signal is added while the dialog is hidden. The tab must be enabled by the next show(),
    // so the state has to be worked out on showing and not just once on construction.
    m.add("a")->setSignal(QStringLiteral("Array Experiment 2"), 3.5f);
    d.show();
    EXPECT_TRUE(d.tabs()->isTabEnabled(3));
}

TEST(MembraneDialog, RequiredHelices)
{
    struct Case {
        const char* text;
        QStringList marked;
        bool message;
    };
    // The threshold is inclusive: "2" marks m2 and upwards. "5" is above the highest count and
    // gives an empty group without a message. Text that is not an integer brings the message and
    // falls back to a threshold of 1, which is why m1 is marked and m0 is not; "2.5" is refused,
    // not cut to 2.
    const Case cases[] = {
        {"2", {"m2", "m3", "m4"}, false},
        {"0", {"m0", "m1", "m2", "m3", "m4"}, false},
        {"5", {}, false},
        {"abc", {"m1", "m2", "m3", "m4"}, true},
        {"", {"m1", "m2", "m3", "m4"}, true},
        {"2.5", {"m1", "m2", "m3", "m4"}, true},
    };
    for (const Case& c : cases) {
        test::FakePrompter prompts;
        test::SettingsTestMaster m;
        addHelixProteins(m);
        MembraneDialog tab(&m);
        tab.helicesField()->setText(QString::fromLatin1(c.text));
        tab.newGroup_actionPerformed();
        // A group is asked for in every row, even with an empty selection or after the error
        // message. The assertion also guards the index used next.
        ASSERT_EQ(m.newGroups.size(), 1);
        EXPECT_EQ(names(m.newGroups[0]), c.marked) << c.text;
        EXPECT_EQ(prompts.count("message"), c.message ? 1 : 0) << c.text;
        if (c.message) {
            EXPECT_EQ(prompts.calls[0].text, "Bad number format !\n Please enter an integer value");
            EXPECT_EQ(prompts.calls[0].title, "Error");
        }
    }
}

TEST(MembraneDialog, OperationsExcludeEachOtherAndUndoHiding)
{
    test::FakePrompter prompts;
    test::SettingsTestMaster m;
    addHelixProteins(m);
    MembraneDialog tab(&m);
    // The bare tab is not shown here, so the helix count that the dialog takes on showing is asked
    // for directly.
    tab.maxTMHelices();
    EXPECT_FALSE(tab.colorButton()->isEnabled());
    // The three boxes behave as one choice that may also be empty: ticking one clears the one
    // before, and clearing the last does not bring an earlier one back.
    tab.hideBox()->setChecked(true);
    tab.colorBox()->setChecked(true);
    EXPECT_FALSE(tab.hideBox()->isChecked());
    EXPECT_TRUE(tab.colorButton()->isEnabled());
    tab.colorRangeBox()->setChecked(true);
    EXPECT_FALSE(tab.colorBox()->isChecked());
    EXPECT_TRUE(tab.colorStringField()->isEnabled());
    tab.colorRangeBox()->setChecked(false);
    EXPECT_FALSE(tab.hideBox()->isChecked() || tab.colorBox()->isChecked());

    // hide, then colour: the hidden proteins reappear, coloured
    tab.hideBox()->setChecked(true);
    tab.Apply();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m.getAllProteins().get(i)->isVisible(), i < 2) << i;
    // Answers for the colour chooser in the order of the clicks: the first click picks blue, the
    // second is a cancelled chooser.
    prompts.colors = {QColor(0, 0, 255), std::nullopt};
    tab.colorBox()->setChecked(true);
    tab.colorButton()->click();
    ASSERT_EQ(prompts.count("color"), 1);
    EXPECT_EQ(prompts.calls[0].title, "Spot color");
    tab.colorButton()->click(); // cancelled: the colour stays
    EXPECT_EQ(tab.getSwatchColor(), QColor(0, 0, 255));
    // Moving from hiding to colouring has to undo the hiding first. Otherwise m2, m3 and m4 would
    // get their colour but stay invisible.
    tab.OK();
    for (int i = 0; i < 5; ++i) {
        const ProteinPtr& p = m.getAllProteins().get(i);
        EXPECT_TRUE(p->isVisible()) << i;
        EXPECT_EQ(p->color.has_value(), i >= 2) << i;
    }
    // The protein stores the colour as a packed QRgb value, so the QColor is converted before the
    // comparison.
    EXPECT_EQ(*m.getAllProteins().get(4)->color, QColor(0, 0, 255).rgba());
    EXPECT_FALSE(m.membraneBar);
}

TEST(MembraneDialog, ColorRange)
{
    test::FakePrompter prompts;
    test::SettingsTestMaster m;
    addHelixProteins(m);
    MembraneDialog tab(&m);
    tab.maxTMHelices();
    tab.colorRangeBox()->setChecked(true);
    tab.colorStringField()->setText(QStringLiteral("bg"));
    tab.Apply();
    ASSERT_TRUE(m.map.has_value());
    EXPECT_EQ(m.map->getColorString(), "bg");
    EXPECT_EQ(m.map->getMaxColors(), 4);
    // The scale starts at the required number of helices, 2, and ends at the highest count found,
    // 4 for m4.
    EXPECT_EQ(m.map->getMin(), 2.0f);
    EXPECT_EQ(m.map->getMax(), 4.0f);
    EXPECT_TRUE(m.membraneBar);
    ASSERT_TRUE(tab.getColorBar()->getColorMap().has_value());
    EXPECT_EQ(tab.getColorBar()->getColorMap()->getColorString(), "bg");

    // a colour string the map cannot read keeps the previous map
    tab.colorStringField()->setText(QStringLiteral("q"));
    tab.Apply();
    EXPECT_EQ(m.map->getColorString(), "bg");
    // The old map stays in place, yet the colour bar is switched off, so a failed Apply is not
    // without effect.
    EXPECT_FALSE(m.membraneBar);

    // nothing selected: the bar goes off
    tab.colorRangeBox()->setChecked(false);
    // The failed Apply above has already cleared the flag. Setting it by hand makes sure that the
    // next Apply is what clears it.
    m.membraneBar = true;
    tab.Apply();
    EXPECT_FALSE(m.membraneBar);
}

/// Proteins with cleavage probabilities and mature values: s0 .. s4.
void addSignalProteins(test::SettingsTestMaster& m)
{
    // 0.5 and 0.4999 lie on the two sides of the threshold: s0 just counts as having a signal
    // peptide, s1 just does not. The negative value of s2 is also below it.
    const float probs[] = {0.5f, 0.4999f, -1.0f, 0.9f, 1.0f};
    for (int i = 0; i < 5; ++i) {
        auto p = m.add(QStringLiteral("s%1").arg(i));
        p->setAAsequence(QStringLiteral("mkkllpaaallalsaaqaaqaadtdksq"));
        p->setCleavagePosition(5, probs[i]);
        p->setCleavedIEP(4.0f);
        p->setCleavedMW(2000.0f);
    }
}

TEST(SignalDialog, ThresholdAndCorrectPosition)
{
    test::FakePrompter prompts;
    test::SettingsTestMaster m;
    addSignalProteins(m);
    // s4 has no mature mass: it stays at its full-length place
    m.getAllProteins().get(4)->setCleavedMW(-1.0f);
    SignalDialog tab(&m);
    EXPECT_FALSE(tab.recalculateBox()->isChecked());
    EXPECT_FALSE(tab.colorRangeBox()->isChecked());
    tab.createGroup_actionPerformed();
    ASSERT_EQ(m.newGroups.size(), 1);
    // s4 belongs to the group although its mature mass was made negative; the selection looks at
    // the probability, 1.0, and not at the mass.
    EXPECT_EQ(names(m.newGroups[0]), QStringList({"s0", "s3", "s4"}));

    tab.recalculateBox()->setChecked(true);
    tab.hideBox()->setChecked(true);
    tab.Apply();
    for (int i = 0; i < 5; ++i) {
        const ProteinPtr& p = m.getAllProteins().get(i);
        // Moving to the mature position needs both a probability of at least 0.5 and a usable
        // mass, so s4 drops out here. Hiding needs the probability alone and takes s0, s3 and s4.
        EXPECT_EQ(p->isUseCleavedIEPWW(), i == 0 || i == 3) << i;
        EXPECT_EQ(p->isVisible(), i == 1 || i == 2) << i;
    }
    // cleared and applied again: every protein back to full length and visible
    tab.recalculateBox()->setChecked(false);
    tab.hideBox()->setChecked(false);
    tab.Apply();
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(m.getAllProteins().get(i)->isUseCleavedIEPWW()) << i;
        EXPECT_TRUE(m.getAllProteins().get(i)->isVisible()) << i;
    }

    // a new tab starts from the master's and the proteins' state
    m.getAllProteins().get(0)->setUseCleavedIEPWW(true);
    m.signalActive = true;
    // One protein out of five in cleaved state is enough to tick the recalculation box. Both
    // states must be set before the tab is built, since it reads them then.
    SignalDialog again(&m);
    EXPECT_TRUE(again.recalculateBox()->isChecked());
    EXPECT_TRUE(again.colorRangeBox()->isChecked());
    again.Apply();
    ASSERT_TRUE(m.map.has_value());
    EXPECT_EQ(m.map->getMaxColors(), 100);
    // The scale covers the probabilities that count as a signal peptide, from the threshold 0.5 up
    // to 1.0.
    EXPECT_EQ(m.map->getMin(), 0.5f);
    EXPECT_EQ(m.map->getMax(), 1.0f);
    EXPECT_TRUE(m.signalBar);
    again.setButtonsEnabled(false);
    EXPECT_FALSE(again.recalculateBox()->isEnabled());
    EXPECT_FALSE(again.hideBox()->isEnabled());
}

} // namespace
} // namespace spotrix
