#pragma once

// What every fuzz target shares: the input as bytes or as an open read-only device, and the
// small reading bounds that let a few kilobytes of input reach the readers' limits.

#include "io/TextLineReader.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace spotrix::fuzz {

inline QByteArray bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

/// A read-only device over a copy of the input.
class InputDevice {
public:
    InputDevice(const std::uint8_t* data, std::size_t size) : bytes_(bytes(data, size))
    {
        buffer_.setBuffer(&bytes_);
        buffer_.open(QIODevice::ReadOnly);
    }
    QIODevice& device() { return buffer_; }
    [[nodiscard]] qint64 size() const { return bytes_.size(); }

private:
    QByteArray bytes_;
    QBuffer buffer_;
};

inline constexpr TextLimits SmallLimits{2048, 8192};

} // namespace spotrix::fuzz
