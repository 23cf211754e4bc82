/*
 * Checks the confidence and prediction bands around fitted curves. Each call takes the measured
 * points, the fitted values at those points, the positions wanted and the curve's values there,
 * and returns an upper and a lower edge per position. The tests compare the bands with
 * hand-derived numbers, with each other and with known shapes, then turn to too few points, lists
 * of unequal length and degenerate data. Degenerate data end differently by family: the polynomial
 * band throws, the linear family returns non-finite edges.
 */
#include "expgel/regression/RegressionMethods.h"

#include "expgel/regression/MatrixErrors.h"
#include "expgel/regression/NotEnoughValues.h"
#include "expgel/regression/RegressionModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace spotrix {
namespace {

using Values = std::vector<double>;

// Residuals of +1, -1, +1, ... around a given line make SSE = n, so s^2 / n = 1 / (n - 2) and at
// x0 = mean(x) the confidence half-width is t / sqrt(n - 2): the critical value can be read back.
struct CriticalValueCase {
    int points;
    double level;
    double t;
};

class LinearBandCriticalValue : public testing::TestWithParam<CriticalValueCase> {};

TEST_P(LinearBandCriticalValue, ComesFromTheLevelsTableAndTheDegreesOfFreedom)
{
    const CriticalValueCase& c = GetParam();
    Values x, y, yfit;
    for (int i = 0; i < c.points; ++i) {
        // The x values run from 0 to n - 1, which puts their mean at (n - 1) / 2; for three points
        // that is 1.
        x.push_back(i);
        yfit.push_back(2.0 * i + 1.0);
        y.push_back(yfit.back() + (i % 2 == 0 ? 1.0 : -1.0));
    }
    const double mean = (c.points - 1) / 2.0;
    const double root = std::sqrt(c.points - 2.0);

    // The curve value passed for the position is 0 and not the line's own value, so the edges are
    // the bare half-width with either sign.
    const Band conf =
        RegressionMethods::getLinearConfidenceIntervall(x, y, yfit, {mean}, {0.0}, c.level);
    // For 13 points s^2 / n is 1 / 11, so the half-width is t / sqrt(11), and multiplying by root
    // gives t back.
    EXPECT_NEAR(conf.upper[0] * root, c.t, 1e-12);
    EXPECT_NEAR(-conf.lower[0] * root, c.t, 1e-12);
    // a new point adds the scatter s^2 = n / (n - 2) under the root
    const Band pred =
        RegressionMethods::getLinearPredictionIntervall(x, y, yfit, {mean}, {0.0}, c.level);
    // The variance becomes n / (n - 2) + 1 / (n - 2) = (n + 1) / (n - 2). With three points that
    // is 4, so the edge is 2 t and the division by 2 restores t.
    EXPECT_NEAR(pred.upper[0] * root / std::sqrt(c.points + 1.0), c.t, 1e-12);
}

// The degrees of freedom are the points less two. 102 points give 100 and 1.984, while 103 points
// already get 1.960, the value of the normal distribution; this pair fixes where the table ends.
// The first three cases share one row and tell the levels apart.
INSTANTIATE_TEST_SUITE_P(
    RegressionMethods, LinearBandCriticalValue,
    testing::Values(CriticalValueCase{3, 0.80, 3.078}, CriticalValueCase{3, 0.90, 6.314},
                    CriticalValueCase{3, 0.95, 12.706}, CriticalValueCase{13, 0.90, 1.796},
                    CriticalValueCase{102, 0.95, 1.984}, CriticalValueCase{103, 0.95, 1.960},
                    CriticalValueCase{500, 0.80, 1.282}));

TEST(RegressionMethods, BandsCollapseOntoAnExactLine)
{
    const Values x{0, 1, 2};
    // The points lie on y = 2 x + 1 and serve as their own fitted values, so s is 0 and the
    // half-width vanishes whatever the level. That is why exact comparison works below.
    const Values y{1, 3, 5};
    const Values x0{-1, 0.5, 4};
    const Values yfit0{-1, 2, 9};
    for (const Band& band :
         {RegressionMethods::getLinearConfidenceIntervall(x, y, y, x0, yfit0, 0.95),
          RegressionMethods::getLinearPredictionIntervall(x, y, y, x0, yfit0, 0.8)}) {
        EXPECT_EQ(band.upper, yfit0);
        EXPECT_EQ(band.lower, yfit0);
    }
}

TEST(RegressionMethods, PredictionBandContainsConfidenceBandAndBothAreNarrowestAtTheMean)
{
    const Values x{1, 2, 3, 4, 5};
    const Values y{2.1, 3.9, 6.2, 7.8, 10.1};
    const Values c = RegressionMethods::linear(x, y);
    Values x0;
    for (int k = 0; k <= 80; ++k)
        x0.push_back(-1.0 + 0.1 * k); // the mean 3 is at k = 40
    const Values yfit = curveAt(RegressionModel::Linear, c, x);
    const Values yfit0 = curveAt(RegressionModel::Linear, c, x0);
    const Band conf = RegressionMethods::getLinearConfidenceIntervall(x, y, yfit, x0, yfit0, 0.9);
    const Band pred = RegressionMethods::getLinearPredictionIntervall(x, y, yfit, x0, yfit0, 0.9);
    const auto width = [](const Band& b, std::size_t k) { return b.upper[k] - b.lower[k]; };
    for (std::size_t k = 0; k < x0.size(); ++k) {
        EXPECT_GT(width(pred, k), width(conf, k)) << "x0 = " << x0[k];
        // The small allowance absorbs rounding only.
        EXPECT_GE(width(conf, k), width(conf, 40) - 1e-12) << "x0 = " << x0[k];
        EXPECT_GE(width(pred, k), width(pred, 40) - 1e-12) << "x0 = " << x0[k];
    }
    // The comparisons in the loop would also hold for a band of constant width; this strict one
    // demands that it widens away from the mean, from 2.9 out to -1.
    EXPECT_GT(width(conf, 0), width(conf, 39));
}

TEST(RegressionMethods, ExponentialBandIsPositiveAndSkewedUpwards)
{
    const Values x{1, 2, 3, 4, 5};
    const Values y{2.1, 3.9, 6.2, 7.8, 10.1};
    const Values c = RegressionMethods::exponential(x, y);
    const Values x0{0, 3, 8};
    const Values yfit0 = curveAt(RegressionModel::Exponential, c, x0);
    const Values yfit = curveAt(RegressionModel::Exponential, c, x);
    for (const Band& band :
         {RegressionMethods::getExponentialConfidenceIntervall(x, y, yfit, x0, yfit0, 0.95),
          RegressionMethods::getExponentialPredictionIntervall(x, y, yfit, x0, yfit0, 0.95)}) {
        for (std::size_t k = 0; k < x0.size(); ++k) {
            EXPECT_GT(band.lower[k], 0.0);
            // The band is symmetric in ln y, so the edges are the curve times and divided by one
            // factor. A curve value of 10 with factor 2 gives 20 and 5: distances of 10 upwards
            // and 5 downwards.
            EXPECT_GT(band.upper[k] - yfit0[k], yfit0[k] - band.lower[k]);
        }
    }
}

TEST(RegressionMethods, PolynomialBandOfDegreeOneIsTheLinearBand)
{
    const Values x{0.5, 1.5, 2, 4, 7, 7.5};
    const Values y{1, 2.2, 2.8, 5.5, 8, 9.4};
    // Unevenly spaced x and positions outside the data make agreement by chance unlikely. Both
    // families get the same fitted values, so only the band computations are compared.
    const Values c = RegressionMethods::linear(x, y);
    const Values x0{-2, 0, 3.75, 10};
    const Values yfit = curveAt(RegressionModel::Linear, c, x);
    const Values yfit0 = curveAt(RegressionModel::Linear, c, x0);
    for (double level : {0.8, 0.9, 0.95}) {
        const Band lc =
            RegressionMethods::getLinearConfidenceIntervall(x, y, yfit, x0, yfit0, level);
        const Band pc =
            RegressionMethods::getPolynomialConfidenceIntervall(x, y, yfit, x0, yfit0, 1, level);
        const Band lp =
            RegressionMethods::getLinearPredictionIntervall(x, y, yfit, x0, yfit0, level);
        const Band pp =
            RegressionMethods::getPolynomialPredictionIntervall(x, y, yfit, x0, yfit0, 1, level);
        for (std::size_t k = 0; k < x0.size(); ++k) {
            EXPECT_NEAR(pc.upper[k], lc.upper[k], 1e-12 * std::fabs(lc.upper[k]));
            // The tolerance follows the upper edge here as well, because a lower edge near zero
            // would leave hardly any room for rounding.
            EXPECT_NEAR(pc.lower[k], lc.lower[k], 1e-12 * std::fabs(lc.upper[k]));
            EXPECT_NEAR(pp.upper[k], lp.upper[k], 1e-12 * std::fabs(lp.upper[k]));
            EXPECT_NEAR(pp.lower[k], lp.lower[k], 1e-12 * std::fabs(lp.upper[k]));
        }
    }
}

TEST(RegressionMethods, PolynomialBandWithOneDegreeOfFreedomUsesTheFirstRow)
{
    // y = 21/20 + 11/20 x + 3/4 x^2 fits with SSE = 1/20; leverages 41/64 at 1.5 and 31/4 at 4
    const Values x{0, 1, 2, 3};
    const Values y{1.0, 2.5, 5.0, 9.5};
    // Four points less three coefficients leave one degree of freedom, hence the factor 12.706 at
    // level 0.95.
    const Values c = RegressionMethods::polynomial(x, y, 2);
    const Values yfit = curveAt(RegressionModel::Polynomial, c, x);
    const Values x0{1.5, 4};
    const Values yfit0 = curveAt(RegressionModel::Polynomial, c, x0);
    const Band conf =
        RegressionMethods::getPolynomialConfidenceIntervall(x, y, yfit, x0, yfit0, 2, 0.95);
    const Band pred =
        RegressionMethods::getPolynomialPredictionIntervall(x, y, yfit, x0, yfit0, 2, 0.95);
    const double s = std::sqrt(1.0 / 20.0);
    // These multiply s^2 to give the variance of the curve at each position; a new measurement
    // adds one whole s^2, hence 1 + v for the prediction.
    const double v[] = {41.0 / 64.0, 31.0 / 4.0};
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_NEAR(conf.upper[k] - yfit0[k], 12.706 * s * std::sqrt(v[k]), 1e-9);
        EXPECT_NEAR(yfit0[k] - conf.lower[k], 12.706 * s * std::sqrt(v[k]), 1e-9);
        EXPECT_NEAR(pred.upper[k] - yfit0[k], 12.706 * s * std::sqrt(1 + v[k]), 1e-9);
    }
    // The curve at 1.5 is 1.05 + 0.825 + 1.6875 = 3.5625, and the half-width is 12.706 *
    // sqrt(0.05) * sqrt(41 / 64).
    EXPECT_NEAR(conf.upper[0], 3.5625 + 2.2740279303748667, 1e-9);
}

