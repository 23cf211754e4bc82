/*
 * Checks the sample statistics against values worked out by hand for three points and their fitted
 * line, then the refusal of unequal lengths and the results for too few values. The two shared
 * samples are constants, so the tests do not depend on their order.
 */
#include "model/Statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using spotrix::Tools::Statistics;

// y = 1 + 2x with residuals +0.5, -1, +0.5 around the fitted line
const std::vector<double> X{1, 2, 3};
const std::vector<double> Y{3.5, 4, 7.5};

TEST(Statistics, DescribesASmallSampleByHand)
{
    EXPECT_DOUBLE_EQ(Statistics::calculateMean(X), 2.0);
    EXPECT_DOUBLE_EQ(Statistics::calculateVariance(X), 1.0);
    // The squared deviations from the mean 5 are 2.25, 1 and 6.25; their sum 9.5 is divided by n -
    // 1 = 2, giving 4.75.
    EXPECT_DOUBLE_EQ(Statistics::calculateVariance(Y), 4.75);
    EXPECT_DOUBLE_EQ(Statistics::calculateCovariance(X, Y), 2.0);
    EXPECT_DOUBLE_EQ(Statistics::calculateSlope(X, Y), 2.0);
    EXPECT_DOUBLE_EQ(Statistics::calculateIntercept(X, Y), 1.0);
    EXPECT_DOUBLE_EQ(Statistics::calculateCorrelation(X, Y), 2.0 / std::sqrt(4.75));
}

TEST(Statistics, ErrorMeasuresComeFromTheResiduals)
{
    // The squared residuals add up to 1.5 and are divided by n - 1, here 2.
    EXPECT_DOUBLE_EQ(Statistics::calculateError(X, Y), std::sqrt(1.5 / 2.0));
    EXPECT_DOUBLE_EQ(Statistics::minError(X, Y), -1.0);
    EXPECT_DOUBLE_EQ(Statistics::maxError(X, Y), 0.5);
    EXPECT_DOUBLE_EQ(Statistics::calculateError({0, 1, 2}, {1, 3, 5}), 0.0);
}

TEST(Statistics, PairedSamplesMustHaveTheSameLength)
{
    const std::vector<double> shorter{1, 2};
    // The list compiles only while all seven functions share one signature.
    for (auto f : {&Statistics::calculateCovariance, &Statistics::calculateSlope,
             &Statistics::calculateIntercept, &Statistics::calculateCorrelation,
             &Statistics::calculateError, &Statistics::minError, &Statistics::maxError}) {
        try {
            (void)f(X, shorter);
            ADD_FAILURE() << "no error for samples of different lengths";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "x[] and y[] must have same length");
        }
    }
}

TEST(Statistics, OneValueHasNoVariance)
{
    EXPECT_TRUE(std::isnan(Statistics::calculateVariance({4})));
    EXPECT_TRUE(std::isnan(Statistics::calculateMean({})));
}
