/*
 * Fits curves to x and y values by least squares and puts confidence or prediction bands around
 * them. The exponential, logarithmic and power models become straight lines once x, y or both are
 * replaced by their logarithms, so their fits use straight-line sums and their bands all go
 * through linearBand. Polynomials have their own path, with a singular value decomposition for the
 * fit and a QR decomposition for the band. A band needs the curve evaluated beforehand, both at
 * the data points and at the positions where the band is wanted.
 */
#include "expgel/regression/RegressionMethods.h"

#include "expgel/regression/MathVector.h"
#include "expgel/regression/MatrixErrors.h"
#include "expgel/regression/NotEnoughValues.h"
#include "expgel/regression/StrictPow.h"
#include "expgel/regression/StudentT.h"
#include "expgel/regression/ZeroVarianceException.h"

#include <Eigen/Dense>
#include <Eigen/SVD>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace spotrix {

namespace {

// The common entry checks of the two-coefficient fits: too few values is reported before a
// length mismatch.
void checkPairs(const std::vector<double>& x, const std::vector<double>& y)
{
    // One x value with five y values is therefore reported as NotEnoughValues, not as a length
    // mismatch.
    if (x.size() < 2 || y.size() < 2)
        throw NotEnoughValues();
    if (x.size() != y.size())
        throw std::out_of_range("regression: " + std::to_string(x.size()) + " x values but " +
                                std::to_string(y.size()) + " y values");
}

void checkDegree(std::int32_t degree)
{
    // Must come before the degree is used as an unsigned size or as a column count.
    if (degree < 0)
        throw std::invalid_argument("regression: negative polynomial degree " +
                                    std::to_string(degree));
}

// One row per x value, with column j holding x^j, the same order as the coefficients: x = 3 with
// three columns gives 1, 3, 9. Multiplying a row by the coefficients evaluates the polynomial.
Eigen::MatrixXd designMatrix(const std::vector<double>& x, Eigen::Index columns)
{
    Eigen::MatrixXd design(static_cast<Eigen::Index>(x.size()), columns);
    for (Eigen::Index i = 0; i < design.rows(); ++i)
        for (Eigen::Index j = 0; j < columns; ++j)
            design(i, j) = strictPow(x[static_cast<std::size_t>(i)], static_cast<double>(j));
    return design;
}

double squaredResiduals(const std::vector<double>& y, const std::vector<double>& yfit)
{
    // Only a shorter yfit is refused; values beyond the length of y are not read.
    if (yfit.size() < y.size())
        throw std::out_of_range("regression band: " + std::to_string(yfit.size()) +
                                " fitted values for " + std::to_string(y.size()) + " points");
    double sse = 0.0;
    for (std::size_t i = 0; i < y.size(); ++i) {
        const double r = y[i] - yfit[i];
        sse += r * r;
    }
    return sse;
}

// The length of yfit0 sets the length of the band, so surplus positions in x0 are harmless but
// missing ones would be read past the end.
void checkPositions(const std::vector<double>& x0, const std::vector<double>& yfit0)
{
    if (x0.size() < yfit0.size())
        throw std::out_of_range("regression band: " + std::to_string(x0.size()) +
                                " positions for " + std::to_string(yfit0.size()) + " values");
}

// Zero becomes minus infinity and a negative value not-a-number; neither throws, so they carry on
// into the sums. The array is copied out before the temporary vector dies.
std::vector<double> logOf(const std::vector<double>& v)
{
    return MathVector(v).log().getArray();
}

// The exponential is increasing, so upper stays above lower, but equal distances become equal
// factors: around a curve value of 100, a half-width of ln 2 gives 200 and 50.
Band expOf(Band band)
{
    for (double& u : band.upper)
        u = std::exp(u);
    for (double& l : band.lower)
        l = std::exp(l);
    return band;
}

} // namespace

QStringList RegressionMethods::getMethodIds()
{
    // Kept in the same order as getMethodsNames, so that one index picks an id and its name.
    return {"exp", "exp2", "lin", "log", "pol", "pwr"};
}

QStringList RegressionMethods::getMethodsNames()
{
    return {"exponential", "exponential2", "linear", "logarithmic", "polynomial", "power"};
}

