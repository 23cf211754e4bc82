#pragma once

#include <QStringList>

#include <cstdint>
#include <vector>

namespace spotrix {

/// A confidence or prediction band: element k of each array bounds the curve (or a new point)
/// at the k-th requested position.
struct Band {
    std::vector<double> upper;
    std::vector<double> lower;
};

/// The curve fits, correlation statistics and bands of the experimental-gel regression.
///
/// Models by id and name: "exp" "exponential", "exp2" "exponential2" (weighted by y),
/// "lin" "linear", "log" "logarithmic", "pol" "polynomial", "pwr" "power"; coefficient layout
/// and curves as in Functions. x holds the independent values, y the dependent ones.
///
/// Throws: NotEnoughValues for too few points (fewer than 2 per array for a two-coefficient
/// fit, fewer than degree + 1 for a polynomial, fewer than 3 for a band, no degree of freedom
/// left for a polynomial band); std::out_of_range for arrays of unequal length where a
/// two-coefficient fit or a band reads them pairwise; DimensionError when a polynomial's x and
/// y differ in length; SingularMatrixError when a polynomial band meets x values that make its
/// triangular factor exactly singular; ZeroVarianceException from corrCoeff;
/// std::invalid_argument for a negative degree. Degenerate data that pass these checks (all x
/// equal, values <= 0 under a logarithm, NaN) give not-a-number or infinite results, returned
/// as they are. Pure functions, safe from any thread.
class RegressionMethods {
public:
    RegressionMethods() = delete;

    /// {"exp", "exp2", "lin", "log", "pol", "pwr"}, a new list on every call.
    [[nodiscard]] static QStringList getMethodIds();
    /// The full names in the order of the ids.
    [[nodiscard]] static QStringList getMethodsNames();

    /// {a, b} of y = a + b*x.
    [[nodiscard]] static std::vector<double> linear(const std::vector<double>& x,
                                                    const std::vector<double>& y);
    /// {a, b} of y = a*e^(b*x), least squares of ln y on x.
    [[nodiscard]] static std::vector<double> exponential(const std::vector<double>& x,
                                                         const std::vector<double>& y);
    /// The same curve, every point of the ln y fit weighted by its y.
    [[nodiscard]] static std::vector<double> exponential2(const std::vector<double>& x,
                                                          const std::vector<double>& y);
    /// {a, b} of y = a + b*ln x.
    [[nodiscard]] static std::vector<double> logarithmic(const std::vector<double>& x,
                                                         const std::vector<double>& y);
    /// {a, b} of y = a*x^b, least squares of ln y on ln x.
    [[nodiscard]] static std::vector<double> power(const std::vector<double>& x,
                                                   const std::vector<double>& y);
    /// {c0 ... cd} of y = sum cj*x^j, by singular value decomposition; singular values up to
    /// 1e-9 (an absolute bound) count as zero, so x values with fewer distinct values than
    /// degree + 1 give the coefficients of least norm.
    [[nodiscard]] static std::vector<double>
    polynomial(const std::vector<double>& x, const std::vector<double>& y, std::int32_t degree);

    /// Pearson's r; throws ZeroVarianceException "x" when x is constant, else "y" when y is.
    [[nodiscard]] static double corrCoeff(const std::vector<double>& x,
                                          const std::vector<double>& y);
    /// Sample covariance (divides by n - 1, n = length of x) over the first n pairs.
    [[nodiscard]] static double covariance(const std::vector<double>& x,
                                           const std::vector<double>& y);
    /// Sample variance (divides by n - 1).
    [[nodiscard]] static double variance(const std::vector<double>& x);

    /// Bands around a fitted curve at the positions x0, where the curve has the values yfit0
    /// (the result has the length of yfit0). yfit holds the curve at the data points; level is
    /// the two-sided confidence level, 0.80, 0.90 or 0.95. The exponential bands serve both
    /// exponential models.
    [[nodiscard]] static Band
    getLinearConfidenceIntervall(const std::vector<double>& x, const std::vector<double>& y,
                                 const std::vector<double>& yfit, const std::vector<double>& x0,
                                 const std::vector<double>& yfit0, double level);
    [[nodiscard]] static Band
    getLinearPredictionIntervall(const std::vector<double>& x, const std::vector<double>& y,
                                 const std::vector<double>& yfit, const std::vector<double>& x0,
                                 const std::vector<double>& yfit0, double level);
    [[nodiscard]] static Band getLogarithmicConfidenceIntervall(
        const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& yfit,
        const std::vector<double>& x0, const std::vector<double>& yfit0, double level);
    [[nodiscard]] static Band getLogarithmicPredictionIntervall(
        const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& yfit,
        const std::vector<double>& x0, const std::vector<double>& yfit0, double level);
    [[nodiscard]] static Band getExponentialConfidenceIntervall(
        const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& yfit,
        const std::vector<double>& x0, const std::vector<double>& yfit0, double level);
    [[nodiscard]] static Band getExponentialPredictionIntervall(
        const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& yfit,
        const std::vector<double>& x0, const std::vector<double>& yfit0, double level);
    [[nodiscard]] static Band
    getPowerConfidenceIntervall(const std::vector<double>& x, const std::vector<double>& y,
                                const std::vector<double>& yfit, const std::vector<double>& x0,
                                const std::vector<double>& yfit0, double level);
    [[nodiscard]] static Band
    getPowerPredictionIntervall(const std::vector<double>& x, const std::vector<double>& y,
                                const std::vector<double>& yfit, const std::vector<double>& x0,
                                const std::vector<double>& yfit0, double level);
    [[nodiscard]] static Band getPolynomialConfidenceIntervall(const std::vector<double>& x,
                                                               const std::vector<double>& y,
                                                               const std::vector<double>& yfit,
                                                               const std::vector<double>& x0,
                                                               const std::vector<double>& yfit0,
                                                               std::int32_t degree, double level);
    [[nodiscard]] static Band getPolynomialPredictionIntervall(const std::vector<double>& x,
                                                               const std::vector<double>& y,
                                                               const std::vector<double>& yfit,
                                                               const std::vector<double>& x0,
                                                               const std::vector<double>& yfit0,
                                                               std::int32_t degree, double level);

private:
    enum class BandKind { Confidence, Prediction };

    [[nodiscard]] static double getTvalue(double p, std::int32_t df);
    [[nodiscard]] static Band linearBand(const std::vector<double>& x, const std::vector<double>& y,
                                         const std::vector<double>& yfit,
                                         const std::vector<double>& x0,
                                         const std::vector<double>& yfit0, double level,
                                         BandKind kind);
    [[nodiscard]] static Band polynomialBand(const std::vector<double>& x,
                                             const std::vector<double>& y,
                                             const std::vector<double>& yfit,
                                             const std::vector<double>& x0,
                                             const std::vector<double>& yfit0, std::int32_t degree,
                                             double level, BandKind kind);
};

} // namespace spotrix
