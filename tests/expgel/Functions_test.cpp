/*
 * Checks the regression curves against points worked out by hand. Each two-coefficient curve runs
 * through the same parameterised tests, which cover the single-value and the list form, forward
 * and inverse, as well as coefficient lists that are too short. The polynomial and the undefined
 * results have tests of their own.
 */
#include "expgel/regression/Functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace spotrix {
namespace {

using Values = std::vector<double>;
using Curve = double (*)(const Values&, double);
using Curves = Values (*)(const Values&, const Values&);

// Holds one curve in its four forms and a known point with y = f(x). Single and list forms share a
// name in Functions, so the member's pointer type picks the overload.
struct CurveCase {
    const char* name;
    Curve f, inverse;
    Curves fAll, inverseAll;
    Values c;
    double x, y;
};

class CurveAndInverse : public testing::TestWithParam<CurveCase> {};

TEST_P(CurveAndInverse, MapPositionsBothWays)
{
    const CurveCase& c = GetParam();
    // The tolerance scales with the value, so a result of 75 is held to the same relative
    // precision as a result of 1.
    EXPECT_NEAR(c.f(c.c, c.x), c.y, 1e-12 * std::fabs(c.y));
    EXPECT_NEAR(c.inverse(c.c, c.y), c.x, 1e-12 * std::fabs(c.x));
    // The known point, the x at which the curve reaches twice y, and half of x. For power with {3,
    // 2} these are 5, the root of 50 (about 7.07) and 2.5, giving 75, 150 and 18.75.
    const Values xs{c.x, c.inverse(c.c, 2 * c.y), 0.5 * c.x};
    const Values ys = c.fAll(c.c, xs);
    ASSERT_EQ(ys.size(), 3u);
    EXPECT_DOUBLE_EQ(ys[0], c.f(c.c, c.x));
    EXPECT_NEAR(ys[1], 2 * c.y, 1e-12 * std::fabs(c.y));
    EXPECT_DOUBLE_EQ(ys[2], c.f(c.c, 0.5 * c.x));
    // Feeding the results back must return the starting positions in the same order.
    const Values back = c.inverseAll(c.c, ys);
    ASSERT_EQ(back.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(back[i], xs[i], 1e-12 * std::fabs(xs[i]));
}

TEST_P(CurveAndInverse, ShortCoefficientsAreAnIndexError)
{
    const CurveCase& c = GetParam();
    // One coefficient is present and the second is missing, so the access has to be range-checked;
    // an unchecked index would be undefined behaviour.
    EXPECT_THROW((void)c.f({c.c[0]}, c.x), std::out_of_range);
    EXPECT_THROW((void)c.inverse({}, c.y), std::out_of_range);
    EXPECT_THROW((void)c.fAll({c.c[0]}, {c.x}), std::out_of_range);
}

INSTANTIATE_TEST_SUITE_P(Functions, CurveAndInverse,
                         testing::Values(CurveCase{"linear",
                                                   &Functions::linear,
                                                   &Functions::linear_inv,
                                                   &Functions::linear,
                                                   &Functions::linear_inv,
                                                   {3, -0.5},
                                                   4,
                                                   1},
                                         CurveCase{"exponential",
                                                   &Functions::exponential,
                                                   &Functions::exponential_inv,
                                                   &Functions::exponential,
                                                   &Functions::exponential_inv,
                                                   {2, 0.5},
                                                   2,
                                                   2 * std::exp(1.0)},
                                         CurveCase{"logarithmic",
                                                   &Functions::logarithmic,
                                                   &Functions::logarithmic_inv,
                                                   &Functions::logarithmic,
                                                   &Functions::logarithmic_inv,
                                                   {1, 3},
                                                   std::exp(2.0),
                                                   7},
                                         CurveCase{"power",
                                                   &Functions::power,
                                                   &Functions::power_inv,
                                                   &Functions::power,
                                                   &Functions::power_inv,
                                                   {3, 2},
                                                   5,
                                                   75}),
                         [](const testing::TestParamInfo<CurveCase>& info) {
                             // Becomes the suffix of the test name, so it must be unique and hold
                             // only letters, digits or underscores.
                             return std::string(info.param.name);
                         });

TEST(Functions, PolynomialSumsEveryCoefficient)
{
    // Coefficients run from the constant upwards: 1 - 3 - 18 + 27 = 7.
    EXPECT_DOUBLE_EQ(Functions::polynomial({1, -1, -2, 1}, 3.0), 7.0);
    EXPECT_DOUBLE_EQ(Functions::polynomial({4}, -8.0), 4.0);
    // With no coefficients the sum is empty, hence 0 and not an error as for the other curves.
    EXPECT_EQ(Functions::polynomial({}, 2.0), 0.0);
    // 1 + 2x + 3x² at 0, 1 and -1 gives 1, 6 and 2.
    EXPECT_EQ(Functions::polynomial({1, 2, 3}, Values{0, 1, -1}), (Values{1, 6, 2}));
}

TEST(Functions, UndefinedValuesStayUndefined)
{
    const double nan = std::nan("");
    // std::pow returns 1 for base 1 even when the exponent is NaN, so power cannot simply pass its
    // result on.
    EXPECT_TRUE(std::isnan(Functions::power({2, nan}, 1.0))); // 1^NaN is NaN here, not 1
    // A negative base with a fractional exponent has no real result.
    EXPECT_TRUE(std::isnan(Functions::power({2, 0.5}, -4.0)));
    EXPECT_TRUE(std::isnan(Functions::power_inv({2, nan}, 2.0)));
    EXPECT_TRUE(std::isnan(Functions::logarithmic({1, 3}, -1.0)));
    // ln(0) is minus infinity, and the positive factor 3 keeps the sign.
    EXPECT_EQ(Functions::logarithmic({1, 3}, 0.0), -INFINITY);
    // Solving for x needs ln(-1 / 2), which is undefined.
    EXPECT_TRUE(std::isnan(Functions::exponential_inv({2, 0.5}, -1.0)));
    // A flat line has no inverse: (3 - 1) / 0 is positive infinity in floating point.
    EXPECT_EQ(Functions::linear_inv({1, 0}, 3.0), INFINITY);
    EXPECT_DOUBLE_EQ(Functions::polynomial({1, 1}, 0.0), 1.0); // 0^0 is 1
}

} // namespace
} // namespace spotrix
