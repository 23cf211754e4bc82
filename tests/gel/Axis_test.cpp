#include "gel/Axis.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using spotrix::Axis;

namespace {

// The range is set before the length and the minimum distance, so the spacing is not final when
// this returns; callers run autoTick() or paint first.
Axis pHAxis(float start, float end, int length, int minDistance)
{
    Axis a;
    a.setOrientation(Axis::HORIZONTAL);
    a.setLogarithmic(false);
    a.autoTick(start, end);
    a.setLength(length);
    a.minimum_distance = minDistance;
    return a;
}

Axis massAxis(float top, float bottom, int length, int minDistance)
{
    // The scale is left at its default, which is logarithmic; the linear case has to switch it
    // off.
    Axis a;
    a.setOrientation(Axis::VERTICAL);
    a.autoTick(top, bottom);
    a.setLength(length);
    a.minimum_distance = minDistance;
    return a;
}

bool isDark(QRgb c)
{
    return qGray(c) < 100;
}

} // namespace

TEST(Axis, LinearPhAxisSettlesOnRoundSteps)
{
    Axis a = pHAxis(3.0f, 10.0f, 600, 35);
    a.autoTick();
    // One pH unit is 600 / 7 = 85.7 pixels. A step of 0.8 takes 68.6 pixels, while half of it
    // would take 34.3 and miss the minimum of 35. The end labels are multiples of the step, 3 *
    // 0.8 and 12 * 0.8, so the left one lies before the start of the axis.
    EXPECT_NEAR(a.mainTick(), 0.8f, 1e-6);
    EXPECT_NEAR(a.leftLabelValue(), 2.4f, 1e-5);
    EXPECT_NEAR(a.rightLabelValue(), 9.6f, 1e-5);
}

TEST(Axis, LogarithmicMassAxisSettlesOnRoundSteps)
{
    Axis a = massAxis(300000.0f, 2000.0f, 400, 25);
    a.autoTick();
    // From 300000 to 200000 is about 32 pixels here, enough for the minimum of 25; a step of 50000
    // would leave under 15 at the top. The right value of 0 is a multiple of the step and has no
    // place on a logarithmic scale, so loops over labels must stop before it.
    EXPECT_EQ(a.mainTick(), 100000.0f);
    EXPECT_EQ(a.leftLabelValue(), 300000.0f);
    EXPECT_EQ(a.rightLabelValue(), 0.0f);
}

struct PositionCase {
    bool logarithmic;
    float start, end, value;
    int expected;
};

// GoogleTest prints a failing parameter through this operator instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const PositionCase& c)
{
    return os << c.value << " on " << c.start << ".." << c.end << (c.logarithmic ? " log" : "");
}

class AxisPosition : public testing::TestWithParam<PositionCase> {};

TEST_P(AxisPosition, CountsPixelsFromTheStart)
{
    const PositionCase& c = GetParam();
    Axis a;
    a.setLogarithmic(c.logarithmic);
    a.autoTick(c.start, c.end);
    // Positions are in pixels of this length, so it has to be set before getPosition is asked.
    a.setLength(600);
    EXPECT_EQ(a.getPosition(c.value), c.expected);
}

// The middle of a range is 300 in either direction, and 30000 is one of two decades. For 1.0 on
// 3..10, r = -2/7 and 600 * 5/7 rounds to 429: a value off the axis still gets a position within
// the length, so the position alone does not show that a value is in range.
INSTANTIATE_TEST_SUITE_P(Axis, AxisPosition,
                         testing::Values(PositionCase{false, 3.0f, 10.0f, 6.5f, 300},
                                         PositionCase{false, 10.0f, 3.0f, 6.5f, 300},
                                         PositionCase{false, 3.0f, 10.0f, 1.0f,
                                                      429}, // before the start: length * (1 + r)
                                         PositionCase{true, 300000.0f, 3000.0f, 30000.0f, 300},
                                         PositionCase{true, 300000.0f, 3000.0f, 300000.0f, 0}));

struct DegenerateCase {
    const char* what;
    bool logarithmic;
    int orientation;
    float start, end;
    int length;
};

