#pragma once

#include <cstdint>
#include <vector>

namespace spotrix {

/// A vector of doubles with element-wise arithmetic, the working type of the regression fits.
/// Operations with a vector operand read element i of both vectors for every i below this
/// vector's size and throw std::out_of_range when the operand is shorter; at(), set() and
/// min()/max() of an empty vector throw std::out_of_range too. Not-a-number and infinities
/// propagate as IEEE arithmetic makes them. A plain value: one thread per instance.
class MathVector {
public:
    /// n zeros; a negative n throws std::invalid_argument.
    explicit MathVector(std::int32_t n);
    /// Takes the elements over without copying them.
    explicit MathVector(std::vector<double> values);

    [[nodiscard]] double sum() const;
    [[nodiscard]] double mean() const;
    [[nodiscard]] double min() const;
    [[nodiscard]] double max() const;
    [[nodiscard]] double at(std::int32_t i) const;
    void set(std::int32_t i, double v);
    [[nodiscard]] std::int32_t size() const;
    [[nodiscard]] const std::vector<double>& getArray() const { return values_; }
    [[nodiscard]] std::vector<double>& getArray() { return values_; }

    [[nodiscard]] MathVector add(const MathVector& v) const;
    [[nodiscard]] MathVector substract(const MathVector& v) const;
    [[nodiscard]] MathVector multiply(const MathVector& v) const;
    [[nodiscard]] MathVector divide(const MathVector& v) const;
    [[nodiscard]] MathVector add(double d) const;
    [[nodiscard]] MathVector substract(double d) const;
    [[nodiscard]] MathVector multiply(double d) const;
    [[nodiscard]] MathVector divide(double d) const;
    [[nodiscard]] MathVector pow(double e) const;
    [[nodiscard]] MathVector sqrt() const;
    [[nodiscard]] MathVector log() const;
    [[nodiscard]] MathVector exp() const;

    /// In place: this[i] *= v[i]; sizes that differ throw std::out_of_range before any change.
    void mult(const MathVector& v);
    /// In place: this[i] *= d.
    void mult(double d);

private:
    template <class Op> [[nodiscard]] MathVector combine(const MathVector& v, Op op) const;
    template <class Op> [[nodiscard]] MathVector map(Op op) const;

    std::vector<double> values_;
};

} // namespace spotrix
