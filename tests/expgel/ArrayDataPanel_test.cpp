#include "expgel/ArrayDataPanel.h"

#include "ArrayTestMaster.h"
#include "gui/FakePrompter.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <string>

namespace spotrix {
namespace {

TEST(ArrayDataPanel, ApplySetsColourAndOpacityAndSwitchesBothExperimentsOn)
{
    test::ArrayTestMaster master;
    test::FakePrompter prompts;
    master.add("aspartokinase I", "thrA", "b0002")->setSignal("Array Experiment 1", 2.0f);
    master.add("homoserine kinase", "thrB", "b0003")->setSignal("Array Experiment 2", -1.0f);
    ArrayDataPanel panel(master);
    EXPECT_EQ(panel.colour(1), QColor(Qt::black));
    EXPECT_EQ(panel.findChild<QSlider*>("sl_trans_e2")->value(), 50);

    prompts.colors.push_back(QColor(Qt::red));
    panel.findChild<QPushButton*>("b_color_e1")->click();
    prompts.colors.push_back(std::nullopt); // cancelled: nothing changes
    panel.findChild<QPushButton*>("b_color_e2")->click();
    EXPECT_EQ(prompts.calls.at(0).title, "Choose a color");
    panel.findChild<QSlider*>("sl_trans_e1")->setValue(30);

    panel.Apply();
    EXPECT_EQ(master.colour1, QColor(Qt::red));
    EXPECT_FLOAT_EQ(master.opacity1, 0.3f);
    EXPECT_EQ(master.colour2, QColor(Qt::black));
    EXPECT_FLOAT_EQ(master.opacity2, 0.5f);
    EXPECT_EQ(master.enabled1, true);
    EXPECT_EQ(master.enabled2, true);
    EXPECT_EQ(master.repaints, 1);
}

TEST(ArrayDataPanel, ExperimentWithoutAnySignalStaysOffAndSaysSo)
{
    const struct {
        const char* key; // the one experiment with a signal; none when null
        bool on1, on2;
    } cases[] = {{nullptr, false, false},
                 {"Array Experiment 1", true, false},
                 {"Array Experiment 2", false, true}};
    for (const auto& c : cases) {
        test::ArrayTestMaster master;
        const ProteinPtr p = master.add("aspartokinase I", "thrA", "b0002");
        master.add("homoserine kinase", "thrB", "b0003");
        if (c.key)
            p->setSignal(QString::fromLatin1(c.key), 0.5f);
        ArrayDataPanel panel(master);
        panel.show();
        panel.Apply();
        const std::string row = c.key ? c.key : "none";
        EXPECT_EQ(master.enabled1, c.on1) << row;
        EXPECT_EQ(master.enabled2, c.on2) << row;
        const auto* state1 = panel.findChild<QLabel*>("l_state_e1");
        const auto* state2 = panel.findChild<QLabel*>("l_state_e2");
        ASSERT_TRUE(state1 && state2);
        EXPECT_EQ(state1->isVisible(), !c.on1) << row;
        EXPECT_EQ(state2->isVisible(), !c.on2) << row;
        EXPECT_EQ(master.repaints, 1) << row;
    }
}

TEST(ArrayDataPanel, DisabledPanelAppliesNothing)
{
    test::ArrayTestMaster master;
    ArrayDataPanel panel(master);
    panel.setEnabled(false);
    EXPECT_FALSE(panel.findChild<QPushButton*>("b_color_e1")->isEnabled());
    panel.OK();
    // An empty optional means the setter was not called at all, which a plain false could not
    // show.
    EXPECT_FALSE(master.enabled1.has_value());
    EXPECT_EQ(master.repaints, 0);
}

} // namespace
} // namespace spotrix
