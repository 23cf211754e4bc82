#include "model/BigEndian.h"

#include "model/Errors.h"

#include <QIODevice>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace spotrix {

namespace {

// Collects the bytes in the unsigned type and converts to T only at the end, so the sign comes
// from the top bit: FF FE read as a 16-bit value gives 0xFFFE, which is -2.
template <class T>
T fromBigEndian(const char* p)
{
    using U = std::make_unsigned_t<T>;
    U v = 0;
    // The cast to unsigned char matters where char is signed: without it, a byte such as FE would
    // be sign-extended and overwrite the higher bits already collected.
    for (size_t i = 0; i < sizeof(T); ++i)
        v = static_cast<U>((v << 8) | static_cast<unsigned char>(p[i]));
    return static_cast<T>(v);
}

template <class T>
void appendBigEndian(QByteArray& out, T value)
{
    using U = std::make_unsigned_t<T>;
    const U v = static_cast<U>(value);
    char bytes[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<char>((v >> (8 * (sizeof(T) - 1 - i))) & 0xFF);
    out.append(bytes, qsizetype(sizeof(T)));
}

} // namespace

// Returns the start of the next n bytes and steps past them. If it throws, the position has not
// moved. The pointer leads into the viewed data, not into a copy.
const char* BigEndianReader::take(std::int64_t n)
{
    // This test must come first: a negative n would pass the next one and move the position
    // backwards.
    if (n < 0)
        throw FormatError("negative length " + std::to_string(n) + " at byte " +
                          std::to_string(pos_));
    // Compares n with what is left instead of adding it to the position, so a huge n cannot
    // overflow the sum.
    if (n > remaining())
        throw FormatError("unexpected end of data at byte " + std::to_string(pos_) + ": " +
                          std::to_string(n) + " bytes needed, " + std::to_string(remaining()) +
                          " left");
    const char* p = data_.data() + pos_;
    pos_ += n;
    return p;
}

std::int8_t BigEndianReader::readByte() { return static_cast<std::int8_t>(*take(1)); }
std::uint8_t BigEndianReader::readUnsignedByte() { return static_cast<std::uint8_t>(*take(1)); }
// Any byte other than 0 counts as true, though writeBoolean only produces 0 and 1.
bool BigEndianReader::readBoolean() { return readByte() != 0; }
std::int16_t BigEndianReader::readShort() { return fromBigEndian<std::int16_t>(take(2)); }
std::uint16_t BigEndianReader::readUnsignedShort() { return fromBigEndian<std::uint16_t>(take(2)); }
std::int32_t BigEndianReader::readInt() { return fromBigEndian<std::int32_t>(take(4)); }
std::int64_t BigEndianReader::readLong() { return fromBigEndian<std::int64_t>(take(8)); }

float BigEndianReader::readFloat()
{
    // Assembles the bits as an integer first and then reinterprets them, which keeps the value
    // exact and independent of the machine's byte order.
    return std::bit_cast<float>(fromBigEndian<std::uint32_t>(take(4)));
}

double BigEndianReader::readDouble()
{
    return std::bit_cast<double>(fromBigEndian<std::uint64_t>(take(8)));
}

void BigEndianReader::skip(std::int64_t n)
{
    (void)take(n);
}

QByteArray BigEndianReader::readBytes(std::int64_t n)
{
    const char* p = take(n);
    return QByteArray(p, static_cast<qsizetype>(n));
}

QString BigEndianReader::readLatin1(std::int64_t n)
{
    const char* p = take(n);
    return QString::fromLatin1(p, static_cast<qsizetype>(n));
}

// A negative length needs no test here, since take() rejects it.
QString BigEndianReader::readLatin1WithLength()
{
    return readLatin1(readInt());
}

QString BigEndianReader::readUTF()
{
    // Position of the length field, kept so that error messages point to the start of the text and
    // not to the byte after it.
    const std::int64_t start = pos_;
    const int length = readUnsignedShort();
    const auto* p = reinterpret_cast<const unsigned char*>(take(length));
    QString text;
    // Each byte yields at most one UTF-16 unit, so the byte length is an upper bound for the text
    // length.
    text.reserve(length);
    for (int i = 0; i < length;) {
        const unsigned c = p[i];
        // Returns the six payload bits of the k-th byte after the lead byte. The bounds test comes
        // first, so a sequence cut off at the end of the text never reads bytes that belong to the
        // next field.
        auto continuation = [&](int k) -> unsigned {
            if (i + k >= length || (p[i + k] & 0xC0) != 0x80)
                throw FormatError("malformed modified UTF-8 in text at byte " +
                                  std::to_string(start));
            return p[i + k] & 0x3F;
        };
        if (c < 0x80) {
            text.append(QChar(static_cast<char16_t>(c)));
            i += 1;
        } else if ((c & 0xE0) == 0xC0) {
            // Example: C3 A9 gives (3 << 6) | 0x29 = 0xE9. The pair C0 80 is accepted and gives
            // U+0000.
            text.append(QChar(static_cast<char16_t>(((c & 0x1F) << 6) | continuation(1))));
            i += 2;
        } else if ((c & 0xF0) == 0xE0) {
            // Three bytes give one UTF-16 unit. A supplementary character arrives as two such
            // groups, one per surrogate, which is why four-byte sequences end up in the error
            // branch below.
            const unsigned b = continuation(1);
            const unsigned d = continuation(2);
            text.append(QChar(static_cast<char16_t>(((c & 0x0F) << 12) | (b << 6) | d)));
            i += 3;
        } else {
            throw FormatError("malformed modified UTF-8 in text at byte " + std::to_string(start));
        }
    }
    return text;
}

std::int32_t BigEndianReader::readCount(std::int64_t minBytesPerItem)
{
    const std::int64_t at = pos_;
    const std::int32_t count = readInt();
    if (count < 0)
        throw FormatError("negative count " + std::to_string(count) + " at byte " +
                          std::to_string(at));
    // Dividing avoids the overflow that count * minBytesPerItem could cause. With 10 bytes left
    // and 4 per item, 10 / 4 = 2, so a count of 3 is refused. A minimum of 0 or less switches this
    // test off.
    if (minBytesPerItem > 0 && count > remaining() / minBytesPerItem)
        throw FormatError("count " + std::to_string(count) + " at byte " + std::to_string(at) +
                          " exceeds the " + std::to_string(remaining()) + " bytes left");
    return count;
}

void BigEndianReader::expectEnd() const
{
    if (!atEnd())
        throw FormatError(std::to_string(remaining()) + " unexpected bytes after the data at byte " +
                          std::to_string(pos_));
}

void BigEndianWriter::writeByte(int v) { out_.append(static_cast<char>(v & 0xFF)); }
void BigEndianWriter::writeBoolean(bool v) { writeByte(v ? 1 : 0); }
// Only the low 16 bits are kept: 65535 is written as FF FF, which readShort returns as -1 and
// readUnsignedShort as 65535.
void BigEndianWriter::writeShort(int v) { appendBigEndian(out_, static_cast<std::int16_t>(v)); }
void BigEndianWriter::writeInt(std::int32_t v) { appendBigEndian(out_, v); }
void BigEndianWriter::writeLong(std::int64_t v) { appendBigEndian(out_, v); }

void BigEndianWriter::writeFloat(float v)
{
    // A NaN can have many bit patterns; writing a single one makes the output independent of how
    // the NaN arose.
    const std::uint32_t bits = std::isnan(v) ? 0x7FC00000u : std::bit_cast<std::uint32_t>(v);
    appendBigEndian(out_, bits);
}

void BigEndianWriter::writeDouble(double v)
{
    const std::uint64_t bits =
        std::isnan(v) ? 0x7FF8000000000000ull : std::bit_cast<std::uint64_t>(v);
    appendBigEndian(out_, bits);
}

void BigEndianWriter::writeBytes(QByteArrayView bytes)
{
    out_.append(bytes.data(), bytes.size());
}

namespace {

// Latin-1 bytes of n UTF-16 units; '?' for a character beyond Latin-1.
void latin1Into(char* out, const char16_t* in, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        out[i] = in[i] <= 0xFF ? static_cast<char>(in[i]) : '?';
}

} // namespace

void BigEndianWriter::writeLatin1(const QString& text)
{
    const qsizetype at = out_.size();
    out_.resize(at + text.size());
    latin1Into(out_.data() + at, reinterpret_cast<const char16_t*>(text.utf16()), text.size());
}

void BigEndianWriter::writeLatin1WithLength(const QString& text)
{
    // The character count can serve as the byte length because toLatin1Strict produces exactly one
    // byte per UTF-16 unit.
    writeCount(text.size());
    writeLatin1(text);
}

void BigEndianWriter::writeUTF(const QString& text)
{
    // Encoded apart from the output because the byte length goes first and is known only
    // afterwards; text that is too long thus leaves the output untouched.
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        // NUL is left out of the one-byte range and takes the next branch as C0 80, so the encoded
        // text never contains a zero byte.
        if (c >= 0x0001 && c <= 0x007F) {
            bytes.append(static_cast<char>(c));
        } else if (c <= 0x07FF) {
            bytes.append(static_cast<char>(0xC0 | ((c >> 6) & 0x1F)));
            bytes.append(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            // Example: U+20AC becomes E2 82 AC. Surrogates also come here one at a time, so a
            // supplementary character takes six bytes.
            bytes.append(static_cast<char>(0xE0 | ((c >> 12) & 0x0F)));
            bytes.append(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            bytes.append(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    // The limit applies to encoded bytes, not characters: 30000 characters of three bytes each
    // make 90000 and are refused.
    if (bytes.size() > 65535)
        throw FormatError("text of " + std::to_string(bytes.size()) +
                          " bytes is too long for a 16-bit length");
    appendBigEndian(out_, static_cast<std::uint16_t>(bytes.size()));
    out_.append(bytes);
}

// Takes 64 bits so that an oversized count is still visible here and not already cut to 32 bits by
// the call.
void BigEndianWriter::writeCount(std::int64_t n)
{
    if (n < 0 || n > std::numeric_limits<std::int32_t>::max())
        throw FormatError("count " + std::to_string(n) + " does not fit a 32-bit field");
    writeInt(static_cast<std::int32_t>(n));
}

QByteArray readAllBounded(QIODevice& device, std::int64_t maxBytes)
{
    QByteArray data;
    char buffer[65536];
    for (;;) {
        const qint64 n = device.read(buffer, sizeof buffer);
        if (n < 0)
            throw IoError("read failed: " + device.errorString().toStdString());
        if (n == 0)
            break;
        // Tested before appending, so the result never grows past maxBytes; data of exactly
        // maxBytes is accepted.
        if (data.size() + n > maxBytes)
            throw FormatError("data larger than the limit of " + std::to_string(maxBytes) +
                              " bytes");
        data.append(buffer, static_cast<qsizetype>(n));
    }
    return data;
}

QByteArray toLatin1Strict(const QString& text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    latin1Into(bytes.data(), reinterpret_cast<const char16_t*>(text.utf16()), text.size());
    return bytes;
}

} // namespace spotrix
