#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

/// The one place where numbers become text for users and files. Everything here ignores the
/// user's locale: a point as decimal separator, no digit grouping.
namespace spotrix::numtext {

/// Formats value with a decimal pattern such as "0.00", "0.0000", "0" or "0.##": the count of
/// '0' before the point is the minimum of integer digits, '0' after it are required fraction
/// digits and '#' optional ones. Rounds half to even on the exact binary value, so 0.125 with
/// "0.00" is "0.12" and 0.375 is "0.38". NaN is "NaN", infinities "∞" and "-∞".
[[nodiscard]] QString format(double value, QStringView pattern);

/// Shortest text that reads back as the same 32-bit float, in the classic Java form:
/// "0.8125", "-1.0", "1.0E-4", "1.5E7", "NaN", "Infinity", "-Infinity". Plain decimal from
/// 0.001 up to below 10^7, scientific outside that range.
[[nodiscard]] QString floatText(float value);

/// The same for 64-bit doubles: shortest text that reads back as the same double.
[[nodiscard]] QString doubleText(double value);

/// Rounding as Java's Math.round: floor(x + 0.5), NaN to 0, saturated at the type's limits.
[[nodiscard]] std::int32_t round(float value);
[[nodiscard]] std::int64_t round(double value);

/// Float-to-int conversion that never is undefined: truncates towards zero, NaN becomes 0 and
/// values beyond the int range become its limits (as a Java (int) cast does).
[[nodiscard]] std::int32_t toInt(double value);
[[nodiscard]] std::int64_t toLong(double value);

} // namespace spotrix::numtext
