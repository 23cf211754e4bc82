#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace spotrix::phmm {

/// A model operation met a size, position, code or letter it cannot handle.
/// The optional cause is kept as a nested exception.
class ProfileHMMException : public std::runtime_error {
public:
    ProfileHMMException() : std::runtime_error(std::string()) {}
    explicit ProfileHMMException(const std::string& message) : std::runtime_error(message) {}
    explicit ProfileHMMException(std::exception_ptr cause)
        : std::runtime_error(std::string()), cause_(std::move(cause)) {}
    ProfileHMMException(const std::string& message, std::exception_ptr cause)
        : std::runtime_error(message), cause_(std::move(cause)) {}

    [[nodiscard]] std::exception_ptr cause() const { return cause_; }

private:
    std::exception_ptr cause_;
};

} // namespace spotrix::phmm
