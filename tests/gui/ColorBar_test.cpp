/*
 * Paints a colour bar into an off-screen image and compares its pixels with the colour map, then
 * checks the rescaling of the map and painting with a null map.
 */
#include "gui/ColorBar.h"

#include "gel/ColorBarPainter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using spotrix::ColorBar;
using spotrix::ColorMap;

TEST(ColorBar, RowsRunFromTheFirstColourAtTheBottom)
{
    ColorBar bar(ColorMap(QStringLiteral("0bgr"), 100));
    bar.resize(60, 200);
    QImage image(60, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    bar.render(&image);
    const ColorMap& map = *bar.getColorMap();
    // Two rows share one of the 100 colours: i = 1 reads row 199 and element 0, i = 199 reads row
    // 1 and element 99. Column 59 is used because the labels cover the left part.
    for (int i = 1; i < 200; ++i)
        EXPECT_EQ(image.pixel(59, 200 - i), map.getColorElement(i / 2).rgb()) << i;
    int dark = 0; // the labels "100.00" and "0.00" at the left
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 20; ++x)
            dark += qGray(image.pixel(x, y)) < 100 && image.pixel(59, y) != image.pixel(x, y);
    EXPECT_GT(dark, 20);
    EXPECT_EQ(bar.getPreferredSize().width(), 60);
}

TEST(ColorBar, MaximumRescalesTheMap)
{
    ColorBar bar(ColorMap(QStringLiteral("rg"), 10));
    bar.setColorMapMaximum(7);
    EXPECT_EQ(bar.getColorMap()->getMax(), 7.0f);
    EXPECT_EQ(bar.getColorMap()->getMin(), 0.0f);
}

TEST(ColorBar, WithoutAMapNothingIsPainted)
{
    QImage image(60, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is compared.
        QPainter p(&image);
        spotrix::paintColorBar(p, image.size(), nullptr);
    }
    QImage white(60, 100, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(image, white);
}
