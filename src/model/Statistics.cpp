/*
 * Computes means, sample variances, covariances and correlation, and fits a least-squares line
 * whose residuals give the error figures. The calls build on each other: variance is the
 * covariance of a sample with itself, slope and intercept come from these and the means, and
 * residuals() feeds the three error methods. Nothing is kept between calls, so each one recomputes
 * what it needs from the vectors.
 */
#include "model/Statistics.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace spotrix::Tools {

namespace {

void checkPaired(const std::vector<double>& x, const std::vector<double>& y)
{
    if (x.size() != y.size())
        throw std::invalid_argument("x[] and y[] must have same length");
}

// For x = 1, 2, 3 and y = 1, 3, 2 the slope is 0.5 and the intercept 1, so the residuals are -0.5,
// 1 and -0.5.
std::vector<double> residuals(const std::vector<double>& x, const std::vector<double>& y)
{
    const double slope = Statistics::calculateSlope(x, y);
    const double intercept = Statistics::calculateIntercept(x, y);
    std::vector<double> r;
    r.reserve(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        r.push_back(y[i] - (intercept + slope * x[i]));
    return r;
}

} // namespace

double Statistics::calculateMean(const std::vector<double>& x)
{
    double sum = 0;
    for (const double v : x)
        sum += v;
    // An empty sample divides 0 by 0 and gives NaN.
    return sum / double(x.size());
}

double Statistics::calculateVariance(const std::vector<double>& x)
{
    return calculateCovariance(x, x);
}

double Statistics::calculateCovariance(const std::vector<double>& x, const std::vector<double>& y)
{
    checkPaired(x, y);
    const double mx = calculateMean(x);
    const double my = calculateMean(y);
    double sum = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
        sum += (x[i] - mx) * (y[i] - my);
    return sum / (double(x.size()) - 1);
}

double Statistics::calculateSlope(const std::vector<double>& x, const std::vector<double>& y)
{
    checkPaired(x, y);
    // The n - 1 divisors cancel here. If every x is 2, both terms are 0 and the slope is NaN.
    return calculateCovariance(x, y) / calculateVariance(x);
}

double Statistics::calculateIntercept(const std::vector<double>& x, const std::vector<double>& y)
{
    return calculateMean(y) - calculateSlope(x, y) * calculateMean(x);
}

double Statistics::calculateCorrelation(
    const std::vector<double>& x, const std::vector<double>& y)
{
    checkPaired(x, y);
    return calculateCovariance(x, y) / std::sqrt(calculateVariance(x) * calculateVariance(y));
}

double Statistics::calculateError(const std::vector<double>& x, const std::vector<double>& y)
{
    checkPaired(x, y);
    double sum = 0;
    for (const double r : residuals(x, y))
        sum += r * r;
    return std::sqrt(sum / (double(x.size()) - 1));
}

double Statistics::minError(const std::vector<double>& x, const std::vector<double>& y)
{
    checkPaired(x, y);
    const std::vector<double> r = residuals(x, y);
    // For an empty range min_element returns end(), which must not be dereferenced, hence the NaN.
    return r.empty() ? std::nan("") : *std::min_element(r.begin(), r.end());
}

double Statistics::maxError(const std::vector<double>& x, const std::vector<double>& y)
{
    checkPaired(x, y);
    const std::vector<double> r = residuals(x, y);
    return r.empty() ? std::nan("") : *std::max_element(r.begin(), r.end());
}

} // namespace spotrix::Tools