TEST(RegressionMethods, BandsNeedEnoughPoints)
{
    const Values two{1, 2};
    const Values three{1, 2, 3};
    const Values four{1, 2, 4, 8};
    EXPECT_THROW(
        (void)RegressionMethods::getLinearConfidenceIntervall(two, two, two, two, two, 0.9),
        NotEnoughValues);
    // Three x values do not help when y has two: the shorter list counts. The next two calls have
    // x as the short one.
    EXPECT_THROW(
        (void)RegressionMethods::getPowerPredictionIntervall(three, two, two, two, two, 0.9),
        NotEnoughValues);
    EXPECT_THROW((void)RegressionMethods::getLogarithmicConfidenceIntervall(two, three, three, two,
                                                                            two, 0.9),
                 NotEnoughValues);
    EXPECT_THROW((void)RegressionMethods::getExponentialPredictionIntervall(two, three, three, two,
                                                                            two, 0.9),
                 NotEnoughValues);
    // A quadratic passes through three points exactly and leaves no degree of freedom. With the
    // fourth point below there is one.
    EXPECT_THROW((void)RegressionMethods::getPolynomialConfidenceIntervall(three, three, three,
                                                                           three, three, 2, 0.9),
                 NotEnoughValues);
    EXPECT_NO_THROW((void)RegressionMethods::getPolynomialConfidenceIntervall(four, four, four,
                                                                              four, four, 2, 0.9));
}

