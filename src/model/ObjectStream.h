#pragma once

#include "model/BigEndian.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace spotrix {

/// The program's own format for stored objects (model files, group files, the generator's
/// index). Layout, all big-endian:
///
///     magic    4 bytes  "SPXO"
///     version  uint16   ObjectFormatVersion
///     type     UTF      the stored type's tag, e.g. "SearchMatrix"
///     fields   ...      the type's fields in its declared order
///
/// Fields use the BigEndian primitives; strings are a presence byte then UTF (so empty and
/// absent differ), arrays are a presence byte, then a 32-bit count, then the elements; a
/// matrix is an array of arrays. A reader names the type it expects, reads the fields in the
/// same order and finally calls finish(), which refuses trailing bytes. Every count is checked
/// against the bytes left before anything is allocated, so a damaged or foreign file is a
/// FormatError, never a crash or a huge allocation.
inline constexpr std::uint16_t ObjectFormatVersion = 1;

class ObjectWriter {
public:
    explicit ObjectWriter(const QString& typeTag);

    void writeInt(std::int32_t v) { out_.writeInt(v); }
    void writeLong(std::int64_t v) { out_.writeLong(v); }
    void writeFloat(float v) { out_.writeFloat(v); }
    void writeDouble(double v) { out_.writeDouble(v); }
    void writeBoolean(bool v) { out_.writeBoolean(v); }
    void writeString(const std::optional<QString>& s);
    void writeStringList(const std::optional<QStringList>& list);
    void writeIntArray(const std::optional<std::vector<std::int32_t>>& values);
    void writeFloatArray(const std::optional<std::vector<float>>& values);
    void writeDoubleArray(const std::optional<std::vector<double>>& values);
    void writeFloatMatrix(const std::optional<std::vector<std::vector<float>>>& rows);
    void writeDoubleMatrix(const std::optional<std::vector<std::vector<double>>>& rows);
    /// A nested object: its complete bytes (from another ObjectWriter) with a 32-bit length.
    void writeObject(const QByteArray& objectBytes);

    [[nodiscard]] QByteArray bytes() const { return out_.data(); }

private:
    void writeArrayHeader(bool present, std::size_t count);

    BigEndianWriter out_;
};

class ObjectReader {
public:
    /// Checks magic, version and type tag; throws FormatError on any mismatch. The reader views
    /// data, which must outlive it; a temporary byte array is refused at compile time.
    ObjectReader(QByteArrayView data, const QString& expectedTypeTag);
    ObjectReader(QByteArray&&, const QString&) = delete;
    ObjectReader(const QByteArray&&, const QString&) = delete;

    /// The type tag of stored bytes, or an empty string when they are not of this format.
    [[nodiscard]] static QString peekType(QByteArrayView data);

    [[nodiscard]] std::int32_t readInt() { return in_.readInt(); }
    [[nodiscard]] std::int64_t readLong() { return in_.readLong(); }
    [[nodiscard]] float readFloat() { return in_.readFloat(); }
    [[nodiscard]] double readDouble() { return in_.readDouble(); }
    [[nodiscard]] bool readBoolean();
    [[nodiscard]] std::optional<QString> readString();
    [[nodiscard]] std::optional<QStringList> readStringList();
    [[nodiscard]] std::optional<std::vector<std::int32_t>> readIntArray();
    [[nodiscard]] std::optional<std::vector<float>> readFloatArray();
    [[nodiscard]] std::optional<std::vector<double>> readDoubleArray();
    [[nodiscard]] std::optional<std::vector<std::vector<float>>> readFloatMatrix();
    [[nodiscard]] std::optional<std::vector<std::vector<double>>> readDoubleMatrix();
    /// The bytes of a nested object, to be read with an ObjectReader of its own.
    [[nodiscard]] QByteArray readObject();

    /// Throws FormatError unless every byte has been consumed.
    void finish() const { in_.expectEnd(); }

private:
    bool readPresence();

    BigEndianReader in_;
};

} // namespace spotrix