std::ostream& operator<<(std::ostream& os, const DegenerateCase& c)
{
    return os << c.what;
}

class AxisDegenerate : public testing::TestWithParam<DegenerateCase> {};

TEST_P(AxisDegenerate, KeepsThePreviousSpacingAndReturns)
{
    const DegenerateCase& c = GetParam();
    // A good axis comes first, so there is a known spacing of 0.8 to keep when the unusable range
    // or length arrives.
    Axis a = pHAxis(3.0f, 10.0f, 600, 35);
    a.autoTick();
    const float before = a.mainTick();
    a.setLogarithmic(c.logarithmic);
    a.setOrientation(c.orientation);
    a.autoTick(c.start, c.end);
    a.setLength(c.length);
    a.autoTick();
    EXPECT_EQ(a.mainTick(), before) << c.what;
    QImage image(200, 200, QImage::Format_RGB32);
    QPainter p(&image);
    // A tick loop whose step or end is zero, NaN or infinite might never finish, so returning at
    // all is the check; the image content is not looked at.
    a.paint(p, QSize(c.length, c.length)); // must come back
}

// The cases cover a range of width zero, a length of zero, NaN, the logarithm of 0, which is minus
// infinity, and an infinite end.
INSTANTIATE_TEST_SUITE_P(
    Axis, AxisDegenerate,
    testing::Values(DegenerateCase{"equal ends", false, Axis::HORIZONTAL, 5.0f, 5.0f, 600},
                    DegenerateCase{"equal log ends", true, Axis::VERTICAL, 5.0f, 5.0f, 400},
                    DegenerateCase{"zero length", false, Axis::HORIZONTAL, 3.0f, 10.0f, 0},
                    DegenerateCase{"not a number", true, Axis::VERTICAL, NAN, 2000.0f, 400},
                    DegenerateCase{"log scale through zero", true, Axis::HORIZONTAL, 0.0f, 100.0f,
                                   600},
                    DegenerateCase{"infinite end", false, Axis::HORIZONTAL, 3.0f, INFINITY, 600}));

TEST(Axis, HorizontalTicksRiseFromTheBottomEdge)
{
    Axis a = pHAxis(3.0f, 10.0f, 600, 35);
    QImage image(600, 50, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives in its own scope so that it has finished before pixels are read.
        QPainter p(&image);
        a.paint(p, image.size());
    }
    int ticks = 0;
    // The loop takes the smaller end value as its start, so it works for either direction, and
    // skips that first tick. The extra 0.001 makes up for float error from repeated adding, which
    // could otherwise drop the last tick.
    for (float v = std::min(a.leftLabelValue(), a.rightLabelValue()) + a.mainTick();
         v <= std::max(a.leftLabelValue(), a.rightLabelValue()) + 0.001f; v += a.mainTick()) {
        const int x = a.getPosition(v);
        if (x <= 10 || x >= 590)
            continue;
        ++ticks;
        for (int y = 41; y < 50; ++y)
            EXPECT_TRUE(isDark(image.pixel(x, y))) << "tick at " << x << "," << y;
        // Three pixels to the side the row must be clear, which shows thin separate ticks rather
        // than a dark strip.
        EXPECT_FALSE(isDark(image.pixel(x + 3, 45)));
    }
    // Without a minimum count the test would pass if the loop had skipped everything.
    EXPECT_GE(ticks, 3);
}

TEST(Axis, VerticalTicksPointInFromTheRightEdgeWithLabelsBeside)
{
    spotrix::MassAxis a;
    a.autoTick(300000.0f, 2000.0f);
    QImage image(80, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        a.paint(p, image.size());
    }
    // A step of zero would keep the loop below running for ever, so the test stops here in that
    // case.
    ASSERT_GT(a.mainTick(), 0.0f);
    int ticks = 0;
    for (float v = a.leftLabelValue(); v > 2000.0f; v -= a.mainTick()) {
        const int y = a.getPosition(v);
        // Besides skipping ticks at the ends, this keeps the label search of 6 rows up and down
        // inside the image.
        if (y < 10 || y > 390)
            continue;
        ++ticks;
        for (int x = 71; x < 80; ++x)
            EXPECT_TRUE(isDark(image.pixel(x, y))) << "tick at " << x << "," << y;
        bool label = false;
        // The search ends at column 66, short of the tick that starts by column 71, so the tick
        // cannot be taken for its label.
        for (int x = 0; x < 67 && !label; ++x)
            for (int dy = -6; dy <= 6 && !label; ++dy)
                label = isDark(image.pixel(x, y + dy));
        EXPECT_TRUE(label) << "no label beside the tick at " << y;
    }
    EXPECT_GE(ticks, 2);
    EXPECT_EQ(a.getLabel(200000.0f), QStringLiteral("200.00"));
}

