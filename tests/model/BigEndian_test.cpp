/*
 * Checks BigEndianWriter against a fixed hex string, then that BigEndianReader reads such data
 * back and refuses damaged input. The bytes carry no type marks, so values must be read with the
 * matching methods in the order of writing. The reader cannot be built from a temporary array,
 * hence the named inputs.
 */
#include "model/BigEndian.h"

#include "model/Errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

using namespace spotrix;

TEST(BigEndianWriter, WritesJavaDataOutputBytes)
{
    BigEndianWriter w;
    w.writeInt(0x01020304);
    w.writeShort(-2);
    w.writeFloat(1.0f);
    // A signalling NaN must come out as the single quiet pattern 7fc00000.
    w.writeFloat(std::numeric_limits<float>::signaling_NaN());
    w.writeBoolean(true);
    // The euro sign has no Latin-1 code and becomes a question mark, 3f.
    w.writeLatin1(QStringLiteral("\u00e9\u20ac"));
    // The length in front counts bytes, not characters: two characters give 0003 and 41 c3a9.
    w.writeUTF(QStringLiteral("A\u00e9"));
    w.writeLong(-1);
    const QByteArray expected = QByteArray::fromHex(
        "01020304" "fffe" "3f800000" "7fc00000" "01" "e93f" "0003" "41c3a9" "ffffffffffffffff");
    EXPECT_EQ(w.data().toHex(), expected.toHex());
}

TEST(BigEndianReader, ReadsBackWhatWasWritten)
{
    BigEndianWriter w;
    w.writeInt(-7);
    w.writeDouble(0.1);
    w.writeFloat(-0.0f);
    w.writeUTF(QStringLiteral("Gel \u00fc\u4e2d"));
    w.writeLatin1WithLength(QStringLiteral("MOX"));
    BigEndianReader r(w.data());
    EXPECT_EQ(r.readInt(), -7);
    EXPECT_EQ(r.readDouble(), 0.1);
    const float z = r.readFloat();
    // -0.0 equals 0.0, so the sign needs a check of its own.
    EXPECT_TRUE(z == 0.0f && std::signbit(z));
    EXPECT_EQ(r.readUTF(), QStringLiteral("Gel \u00fc\u4e2d"));
    EXPECT_EQ(r.readLatin1WithLength(), QStringLiteral("MOX"));
    EXPECT_NO_THROW(r.expectEnd());
}

TEST(BigEndianReader, RefusesTruncatedNegativeAndOversizedData)
{
    const QByteArray threeBytes = QByteArray::fromHex("000001");
    EXPECT_THROW((void)BigEndianReader(threeBytes).readInt(), FormatError);

    const QByteArray negative = QByteArray::fromHex("ffffffff");
    EXPECT_THROW((void)BigEndianReader(negative).readLatin1WithLength(), FormatError);
    EXPECT_THROW((void)BigEndianReader(negative).readCount(1), FormatError);

    // two billion items cannot follow in four bytes: refused before any allocation
    const QByteArray absurd = QByteArray::fromHex("7fffffff00000000");
    EXPECT_THROW((void)BigEndianReader(absurd).readCount(4), FormatError);
    const QByteArray one = QByteArray::fromHex("0000000100000000");
    // The boundary case: one item of four bytes, and exactly four bytes follow.
    EXPECT_EQ(BigEndianReader(one).readCount(4), 1);

    // The length 2 covers c3 41. c3 opens a two-byte character, but 41 cannot continue one.
    const QByteArray badUtf = QByteArray::fromHex("0002c341");
    EXPECT_THROW((void)BigEndianReader(badUtf).readUTF(), FormatError);
}

// A reader over the result of QIODevice::read would read freed bytes: it must not compile.
static_assert(!std::is_constructible_v<BigEndianReader, QByteArray>);
// A const temporary would still bind to a const reference, so it has to be refused separately.
static_assert(!std::is_constructible_v<BigEndianReader, const QByteArray>);
static_assert(std::is_constructible_v<BigEndianReader, const QByteArray&>);

TEST(BigEndianWriter, NeverWritesAWrappedCount)
{
    BigEndianWriter w;
    // 2^31 is one more than a signed 32-bit count can hold and would wrap to a negative number.
    EXPECT_THROW(w.writeCount(std::int64_t{1} << 31), FormatError);
    EXPECT_THROW(w.writeCount(-1), FormatError);
    // 70000 bytes exceed 65535, the most a two-byte length can state.
    EXPECT_THROW(w.writeUTF(QString(70000, QLatin1Char('x'))), FormatError);
    // A refused value must leave nothing behind, not even its length.
    EXPECT_TRUE(w.data().isEmpty());
}
