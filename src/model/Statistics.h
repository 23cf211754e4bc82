#pragma once

#include <vector>

namespace spotrix::Tools {

/// Descriptive statistics and the least-squares line y = intercept + slope * x over paired
/// samples. Variances and covariances divide by n - 1, so fewer than two values give NaN or
/// infinities. Paired operations throw std::invalid_argument("x[] and y[] must have same
/// length") for samples of different lengths. Pure functions, any thread.
class Statistics {
public:
    [[nodiscard]] static double calculateMean(const std::vector<double>& x);
    [[nodiscard]] static double calculateVariance(const std::vector<double>& x);
    [[nodiscard]] static double calculateCovariance(
        const std::vector<double>& x, const std::vector<double>& y);
    [[nodiscard]] static double calculateSlope(
        const std::vector<double>& x, const std::vector<double>& y);
    [[nodiscard]] static double calculateIntercept(
        const std::vector<double>& x, const std::vector<double>& y);
    [[nodiscard]] static double calculateCorrelation(
        const std::vector<double>& x, const std::vector<double>& y);
    /// Standard deviation of the residuals y - (intercept + slope * x), divided by n - 1.
    [[nodiscard]] static double calculateError(
        const std::vector<double>& x, const std::vector<double>& y);
    /// The smallest (most negative) residual of the fitted line.
    [[nodiscard]] static double minError(
        const std::vector<double>& x, const std::vector<double>& y);
    /// The largest residual of the fitted line.
    [[nodiscard]] static double maxError(
        const std::vector<double>& x, const std::vector<double>& y);
};

} // namespace spotrix::Tools
