/*
 * Routes each step of a regression (fit, evaluation, inversion, bands) to the function for the
 * chosen model. The coefficients from fitCurve go into curveAt, once at the data points and once
 * at the positions of interest, and those two result vectors become yfit and yfit0 of the band
 * functions. No state is kept between calls, and a coefficient vector does not record its model,
 * so the caller must pass the same model at every step.
 */
#include "expgel/regression/RegressionModel.h"

#include "expgel/regression/Functions.h"

#include <limits>

namespace spotrix {

// The comparison is case-sensitive and knows full names only: the short id "lin" matches nothing
// and comes back as Power, with no error to signal it.
RegressionModel regressionModelNamed(const QString& name)
{
    if (name == QLatin1String("exponential"))
        return RegressionModel::Exponential;
    if (name == QLatin1String("exponential2"))
        return RegressionModel::Exponential2;
    if (name == QLatin1String("linear"))
        return RegressionModel::Linear;
    if (name == QLatin1String("logarithmic"))
        return RegressionModel::Logarithmic;
    if (name == QLatin1String("polynomial"))
        return RegressionModel::Polynomial;
    return RegressionModel::Power;
}

// The switch has no default, so compilers that check enum switches can point out a newly added
// model. Power leaves the switch and is served by the final return, which gives every path a
// value.
std::vector<double> fitCurve(RegressionModel model, const std::vector<double>& x,
                             const std::vector<double>& y, std::int32_t degree)
{
    switch (model) {
    case RegressionModel::Exponential:
        return RegressionMethods::exponential(x, y);
    // Only the fit tells the two exponential models apart. Both return {a, b} for the same curve,
    // so the later steps can treat them as one.
    case RegressionModel::Exponential2:
        return RegressionMethods::exponential2(x, y);
    case RegressionModel::Linear:
        return RegressionMethods::linear(x, y);
    case RegressionModel::Logarithmic:
        return RegressionMethods::logarithmic(x, y);
    case RegressionModel::Polynomial:
        return RegressionMethods::polynomial(x, y, degree);
    case RegressionModel::Power:
        break;
    }
    return RegressionMethods::power(x, y);
}

// The meaning of c depends on the model: {2, 3} at x = 4 is 2 + 3*4 = 14 for Linear, but 2*e^12
// for Exponential.
double curveAt(RegressionModel model, const std::vector<double>& c, double x)
{
    switch (model) {
    case RegressionModel::Exponential:
    case RegressionModel::Exponential2:
        return Functions::exponential(c, x);
    case RegressionModel::Linear:
        return Functions::linear(c, x);
    case RegressionModel::Logarithmic:
        return Functions::logarithmic(c, x);
    case RegressionModel::Polynomial:
        return Functions::polynomial(c, x);
    case RegressionModel::Power:
        break;
    }
    return Functions::power(c, x);
}

// Element k of the result belongs to element k of x, the pairing the bands rely on. An empty x
// gives an empty result.
std::vector<double> curveAt(RegressionModel model, const std::vector<double>& c,
                            const std::vector<double>& x)
{
    std::vector<double> y;
    y.reserve(x.size());
    for (double v : x)
        y.push_back(curveAt(model, c, v));
    return y;
}

// Undoes curveAt for the same model and c: with Linear and {2, 3}, y = 14 leads back to x = 4.
double inverseCurveAt(RegressionModel model, const std::vector<double>& c, double y)
{
    switch (model) {
    case RegressionModel::Exponential:
    case RegressionModel::Exponential2:
        return Functions::exponential_inv(c, y);
    case RegressionModel::Linear:
        return Functions::linear_inv(c, y);
    case RegressionModel::Logarithmic:
        return Functions::logarithmic_inv(c, y);
    case RegressionModel::Polynomial:
        // A polynomial can take one value at several x, as x^2 = 4 does at -2 and 2, so there is
        // no single answer. Callers have to test with std::isnan, because NaN compares unequal
        // even to itself.
        return std::numeric_limits<double>::quiet_NaN();
    case RegressionModel::Power:
        break;
    }
    return Functions::power_inv(c, y);
}

// yfit must be the curve at x, and yfit0 the curve at x0, both from the same fit. The coefficients
// themselves are not passed, so a mismatch cannot be noticed here.
Band confidenceBand(RegressionModel model, const std::vector<double>& x,
                    const std::vector<double>& y, const std::vector<double>& yfit,
                    const std::vector<double>& x0, const std::vector<double>& yfit0,
                    std::int32_t degree, double level)
{
    switch (model) {
    case RegressionModel::Exponential:
    // For Exponential2 the weighting reaches the band only through yfit and yfit0.
    case RegressionModel::Exponential2:
        return RegressionMethods::getExponentialConfidenceIntervall(x, y, yfit, x0, yfit0, level);
    case RegressionModel::Linear:
        return RegressionMethods::getLinearConfidenceIntervall(x, y, yfit, x0, yfit0, level);
    case RegressionModel::Logarithmic:
        return RegressionMethods::getLogarithmicConfidenceIntervall(x, y, yfit, x0, yfit0, level);
    case RegressionModel::Polynomial:
        return RegressionMethods::getPolynomialConfidenceIntervall(x, y, yfit, x0, yfit0, degree,
                                                                   level);
    case RegressionModel::Power:
        break;
    }
    return RegressionMethods::getPowerConfidenceIntervall(x, y, yfit, x0, yfit0, level);
}

// Takes the same arguments in the same order as confidenceBand, so one set of inputs serves both.
// A new model needs its own branch in each of them, or it falls through to the power band.
Band predictionBand(RegressionModel model, const std::vector<double>& x,
                    const std::vector<double>& y, const std::vector<double>& yfit,
                    const std::vector<double>& x0, const std::vector<double>& yfit0,
                    std::int32_t degree, double level)
{
    switch (model) {
    case RegressionModel::Exponential:
    case RegressionModel::Exponential2:
        return RegressionMethods::getExponentialPredictionIntervall(x, y, yfit, x0, yfit0, level);
    case RegressionModel::Linear:
        return RegressionMethods::getLinearPredictionIntervall(x, y, yfit, x0, yfit0, level);
    case RegressionModel::Logarithmic:
        return RegressionMethods::getLogarithmicPredictionIntervall(x, y, yfit, x0, yfit0, level);
    case RegressionModel::Polynomial:
        return RegressionMethods::getPolynomialPredictionIntervall(x, y, yfit, x0, yfit0, degree,
                                                                   level);
    case RegressionModel::Power:
        break;
    }
    return RegressionMethods::getPowerPredictionIntervall(x, y, yfit, x0, yfit0, level);
}

} // namespace spotrix
