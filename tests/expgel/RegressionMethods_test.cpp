/*
 * Checks the curve fits, the model lookup by name and the statistics beneath them. The
 * parameterised tests look up the model, fit it, evaluate the curve at the data and, for noisy
 * points, build both bands and the correlation from those values. Exact data must give back the
 * coefficients they were made from, and noisy data must match reference numbers. The rest fixes
 * the order in which bad input is reported and what degenerate data yield: non-finite coefficients
 * from the fits, an exception from the correlation.
 */
#include "expgel/regression/RegressionMethods.h"

#include "expgel/regression/MatrixErrors.h"
#include "expgel/regression/NotEnoughValues.h"
#include "expgel/regression/RegressionModel.h"
#include "expgel/regression/ZeroVarianceException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace spotrix {
namespace {

using Values = std::vector<double>;

// The tolerance is relative above 1 and absolute below, so an expected 48 at 1e-9 may differ by
// 4.8e-8 and an expected 0 by 1e-9. A size mismatch leaves only this helper, before an element is
// read out of range; the calling test goes on.
void expectValuesNear(const Values& actual, const Values& expected, double tolerance)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance * std::max(1.0, std::fabs(expected[i])))
            << "element " << i;
}

// ---------------------------------------------------------------------------------------------
// Data lying exactly on a model's curve: the fit recovers the curve, and the curve passes
// through every point.

