#pragma once

#include <stdexcept>
#include <string>

namespace spotrix::sigpep {

/// A window or position that does not fit the weight matrix it is used with.
class SequenceLengthException : public std::runtime_error {
public:
    SequenceLengthException() : std::runtime_error(std::string()) {}
    explicit SequenceLengthException(const std::string& message) : std::runtime_error(message) {}
};

} // namespace spotrix::sigpep