std::vector<double> RegressionMethods::linear(const std::vector<double>& x,
                                              const std::vector<double>& y)
{
    checkPairs(x, y);
    const MathVector vx(x);
    const MathVector vy(y);
    const double n = vx.size();
    const double sx = vx.sum();
    const double sy = vy.sum();
    const double sxx = vx.multiply(vx).sum();
    const double sxy = vx.multiply(vy).sum();
    // This is n times the sum of squared distances of x from its mean. It is 0 when all x are
    // equal, and the coefficients are then not finite. For x = {1, 2, 3} and y = {3, 5, 7}: d = 3
    // * 14 - 6 * 6 = 6, a = (14 * 15 - 6 * 34) / 6 = 1 and b = (3 * 34 - 6 * 15) / 6 = 2.
    const double d = n * sxx - sx * sx;
    return {(sxx * sy - sx * sxy) / d, (n * sxy - sx * sy) / d};
}

// Fits the line ln y = ln a + b*x, so it minimises errors of ln y, not of y, and needs positive y
// values. The intercept is ln a, hence the exp on the first coefficient only. For x = {0, 1} and y
// = {2, 6} this gives a = 2 and b = ln 3.
std::vector<double> RegressionMethods::exponential(const std::vector<double>& x,
                                                   const std::vector<double>& y)
{
    checkPairs(x, y);
    const MathVector vx(x);
    const MathVector vl = MathVector(y).log();
    const double n = vx.size();
    const double sx = vx.sum();
    const double sl = vl.sum();
    const double sxx = vx.multiply(vx).sum();
    const double sxl = vx.multiply(vl).sum();
    const double d = n * sxx - sx * sx;
    return {std::exp((sxx * sl - sx * sxl) / d), (n * sxl - sx * sl) / d};
}

// As the exponential fit, but each squared error of ln y is weighted by y. Taking logarithms gives
// small y values a large say; the weight shifts it back to the large ones. The sums are those of
// the straight-line fit with a factor y in each, so sy takes the place of n.
std::vector<double> RegressionMethods::exponential2(const std::vector<double>& x,
                                                    const std::vector<double>& y)
{
    checkPairs(x, y);
    const MathVector vx(x);
    const MathVector vy(y);
    const MathVector vl = vy.log();
    const MathVector xy = vx.multiply(vy);
    const double sy = vy.sum();
    const double sxxy = vx.multiply(vx).multiply(vy).sum();
    const double sxy = xy.sum();
    const double syl = vy.multiply(vl).sum();
    const double sxyl = xy.multiply(vl).sum();
    const double d = sy * sxxy - sxy * sxy;
    return {std::exp((sxxy * syl - sxy * sxyl) / d), (sy * sxyl - sxy * syl) / d};
}

std::vector<double> RegressionMethods::logarithmic(const std::vector<double>& x,
                                                   const std::vector<double>& y)
{
    checkPairs(x, y);
    const MathVector vk = MathVector(x).log();
    const MathVector vy(y);
    const double n = vk.size();
    const double sk = vk.sum();
    const double sy = vy.sum();
    // Slope of the line y over ln x. The intercept follows from it, as the line passes through the
    // two means; x must be positive.
    const double b = (n * vy.multiply(vk).sum() - sk * sy) / (n * vk.multiply(vk).sum() - sk * sk);
    return {(sy - b * sk) / n, b};
}

std::vector<double> RegressionMethods::power(const std::vector<double>& x,
                                             const std::vector<double>& y)
{
    checkPairs(x, y);
    const MathVector vk = MathVector(x).log();
    const MathVector vl = MathVector(y).log();
    const double n = vk.size();
    const double sk = vk.sum();
    const double sl = vl.sum();
    // The slope in ln x and ln y is the exponent itself, while the intercept is ln a. For x = {1,
    // 2} and y = {3, 12}, b = ln 4 / ln 2 = 2 and a = 3.
    const double b = (n * vk.multiply(vl).sum() - sk * sl) / (n * vk.multiply(vk).sum() - sk * sk);
    return {std::exp((sl - b * sk) / n), b};
}