struct ExactCase {
    const char* name;
    QString model;
    std::int32_t degree;
    Values x, y, coefficients;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of a dump of
// its bytes.
void PrintTo(const ExactCase& c, std::ostream* os)
{
    *os << c.name;
}

class ExactCurve : public testing::TestWithParam<ExactCase> {};

TEST_P(ExactCurve, FitRecoversTheCurveThroughThePoints)
{
    const ExactCase& c = GetParam();
    const RegressionModel model = regressionModelNamed(c.model);
    const Values coefficients = fitCurve(model, c.x, c.y, c.degree);
    expectValuesNear(coefficients, c.coefficients, 1e-9);
    // Evaluating the curve confirms that the order of the coefficients means the same to the fit
    // and to curveAt.
    expectValuesNear(curveAt(model, coefficients, c.x), c.y, 1e-9);
}

const double E = std::exp(1.0);

// Coefficients start with the constant or the factor. The exponential {0.5, ln 4} is 0.5 * 4^x,
// which gives 2 at 1 and 8 at 2; the power {2, -1} is 2 / x, which gives 1 at 2 and 0.5 at 4. In
// logarithmicTwoPoints ln x is 0 and 1, so y rises by 4 from 5. The capital in "Linear" matters:
// names are compared exactly, and an unknown one falls through to power.
INSTANTIATE_TEST_SUITE_P(
    RegressionMethods, ExactCurve,
    testing::Values(
        ExactCase{"linearTwoPoints", "linear", 0, {1, 3}, {2, 6}, {0, 2}},
        ExactCase{"linearFourPoints", "linear", 0, {-1, 0, 2, 5}, {4, 3, 1, -2}, {3, -1}},
        ExactCase{"exponential",
                  "exponential",
                  0,
                  {0, 1, 2, 3},
                  {2, 2 * std::exp(0.5), 2 * E, 2 * std::exp(1.5)},
                  {2, 0.5}},
        ExactCase{"exponentialWeighted",
                  "exponential2",
                  0,
                  {0, 1, 2, 3},
                  {2, 2 * std::exp(0.5), 2 * E, 2 * std::exp(1.5)},
                  {2, 0.5}},
        ExactCase{"exponentialTwoPoints", "exponential", 0, {1, 2}, {2, 8}, {0.5, std::log(4.0)}},
        ExactCase{"weightedTwoPoints", "exponential2", 0, {1, 2}, {2, 8}, {0.5, std::log(4.0)}},
        ExactCase{"logarithmic",
                  "logarithmic",
                  0,
                  {1, 2, 4, 8},
                  {1, 1 + 3 * std::log(2.0), 1 + 3 * std::log(4.0), 1 + 3 * std::log(8.0)},
                  {1, 3}},
        ExactCase{"logarithmicTwoPoints", "logarithmic", 0, {1, E}, {5, 9}, {5, 4}},
        ExactCase{"power", "power", 0, {1, 2, 3, 4}, {3, 12, 27, 48}, {3, 2}},
        ExactCase{"powerTwoPoints", "power", 0, {2, 4}, {1, 0.5}, {2, -1}},
        ExactCase{"anyOtherNameIsPower", "Linear", 0, {1, 2, 3, 4}, {3, 12, 27, 48}, {3, 2}},
        ExactCase{"quadraticInterpolation", "polynomial", 2, {0, 1, 2}, {1, 3, 7}, {1, 1, 1}},
        ExactCase{"cubicOnSixPoints",
                  "polynomial",
                  3,
                  {-2, -1, 0, 1, 2, 3},
                  {-13, -1, 1, -1, -1, 7},
                  {1, -1, -2, 1}},
        ExactCase{"straightLineAsPolynomial", "polynomial", 1, {1, 3}, {2, 6}, {0, 2}}),
    [](const testing::TestParamInfo<ExactCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Noisy data: coefficients, correlation of measured and fitted values, and both bands at level
// 0.95 (table t 3.182 for three degrees of freedom, 4.303 for two) at x0 = 3 and x0 = 6.
// The expected values were computed independently in exact rational arithmetic (weighted normal
// equations for the weighted exponential fit).

struct NoisyCase {
    QString model;
    std::int32_t degree;
    Values coefficients;
    double correlation;
    // Each list holds two edges, first for x0 = 3 and then for x0 = 6.
    Values confUpper, confLower, predUpper, predLower;
};

class NoisyFit : public testing::TestWithParam<NoisyCase> {};

TEST_P(NoisyFit, MatchesIndependentReference)
{
    const NoisyCase& c = GetParam();
    const Values x{1, 2, 3, 4, 5};
    const Values y{2.1, 3.9, 6.2, 7.8, 10.1};
    // The first position is the mean of x, the second lies beyond the data, where the linear band
    // is wider.
    const Values x0{3, 6};
    const RegressionModel model = regressionModelNamed(c.model);

    const Values coefficients = fitCurve(model, x, y, c.degree);
    expectValuesNear(coefficients, c.coefficients, 1e-12);
    const Values yfit = curveAt(model, coefficients, x);
    // The correlation is taken between measured and fitted y, not between x and y, which makes it
    // comparable across curved models.
    EXPECT_NEAR(RegressionMethods::corrCoeff(y, yfit), c.correlation, 1e-12);

    const Values yfit0 = curveAt(model, coefficients, x0);
    // The degree goes along for the polynomial; the other models have two coefficients and carry 0
    // in the table.
    const Band conf = confidenceBand(model, x, y, yfit, x0, yfit0, c.degree, 0.95);
    const Band pred = predictionBand(model, x, y, yfit, x0, yfit0, c.degree, 0.95);
    expectValuesNear(conf.upper, c.confUpper, 1e-12);
    expectValuesNear(conf.lower, c.confLower, 1e-12);
    expectValuesNear(pred.upper, c.predUpper, 1e-12);
    expectValuesNear(pred.lower, c.predLower, 1e-12);
}

// The linear row can be followed by hand: at x0 = 3 the curve is 0.05 + 3 * 1.99 = 6.02 and the
// confidence half-width 0.26875. At the mean the variances of prediction and confidence are in the
// ratio (1 + 1/5) : 1/5 = 6, so the prediction half-width is sqrt(6) times as large, 0.6583. In
// the exponential and power rows the curve is the geometric mean of the two edges, because those
// bands are built on ln y.
INSTANTIATE_TEST_SUITE_P(
    RegressionMethods, NoisyFit,
    testing::Values(NoisyCase{"linear",
                              0,
                              {0.050000000000000225, 1.99},
                              0.9986517555689657,
                              {6.288748738663706, 12.62027165963046},
                              {5.751251261336293, 11.359728340369541},
                              {6.678297278742667, 12.860845444151833},
                              {5.361702721257332, 11.119154555848167}},
                    NoisyCase{"exponential",
                              0,
                              {1.6628308276944075, 0.38343433387956183},
                              0.9779662340454993,
                              {6.5310642459178485, 27.654426047376177},
                              {4.225252536769381, 9.958925189342251},
                              {8.954799875952096, 33.60595668560731},
                              {3.0816317678941076, 8.195224517383503}},
                    // the weighted fit gets the unweighted band around its own curve
                    NoisyCase{"exponential2",
                              0,
                              {1.924889452789006, 0.3434238881362771},
                              0.9820520104129412,
                              {6.89793262395926, 26.910707156575462},
                              {4.216724575628536, 8.484996554347088},
                              {9.854364173409351, 33.54229585158895},
                              {2.95165487134779, 6.807442713786976}},
                    NoisyCase{"logarithmic",
                              0,
                              {1.4192416227223772, 4.80497787198698},
                              0.9691798723011172,
                              {8.012185779353375, 12.293733501373232},
                              {5.383912939977858, 7.763478947199403},
                              {9.838183817909917, 13.670623723929427},
                              {3.557914901421316, 6.386588724643208}},
                    NoisyCase{"power",
                              0,
                              {2.0645148177648722, 0.9753846856975046},
                              0.9985712571286866,
                              {6.338947356734965, 12.92496040371563},
                              {5.732873959663418, 10.8692708969723},
                              {6.7973467848537785, 13.623656290883199},
                              {5.34626044298325, 10.311835014117069}},
                    NoisyCase{"polynomial",
                              2,
                              {0.2, 1.8614285714285717, 0.021428571428571384},
                              0.998732809628492,
                              {6.649630171509214, 14.209534037714086},
                              {5.3046555427765, 10.070465962285912},
                              {7.153289050915782, 14.423429835663892},
                              {4.800996663369932, 9.856570164336105}}),
    [](const testing::TestParamInfo<NoisyCase>& info) { return info.param.model.toStdString(); });

// ---------------------------------------------------------------------------------------------
// Polynomial specifics

TEST(RegressionMethods, PolynomialOfRankDeficientDataHasLeastNormCoefficients)
{
    // x takes two values only: every c with c0 - 2 c2 = -0.5 and c1 + 3 c2 = 2 fits equally
    // well; the shortest of them is {0.5, 0.5, 0.5}
    expectValuesNear(RegressionMethods::polynomial({1, 1, 2, 2}, {1, 2, 3, 4}, 2), {0.5, 0.5, 0.5},
                     1e-9);
}

TEST(RegressionMethods, PolynomialCutOffIsAbsolute)
{
    // the second singular value is about 7e-11: far above rounding noise relative to the first,
    // but below 1e-9, so it is dropped and the fit stays at the mean instead of a slope of 1e10
    const Values c = RegressionMethods::polynomial({0, 1e-10}, {0, 1}, 1);
    ASSERT_EQ(c.size(), 2u);
    // Without a slope the best constant is the mean of 0 and 1.
    EXPECT_NEAR(c[0], 0.5, 1e-9);
    EXPECT_LT(std::fabs(c[1]), 1e-6);
}

TEST(RegressionMethods, PolynomialOfDegreeZeroIsTheMean)
{
    // One coefficient is left, (1 + 2 + 4 + 9) / 4 = 4, and x has no influence on it.
    expectValuesNear(RegressionMethods::polynomial({1, 2, 3, 4}, {1, 2, 4, 9}, 0), {4}, 1e-12);
}

TEST(RegressionMethods, PolynomialRejectsTooFewPointsBeforeUnequalLengths)
{
    // Degree 3 needs four points. The next call has four x but only three y and fails on the count
    // as well; at degree 2 the same lists have enough values, and only then does their unequal
    // length surface.
    EXPECT_THROW((void)RegressionMethods::polynomial({1, 2, 3}, {1, 2, 3}, 3), NotEnoughValues);
    EXPECT_THROW((void)RegressionMethods::polynomial({1, 2, 3, 4}, {1, 2, 3}, 3), NotEnoughValues);
    EXPECT_THROW((void)RegressionMethods::polynomial({1, 2, 3, 4}, {1, 2, 3}, 2), DimensionError);
    EXPECT_THROW((void)RegressionMethods::polynomial({1, 2, 3}, {1, 2, 3}, -1),
                 std::invalid_argument);
}

// ---------------------------------------------------------------------------------------------
// Failures and degenerate data of the two-coefficient fits

using Fit = Values (*)(const Values&, const Values&);

struct FitCase {
    const char* name;
    Fit fit;
    // These tell which variable the fit takes the logarithm of, and so which negative inputs are
    // added to the degenerate data.
    bool logOfX, logOfY;
};

class TwoCoefficientFit : public testing::TestWithParam<FitCase> {};

TEST_P(TwoCoefficientFit, TooFewValuesComeBeforeUnequalLengths)
{
    const Fit fit = GetParam().fit;
    EXPECT_THROW(fit({1}, {1, 2, 3}), NotEnoughValues);
    EXPECT_THROW(fit({1, 2, 3}, {}), NotEnoughValues);
    // Both lists reach the minimum of two here, so the missing third y is what fails. The
    // exception differs from the DimensionError of the polynomial.
    EXPECT_THROW(fit({1, 2, 3}, {1, 2}), std::out_of_range);
}

TEST_P(TwoCoefficientFit, DegenerateDataGiveNonFiniteCoefficients)
{
    const FitCase& c = GetParam();
    // Equal x values leave the slope with a zero divisor, and one NaN in y spreads through the
    // sums. Neither case throws, so callers have to test the coefficients themselves.
    std::vector<std::pair<Values, Values>> data{{{1, 1, 1}, {1, 2, 3}},
                                                {{1, 2, 3}, {1, std::nan(""), 3}}};
    // The logarithm of a negative value is NaN, which spoils the sums in the same way.
    if (c.logOfY)
        data.push_back({{1, 2, 3}, {1, -2, 3}});
    if (c.logOfX)
        data.push_back({{-1, 2, 3}, {1, 2, 3}});
    for (const auto& [x, y] : data) {
        const Values coefficients = c.fit(x, y);
        ASSERT_EQ(coefficients.size(), 2u);
        // One non-finite coefficient is enough; which of the two it is stays open.
        EXPECT_FALSE(std::isfinite(coefficients[0]) && std::isfinite(coefficients[1]))
            << coefficients[0] << " " << coefficients[1];
    }
}

INSTANTIATE_TEST_SUITE_P(
    RegressionMethods, TwoCoefficientFit,
    testing::Values(FitCase{"linear", &RegressionMethods::linear, false, false},
                    FitCase{"exponential", &RegressionMethods::exponential, false, true},
                    FitCase{"exponential2", &RegressionMethods::exponential2, false, true},
                    FitCase{"logarithmic", &RegressionMethods::logarithmic, true, false},
                    FitCase{"power", &RegressionMethods::power, true, true}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

TEST(RegressionMethods, PolynomialOfNotANumberIsNotANumber)
{
    for (const auto& [x, y] : {std::pair<Values, Values>{{1, std::nan(""), 3}, {1, 2, 3}},
                               {{1, 2, 3}, {1, std::nan(""), 3}},
                               {{1, std::numeric_limits<double>::infinity(), 3}, {1, 2, 3}}}) {
        const Values c = RegressionMethods::polynomial(x, y, 1);
        ASSERT_EQ(c.size(), 2u);
        // The polynomial fit has to end and return for such input, without an exception. An
        // infinite x comes out as NaN too.
        EXPECT_TRUE(std::isnan(c[0]) || std::isnan(c[1]));
    }
}

// ---------------------------------------------------------------------------------------------
// Statistics

TEST(RegressionMethods, VarianceAndCovarianceDivideByNMinusOne)
{
    // The mean is 5 and the squared deviations add up to 32; eight values give the divisor 7.
    EXPECT_DOUBLE_EQ(RegressionMethods::variance({2, 4, 4, 4, 5, 5, 7, 9}), 32.0 / 7.0);
    // Each of the four products of deviations is 0.75, so the sum 3 is divided by 3.
    EXPECT_DOUBLE_EQ(RegressionMethods::covariance({1, 2, 3, 4}, {2, 1, 4, 3}), 1.0);
    EXPECT_THROW((void)RegressionMethods::covariance({1, 2, 3}, {1, 2}), std::out_of_range);
}

TEST(RegressionMethods, CorrelationOfPerfectlyRelatedData)
{
    const Values x{1, 4, 2, 8, 5};
    Values minusX;
    for (double v : x)
        minusX.push_back(-v);
    EXPECT_DOUBLE_EQ(RegressionMethods::corrCoeff(x, x), 1.0);
    EXPECT_DOUBLE_EQ(RegressionMethods::corrCoeff(x, minusX), -1.0);
    // The covariance is 1 and both variances are 5 / 3, which gives 1 / (5 / 3) = 0.6.
    EXPECT_NEAR(RegressionMethods::corrCoeff({1, 2, 3, 4}, {2, 1, 4, 3}), 0.6, 1e-15);
}

TEST(RegressionMethods, CorrelationNamesTheConstantVariableXFirst)
{
    // Returns the exception's message, which is the name of the constant variable, or "none" if
    // nothing was thrown, so that a missing exception shows up as a plain mismatch.
    const auto constantName = [](const Values& x, const Values& y) {
        try {
            (void)RegressionMethods::corrCoeff(x, y);
        } catch (const ZeroVarianceException& e) {
            return e.getMessage();
        }
        return QString("none");
    };
    EXPECT_EQ(constantName({3, 3, 3}, {1, 2, 3}), "x");
    // Both are constant here; the answer x shows which is examined first.
    EXPECT_EQ(constantName({3, 3, 3}, {5, 5, 5}), "x");
    EXPECT_EQ(constantName({1, 2, 3}, {5, 5, 5}), "y");
}

TEST(RegressionMethods, ModelTablesAreFreshAndPaired)
{
    QStringList ids = RegressionMethods::getMethodIds();
    const QStringList names = RegressionMethods::getMethodsNames();
    EXPECT_EQ(ids, QStringList({"exp", "exp2", "lin", "log", "pol", "pwr"}));
    // Ids and names belong together by position, as "pwr" and "power" at the end, so the two lists
    // must keep the same order.
    EXPECT_EQ(names, QStringList({"exponential", "exponential2", "linear", "logarithmic",
                                  "polynomial", "power"}));
    // Changing the returned list must not reach the next caller's.
    ids[0] = "changed";
    EXPECT_EQ(RegressionMethods::getMethodIds().front(), "exp");
}

} // namespace
} // namespace spotrix
