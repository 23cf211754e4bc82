/*
 * Checks how the program starts: where the main window is placed for a given screen size, and that
 * the splash window stays until the main window is shown. The placement is a pure calculation run
 * over a table of sizes, while the start itself runs with real windows in a scratch directory.
 */
#include "app/MOXStarter.h"

#include "app/ProteinGel.h"
#include "app/StartWindow.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using spotrix::MOXStarter;

struct GeometryCase {
    QSize screen;
    QSize window;
    QRect expected;
};
class StartGeometry : public testing::TestWithParam<GeometryCase> {};

TEST_P(StartGeometry, ClipsToTheScreenThenCentres)
{
    EXPECT_EQ(MOXStarter::startGeometry(GetParam().screen, GetParam().window), GetParam().expected);
}

// Each dimension is clipped on its own, then half the remaining space is the offset, rounded down.
// For 1025 x 769 that is 225 / 2 = 112 and 169 / 2 = 84; for a screen 500 high the height becomes
// 500 and y becomes 0.
INSTANTIATE_TEST_SUITE_P(Screens, StartGeometry,
                         testing::Values(GeometryCase{{1024, 768}, {800, 600}, {112, 84, 800, 600}},
                                         GeometryCase{{1025, 769}, {800, 600}, {112, 84, 800, 600}},
                                         GeometryCase{{800, 600}, {800, 600}, {0, 0, 800, 600}},
                                         GeometryCase{{640, 480}, {800, 600}, {0, 0, 640, 480}},
                                         GeometryCase{
                                             {1024, 500}, {800, 600}, {112, 0, 800, 500}}));

TEST(MOXStarter, SplashStaysUntilTheMainWindowShows)
{
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    bool configured = false;
    MOXStarter starter([&configured](spotrix::ProteinGel&) { configured = true; }, 50);
    EXPECT_TRUE(configured);
    ASSERT_TRUE(starter.splash());
    EXPECT_TRUE(starter.splash()->isVisible());
    EXPECT_EQ(starter.splash()->cursor().shape(), Qt::WaitCursor);
    EXPECT_FALSE(starter.mainWindow()->isVisible());
    EXPECT_EQ(starter.mainWindow()->size(), QSize(800, 600));
    // No events have been processed since the constructor, so the spy is in place before a delayed
    // start can send the signal.
    QSignalSpy started(&starter, &MOXStarter::started);
    ASSERT_TRUE(started.wait(2000));
    EXPECT_TRUE(starter.mainWindow()->isVisible());
    QTRY_VERIFY(!starter.splash());
    QDir::setCurrent(old);
}
