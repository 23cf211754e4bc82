/*
 * Drives the panel through child widgets found by object name, with colour choices queued in the
 * FakePrompter before each click. What Apply or OK passes on is then read from the recording
 * ArrayTestMaster.
 */
#include "expgel/ArrayDataPanel.h"

#include "ArrayTestMaster.h"
#include "gui/FakePrompter.h"

#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

namespace spotrix {
namespace {

TEST(ArrayDataPanel, ApplySetsColourAndOpacityAndSwitchesBothExperimentsOn)
{
    test::ArrayTestMaster master;
    test::FakePrompter prompts;
    ArrayDataPanel panel(master);
    EXPECT_EQ(panel.colour(1), QColor(Qt::black));
    EXPECT_EQ(panel.findChild<QSlider*>("sl_trans_e2")->value(), 50);

    prompts.colors.push_back(QColor(Qt::red));
    panel.findChild<QPushButton*>("b_color_e1")->click();
    prompts.colors.push_back(std::nullopt); // cancelled: nothing changes
    panel.findChild<QPushButton*>("b_color_e2")->click();
    EXPECT_EQ(prompts.calls.at(0).title, "Choose a color");
    // The slider counts in percent: 30 arrives as opacity 0.3, and the untouched second slider at
    // 50 as 0.5.
    panel.findChild<QSlider*>("sl_trans_e1")->setValue(30);

    panel.Apply();
    EXPECT_EQ(master.colour1, QColor(Qt::red));
    EXPECT_FLOAT_EQ(master.opacity1, 0.3f);
    EXPECT_EQ(master.colour2, QColor(Qt::black));
    EXPECT_FLOAT_EQ(master.opacity2, 0.5f);
    EXPECT_EQ(master.enabled1, true);
    EXPECT_EQ(master.enabled2, true);
    // Both experiments are set before a single repaint; one repaint per experiment would give 2.
    EXPECT_EQ(master.repaints, 1);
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
