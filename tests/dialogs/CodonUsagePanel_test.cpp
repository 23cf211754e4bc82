#include "dialogs/CodonUsagePanel.h"

#include "SettingsTestMaster.h"
#include "model/ProteinGroupElement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace spotrix {
namespace {

TEST(CodonUsagePanel, ThresholdSliderAndField)
{
    test::SettingsTestMaster m;
    CodonUsagePanel tab(&m);
    EXPECT_EQ(tab.caiField()->text(), "0.5");
    EXPECT_EQ(tab.aboveButton()->text(), "above CAI 0.5");
    EXPECT_EQ(tab.countLabel()->text(), "0 proteins with CAI above 0.5");

    tab.caiSlider()->setValue(73);
    EXPECT_EQ(tab.caiField()->text(), "0.73");
    EXPECT_EQ(tab.aboveButton()->text(), "above CAI 0.73");
    EXPECT_EQ(tab.belowButton()->text(), "below CAI 0.73");

    struct Case {
        const char* typed;
        int slider;
        const char* shown;
    };
    // The slider counts hundredths, so 0.736 rounds to 74 and 0.745 to 75, and 7 is cut to the
    // upper end, 100. The cases share one panel and run in order: "abc" comes after "0", so its
    // slider value of 0 is also what the case before left, while the field goes back to 0.5.
    const Case cases[] = {
        {"0.736", 74, "0.74"}, {"0.745", 75, "0.75"}, {"1", 100, "1.0"},
        {"0", 0, "0.0"},       {"abc", 0, "0.5"},     {"7", 100, "1.0"},
    };
    for (const Case& c : cases) {
        tab.caiField()->setText(QString::fromLatin1(c.typed));
        QTest::keyClick(tab.caiField(), Qt::Key_Return);
        EXPECT_EQ(tab.caiSlider()->value(), c.slider) << c.typed;
        EXPECT_EQ(tab.caiField()->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
    // the rejected text is put back selected
    tab.caiField()->setText(QStringLiteral("x1"));
    QTest::keyClick(tab.caiField(), Qt::Key_Return);
    EXPECT_EQ(tab.caiField()->selectedText(), "0.5");
}

/// Ten proteins: three above 0.5, one exactly 0.5, six below (one without an index).
void addCaiProteins(test::SettingsTestMaster& m)
{
    // The CAI is stored as the protein's signal. The three values above 0.5 come first, because
    // the hiding test tells hidden from visible proteins by i >= 3.
    const float cai[] = {0.6f, 0.7f, 0.9f, 0.5f, 0.1f, 0.2f, 0.3f, 0.4f, 0.45f, -1.0f};
    for (int i = 0; i < 10; ++i)
        m.add(QStringLiteral("c%1").arg(i))->setSignal(cai[i]);
}

TEST(CodonUsagePanel, CountAndSelection)
{
    test::SettingsTestMaster m;
    addCaiProteins(m);
    CodonUsagePanel tab(&m);
    EXPECT_EQ(tab.countLabel()->text(), "3 proteins with CAI above 0.5");
    tab.newGroup_actionPerformed();
    tab.belowButton()->setChecked(true);
    // The label counts 10 - 3 = 7, which takes in the protein at exactly 0.5; the group made next
    // holds the 6 strictly below, the one with -1 among them.
    EXPECT_EQ(tab.countLabel()->text(), "7 proteins with CAI below 0.5");
    tab.newGroup_actionPerformed();
    ASSERT_EQ(m.newGroups.size(), 2);
    EXPECT_EQ(m.newGroups[0].size(), 3);
    EXPECT_EQ(m.newGroups[1].size(), 6); // the tie is in neither
    for (const ProteinPtr& p : m.newGroups[1])
        EXPECT_LT(p->getSignal(), 0.5f);
}

TEST(CodonUsagePanel, HidingGroupIsUndoneByNextApply)
{
    test::SettingsTestMaster m;
    addCaiProteins(m);
    CodonUsagePanel tab(&m);
    tab.hideBox()->setChecked(true);
    tab.Apply();
    const ProteinGroupElementPtr g = m.getGroups().getSystemGroup("CAI-group");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->size(), 3);
    EXPECT_FALSE(g->isVisible());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(m.getAllProteins().get(i)->isVisible(), i >= 3) << i;
    tab.Apply(); // applied again: one group, not two
    EXPECT_EQ(m.getGroups().getSystemGroups().size(), 1);

    tab.hideBox()->setChecked(false);
    tab.OK();
    EXPECT_FALSE(m.getGroups().getSystemGroup("CAI-group"));
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(m.getAllProteins().get(i)->isVisible()) << i;
}

TEST(CodonUsagePanel, Visualisation)
{
    test::SettingsTestMaster m;
    m.method = 1;
    m.baseSize = 7;
    CodonUsagePanel tab(&m);
    // the tab starts from what the gel draws, so an Apply elsewhere in the dialog keeps it
    EXPECT_EQ(tab.methodBox()->currentIndex(), 1);
    EXPECT_EQ(tab.baseSizeSlider()->value(), 7);
    EXPECT_EQ(m.spotSizeCalls, 0);
    tab.methodBox()->setCurrentIndex(2);
    tab.baseSizeSlider()->setValue(12);
    EXPECT_TRUE(m.arrayVis);
    EXPECT_EQ(m.method, 2);
    EXPECT_EQ(m.baseSize, 12);
    tab.Cancel(); // back to the size the window had
    EXPECT_EQ(tab.baseSizeSlider()->value(), 7);
    EXPECT_EQ(m.baseSize, 7);

    tab.colorRangeBox()->setChecked(true);
    EXPECT_FALSE(tab.spotSizeBox()->isChecked());
    EXPECT_FALSE(tab.baseSizeSlider()->isEnabled());
    const int calls = m.spotSizeCalls;
    tab.baseSizeSlider()->setValue(3); // not drawn as spot size now
    EXPECT_EQ(m.spotSizeCalls, calls);
    tab.colorStringField()->setText(QStringLiteral("gb"));
    tab.Apply();
    EXPECT_FALSE(m.arrayVis);
    ASSERT_TRUE(m.map.has_value());
    EXPECT_EQ(m.map->getColorString(), "gb");
    EXPECT_EQ(m.map->getMaxColors(), 1000);
    EXPECT_EQ(m.map->getMin(), 0.0f);
    EXPECT_EQ(m.map->getMax(), 1.0f);
    EXPECT_TRUE(m.caiBar);

    tab.spotSizeBox()->setChecked(true);
    EXPECT_FALSE(tab.colorRangeBox()->isChecked());
    tab.Apply();
    EXPECT_FALSE(m.caiBar);
    EXPECT_TRUE(m.arrayVis);
    EXPECT_EQ(m.baseSize, 3);
}

} // namespace
} // namespace spotrix
