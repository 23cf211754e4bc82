/*
 * A runtime error that can also carry the exception behind it as a std::exception_ptr, so a
 * catcher can rethrow the original with its own type.
 */
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace spotrix::phmm {

/// A forward or backward lookup outside its matrices.
class DynamicProgrammingException : public std::runtime_error {
public:
    DynamicProgrammingException() : std::runtime_error(std::string()) {}
    explicit DynamicProgrammingException(const std::string& message) : std::runtime_error(message) {}
    explicit DynamicProgrammingException(std::exception_ptr cause)
        : std::runtime_error(std::string()), cause_(std::move(cause)) {}
    DynamicProgrammingException(const std::string& message, std::exception_ptr cause)
        : std::runtime_error(message), cause_(std::move(cause)) {}

    // Null unless a constructor was given a cause; test it before std::rethrow_exception, which
    // needs a non-null pointer.
    [[nodiscard]] std::exception_ptr cause() const { return cause_; }

private:
    std::exception_ptr cause_;
};

} // namespace spotrix::phmm
