#pragma once

#include <vector>

namespace spotrix {

/// Evaluation of fitted regression curves and of their inverses. c is a coefficient array as the
/// fits of RegressionMethods return it: {a, b} for the two-coefficient models, {c0 ... cd} for a
/// polynomial of degree d. Curves: exponential a*e^(b*x) (also used for the weighted
/// exponential fit), linear a + b*x, logarithmic a + b*ln x, power a*x^b, polynomial
/// sum of cj*x^j. A polynomial has no inverse.
/// A coefficient array shorter than the model needs throws std::out_of_range. Values outside a
/// curve's domain give not-a-number or infinities, which are returned as they are.
/// Pure functions, safe from any thread.
class Functions {
public:
    Functions() = delete;

    [[nodiscard]] static double linear(const std::vector<double>& c, double x);
    [[nodiscard]] static double exponential(const std::vector<double>& c, double x);
    [[nodiscard]] static double logarithmic(const std::vector<double>& c, double x);
    [[nodiscard]] static double power(const std::vector<double>& c, double x);
    [[nodiscard]] static double polynomial(const std::vector<double>& c, double x);

    /// Element by element; the result has the length of x.
    [[nodiscard]] static std::vector<double> linear(const std::vector<double>& c,
                                                    const std::vector<double>& x);
    [[nodiscard]] static std::vector<double> exponential(const std::vector<double>& c,
                                                         const std::vector<double>& x);
    [[nodiscard]] static std::vector<double> logarithmic(const std::vector<double>& c,
                                                         const std::vector<double>& x);
    [[nodiscard]] static std::vector<double> power(const std::vector<double>& c,
                                                   const std::vector<double>& x);
    [[nodiscard]] static std::vector<double> polynomial(const std::vector<double>& c,
                                                        const std::vector<double>& x);

    [[nodiscard]] static double linear_inv(const std::vector<double>& c, double y);
    [[nodiscard]] static double exponential_inv(const std::vector<double>& c, double y);
    [[nodiscard]] static double logarithmic_inv(const std::vector<double>& c, double y);
    [[nodiscard]] static double power_inv(const std::vector<double>& c, double y);

    [[nodiscard]] static std::vector<double> linear_inv(const std::vector<double>& c,
                                                        const std::vector<double>& y);
    [[nodiscard]] static std::vector<double> exponential_inv(const std::vector<double>& c,
                                                             const std::vector<double>& y);
    [[nodiscard]] static std::vector<double> logarithmic_inv(const std::vector<double>& c,
                                                             const std::vector<double>& y);
    [[nodiscard]] static std::vector<double> power_inv(const std::vector<double>& c,
                                                       const std::vector<double>& y);
};

} // namespace spotrix
