#pragma once

#include <stdexcept>
#include <string>

namespace spotrix {

/// A file or device could not be opened, read or written.
class IoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Data was read but is not what its format allows: truncated, damaged, foreign or hostile
/// (counts beyond the bytes left, negative lengths, positions outside their list).
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace spotrix
