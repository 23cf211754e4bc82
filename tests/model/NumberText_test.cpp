/*
 * Checks the conversion of numbers to text and to integers against exact expected values, with an
 * eye to limits, ties and special values. The tests are independent of one another except for the
 * process locale, which the last one changes and puts back.
 */
#include "model/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>

using namespace spotrix;

struct PatternCase {
    double value;
    const char* pattern;
    const char* expected;
};

class FormatPattern : public testing::TestWithParam<PatternCase> {};

TEST_P(FormatPattern, RoundsHalfEvenOnTheExactBinaryValue)
{
    const PatternCase& c = GetParam();
    // The expected text is UTF-8 because of the infinity sign, which Latin-1 lacks.
    EXPECT_EQ(numtext::format(c.value, QString::fromLatin1(c.pattern)), QString::fromUtf8(c.expected));
}

// A # drops a digit that is not needed: 7 under 0.## has no decimals, and 0.5 under #.00 loses its
// leading zero. The minus stays even where the digits round to zero.
INSTANTIATE_TEST_SUITE_P(Cases, FormatPattern, testing::Values(
    PatternCase{0.125, "0.00", "0.12"},        // exact tie: to even
    PatternCase{0.375, "0.00", "0.38"},        // exact tie: to even
    PatternCase{1.005, "0.00", "1.00"},        // 1.005 is below the tie in binary
    PatternCase{2.675, "0.00", "2.67"},
    PatternCase{2.5, "0", "2"},
    PatternCase{3.5, "0", "4"},
    PatternCase{-0.001, "0.00", "-0.00"},
    PatternCase{12345.6789, "0.0000", "12345.6789"},
    PatternCase{1234567.0, "0.00", "1234567.00"},  // no grouping
    PatternCase{7.0, "0.##", "7"},
    PatternCase{7.25, "0.##", "7.25"},
    PatternCase{0.5, "#.00", ".50"},
    PatternCase{std::nan(""), "0.00", "NaN"},
    PatternCase{-std::numeric_limits<double>::infinity(), "0.00", "-\u221E"}));

struct FloatCase {
    float value;
    const char* expected;
};

class FloatText : public testing::TestWithParam<FloatCase> {};

TEST_P(FloatText, IsShortestRoundTripInJavaForm)
{
    EXPECT_EQ(numtext::floatText(GetParam().value), QString::fromLatin1(GetParam().expected));
}

// Plain notation covers magnitudes from 0.001 up to, but not including, 10 million; other nonzero
// finite values get an exponent. The cases 0.001 and 1.0E-4, 9999999.0 and 1.0E7 sit on either
// side of the limits.
INSTANTIATE_TEST_SUITE_P(Cases, FloatText, testing::Values(
    FloatCase{0.8125f, "0.8125"}, FloatCase{-1.0f, "-1.0"}, FloatCase{1.0e-4f, "1.0E-4"},
    FloatCase{0.001f, "0.001"}, FloatCase{9999999.0f, "9999999.0"}, FloatCase{1.0e7f, "1.0E7"},
    FloatCase{1.5e7f, "1.5E7"}, FloatCase{0.1f, "0.1"}, FloatCase{100.0f, "100.0"},
    FloatCase{0.0f, "0.0"}, FloatCase{-0.0f, "-0.0"}, FloatCase{123.456f, "123.456"},
    FloatCase{std::numeric_limits<float>::quiet_NaN(), "NaN"},
    FloatCase{std::numeric_limits<float>::infinity(), "Infinity"},
    FloatCase{-std::numeric_limits<float>::infinity(), "-Infinity"}));

TEST(DoubleText, UsesDoublePrecisionDigits)
{
    EXPECT_EQ(numtext::doubleText(0.1), QStringLiteral("0.1"));
    // Widening 0.1f keeps its binary value, which is not the double nearest to 0.1, so more digits
    // are needed.
    EXPECT_EQ(numtext::doubleText(static_cast<double>(0.1f)), QStringLiteral("0.10000000149011612"));
    EXPECT_EQ(numtext::doubleText(1.0e-10), QStringLiteral("1.0E-10"));
    EXPECT_EQ(numtext::doubleText(12345678.9), QStringLiteral("1.23456789E7"));
}

TEST(JavaRound, FloorsHalfUpAndSaturates)
{
    EXPECT_EQ(numtext::round(2.5), 3);
    EXPECT_EQ(numtext::round(-2.5), -2);
    EXPECT_EQ(numtext::round(-0.5), 0);
    // Adding 0.5 to this value in double gives exactly 1.0, so a plain floor(x + 0.5) would return
    // 1.
    EXPECT_EQ(numtext::round(0.49999999999999994), 0);
    EXPECT_EQ(numtext::round(std::nan("")), 0);
    EXPECT_EQ(numtext::round(1e300), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(numtext::round(2.5f), 3);
    EXPECT_EQ(numtext::round(std::numeric_limits<float>::infinity()),
              std::numeric_limits<std::int32_t>::max());
}

TEST(ToInt, TruncatesAndSaturatesLikeAJavaCast)
{
    EXPECT_EQ(numtext::toInt(-3.9), -3);
    EXPECT_EQ(numtext::toInt(3.9), 3);
    EXPECT_EQ(numtext::toInt(std::nan("")), 0);
    EXPECT_EQ(numtext::toInt(1e10), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(numtext::toInt(-1e10), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(numtext::toLong(-1e30), std::numeric_limits<std::int64_t>::min());
}

TEST(FormatPatternLocale, IgnoresTheProcessLocale)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the string it returned.
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale installed";
    // A German decimal comma would turn this into 1234,50. EXPECT rather than ASSERT lets the test
    // go on to restore the locale.
    EXPECT_EQ(numtext::format(1234.5, u"0.00"), QStringLiteral("1234.50"));
    std::setlocale(LC_ALL, saved.c_str());
}
