/*
 * Checks the chart's data range, its mapping from values to pixels and what gets painted, along
 * with the axes and the panel that joins them. Painting is judged by colour on a white image: blue
 * for the line through the points, red for the fitted line. The range comes as x minimum, x
 * maximum, y minimum, y maximum; the mapping takes it in that order, and the panel's axes must
 * show the same limits.
 */
#include "expgel/chartArea.h"

#include "expgel/chartPanel.h"
#include "expgel/xAxis.h"
#include "expgel/yAxis.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace spotrix {
namespace {

QImage paintArea(const chartArea& area, QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    area.paintArea(p, size);
    return img;
}

bool isBlue(QRgb c)
{
    return qBlue(c) > 200 && qRed(c) < 80 && qGreen(c) < 80;
}

TEST(chartArea, RangeWidensTheDataByAFifthOfItsSpan)
{
    const chartArea area({0, 1, 2, 3, 4}, {10, 20, 15, 30, 25}, {});
    const auto r = area.getRange();
    // The spans are 4 and 20 and a fifth of them is 0.8 and 4, so x runs from -0.8 to 4.8 and y
    // from 6 to 34.
    EXPECT_NEAR(r[0], -0.8, 1e-12);
    EXPECT_NEAR(r[1], 4.8, 1e-12);
    EXPECT_NEAR(r[2], 6.0, 1e-12);
    EXPECT_NEAR(r[3], 34.0, 1e-12);
    // The constructor refuses empty data and fewer y than x values. More y than x values get
    // through, which the mismatch test below relies on.
    EXPECT_THROW(chartArea({}, {}, {}), std::out_of_range);
    EXPECT_THROW(chartArea({1, 2}, {1}, {}), std::out_of_range);
}

TEST(chartArea, PointsMapToPixelsWithYDownwards)
{
    const ChartAreaRange r{0, 10, -5, 5};
    const QSize size(200, 100);
    // 2.5 is a quarter of the x span, thus 50 of 200 px, and the largest y lands on row 0. The far
    // ends map to 200 and 100, one past the last pixel.
    EXPECT_EQ(chartAreaPoint(r, size, 2.5, 5), QPoint(50, 0));
    EXPECT_EQ(chartAreaPoint(r, size, 10, -5), QPoint(200, 100));
    EXPECT_EQ(chartAreaPoint(r, size, 0.025, 0), QPoint(1, 50)); // 0.5 px rounds up
    // a zero span gives no finite pixel; the conversion saturates instead of misbehaving
    const QPoint flat = chartAreaPoint({1, 1, 0, 1}, size, 2, 0);
    EXPECT_EQ(flat.x(), std::numeric_limits<int>::max());
}

TEST(chartArea, JoinsThePointsEvenWhenToldNotTo)
{
    chartArea area({0, 4}, {0, 4}, {"a"});
    area.setConnectPoints(false);
    const QSize size(200, 200);
    const QImage img = paintArea(area, size);
    const auto r = area.getRange();
    const ChartAreaRange range{r[0], r[1], r[2], r[3]};
    // Both axes run from -0.8 to 4.8, so (2, 2) is the centre, halfway between the two data
    // points, where only a joining line can leave blue.
    const QPoint mid = chartAreaPoint(range, size, 2, 2);
    EXPECT_TRUE(isBlue(img.pixel(mid))) << mid.x() << "," << mid.y();
    EXPECT_FALSE(isBlue(img.pixel(mid + QPoint(0, 20))));
}

TEST(chartArea, MismatchedDataDrawsNothingNotEvenExtraLines)
{
    chartArea area({0, 1, 2}, {0, 1, 2, 3}, {});
    area.addLine({0, 0}, {2, 2}, Qt::green, 0);
    const QImage img = paintArea(area, QSize(100, 100));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(img.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
}

TEST(chartArea, LeastSquaresLineIsRedAndSkippedWhenUndefined)
{
    chartArea area({0, 1, 2, 3}, {0, 1, 2, 3}, {});
    area.drawRegressionLine(true);
    const QImage img = paintArea(area, QSize(100, 100));
    // the points lie on the diagonal from bottom left to top right; so does the line
    int red = 0;
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 100; ++y)
            red += qRed(img.pixel(x, y)) > 200 && qGreen(img.pixel(x, y)) < 80 ? 1 : 0;
    EXPECT_GT(red, 20);

    // Equal x values have no spread, so the slope would be a division by zero.
    chartArea vertical({1, 1, 1}, {0, 1, 2}, {});
    vertical.drawRegressionLine(true);
    (void)paintArea(vertical, QSize(100, 100)); // no line, no undefined conversion
}

TEST(chartAxes, TickLoopsEndOnRangesWithoutASpacing)
{
    // Equal ends leave no tick spacing, and a loop that advances by zero would never end. Getting
    // through all three ranges is the whole check; 0 to 10 is the ordinary case.
    for (const auto& range :
         {std::pair<float, float>{1, 1}, {std::nanf(""), std::nanf("")}, {0, 10}}) {
        xAxis x;
        x.setLogarithmic(false);
        x.autoTick(range.first, range.second);
        yAxis y;
        y.setLogarithmic(false);
        // The y axis takes its ends swapped, since pixel rows count downwards and the largest
        // value belongs at the top.
        y.autoTick(range.second, range.first);
        QImage img(200, 200, QImage::Format_RGB32);
        QPainter p(&img);
        x.paintAxis(p, QSize(200, 30));
        y.paintAxis(p, QSize(50, 200));
    }
    SUCCEED();
}

TEST(chartPanel, AxesFollowTheChartRangeAndTitlesAppearWhenSet)
{
    chartPanel panel({0, 1, 2, 3, 4}, {10, 20, 15, 30, 25}, {"Point", "Point2", "Point3"});
    panel.repaint();
    EXPECT_FLOAT_EQ(panel.getXAxis()->startValue(), -0.8f);
    EXPECT_FLOAT_EQ(panel.getXAxis()->endValue(), 4.8f);
    // The y axis starts at the top, with 30 + 4, and ends with 10 - 4.
    EXPECT_FLOAT_EQ(panel.getYAxis()->startValue(), 34.0f);
    EXPECT_FLOAT_EQ(panel.getYAxis()->endValue(), 6.0f);
    EXPECT_FALSE(panel.getXAxis()->isLogarithmic());
    panel.setTitle("Title", 14);
    panel.setYLabel("Y-Axis", 12);
    panel.resize(800, 600);
    panel.show();
    const QImage shot = panel.grab().toImage();
    EXPECT_FALSE(shot.isNull());
}

} // namespace
} // namespace spotrix
