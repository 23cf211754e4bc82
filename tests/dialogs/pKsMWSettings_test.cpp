/*
 * Checks that the settings tab shows the amino acid table and that edits reach the calculator
 * either all together or not at all. The table is static state of IEPMWCalculator and outlives
 * each case, so it is put back after every one. Applying an edit finishes later through the event
 * loop, and the master's repaint count tells when the proteins have been updated.
 */
#include "dialogs/pKsMWSettings.h"

#include "gui/FakePrompter.h"
#include "SettingsTestMaster.h"
#include "model/IEPMWCalculator.h"

#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace spotrix {
namespace {

/// Puts the starting table back after each case.
class pKsMWSettingsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The table is replaced only after a running recalculation has ended, so the two cannot
        // overlap.
        QTRY_VERIFY(!IEPMWCalculator::isRecalculating());
        IEPMWCalculator::setTable(AminoAcidTable::initial());
    }
};

TEST_F(pKsMWSettingsTest, ShowsTheTable)
{
    IEPMWCalculator::setTable(AminoAcidTable::initial());
    pKsMWSettings tab(nullptr);
    QTableWidget* t = tab.table();
    ASSERT_EQ(t->rowCount(), 20);
    EXPECT_EQ(t->horizontalHeaderItem(0)->text(), "Aminoacid");
    EXPECT_EQ(t->horizontalHeaderItem(3)->text(), "Type");
    EXPECT_EQ(t->item(0, 0)->text(), "Alanin");
    EXPECT_EQ(t->item(19, 0)->text(), "Tyrosin");
    const std::vector<AminoAcidRow> rows = IEPMWCalculator::getpKsMW();
    const std::vector<AminoAcidCells> cells = tab.getTableContent();
    for (int r = 0; r < 20; ++r) {
        const AminoAcidRow& row = rows[std::size_t(r)];
        // The name fills column 0 of the widget but is absent from the cells, so widget column 1
        // is index 0 here.
        EXPECT_EQ(cells[std::size_t(r)][0].toFloat(), row[0]) << r;
        EXPECT_EQ(cells[std::size_t(r)][1].toFloat(), row[1]) << r;
        EXPECT_EQ(cells[std::size_t(r)][2], QString::number(int(row[2]))) << r;
        EXPECT_EQ(t->item(r, 3)->text(), pKsMWSettings::type().at(int(row[2]))) << r;
    }
    // type names to codes; anything else is "None"
    t->item(0, 3)->setText("Acid");
    t->item(1, 3)->setText("Alkaline");
    // Only the exact type name counts: "acidic" begins like "Acid" but still gives code 0.
    t->item(2, 3)->setText("acidic");
    EXPECT_EQ(tab.getTableContent()[0][2], "1");
    EXPECT_EQ(tab.getTableContent()[1][2], "2");
    EXPECT_EQ(tab.getTableContent()[2][2], "0");
    EXPECT_TRUE(tab.isUpdated());
}

TEST_F(pKsMWSettingsTest, ApplyInstallsEditedTableAndRecalculates)
{
    test::FakePrompter prompts;
    test::SettingsTestMaster m;
    auto p = m.add("p");
    // The sequence has four alanines, so a changed alanine mass must show in the protein's mass.
    p->setAAsequence(QStringLiteral("aaaakde"));
    p->recalculate();
    const float massBefore = p->getMass();

    pKsMWSettings tab(&m);
    tab.OK(); // nothing edited: nothing happens
    EXPECT_EQ(p->getMass(), massBefore);
    EXPECT_EQ(m.repaints, 0);

    tab.table()->item(0, 1)->setText(QStringLiteral("100.5")); // Alanin
    tab.Apply();
    // The repaint comes after the recalculation, so the mass may be read once it has been counted.
    QTRY_COMPARE(m.repaints, 1);
    // 100.5 has an exact float representation, so comparing for equality is sound.
    EXPECT_EQ(IEPMWCalculator::getpKsMW()[0][0], 100.5f);
    EXPECT_EQ(p->getMass(), IEPMWCalculator::calcMass(p->getAAsequence()));
    EXPECT_NE(p->getMass(), massBefore);
    EXPECT_EQ(prompts.calls.size(), 0);
}

TEST_F(pKsMWSettingsTest, BadCellAppliesNothing)
{
    IEPMWCalculator::setTable(AminoAcidTable::initial());
    // Text that is no number, an empty cell, a decimal comma and trailing characters are each
    // refused.
    const char* bad[] = {"abc", "", "1,5", "7.0x"};
    for (const char* text : bad) {
        test::FakePrompter prompts;
        test::SettingsTestMaster m;
        auto p = m.add("p");
        p->setAAsequence(QStringLiteral("aaaakde"));
        p->recalculate();
        const float mass = p->getMass();
        pKsMWSettings tab(&m);
        // If cells were installed one by one, this valid edit would survive the bad one; the table
        // must equal the initial one instead.
        tab.table()->item(0, 1)->setText(QStringLiteral("90.0"));    // a good edit ...
        tab.table()->item(5, 2)->setText(QString::fromLatin1(text)); // ... and a bad one
        tab.Apply();
        ASSERT_EQ(prompts.count("message"), 1) << text;
        EXPECT_EQ(prompts.calls[0].text, pKsMWSettings::BadCellText);
        EXPECT_EQ(*IEPMWCalculator::table(), AminoAcidTable::initial()) << text;
        EXPECT_FALSE(IEPMWCalculator::isRecalculating());
        // Lets a late repaint show up before the count is checked for zero.
        QTest::qWait(20);
        EXPECT_EQ(m.repaints, 0);
        EXPECT_EQ(p->getMass(), mass);
    }
}

} // namespace
} // namespace spotrix