std::vector<double> RegressionMethods::polynomial(const std::vector<double>& x,
                                                  const std::vector<double>& y, std::int32_t degree)
{
    checkDegree(degree);
    const auto d = static_cast<std::size_t>(degree);
    // A polynomial of degree d has d + 1 coefficients, so degree 2 needs three points. Exactly
    // that many is accepted here, while the band needs one more. Too few values are reported
    // before a length mismatch.
    if (d + 1 > y.size() || d + 1 > x.size())
        throw NotEnoughValues();
    if (x.size() != y.size())
        throw DimensionError("polynomial fit: design matrix of " + std::to_string(x.size()) +
                             " rows for " + std::to_string(y.size()) + " y values");

    const Eigen::Index m = degree + 1;
    const Eigen::MatrixXd design = designMatrix(x, m);
    // The thin factors are enough because there are at least as many rows as columns, as checked
    // above.
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(design, Eigen::ComputeThinU | Eigen::ComputeThinV);
    if (svd.info() != Eigen::Success) // not-a-number or infinite values in x
        return std::vector<double>(static_cast<std::size_t>(m),
                                   std::numeric_limits<double>::quiet_NaN());

    // The cut-off is absolute on purpose: a relative one would keep the noise of nearly
    // coincident x values in the coefficients.
    Eigen::VectorXd inverse = svd.singularValues();
    // Dropping a tiny singular value picks the smallest coefficients among equally good fits. For
    // x = {2, 2}, y = {5, 5} and degree 1, any line through (2, 5) fits, and the result is about
    // {1, 2} rather than an error.
    for (double& s : inverse)
        s = s > 1e-9 ? 1.0 / s : 0.0;
    const Eigen::VectorXd vy = Eigen::Map<const Eigen::VectorXd>(y.data(), design.rows());
    // Read from right to left: project y on the columns of U, scale by the inverted singular
    // values, turn back through V.
    const Eigen::MatrixXd pseudoInverse =
        (svd.matrixV() * inverse.asDiagonal()) * svd.matrixU().transpose();
    const Eigen::VectorXd c = pseudoInverse * vy;
    // The two pointers select the vector's range constructor, which copies c before it goes out of
    // scope.
    return {c.data(), c.data() + c.size()};
}

double RegressionMethods::variance(const std::vector<double>& x)
{
    const MathVector vx(x);
    const double n = vx.size();
    // Sample variance with divisor n - 1: {2, 4, 6} gives 8 / 2 = 4. A single value gives 0 / 0,
    // not-a-number.
    return vx.substract(vx.mean()).pow(2.0).sum() / (n - 1.0);
}

double RegressionMethods::covariance(const std::vector<double>& x, const std::vector<double>& y)
{
    const MathVector vx(x);
    const MathVector vy(y);
    const double xm = vx.mean();
    const double ym = vy.mean();
    double sum = 0.0;
    // The loop follows x, and at() throws if y is shorter. The divisor n - 1 matches variance, so
    // that it cancels out in corrCoeff.
    for (std::int32_t i = 0; i < vx.size(); ++i)
        sum += (vx.at(i) - xm) * (vy.at(i) - ym);
    return sum / (vx.size() - 1.0);
}

double RegressionMethods::corrCoeff(const std::vector<double>& x, const std::vector<double>& y)
{
    const double sx2 = variance(x);
    const double sy2 = variance(y);
    // Constant values would make the division below 0 / 0, so they are reported by name, x first.
    // A not-a-number variance passes both tests and comes out as the result. For x = {1, 2, 3} and
    // y = {3, 5, 7} the result is 2 / sqrt(1 * 4) = 1.
    if (sx2 == 0.0)
        throw ZeroVarianceException("x");
    if (sy2 == 0.0)
        throw ZeroVarianceException("y");
    return covariance(x, y) / std::sqrt(sx2 * sy2);
}

double RegressionMethods::getTvalue(double p, std::int32_t df)
{
    return studentt::tableValue(p, df);
}