TEST(RegressionMethods, BandsRejectShortFittedValuesAndPositions)
{
    const Values x{1, 2, 3, 4};
    const Values y{1, 3, 2, 5};
    const Values fit{1, 2, 3, 4};
    for (const auto& band : {&RegressionMethods::getLinearConfidenceIntervall,
                             &RegressionMethods::getPowerPredictionIntervall}) {
        // Three fitted values for four points would make the residual sum read past the end.
        EXPECT_THROW((void)band(x, y, {1, 2, 3}, {1}, {1}, 0.9), std::out_of_range);
        // The band follows the number of curve values, so a second one without its position
        // throws. In the opposite case below the spare third position is ignored and two edges
        // result.
        EXPECT_THROW((void)band(x, y, fit, {1}, {1, 2}, 0.9), std::out_of_range);
        EXPECT_EQ(band(x, y, fit, {1, 2, 3}, {1, 2}, 0.9).upper.size(), 2u);
    }
    EXPECT_THROW(
        (void)RegressionMethods::getPolynomialPredictionIntervall(x, y, {1}, {1}, {1}, 1, 0.9),
        std::out_of_range);
    EXPECT_THROW(
        (void)RegressionMethods::getPolynomialPredictionIntervall(x, y, fit, {1}, {1, 2}, 1, 0.9),
        std::out_of_range);
}

