/*
 * Checks how a string of colour letters becomes a table of colours and how values pick entries
 * from it. The constructor builds the whole table, interpolating between neighbouring letters, and
 * setRange then decides which value meets which entry. Lookups clamp to the ends of the table,
 * while an empty table answers with an invalid colour. The exact numbers pin down truncation, so a
 * change to rounding would show up here.
 */
#include "gel/ColorMap.h"

#include "model/Errors.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using spotrix::ColorMap;

namespace {

struct Rgb {
    int r, g, b;
};

void expectRgb(const QColor& c, Rgb e)
{
    // An invalid QColor reports 0 for red, green and blue, so without this check it would pass as
    // black.
    ASSERT_TRUE(c.isValid());
    EXPECT_EQ(c.red(), e.r);
    EXPECT_EQ(c.green(), e.g);
    EXPECT_EQ(c.blue(), e.b);
}

} // namespace

struct TableCase {
    const char* colours;
    int n;
    int index;
    Rgb expected;
};

std::ostream& operator<<(std::ostream& os, const TableCase& c)
{
    return os << c.colours << "/" << c.n << "[" << c.index << "]";
}

class ColorMapTable : public testing::TestWithParam<TableCase> {};

TEST_P(ColorMapTable, InterpolatesAndTruncatesTowardZero)
{
    const TableCase& c = GetParam();
    const ColorMap map(QString::fromLatin1(c.colours), c.n);
    EXPECT_EQ(map.size(), c.n);
    expectRgb(map.getColorElement(c.index), c.expected);
}

// For "rg" with 100 entries, entry 50 is half of 255, 127.5, cut to 127. "0bgr" has three
// intervals of 100 / 3 = 33 entries, and the last takes the remainder, 34: entry 99 is 33/34 of
// the way, 247.5 cut to 247. With "rgb" and one entry the interval length is 0, so the last
// interval, which starts at green, supplies it.
INSTANTIATE_TEST_SUITE_P(
    ColorMap, ColorMapTable,
    testing::Values(TableCase{"rg", 100, 0, {255, 0, 0}}, TableCase{"rg", 100, 50, {127, 127, 0}},
                    TableCase{"rg", 100, 99, {2, 252, 0}}, TableCase{"RG", 100, 50, {127, 127, 0}},
                    TableCase{"0bgr", 100, 32, {0, 0, 247}},
                    TableCase{"0bgr", 100, 33, {0, 0, 255}},
                    TableCase{"0bgr", 100, 66, {0, 255, 0}},
                    TableCase{"0bgr", 100, 99, {247, 7, 0}}, // the last anchor is never reached
                    TableCase{"y1", 4, 2, {255, 255, 127}}, TableCase{"cm", 2, 1, {127, 127, 255}},
                    // fewer colours than intervals: the last interval covers the whole table
                    TableCase{"rgb", 1, 0, {0, 255, 0}}));

struct LookupCase {
    float min, max, value;
    int expectedIndex;
};

std::ostream& operator<<(std::ostream& os, const LookupCase& c)
{
    return os << c.value << " in " << c.min << ".." << c.max;
}

class ColorMapLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(ColorMapLookup, PicksTheTableEntryOfTheValue)
{
    const LookupCase& c = GetParam();
    ColorMap map(QStringLiteral("0bgr"), 100);
    map.setRange(c.min, c.max);
    EXPECT_EQ(map.getColor(c.value), map.getColorElement(c.expectedIndex)) << c.value;
}

// The index is the relative place times the table size, cut to a whole number: 0.5 on 0..1 gives
// 50. Values at or above the maximum take entry 99, while values below the minimum and NaN take
// entry 0, so no input can index outside the table.
INSTANTIATE_TEST_SUITE_P(
    ColorMap, ColorMapLookup,
    testing::Values(LookupCase{0, 100, 33.0f, 33}, LookupCase{0, 100, 100.0f, 99},
                    LookupCase{0, 100, 250.0f, 99}, LookupCase{0, 100, 99.5f, 99},
                    LookupCase{0, 100, -1.0f, 0}, LookupCase{0, 100, NAN, 0},
                    LookupCase{0, 1, 0.5f, 50},
                    LookupCase{0, 1, 0.99999994f, 99}, // rounds up to n in float: clamped
                    LookupCase{5, 5, 5.0f, 99},        // empty range: the upper end wins
                    LookupCase{5, 5, 4.0f, 0}));

TEST(ColorMap, RefusesStringsThatCannotMakeARamp)
{
    // A ramp needs two anchors, and every character has to be a known colour letter; a space is
    // not skipped.
    EXPECT_THROW(ColorMap(QStringLiteral("r"), 100), spotrix::FormatError);
    EXPECT_THROW(ColorMap(QStringLiteral("rx"), 100), spotrix::FormatError);
    EXPECT_THROW(ColorMap(QStringLiteral("r g"), 100), spotrix::FormatError);
}

TEST(ColorMap, RefusesTablesBeyondTheLimit)
{
    EXPECT_THROW(ColorMap(QStringLiteral("rg"), ColorMap::MaxTableColors + 1),
                 spotrix::FormatError);
    // Only too large a count is refused. Zero and negative counts give an empty table, which
    // answers with invalid colours.
    EXPECT_EQ(ColorMap(QStringLiteral("rg"), 0).size(), 0);
    EXPECT_FALSE(ColorMap(QStringLiteral("rg"), -3).getColor(1.0f).isValid());
}

TEST(ColorMap, EmptyStringGivesNoColours)
{
    // The requested 100 entries do not matter without anchors. Clamping an index has no valid
    // result in an empty table, so both lookups have to handle that case separately.
    const ColorMap map(QString(), 100);
    EXPECT_EQ(map.size(), 0);
    EXPECT_FALSE(map.getColor(5.0f).isValid());
    EXPECT_FALSE(map.getColorElement(0).isValid());
}

TEST(ColorMap, OutOfTableIndicesClampToTheEnds)
{
    const ColorMap map(QStringLiteral("rg"), 10);
    EXPECT_EQ(map.getColorElement(-3), map.getColorElement(0));
    EXPECT_EQ(map.getColorElement(10), map.getColorElement(9));
}

TEST(ColorMap, DisplaySpectrumFillsOneCellPerColour)
{
    const ColorMap map(QStringLiteral("rg"), 16); // 4 x 4 grid
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        map.displaySpectrum(p, 0, 0, 100, 100); // cells of 23 x 23
    }
    for (int i = 0; i < 16; ++i) {
        // Entries run row by row: entry 6 is in column 2 of row 1, at (46, 23). Checking both the
        // first and the last pixel of a cell shows that neighbours touch without gaps.
        const int x = (i % 4) * 23, y = (i / 4) * 23;
        EXPECT_EQ(image.pixel(x, y), map.getColorElement(i).rgb()) << i;
        EXPECT_EQ(image.pixel(x + 22, y + 22), map.getColorElement(i).rgb()) << i;
    }
    // Four cells of 23 end at pixel 91, so 92 is the first one the grid must leave alone.
    EXPECT_EQ(image.pixel(92, 92), qRgb(255, 255, 255));
}