Band RegressionMethods::linearBand(const std::vector<double>& x, const std::vector<double>& y,
                                   const std::vector<double>& yfit, const std::vector<double>& x0,
                                   const std::vector<double>& yfit0, double level, BandKind kind)
{
    // Two coefficients use up two degrees of freedom, and at least one must remain for the
    // residual variance.
    if (x.size() < 3 || y.size() < 3)
        throw NotEnoughValues();
    const double n = static_cast<double>(x.size());
    double sx = 0.0;
    double sxx = 0.0;
    for (double v : x) {
        sx += v;
        sxx += v * v;
    }
    const double xm = sx / n;
    // Sum of squared distances of x from its mean, computed from the two running sums: for {1, 2,
    // 3} it is 14 - 36 / 3 = 2.
    const double ssx = sxx - sx * sx / n;
    const double s2 = squaredResiduals(y, yfit) / (n - 2.0);
    // The band has two sides, so each tail gets half of what the level leaves: 0.95 gives p =
    // 0.025.
    const double t = getTvalue((1.0 - level) / 2.0, static_cast<std::int32_t>(x.size()) - 2);
    // a new point scatters around the curve as the data do: one more s^2 under the root
    const double scatter = kind == BandKind::Prediction ? 1.0 : 0.0;

    // Has to precede the loop, which reads x0 without a bounds check.
    checkPositions(x0, yfit0);
    Band band;
    band.upper.resize(yfit0.size());
    band.lower.resize(yfit0.size());
    for (std::size_t j = 0; j < yfit0.size(); ++j) {
        const double dx = x0[j] - xm;
        // The band is narrowest at the mean of x and widens with the distance from it. For x = {1,
        // 2, 3}, the confidence factor under the root is 1/3 at x0 = 2, but 1/3 + 4/2 at x0 = 4.
        const double h = t * std::sqrt(s2 * (scatter + 1.0 / n + dx * dx / ssx));
        band.upper[j] = yfit0[j] + h;
        band.lower[j] = yfit0[j] - h;
    }
    return band;
}

Band RegressionMethods::polynomialBand(const std::vector<double>& x, const std::vector<double>& y,
                                       const std::vector<double>& yfit,
                                       const std::vector<double>& x0,
                                       const std::vector<double>& yfit0, std::int32_t degree,
                                       double level, BandKind kind)
{
    checkDegree(degree);
    // Computed in signed 64 bits so that too few points give zero or less instead of wrapping
    // around: five points and degree 2 leave 2, three points leave 0 and throw.
    const std::int64_t df = static_cast<std::int64_t>(y.size()) - degree - 1;
    if (df <= 0)
        throw NotEnoughValues();
    const double s = std::sqrt(squaredResiduals(y, yfit)) / std::sqrt(static_cast<double>(df));

    const Eigen::Index m = degree + 1;
    // x is checked apart from y because the corner of m rows taken below must exist.
    if (static_cast<Eigen::Index>(x.size()) < m)
        throw DimensionError("polynomial band: " + std::to_string(x.size()) + " x values for " +
                             std::to_string(m) + " coefficients");
    // With X = QR, X'X equals R'R, so R alone is enough for the leverages and X'X need not be
    // formed, which would lose precision.
    const Eigen::HouseholderQR<Eigen::MatrixXd> qr(designMatrix(x, m));
    // The packed result keeps the Householder vectors below the diagonal; the triangular view
    // replaces them with zeros.
    const Eigen::MatrixXd r = qr.matrixQR().topLeftCorner(m, m).triangularView<Eigen::Upper>();
    // Tested before the solve, which divides by these diagonal elements.
    for (Eigen::Index j = 0; j < m; ++j)
        if (r(j, j) == 0.0)
            throw SingularMatrixError(
                "polynomial band: the x values admit no polynomial of degree " +
                std::to_string(degree));
    const Eigen::MatrixXd rInverse =
        r.triangularView<Eigen::Upper>().solve(Eigen::MatrixXd::Identity(m, m));

    checkPositions(x0, yfit0);
    // rows of x0 * R^-1: their squared lengths are the leverages x0 (X'X)^-1 x0'
    const Eigen::MatrixXd b = designMatrix(x0, m) * rInverse;
    const double t = getTvalue((1.0 - level) / 2.0, static_cast<std::int32_t>(df));
    Band band;
    band.upper.resize(yfit0.size());
    band.lower.resize(yfit0.size());
    for (std::size_t k = 0; k < yfit0.size(); ++k) {
        // v is the leverage of position k. For degree 1 it equals the 1/n + dx^2/ssx of
        // linearBand.
        double v = 0.0;
        for (Eigen::Index j = 0; j < m; ++j) {
            const double e = b(static_cast<Eigen::Index>(k), j);
            v += e * e;
        }
        const double h =
            kind == BandKind::Prediction ? t * s * std::sqrt(1.0 + v) : t * s * std::sqrt(v);
        band.upper[k] = yfit0[k] + h;
        band.lower[k] = yfit0[k] - h;
    }
    return band;
}

