/*
 * Evaluates fitted curves and solves them for x, one value at a time or over a whole vector. The
 * scalar overloads hold the formulas; the vector overloads run them through one shared loop, so
 * both give the same numbers. Coefficients come first in each call, intercept or factor at index
 * 0.
 */
#include "expgel/regression/Functions.h"

#include "expgel/regression/StrictPow.h"

#include <cmath>

namespace spotrix {

namespace {

// Calls f once per element, in order. The lambdas pass a double as second argument, which selects
// the scalar overload and so ends the recursion of names. Coefficients are checked inside f, so an
// empty v returns an empty result even when c is too short.
template <class F>
std::vector<double> elementwise(const std::vector<double>& c, const std::vector<double>& v, F f)
{
    std::vector<double> r;
    r.reserve(v.size());
    for (double e : v)
        r.push_back(f(c, e));
    return r;
}

} // namespace

double Functions::linear(const std::vector<double>& c, double x)
{
    return c.at(0) + c.at(1) * x;
}

double Functions::exponential(const std::vector<double>& c, double x)
{
    return c.at(0) * std::exp(c.at(1) * x);
}

double Functions::logarithmic(const std::vector<double>& c, double x)
{
    return c.at(0) + c.at(1) * std::log(x);
}

double Functions::power(const std::vector<double>& c, double x)
{
    return c.at(0) * strictPow(x, c.at(1));
}

// The length of c sets the degree, so no length is refused and an empty c gives 0. With c = {1, 2,
// 3} and x = 2 the sum is 1 + 4 + 12 = 17.
double Functions::polynomial(const std::vector<double>& c, double x)
{
    double sum = 0.0;
    for (std::size_t j = 0; j < c.size(); ++j)
        sum += c[j] * strictPow(x, static_cast<double>(j));
    return sum;
}

std::vector<double> Functions::linear(const std::vector<double>& c, const std::vector<double>& x)
{
    return elementwise(c, x, [](const auto& k, double v) { return linear(k, v); });
}

std::vector<double> Functions::exponential(const std::vector<double>& c,
                                           const std::vector<double>& x)
{
    return elementwise(c, x, [](const auto& k, double v) { return exponential(k, v); });
}

std::vector<double> Functions::logarithmic(const std::vector<double>& c,
                                           const std::vector<double>& x)
{
    return elementwise(c, x, [](const auto& k, double v) { return logarithmic(k, v); });
}

std::vector<double> Functions::power(const std::vector<double>& c, const std::vector<double>& x)
{
    return elementwise(c, x, [](const auto& k, double v) { return power(k, v); });
}

std::vector<double> Functions::polynomial(const std::vector<double>& c,
                                          const std::vector<double>& x)
{
    return elementwise(c, x, [](const auto& k, double v) { return polynomial(k, v); });
}

// A slope of 0 has no inverse; the division then gives an infinity or not-a-number.
double Functions::linear_inv(const std::vector<double>& c, double y)
{
    return (y - c.at(0)) / c.at(1);
}

// y and c[0] need the same sign, or the logarithm is not a finite number.
double Functions::exponential_inv(const std::vector<double>& c, double y)
{
    return std::log(y / c.at(0)) / c.at(1);
}

double Functions::logarithmic_inv(const std::vector<double>& c, double y)
{
    return std::exp((y - c.at(0)) / c.at(1));
}

// Undoes the factor first, then the exponent: for c = {2, 3} and y = 54, 54 / 2 = 27 and 27^(1/3)
// is about 3.
double Functions::power_inv(const std::vector<double>& c, double y)
{
    return strictPow(y / c.at(0), 1.0 / c.at(1));
}

std::vector<double> Functions::linear_inv(const std::vector<double>& c,
                                          const std::vector<double>& y)
{
    return elementwise(c, y, [](const auto& k, double v) { return linear_inv(k, v); });
}

std::vector<double> Functions::exponential_inv(const std::vector<double>& c,
                                               const std::vector<double>& y)
{
    return elementwise(c, y, [](const auto& k, double v) { return exponential_inv(k, v); });
}

std::vector<double> Functions::logarithmic_inv(const std::vector<double>& c,
                                               const std::vector<double>& y)
{
    return elementwise(c, y, [](const auto& k, double v) { return logarithmic_inv(k, v); });
}

std::vector<double> Functions::power_inv(const std::vector<double>& c, const std::vector<double>& y)
{
    return elementwise(c, y, [](const auto& k, double v) { return power_inv(k, v); });
}

} // namespace spotrix