TEST(Axis, PreferredSizeLeavesRoomForLabelsAndTitle)
{
    Axis v;
    // The expected widths hold only if this is the font size the axis measures with.
    const QFont font = [] {
        QFont f;
        f.setPixelSize(12);
        return f;
    }();
    const QFontMetrics fm(font);
    EXPECT_EQ(v.getPreferredSize().width(), fm.horizontalAdvance(QStringLiteral("300.00")) + 13);
    // The title of a vertical axis stands beside the labels and widens it by its own width plus 5.
    // On a horizontal axis it takes a second line of text instead, so the height grows and the
    // given width is kept.
    v.setAxisTitle(QStringLiteral("kDa"));
    EXPECT_EQ(v.getPreferredSize().width(), fm.horizontalAdvance(QStringLiteral("300.00")) + 13 +
                                                fm.horizontalAdvance(QStringLiteral("kDa")) + 5);
    Axis h;
    h.setOrientation(Axis::HORIZONTAL);
    h.setAxisTitle(QStringLiteral("pH"));
    EXPECT_EQ(h.getPreferredSize(QSize(300, 0)), QSize(300, 2 * fm.height() + 18));
}

namespace {
// The id becomes part of the test name, where GoogleTest accepts no spaces or punctuation.
struct LowerLabelsCase {
    const char* id;
    float top, bottom;
    int length;
    float lowest; // the lowest regular label
    QList<float> expected;
};
class AxisLowerLabels : public testing::TestWithParam<LowerLabelsCase> {};
} // namespace

