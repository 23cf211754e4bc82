#pragma once

#include <stdexcept>

namespace spotrix {

/// Too few data points for a fit or for a confidence or prediction band. Carries no message:
/// what() is empty; callers word the report themselves.
class NotEnoughValues : public std::runtime_error {
public:
    NotEnoughValues() : std::runtime_error("") {}
};

} // namespace spotrix
