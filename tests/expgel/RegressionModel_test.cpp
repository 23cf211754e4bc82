#include "expgel/regression/RegressionModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace spotrix {
namespace {

using Values = std::vector<double>;

TEST(RegressionModel, NamesSelectTheirModelAndAnythingElseIsPower)
{
    const QStringList names = RegressionMethods::getMethodsNames();
    const RegressionModel models[] = {RegressionModel::Exponential, RegressionModel::Exponential2,
                                      RegressionModel::Linear,      RegressionModel::Logarithmic,
                                      RegressionModel::Polynomial,  RegressionModel::Power};
    ASSERT_EQ(names.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(regressionModelNamed(names[i]), models[i]) << names[i].toStdString();
    for (const char* other : {"pwr", "lin", "Linear", "", "quadratic"})
        EXPECT_EQ(regressionModelNamed(other), RegressionModel::Power) << other;
}

TEST(RegressionModel, BothExponentialModelsShareCurveInverseAndBand)
{
    const Values x{1, 2, 3, 4, 5};
    const Values y{2.1, 3.9, 6.2, 7.8, 10.1};
    const Values c = fitCurve(RegressionModel::Exponential2, x, y, 0);
    EXPECT_NE(c, fitCurve(RegressionModel::Exponential, x, y, 0));
    EXPECT_EQ(curveAt(RegressionModel::Exponential2, c, 2.5),
              curveAt(RegressionModel::Exponential, c, 2.5));
    EXPECT_EQ(inverseCurveAt(RegressionModel::Exponential2, c, 5.0),
              inverseCurveAt(RegressionModel::Exponential, c, 5.0));
    const Values yfit = curveAt(RegressionModel::Exponential2, c, x);
    const Values x0{0, 6};
    const Values yfit0 = curveAt(RegressionModel::Exponential2, c, x0);
    EXPECT_EQ(
        confidenceBand(RegressionModel::Exponential2, x, y, yfit, x0, yfit0, 0, 0.9).upper,
        RegressionMethods::getExponentialConfidenceIntervall(x, y, yfit, x0, yfit0, 0.9).upper);
    EXPECT_EQ(
        predictionBand(RegressionModel::Exponential2, x, y, yfit, x0, yfit0, 0, 0.9).lower,
        RegressionMethods::getExponentialPredictionIntervall(x, y, yfit, x0, yfit0, 0.9).lower);
}

TEST(RegressionModel, PolynomialHasNoInverse)
{
    EXPECT_TRUE(std::isnan(inverseCurveAt(RegressionModel::Polynomial, {1, 2}, 3.0)));
    EXPECT_DOUBLE_EQ(inverseCurveAt(RegressionModel::Linear, {1, 2}, 3.0), 1.0);
    EXPECT_DOUBLE_EQ(inverseCurveAt(RegressionModel::Power, {3, 2}, 12.0), 2.0);
    EXPECT_DOUBLE_EQ(inverseCurveAt(RegressionModel::Logarithmic, {1, 1}, 1.0), 1.0);
}

} // namespace
} // namespace spotrix
