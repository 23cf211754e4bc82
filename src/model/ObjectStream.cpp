/*
 * Writes and reads the stored-object format as a mirrored pair: each write method has a read
 * method that consumes the same bytes. The writer puts the header down on construction and the
 * reader checks it on construction, so field calls start right after it on both sides. Fields
 * carry no names or type marks, so both sides must make matching calls in the same order. Nested
 * objects travel as complete byte blocks with headers of their own.
 */
#include "model/ObjectStream.h"

#include "model/Errors.h"

#include <string>

namespace spotrix {

namespace {

constexpr char Magic[4] = {'S', 'P', 'X', 'O'};

} // namespace

ObjectWriter::ObjectWriter(const QString& typeTag)
{
    out_.writeBytes(QByteArrayView(Magic, 4));
    out_.writeShort(ObjectFormatVersion);
    out_.writeUTF(typeTag);
}

// An absent array is the presence byte alone and its count is ignored; a present but empty one is
// the presence byte followed by a count of 0.
void ObjectWriter::writeArrayHeader(bool present, std::size_t count)
{
    out_.writeBoolean(present);
    if (present)
        out_.writeCount(static_cast<std::int64_t>(count));
}

void ObjectWriter::writeString(const std::optional<QString>& s)
{
    out_.writeBoolean(s.has_value());
    if (s)
        out_.writeUTF(*s);
}

void ObjectWriter::writeStringList(const std::optional<QStringList>& list)
{
    writeArrayHeader(list.has_value(), list ? static_cast<std::size_t>(list->size()) : 0);
    if (list)
        for (const QString& s : *list)
            out_.writeUTF(s);
}

void ObjectWriter::writeIntArray(const std::optional<std::vector<std::int32_t>>& values)
{
    writeArrayHeader(values.has_value(), values ? values->size() : 0);
    if (values)
        for (std::int32_t v : *values)
            out_.writeInt(v);
}

void ObjectWriter::writeFloatArray(const std::optional<std::vector<float>>& values)
{
    writeArrayHeader(values.has_value(), values ? values->size() : 0);
    if (values)
        for (float v : *values)
            out_.writeFloat(v);
}

void ObjectWriter::writeDoubleArray(const std::optional<std::vector<double>>& values)
{
    writeArrayHeader(values.has_value(), values ? values->size() : 0);
    if (values)
        for (double v : *values)
            out_.writeDouble(v);
}

// Each row goes through writeFloatArray and so carries its own presence byte and count. Rows may
// therefore differ in length, and an empty row is still a present one.
void ObjectWriter::writeFloatMatrix(const std::optional<std::vector<std::vector<float>>>& rows)
{
    writeArrayHeader(rows.has_value(), rows ? rows->size() : 0);
    if (rows)
        for (const auto& row : *rows)
            writeFloatArray(row);
}

void ObjectWriter::writeDoubleMatrix(const std::optional<std::vector<std::vector<double>>>& rows)
{
    writeArrayHeader(rows.has_value(), rows ? rows->size() : 0);
    if (rows)
        for (const auto& row : *rows)
            writeDoubleArray(row);
}

// Unlike strings and arrays, a nested object has no presence byte. A caller with an optional
// object has to store that fact in a field of its own.
void ObjectWriter::writeObject(const QByteArray& objectBytes)
{
    out_.writeCount(objectBytes.size());
    out_.writeBytes(objectBytes);
}

ObjectReader::ObjectReader(QByteArrayView data, const QString& expectedTypeTag) : in_(data)
{
    // The size is tested first because the four-byte view would otherwise reach past the end of
    // shorter data.
    if (data.size() < 4 || QByteArrayView(data.data(), 4) != QByteArrayView(Magic, 4))
        throw FormatError("not a stored object: the signature is missing");
    (void)in_.readBytes(4);
    const int version = in_.readUnsignedShort();
    if (version != ObjectFormatVersion)
        throw FormatError("stored object version " + std::to_string(version) +
                          " is not supported (expected " + std::to_string(ObjectFormatVersion) +
                          ")");
    // The tag is compared before any field is read, since the bytes of another type could
    // otherwise be taken for valid fields.
    const QString type = in_.readUTF();
    if (type != expectedTypeTag)
        throw FormatError("stored object is a \"" + type.toStdString() + "\", expected \"" +
                          expectedTypeTag.toStdString() + "\"");
}

// Looks at the header only, so a returned tag says nothing about whether the fields are intact. A
// FormatError while reading ends as an empty string, which lets callers probe foreign data without
// handling exceptions.
QString ObjectReader::peekType(QByteArrayView data)
{
    try {
        BigEndianReader in(data);
        if (in.readBytes(4) != QByteArray(Magic, 4))
            return {};
        if (in.readUnsignedShort() != ObjectFormatVersion)
            return {};
        return in.readUTF();
    } catch (const FormatError&) {
        return {};
    }
}

// Accepting only 0 and 1 makes a reader that is out of step with the data likely to stop here
// instead of reading on. The flag byte is already consumed when the message is built, hence
// position() - 1.
bool ObjectReader::readPresence()
{
    const std::uint8_t flag = in_.readUnsignedByte();
    if (flag > 1)
        throw FormatError("bad presence flag " + std::to_string(flag) + " at byte " +
                          std::to_string(in_.position() - 1));
    return flag == 1;
}

// Plain booleans follow the same strict rule, so any byte above 1 is a FormatError.
bool ObjectReader::readBoolean()
{
    return readPresence();
}

std::optional<QString> ObjectReader::readString()
{
    if (!readPresence())
        return std::nullopt;
    return in_.readUTF();
}

std::optional<QStringList> ObjectReader::readStringList()
{
    if (!readPresence())
        return std::nullopt;
    const std::int32_t n = in_.readCount(2);
    QStringList list;
    list.reserve(n);
    for (std::int32_t i = 0; i < n; ++i)
        list.append(in_.readUTF());
    return list;
}

std::optional<std::vector<std::int32_t>> ObjectReader::readIntArray()
{
    if (!readPresence())
        return std::nullopt;
    // readCount gets the size of one element, 4 bytes here and 8 for doubles, so the count can be
    // checked against the remaining bytes before the vector is allocated.
    std::vector<std::int32_t> values(static_cast<std::size_t>(in_.readCount(4)));
    for (auto& v : values)
        v = in_.readInt();
    return values;
}

std::optional<std::vector<float>> ObjectReader::readFloatArray()
{
    if (!readPresence())
        return std::nullopt;
    std::vector<float> values(static_cast<std::size_t>(in_.readCount(4)));
    for (auto& v : values)
        v = in_.readFloat();
    return values;
}

std::optional<std::vector<double>> ObjectReader::readDoubleArray()
{
    if (!readPresence())
        return std::nullopt;
    std::vector<double> values(static_cast<std::size_t>(in_.readCount(8)));
    for (auto& v : values)
        v = in_.readDouble();
    return values;
}

std::optional<std::vector<std::vector<float>>> ObjectReader::readFloatMatrix()
{
    if (!readPresence())
        return std::nullopt;
    // A row takes at least its presence byte, so 1 is the smallest element size that can be
    // assumed here; the values in a row are checked by readFloatArray.
    std::vector<std::vector<float>> rows(static_cast<std::size_t>(in_.readCount(1)));
    for (auto& row : rows) {
        auto r = readFloatArray();
        // The writer marks every row as present, so an absent one means damaged data and is
        // refused rather than read as empty.
        if (!r)
            throw FormatError("missing matrix row at byte " + std::to_string(in_.position()));
        row = std::move(*r);
    }
    return rows;
}

std::optional<std::vector<std::vector<double>>> ObjectReader::readDoubleMatrix()
{
    if (!readPresence())
        return std::nullopt;
    std::vector<std::vector<double>> rows(static_cast<std::size_t>(in_.readCount(1)));
    for (auto& row : rows) {
        auto r = readDoubleArray();
        if (!r)
            throw FormatError("missing matrix row at byte " + std::to_string(in_.position()));
        row = std::move(*r);
    }
    return rows;
}

// The result still includes the nested header. Keep it in a named variable while an ObjectReader
// works on it, because the reader only views the bytes.
QByteArray ObjectReader::readObject()
{
    return in_.readBytes(in_.readCount(1));
}

} // namespace spotrix