Band RegressionMethods::getLinearConfidenceIntervall(const std::vector<double>& x,
                                                     const std::vector<double>& y,
                                                     const std::vector<double>& yfit,
                                                     const std::vector<double>& x0,
                                                     const std::vector<double>& yfit0, double level)
{
    return linearBand(x, y, yfit, x0, yfit0, level, BandKind::Confidence);
}

Band RegressionMethods::getLinearPredictionIntervall(const std::vector<double>& x,
                                                     const std::vector<double>& y,
                                                     const std::vector<double>& yfit,
                                                     const std::vector<double>& x0,
                                                     const std::vector<double>& yfit0, double level)
{
    return linearBand(x, y, yfit, x0, yfit0, level, BandKind::Prediction);
}

// The curve is a straight line in ln x, so the data and the positions are both converted while y
// stays as it is. Positions must be positive to give finite limits.
Band RegressionMethods::getLogarithmicConfidenceIntervall(
    const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& yfit,
    const std::vector<double>& x0, const std::vector<double>& yfit0, double level)
{
    return linearBand(logOf(x), y, yfit, logOf(x0), yfit0, level, BandKind::Confidence);
}

Band RegressionMethods::getLogarithmicPredictionIntervall(
    const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& yfit,
    const std::vector<double>& x0, const std::vector<double>& yfit0, double level)
{
    return linearBand(logOf(x), y, yfit, logOf(x0), yfit0, level, BandKind::Prediction);
}

// Here y is what becomes linear, so the data, the fitted values and the curve are converted, and
// the finished band is turned back to the scale of y. Its limits are therefore positive and not
// symmetric about the curve.
Band RegressionMethods::getExponentialConfidenceIntervall(
    const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& yfit,
    const std::vector<double>& x0, const std::vector<double>& yfit0, double level)
{
    return expOf(
        linearBand(x, logOf(y), logOf(yfit), x0, logOf(yfit0), level, BandKind::Confidence));
}

Band RegressionMethods::getExponentialPredictionIntervall(
    const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& yfit,
    const std::vector<double>& x0, const std::vector<double>& yfit0, double level)
{
    // The added scatter applies to ln y, so it widens the band by a factor, not by a fixed amount.
    return expOf(
        linearBand(x, logOf(y), logOf(yfit), x0, logOf(yfit0), level, BandKind::Prediction));
}

Band RegressionMethods::getPowerConfidenceIntervall(const std::vector<double>& x,
                                                    const std::vector<double>& y,
                                                    const std::vector<double>& yfit,
                                                    const std::vector<double>& x0,
                                                    const std::vector<double>& yfit0, double level)
{
    // A power curve is straight only in both logarithms, so all five arrays are converted; expOf
    // undoes that for y alone.
    return expOf(linearBand(logOf(x), logOf(y), logOf(yfit), logOf(x0), logOf(yfit0), level,
                            BandKind::Confidence));
}

Band RegressionMethods::getPowerPredictionIntervall(const std::vector<double>& x,
                                                    const std::vector<double>& y,
                                                    const std::vector<double>& yfit,
                                                    const std::vector<double>& x0,
                                                    const std::vector<double>& yfit0, double level)
{
    return expOf(linearBand(logOf(x), logOf(y), logOf(yfit), logOf(x0), logOf(yfit0), level,
                            BandKind::Prediction));
}

Band RegressionMethods::getPolynomialConfidenceIntervall(const std::vector<double>& x,
                                                         const std::vector<double>& y,
                                                         const std::vector<double>& yfit,
                                                         const std::vector<double>& x0,
                                                         const std::vector<double>& yfit0,
                                                         std::int32_t degree, double level)
{
    // The degree must be the one yfit was computed with, as it sets both the degrees of freedom
    // and the columns of the design matrix.
    return polynomialBand(x, y, yfit, x0, yfit0, degree, level, BandKind::Confidence);
}

Band RegressionMethods::getPolynomialPredictionIntervall(const std::vector<double>& x,
                                                         const std::vector<double>& y,
                                                         const std::vector<double>& yfit,
                                                         const std::vector<double>& x0,
                                                         const std::vector<double>& yfit0,
                                                         std::int32_t degree, double level)
{
    return polynomialBand(x, y, yfit, x0, yfit0, degree, level, BandKind::Prediction);
}

} // namespace spotrix
