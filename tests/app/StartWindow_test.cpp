/*
 * Checks the start window by its visible state: the cursor it shows, where run() puts it, and the
 * picture it displays. The last test reads only the picture's pixels and needs no window.
 */
#include "app/StartWindow.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <algorithm>

using spotrix::StartWindow;

TEST(StartWindow, SplashWaitsAndAboutBoxDoesNot)
{
    const QPixmap picture(":/icons/MOXtoppic.png");
    StartWindow splash(picture);
    EXPECT_EQ(splash.cursor().shape(), Qt::WaitCursor);
    StartWindow about(picture, false);
    EXPECT_EQ(about.cursor().shape(), Qt::ArrowCursor);
}

TEST(StartWindow, RunShowsThePictureCentredWithoutDecorations)
{
    const QPixmap picture(":/icons/MOXtoppic.png");
    StartWindow splash(picture);
    splash.run();
    EXPECT_TRUE(splash.isVisible());
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_GE(splash.width(), picture.width());
    const QPoint c = StartWindow::center();
    // center() is where the window's middle belongs, so its corner lies half a window before it;
    // the halves are integer divisions, and a width of 481 takes off 240.
    EXPECT_EQ(splash.x(), c.x() - splash.width() / 2);
    EXPECT_EQ(splash.y(), c.y() - splash.height() / 2);
    splash.hide();
}

TEST(StartWindow, PictureShowsTheWholeNameClearOfTheGel)
{
    const QImage picture = QPixmap(":/icons/MOXtoppic.png").toImage();
    ASSERT_EQ(picture.size(), QSize(480, 280));
    // the gel starts at 52 % of the width; the white name ends at least a few pixels before it
    const int gelLeft = 250;
    int nameRight = -1;
    for (int y = 40; y < 140; ++y)
        for (int x = 0; x < gelLeft; ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.red() > 235 && c.green() > 235 && c.blue() > 235)
                nameRight = std::max(nameRight, x);
        }
    // Without this check a picture with no near-white pixel would leave nameRight at -1 and pass
    // the upper limit of 242.
    ASSERT_GT(nameRight, 100);
    EXPECT_LT(nameRight, gelLeft - 8);
}
