/*
 * Implements the element-wise arithmetic behind the regression sums. Two private templates do the
 * looping: one pairs this vector with another, one applies an operation to each element, and both
 * return a new vector. That lets the fits chain calls such as multiply and sum without changing
 * their input; the two mult overloads and set work in place instead.
 */
#include "expgel/regression/MathVector.h"

#include "expgel/regression/StrictPow.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace spotrix {

MathVector::MathVector(std::int32_t n)
{
    // Checked before the cast below, which would turn -1 into a huge unsigned size.
    if (n < 0)
        throw std::invalid_argument("MathVector: negative size " + std::to_string(n));
    values_.assign(static_cast<std::size_t>(n), 0.0);
}

MathVector::MathVector(std::vector<double> values) : values_(std::move(values)) {}

double MathVector::sum() const
{
    double s = 0.0;
    for (double v : values_)
        s += v;
    return s;
}

double MathVector::mean() const
{
    // An empty vector gives 0.0 / 0, which is not-a-number, and does not throw.
    return sum() / size();
}

double MathVector::min() const
{
    // Starting from at(0) is what makes an empty vector throw. Comparisons with not-a-number are
    // false, so such an element is passed over, except at index 0, where it stays the result.
    double m = values_.at(0);
    for (double v : values_)
        if (v < m)
            m = v;
    return m;
}

double MathVector::max() const
{
    double m = values_.at(0);
    for (double v : values_)
        if (v > m)
            m = v;
    return m;
}

double MathVector::at(std::int32_t i) const
{
    if (i < 0)
        throw std::out_of_range("MathVector: index " + std::to_string(i));
    return values_.at(static_cast<std::size_t>(i));
}

void MathVector::set(std::int32_t i, double v)
{
    if (i < 0)
        throw std::out_of_range("MathVector: index " + std::to_string(i));
    values_.at(static_cast<std::size_t>(i)) = v;
}

std::int32_t MathVector::size() const
{
    return static_cast<std::int32_t>(values_.size());
}

// The result has this vector's length and a longer operand's tail is ignored: {1, 2} added to {10,
// 20, 30} gives {11, 22}. The order of operands matters for subtraction and division: this vector
// is the left one.
template <class Op> MathVector MathVector::combine(const MathVector& v, Op op) const
{
    if (v.values_.size() < values_.size())
        throw std::out_of_range("MathVector: operand of size " + std::to_string(v.size()) +
                                " for a vector of size " + std::to_string(size()));
    std::vector<double> r(values_.size());
    for (std::size_t i = 0; i < values_.size(); ++i)
        r[i] = op(values_[i], v.values_[i]);
    return MathVector(std::move(r));
}

template <class Op> MathVector MathVector::map(Op op) const
{
    std::vector<double> r(values_.size());
    for (std::size_t i = 0; i < values_.size(); ++i)
        r[i] = op(values_[i]);
    return MathVector(std::move(r));
}

MathVector MathVector::add(const MathVector& v) const
{
    return combine(v, [](double a, double b) { return a + b; });
}

MathVector MathVector::substract(const MathVector& v) const
{
    return combine(v, [](double a, double b) { return a - b; });
}

MathVector MathVector::multiply(const MathVector& v) const
{
    return combine(v, [](double a, double b) { return a * b; });
}

MathVector MathVector::divide(const MathVector& v) const
{
    return combine(v, [](double a, double b) { return a / b; });
}

MathVector MathVector::add(double d) const
{
    return map([d](double a) { return a + d; });
}

MathVector MathVector::substract(double d) const
{
    return map([d](double a) { return a - d; });
}

MathVector MathVector::multiply(double d) const
{
    return map([d](double a) { return a * d; });
}

MathVector MathVector::divide(double d) const
{
    return map([d](double a) { return a / d; });
}

MathVector MathVector::pow(double e) const
{
    return map([e](double a) { return strictPow(a, e); });
}

MathVector MathVector::sqrt() const
{
    return map([](double a) { return std::sqrt(a); });
}

MathVector MathVector::log() const
{
    return map([](double a) { return std::log(a); });
}

MathVector MathVector::exp() const
{
    return map([](double a) { return std::exp(a); });
}

void MathVector::mult(const MathVector& v)
{
    // Stricter than combine: a longer operand is refused too. Passing the vector itself squares
    // it, as each element is read and written once.
    if (v.values_.size() != values_.size())
        throw std::out_of_range("MathVector: operand of size " + std::to_string(v.size()) +
                                " for a vector of size " + std::to_string(size()));
    for (std::size_t i = 0; i < values_.size(); ++i)
        values_[i] *= v.values_[i];
}

void MathVector::mult(double d)
{
    for (double& v : values_)
        v *= d;
}

} // namespace spotrix
