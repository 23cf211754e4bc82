/*
 * Checks the binary form of typed records: a writer puts down a type name and then fields, and a
 * reader must take them back in the same order. One sample record serves both tests, first read
 * whole, then cut short, extended or opened under a wrong type, where FormatError is expected.
 */
#include "model/ObjectStream.h"

#include "model/Errors.h"

#include <gtest/gtest.h>

using namespace spotrix;

namespace {

QByteArray sample()
{
    ObjectWriter w(QStringLiteral("Sample"));
    w.writeInt(42);
    w.writeString(QStringLiteral("name"));
    // The sample holds absent values (this string, the array) beside empty ones (a matrix row, a
    // list entry), and the two kinds must stay distinct on reading.
    w.writeString(std::nullopt);
    w.writeFloatMatrix(std::vector<std::vector<float>>{{1.0f, 2.0f}, {}});
    w.writeDoubleArray(std::nullopt);
    w.writeStringList(QStringList{QStringLiteral("a"), QString()});
    return w.bytes();
}

} // namespace

TEST(ObjectStream, RoundTripsFieldsInOrder)
{
    const QByteArray bytes = sample();
    EXPECT_EQ(ObjectReader::peekType(bytes), QStringLiteral("Sample"));
    ObjectReader r(bytes, QStringLiteral("Sample"));
    EXPECT_EQ(r.readInt(), 42);
    EXPECT_EQ(r.readString(), QStringLiteral("name"));
    EXPECT_FALSE(r.readString().has_value());
    const auto matrix = r.readFloatMatrix();
    ASSERT_TRUE(matrix);
    ASSERT_EQ(matrix->size(), 2u);
    EXPECT_EQ((*matrix)[0], (std::vector<float>{1.0f, 2.0f}));
    EXPECT_TRUE((*matrix)[1].empty());
    EXPECT_FALSE(r.readDoubleArray().has_value());
    EXPECT_EQ(r.readStringList(), (QStringList{QStringLiteral("a"), QString()}));
    EXPECT_NO_THROW(r.finish());
}

TEST(ObjectStream, RefusesForeignDamagedAndTrailingData)
{
    const QByteArray bytes = sample();
    EXPECT_THROW(ObjectReader(bytes, QStringLiteral("Other")), FormatError);
    // The length is given since the data holds a zero byte, where a C string would end.
    const QByteArray foreign("\xac\xed\x00\x05", 4);
    EXPECT_THROW(ObjectReader(foreign, QStringLiteral("Sample")), FormatError);
    EXPECT_TRUE(ObjectReader::peekType(QByteArray("junk")).isEmpty());

    // Tries each proper prefix, from no bytes to one byte short; the constructor or one of the
    // reads has to throw.
    for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
        const QByteArray truncated = bytes.left(cut);
        EXPECT_THROW(
            {
                ObjectReader r(truncated, QStringLiteral("Sample"));
                (void)r.readInt();
                (void)r.readString();
                (void)r.readString();
                (void)r.readFloatMatrix();
                (void)r.readDoubleArray();
                (void)r.readStringList();
            },
            FormatError)
            << "cut at " << cut;
    }

    // the reader views its bytes: they are kept for as long as it reads
    const QByteArray withTrailing = bytes + "x";
    ObjectReader trailing(withTrailing, QStringLiteral("Sample"));
    (void)trailing.readInt();
    (void)trailing.readString();
    (void)trailing.readString();
    (void)trailing.readFloatMatrix();
    (void)trailing.readDoubleArray();
    (void)trailing.readStringList();
    // The fields themselves read well; only finish() notices the extra byte.
    EXPECT_THROW(trailing.finish(), FormatError);
}