TEST(RegressionMethods, PolynomialBandOfCoincidentXIsSingular)
{
    // all landmarks at one position: no straight line through them is defined
    for (const Values& x : {Values{0, 0, 0, 0}, Values{2, 2, 2, 2}, Values{4.3, 4.3, 4.3}}) {
        // The fit is perfect, so a width of zero would be conceivable; the singular matrix is
        // reported all the same. Even the case with three points leaves one degree of freedom,
        // which keeps NotEnoughValues out of the way.
        const Values y(x.size(), 1.0);
        EXPECT_THROW(
            (void)RegressionMethods::getPolynomialConfidenceIntervall(x, y, y, {1}, {1}, 1, 0.9),
            SingularMatrixError)
            << x[0];
    }
}

TEST(RegressionMethods, LinearFamilyBandsOfDegenerateDataAreNotANumber)
{
    const Values constantX{2, 2, 2, 2};
    const Values y{1, 3, 2, 5};
    // The fitted value is the mean of y, 11 / 4. With constant x the sum of squared deviations is
    // 0, so position 3 divides 1 by 0.
    const Values fit{2.75, 2.75, 2.75, 2.75};
    const Band flat =
        RegressionMethods::getLinearConfidenceIntervall(constantX, y, fit, {2, 3}, {1, 1}, 0.9);
    EXPECT_TRUE(std::isnan(flat.upper[0])); // 0 / 0 at the mean
    EXPECT_FALSE(std::isfinite(flat.upper[1]));

    // The power band takes the logarithm of y. The one at -3 is NaN and spreads through the
    // residual sum to the edges, even though the position itself is harmless.
    const Band negative = RegressionMethods::getPowerConfidenceIntervall(
        {1, 2, 3, 4}, {1, -3, 2, 5}, {1, 2, 3, 4}, {2}, {2}, 0.9);
    EXPECT_TRUE(std::isnan(negative.upper[0]));
    EXPECT_TRUE(std::isnan(negative.lower[0]));
}

} // namespace
} // namespace spotrix
