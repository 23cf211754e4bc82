#include "gui/dockingPanel.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using spotrix::dockingPanel;

namespace {

struct Docked {
    QWidget window;
    QLabel* content = new QLabel("proteins");
    // The panel is a child of window, which deletes it at the end of the test.
    dockingPanel* panel = new dockingPanel(content, "Protein List", &window);
    Docked()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(panel);
        window.show();
    }
};

} // namespace

TEST(dockingPanel, DetachMovesTheContentIntoItsOwnWindowAndClosingBringsItBack)
{
    Docked d;
    d.panel->detach();
    ASSERT_TRUE(d.panel->isDetached());
    QWidget* frame = d.panel->frame();
    ASSERT_NE(frame, nullptr);
    // window() climbs to the top-level widget, so it tells where the content lives now.
    EXPECT_EQ(d.content->window(), frame);
    EXPECT_EQ(frame->windowTitle(), "Protein List");
    EXPECT_FALSE(d.panel->isVisible());

    d.panel->detach(); // already detached: nothing happens
    EXPECT_EQ(d.panel->frame(), frame);

    frame->close();
    EXPECT_FALSE(d.panel->isDetached());
    EXPECT_EQ(d.content->window(), &d.window);
    EXPECT_TRUE(d.panel->isVisible());
    EXPECT_TRUE(d.content->isVisible());
}

TEST(dockingPanel, MessageStandsInWhileTheContentIsAway)
{
    Docked d;
    auto* message = new QLabel("The list is in its own window");
    d.panel->setMessage(message);
    d.panel->setTitle("Later title");
    d.panel->detach();
    // With a message set the panel stays visible while detached; without one it is hidden, as the
    // test above checks.
    EXPECT_TRUE(d.panel->isVisible());
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(d.panel->frame()->windowTitle(), "Later title");
    d.panel->frame()->close();
    EXPECT_FALSE(message->isVisible());
}