TEST_P(AxisLowerLabels, GoOnDownwardsThroughTheDecadesAtTheMinimumDistance)
{
    const LowerLabelsCase& c = GetParam();
    Axis a = massAxis(c.top, c.bottom, c.length, 25);
    // labelsBelow is asked without autoTick() or painting; range, length and minimum distance are
    // enough for it.
    EXPECT_EQ(a.labelsBelow(c.lowest), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Axis, AxisLowerLabels,
    testing::Values(
        LowerLabelsCase{"WholeRange",
                        300000.0f,
                        2000.0f,
                        400,
                        100000.0f,
                        {50000.0f, 20000.0f, 10000.0f, 5000.0f, 2000.0f}},
        LowerLabelsCase{"Zoomed", 250000.0f, 10000.0f, 400, 50000.0f, {20000.0f, 10000.0f}},
        // too close to the label above: skipped, the next round value is tried; the end of
        // the range takes the place of 5 kDa, which is too close above it
        LowerLabelsCase{"Crowded", 300000.0f, 2000.0f, 100, 100000.0f, {20000.0f, 2000.0f}},
        // an end that is no round value of its own is not labelled
        LowerLabelsCase{"OddEnd", 300000.0f, 3000.0f, 100, 100000.0f, {20000.0f, 5000.0f}},
        LowerLabelsCase{"AtTheEnd", 300000.0f, 2000.0f, 400, 2000.0f, {}}),
    [](const testing::TestParamInfo<LowerLabelsCase>& info) { return info.param.id; });

TEST(Axis, LinearAxisAddsNoLowerLabels)
{
    Axis a = massAxis(300000.0f, 2000.0f, 400, 25);
    // All other settings equal the whole-range case above, so the empty answer comes from the
    // scale alone.
    a.setLogarithmic(false);
    EXPECT_TRUE(a.labelsBelow(100000.0f).isEmpty());
}

TEST(Axis, MassAxisLabelsItsLowerPart)
{
    spotrix::MassAxis a;
    a.autoTick(300000.0f, 2000.0f);
    QImage image(80, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        a.paint(p, image.size());
    }
    // the regular step labels nothing below 100 kDa here
    ASSERT_GE(a.leftLabelValue() - 2 * a.mainTick(), 0.0f);
    // These two lie near rows 216 and 327, in the part that even steps of mass leave bare. They
    // are painted just like regular ticks, with a full mark and a label beside it.
    for (const float v : {20000.0f, 5000.0f}) {
        const int y = a.getPosition(v);
        for (int x = 71; x < 80; ++x)
            EXPECT_TRUE(isDark(image.pixel(x, y))) << "tick for " << v << " at " << x << "," << y;
        bool label = false;
        for (int x = 0; x < 67 && !label; ++x)
            for (int dy = -6; dy <= 6 && !label; ++dy)
                label = isDark(image.pixel(x, y + dy));
        EXPECT_TRUE(label) << "no label for " << v;
    }
}

namespace {
struct EndLabelsCase {
    const char* id;
    float top, bottom;
    int length;
    QList<float> expected; // the labelled values, top to bottom
};
class AxisEndLabels : public testing::TestWithParam<EndLabelsCase> {};

// A mass axis painted as the gel panel paints it, with its labels in the painted font.
QList<Axis::TickLabel> paintedLabels(spotrix::MassAxis& a, int length)
{
    QImage image(80, length, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    a.paint(p, image.size());
    return a.verticalLabels(QFontMetrics(p.font()));
}
} // namespace

TEST_P(AxisEndLabels, ValuesOnTheEndsOfTheRangeAreLabelledInsideTheAxis)
{
    const EndLabelsCase& c = GetParam();
    spotrix::MassAxis a;
    a.autoTick(c.top, c.bottom);
    const QList<Axis::TickLabel> labels = paintedLabels(a, c.length);
    QList<float> values;
    for (const Axis::TickLabel& t : labels)
        values.append(t.value);
    EXPECT_EQ(values, c.expected);
    QFont font;
    font.setPixelSize(a.getTickFontSize());
    const QFontMetrics fm(font);
    for (const Axis::TickLabel& t : labels) {
        EXPECT_GE(t.tick, 0) << t.value;
        EXPECT_LT(t.tick, c.length) << t.value;
        EXPECT_GE(t.baseline - fm.ascent(), 0) << t.value;
        EXPECT_LE(t.baseline + fm.descent(), c.length) << t.value;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Axis, AxisEndLabels,
    testing::Values(
        EndLabelsCase{"TenToHundred",
                      100000.0f,
                      10000.0f,
                      670,
                      {100000.0f, 90000.0f, 80000.0f, 70000.0f, 60000.0f, 50000.0f, 40000.0f,
                       30000.0f, 20000.0f, 10000.0f}},
        // the ends as the gel reads them back from its pixel rows
        EndLabelsCase{"EndsReadBack",
                      std::nextafter(100000.0f, 0.0f),
                      std::nextafter(10000.0f, 1e6f),
                      670,
                      {100000.0f, 90000.0f, 80000.0f, 70000.0f, 60000.0f, 50000.0f, 40000.0f,
                       30000.0f, 20000.0f, 10000.0f}},
        EndLabelsCase{
            "WholeRange",
            300000.0f,
            2000.0f,
            400,
            {300000.0f, 200000.0f, 100000.0f, 50000.0f, 20000.0f, 10000.0f, 5000.0f, 2000.0f}},
        EndLabelsCase{"Zoomed",
                      250000.0f,
                      10000.0f,
                      400,
                      {250000.0f, 200000.0f, 150000.0f, 100000.0f, 50000.0f, 20000.0f, 10000.0f}},
        // ends between round values stay unlabelled
        EndLabelsCase{
            "OddEnds", 95000.0f, 12000.0f, 400, {80000.0f, 60000.0f, 40000.0f, 20000.0f}}),
    [](const testing::TestParamInfo<EndLabelsCase>& info) { return info.param.id; });
