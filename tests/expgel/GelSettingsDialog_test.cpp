/*
 * Operates the settings dialog without showing it and checks that its slider and colour chooser
 * write straight through to the GelView it was given. The fake prompter stands in for the colour
 * dialog, and a signal spy counts the repaint requests.
 */
#include "expgel/GelSettingsDialog.h"

#include "gel/GelView.h"
#include "gui/FakePrompter.h"

#include <QSignalSpy>
#include <QSlider>

#include <gtest/gtest.h>

namespace spotrix {
namespace {

TEST(GelSettingsDialog, SliderAndChooserChangeTheOverlayAndAskForARepaint)
{
    GelView gel;
    gel.setSpotSize(12);
    GelSettingsDialog dialog(gel, nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Settings"));
    EXPECT_FALSE(dialog.isModal());
    auto* slider = dialog.findChild<QSlider*>(QStringLiteral("sl_spotsize"));
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->value(), 12);
    EXPECT_EQ(slider->maximum(), 100);
    QSignalSpy changed(&dialog, &GelSettingsDialog::changed);
    slider->setValue(30);
    EXPECT_EQ(gel.getSpotSize(), 30);
    test::FakePrompter prompter;
    // The answers are used in order: the empty one is a cancelled choice, the second picks
    // magenta.
    prompter.colors = {std::nullopt, QColor(Qt::magenta)};
    dialog.b_spotcolor_actionPerformed(); // cancelled: nothing changes
    EXPECT_EQ(gel.getSpotColor(), QColor(Qt::black));
    dialog.b_spotcolor_actionPerformed();
    EXPECT_EQ(gel.getSpotColor(), QColor(Qt::magenta));
    EXPECT_EQ(prompter.calls.first().title, QStringLiteral("Spot color"));
    // One signal comes from the slider and one from the accepted colour.
    EXPECT_EQ(changed.count(), 2);
}

} // namespace
} // namespace spotrix
