#include "app/StartWindow.h"

#include <QPixmap>

#include <gtest/gtest.h>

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
    EXPECT_EQ(splash.x(), c.x() - splash.width() / 2);
    EXPECT_EQ(splash.y(), c.y() - splash.height() / 2);
    splash.hide();
}
