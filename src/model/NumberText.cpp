/*
 * Turns floating-point numbers into text and whole numbers, independent of the locale. The pattern
 * formatter reads digit counts from the pattern, lets std::to_chars round to the largest allowed
 * number of fraction digits, then trims and pads the result. The float and double texts share one
 * template that lays out the shortest digits as plain decimal or scientific text. Rounding and
 * integer conversion go through one saturating cast, which settles NaN and out-of-range values
 * first.
 */
#include "model/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace spotrix::numtext {

namespace {

struct PatternShape {
    int minInt = 1;
    int minFrac = 0;
    int maxFrac = 0;
};

// Only '0', '#' and the first point matter; a '#' before the point has no effect. "0.0##" gives
// minInt 1, minFrac 1 and maxFrac 3.
PatternShape parsePattern(QStringView pattern)
{
    PatternShape shape;
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const QStringView intPart = point < 0 ? pattern : pattern.left(point);
    const QStringView fracPart = point < 0 ? QStringView() : pattern.mid(point + 1);
    shape.minInt = static_cast<int>(intPart.count(QLatin1Char('0')));
    shape.minFrac = static_cast<int>(fracPart.count(QLatin1Char('0')));
    shape.maxFrac = shape.minFrac + static_cast<int>(fracPart.count(QLatin1Char('#')));
    return shape;
}

// Shortest round-trip digits and decimal exponent of a finite, non-zero value:
// value = 0.d1d2d3... * 10^(exponent + 1), i.e. d1 is the digit at 10^exponent.
template <class T>
void shortestDigits(T value, std::string& digits, int& exponent)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::scientific);
    const std::string text(buffer, result.ptr);
    // For 0.8125 the text is "8.125e-01": the digits become 8125 and the exponent -1.
    const size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    exponent = std::stoi(text.substr(e + 1));
    digits.clear();
    for (char c : mantissa)
        if (c >= '0' && c <= '9')
            digits.push_back(c);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
}

template <class T>
QString javaText(T value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Zero must be settled here, since the range test below would send it to the scientific
    // branch.
    if (value == 0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    std::string digits;
    int exponent = 0;
    shortestDigits(std::fabs(value), digits, exponent);
    std::string out = std::signbit(value) ? "-" : "";
    const T magnitude = std::fabs(value);
    if (magnitude >= static_cast<T>(1e-3) && magnitude < static_cast<T>(1e7)) {
        if (exponent >= 0) {
            // 1500 has digits 15 and exponent 3, so four integer digits are due: two zeros are
            // appended and the result is "1500.0".
            const size_t intDigits = static_cast<size_t>(exponent) + 1;
            std::string whole = digits.substr(0, std::min(intDigits, digits.size()));
            whole.append(intDigits > digits.size() ? intDigits - digits.size() : 0, '0');
            std::string frac = digits.size() > intDigits ? digits.substr(intDigits) : "0";
            out += whole + "." + frac;
        } else {
            // 0.0025 has digits 25 and exponent -3, so two zeros go between the point and the
            // digits.
            out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
        }
    } else {
        out += digits.substr(0, 1) + "." + (digits.size() > 1 ? digits.substr(1) : "0");
        out += "E" + std::to_string(exponent);
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

template <class Int>
Int saturate(double value)
{
    if (std::isnan(value))
        return 0;
    // The 64-bit maximum becomes 2^63 as a double, one more than the type holds. Comparing with >=
    // keeps that value away from the cast, which would be undefined for it.
    if (value >= static_cast<double>(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    if (value <= static_cast<double>(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    return static_cast<Int>(value);
}

} // namespace

QString format(double value, QStringView pattern)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("\u221E") : QStringLiteral("-\u221E");

    const PatternShape shape = parsePattern(pattern);
    // std::to_chars with a precision prints the exact binary value correctly rounded, ties to
    // even, and never looks at the locale.
    char buffer[400];
    // The largest double has 309 integer digits, so with sign and point the buffer leaves 89
    // places for fraction digits.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::fixed, shape.maxFrac);
    std::string text(buffer, result.ptr);

    // The sign is set aside so that trimming and padding work on digits alone.
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.erase(0, 1);
    }
    const size_t point = text.find('.');
    std::string whole = point == std::string::npos ? text : text.substr(0, point);
    std::string frac = point == std::string::npos ? std::string() : text.substr(point + 1);
    // Drops only the optional zeros: with "0.##", 1.50 becomes "1.5", and 2.00 loses its whole
    // fraction and, further down, its point.
    while (static_cast<int>(frac.size()) > shape.minFrac && !frac.empty() && frac.back() == '0')
        frac.pop_back();
    while (whole.size() > 1 && whole.front() == '0' && static_cast<int>(whole.size()) > shape.minInt)
        whole.erase(0, 1);
    // A pattern without an integer '0' shows 0.5 under ".00" as ".50"; the zero stays when no
    // fraction is left, so the text is never empty.
    if (shape.minInt == 0 && whole == "0" && !frac.empty())
        whole.clear();
    while (static_cast<int>(whole.size()) < shape.minInt)
        whole.insert(0, 1, '0');

    std::string out = negative ? "-" : "";
    out += whole;
    if (!frac.empty())
        out += "." + frac;
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

// The value must stay a float down to std::to_chars: 0.1f gives "0.1", but widened to double it
// would give "0.10000000149011612".
QString floatText(float value)
{
    return javaText(value);
}

QString doubleText(double value)
{
    return javaText(value);
}

// Ties go towards positive infinity: 2.5 gives 3 and -2.5 gives -2.
std::int32_t round(float value)
{
    // exact in double: every float plus 0.5 is representable
    return saturate<std::int32_t>(std::floor(static_cast<double>(value) + 0.5));
}

std::int64_t round(double value)
{
    if (std::isnan(value))
        return 0;
    // x + 0.5 may round up for the largest double below 0.5; Java's Math.round answers 0 there
    if (value < 0.5 && value > -0.5)
        return 0;
    return saturate<std::int64_t>(std::floor(value + 0.5));
}

// The cast inside saturate drops the fraction, so -3.7 becomes -3.
std::int32_t toInt(double value)
{
    return saturate<std::int32_t>(value);
}

std::int64_t toLong(double value)
{
    return saturate<std::int64_t>(value);
}

} // namespace spotrix::numtext
