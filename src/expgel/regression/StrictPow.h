#pragma once

#include <cmath>

namespace spotrix {

/// base^exponent with not-a-number kept: std::pow(1, NaN) and std::pow(-1, +-inf) are 1 in C++,
/// but an undefined coefficient must keep a fitted curve undefined, so both are NaN here.
/// Everything else, including x^0 = 1 for every x, is std::pow.
[[nodiscard]] inline double strictPow(double base, double exponent)
{
    if (std::isnan(exponent) || (std::isinf(exponent) && std::fabs(base) == 1.0))
        return std::nan("");
    return std::pow(base, exponent);
}

} // namespace spotrix
