#pragma once

#include <stdexcept>

namespace spotrix {

/// The matrices of a least-squares computation do not fit together, e.g. a design matrix built
/// from more x values than there are y values.
class DimensionError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

/// A triangular factor that must be inverted has an exactly zero diagonal element (the x values
/// take fewer distinct values than the polynomial has coefficients).
class SingularMatrixError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace spotrix
