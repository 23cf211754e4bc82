#pragma once

#include "expgel/regression/RegressionMethods.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace spotrix {

/// The six curve models of the regression. Callers choose one by its full name.
enum class RegressionModel { Exponential, Exponential2, Linear, Logarithmic, Polynomial, Power };

/// The model of a full name: "exponential", "exponential2", "linear", "logarithmic" and
/// "polynomial" (exact spelling) name theirs; every other text, an unknown one included, means
/// Power.
[[nodiscard]] RegressionModel regressionModelNamed(const QString& name);

/// The fit of the model (RegressionMethods); degree is read for Polynomial only.
/// Throws what the fit throws.
[[nodiscard]] std::vector<double> fitCurve(RegressionModel model, const std::vector<double>& x,
                                           const std::vector<double>& y, std::int32_t degree);

/// The fitted curve at x (Functions; both exponential models share one curve).
[[nodiscard]] double curveAt(RegressionModel model, const std::vector<double>& c, double x);
[[nodiscard]] std::vector<double> curveAt(RegressionModel model, const std::vector<double>& c,
                                          const std::vector<double>& x);

/// The x at which the fitted curve takes the value y; a polynomial has no inverse and gives
/// not-a-number.
[[nodiscard]] double inverseCurveAt(RegressionModel model, const std::vector<double>& c, double y);

/// The model's confidence and prediction bands (RegressionMethods; both exponential models
/// share the unweighted band); degree is read for Polynomial only. Throws what they throw.
[[nodiscard]] Band confidenceBand(RegressionModel model, const std::vector<double>& x,
                                  const std::vector<double>& y, const std::vector<double>& yfit,
                                  const std::vector<double>& x0, const std::vector<double>& yfit0,
                                  std::int32_t degree, double level);
[[nodiscard]] Band predictionBand(RegressionModel model, const std::vector<double>& x,
                                  const std::vector<double>& y, const std::vector<double>& yfit,
                                  const std::vector<double>& x0, const std::vector<double>& yfit0,
                                  std::int32_t degree, double level);

} // namespace spotrix
