#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

class QIODevice;

namespace spotrix {

/// Strict reader of the program's big-endian binary formats (project entries, protein lists,
/// the gel-settings block, model files). It works on bytes already in memory, so every read
/// is checked against the bytes left: running past the end, a negative length or a count
/// whose items cannot fit in what is left throws FormatError before anything is allocated.
/// 8-bit text is Latin-1. Not thread-safe; one reader per stream.
///
/// The reader only views its bytes: they must outlive it. A temporary byte array (such as the
/// result of QIODevice::read) is refused at compile time, since it would be freed before the
/// first read.
class BigEndianReader {
public:
    explicit BigEndianReader(QByteArrayView data) : data_(data) {}
    explicit BigEndianReader(QByteArray&&) = delete;
    explicit BigEndianReader(const QByteArray&&) = delete;

    [[nodiscard]] std::int8_t readByte();
    [[nodiscard]] std::uint8_t readUnsignedByte();
    [[nodiscard]] bool readBoolean();
    [[nodiscard]] std::int16_t readShort();
    [[nodiscard]] std::uint16_t readUnsignedShort();
    [[nodiscard]] std::int32_t readInt();
    [[nodiscard]] std::int64_t readLong();
    [[nodiscard]] float readFloat();
    [[nodiscard]] double readDouble();
    /// Exactly n raw bytes.
    [[nodiscard]] QByteArray readBytes(std::int64_t n);
    /// Passes over n bytes, checked as a read of them is.
    void skip(std::int64_t n);
    /// n bytes of Latin-1 text.
    [[nodiscard]] QString readLatin1(std::int64_t n);
    /// A 32-bit length followed by that many Latin-1 bytes.
    [[nodiscard]] QString readLatin1WithLength();
    /// A 16-bit length followed by modified UTF-8, as written by writeUTF.
    [[nodiscard]] QString readUTF();
    /// A 32-bit element count, checked to be >= 0 and to leave room for count items of at
    /// least minBytesPerItem bytes each.
    [[nodiscard]] std::int32_t readCount(std::int64_t minBytesPerItem);

    [[nodiscard]] std::int64_t position() const { return pos_; }
    [[nodiscard]] std::int64_t remaining() const { return data_.size() - pos_; }
    [[nodiscard]] bool atEnd() const { return remaining() == 0; }
    /// Throws FormatError unless every byte has been read.
    void expectEnd() const;

private:
    const char* take(std::int64_t n);

    QByteArrayView data_;
    std::int64_t pos_ = 0;
};

/// Writer of the same formats. A 32-bit NaN is always written 7F C0 00 00; a count or length
/// that does not fit its field throws FormatError instead of being written wrapped.
class BigEndianWriter {
public:
    void writeByte(int v);
    void writeBoolean(bool v);
    void writeShort(int v);
    void writeInt(std::int32_t v);
    void writeLong(std::int64_t v);
    void writeFloat(float v);
    void writeDouble(double v);
    void writeBytes(QByteArrayView bytes);
    /// Latin-1 bytes of text; characters beyond Latin-1 become '?'.
    void writeLatin1(const QString& text);
    /// 32-bit length, then the Latin-1 bytes.
    void writeLatin1WithLength(const QString& text);
    /// 16-bit length, then modified UTF-8 (NUL and supplementary characters as in Java).
    void writeUTF(const QString& text);
    /// A 32-bit count; throws FormatError when n does not fit.
    void writeCount(std::int64_t n);

    [[nodiscard]] const QByteArray& data() const { return out_; }
    [[nodiscard]] QByteArray take() { return std::move(out_); }

private:
    QByteArray out_;
};

/// Reads a whole device into memory, refusing (FormatError) anything larger than maxBytes.
[[nodiscard]] QByteArray readAllBounded(QIODevice& device, std::int64_t maxBytes);

/// Latin-1 bytes of text with '?' for characters beyond Latin-1.
[[nodiscard]] QByteArray toLatin1Strict(const QString& text);

} // namespace spotrix
