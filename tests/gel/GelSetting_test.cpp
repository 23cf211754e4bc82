/*
 * Checks the stored form of the gel settings and the values derived from them. A record is written
 * as one big-endian block and read back field by field, with no names or tags, so order and widths
 * are the format. The colour text has a length in front, which moves the fields behind it. Other
 * tests cover damaged blocks, the colour map rebuilt from the text, the optional size, and the
 * independence of default records.
 */
#include "gel/GelSetting.h"

#include "gel/ColorMap.h"
#include "model/BigEndian.h"
#include "model/Errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using spotrix::BigEndianReader;
using spotrix::BigEndianWriter;
using spotrix::GelSetting;

namespace {

QByteArray blockOf(const GelSetting& s)
{
    BigEndianWriter out;
    s.writeSettings(out);
    return out.data();
}

GelSetting readBack(const QByteArray& bytes)
{
    BigEndianReader in(bytes);
    // Starts from an empty record rather than the defaults, so a field that was not read cannot
    // look right by chance.
    GelSetting s;
    s.readSettings(in);
    return s;
}

} // namespace

TEST(GelSetting, WritesTheFixedBigEndianBlock)
{
    GelSetting s = GelSetting::getInstance();
    s.setColorString(QStringLiteral("rg"));
    s.setCorrection(std::numeric_limits<float>::quiet_NaN());
    const QByteArray b = blockOf(s);
    // The text starts at byte 46, after 44 bytes of fixed fields and a length of 2. Its 2
    // characters, 8 bytes of size and 3 flags make 46 + 2 + 8 + 3 = 59.
    ASSERT_EQ(b.size(), 59);
    EXPECT_EQ(b.mid(0, 4), QByteArray::fromHex("40400000"));  // ph1 3.0
    EXPECT_EQ(b.mid(4, 4), QByteArray::fromHex("41400000"));  // ph2 12.0
    EXPECT_EQ(b.mid(8, 4), QByteArray::fromHex("44fa0000"));  // mass1 2000
    EXPECT_EQ(b.mid(24, 4), QByteArray::fromHex("7fc00000")); // NaN correction
    EXPECT_EQ(b.mid(28, 4), QByteArray::fromHex("ffece9b2")); // gel colour
    EXPECT_EQ(b.mid(32, 4), QByteArray::fromHex("ff000000")); // spot colour
    EXPECT_EQ(b.mid(36, 4), QByteArray::fromHex("00000005")); // spot size
    EXPECT_EQ(b.mid(40, 4), QByteArray::fromHex("00000064")); // 100 colours
    // Two bytes of length come before the text. All offsets from here on hold for a text of two
    // characters only.
    EXPECT_EQ(b.mid(44, 2), QByteArray::fromHex("0002"));
    EXPECT_EQ(b.mid(46, 2), QByteArray("rg"));
    EXPECT_EQ(b.mid(48, 8), QByteArray::fromHex("000001900000012c")); // 400 x 300
    EXPECT_EQ(b.mid(56, 3), QByteArray::fromHex("000001"));           // membrane, signal, AA
}

TEST(GelSetting, ReadsBackEveryFieldExactly)
{
    const spotrix::ColorMap map(QStringLiteral("0bgr"), 37);
    GelSetting s(-1.5f, 123456.78f, 2.25f, 13.5f, 0.37f, 0x7f102030, -1, &map, true, true, nullptr,
                 false, QSize(1234, 567), 9);
    // A length over 255 needs both bytes of the length field, and a character above 127 shows
    // whether the text encoding survives the round trip.
    s.setColorString(QString(300, QChar(0xE9))); // long Latin-1 text
    s.setMin(-2.0f);
    const GelSetting back = readBack(blockOf(s));
    EXPECT_EQ(back, s);
    // The size is optional, so its presence is established before it is read.
    ASSERT_TRUE(back.getSize().has_value());
    EXPECT_EQ(*back.getSize(), QSize(1234, 567));
}

TEST(GelSetting, TruncatedBlockFailsAtEveryFieldBoundary)
{
    const QByteArray full = blockOf(GelSetting::getInstance());
    // The default text has 4 characters, so it fills bytes 46 to 49, and the width starts at 50
    // and the height at 54. Cuts at 3, 45, 49 and 56 fall inside a field, and the last one removes
    // just the final flag.
    for (int cut : {0, 3, 4, 24, 44, 45, 46, 49, 50, 54, 56, int(full.size()) - 1}) {
        EXPECT_THROW(readBack(full.left(cut)), spotrix::FormatError) << "cut at " << cut;
    }
    EXPECT_NO_THROW(readBack(full));
}

TEST(GelSetting, NegativeStringLengthFails)
{
    QByteArray b = blockOf(GelSetting::getInstance());
    // The bytes FF FE are -2 as a signed 16-bit number. The length has to be refused before it is
    // used to fetch text.
    b[44] = char(0xFF);
    b[45] = char(0xFE);
    EXPECT_THROW(readBack(b), spotrix::FormatError);
}

TEST(GelSetting, KeepsFieldsReadBeforeAFailure)
{
    // Twenty bytes hold five complete fields of four bytes. Reading assigns as it goes and does
    // not roll back, so a caller that catches the error is left with a partly filled record.
    const QByteArray b = blockOf(GelSetting::getInstance()).left(20);
    BigEndianReader in(b);
    GelSetting s;
    EXPECT_THROW(s.readSettings(in), spotrix::FormatError);
    EXPECT_EQ(s.getpH1(), 3.0f);
    EXPECT_EQ(s.getMW2(), 300000.0f);
}

TEST(GelSetting, RebuildsItsColourMapOrNone)
{
    GelSetting s = GelSetting::getInstance();
    const auto map = s.getMap();
    ASSERT_TRUE(map.has_value());
    // The rebuilt map carries the stored range as well as the colours: 99.5 on 0..100 picks entry
    // 99.
    EXPECT_EQ(map->getColor(99.5f), map->getColorElement(99));
    EXPECT_EQ(map->getColorElement(99), QColor(247, 7, 0));

    s.setColorString(QString());
    EXPECT_FALSE(s.getMap().has_value());
    // A single letter cannot make a ramp and ColorMap throws for it; getMap turns that into an
    // absent map, so callers test for a value instead of catching.
    s.setColorString(QStringLiteral("q"));
    EXPECT_FALSE(s.getMap().has_value());
}

TEST(GelSetting, DimensionSettersCreateTheSize)
{
    GelSetting s;
    EXPECT_FALSE(s.getSize().has_value());
    // Setting one dimension brings the size into being with the other at 0. A present size can
    // therefore still be empty until both setters have run.
    s.setWidth(500);
    ASSERT_TRUE(s.getSize().has_value());
    EXPECT_EQ(*s.getSize(), QSize(500, 0));
    s.setHeight(250.0);
    EXPECT_EQ(s.getWidth(), 500.0);
    EXPECT_EQ(s.getHeight(), 250.0);
}

TEST(GelSetting, FactoryDefaultsAreFreshRecords)
{
    GelSetting a = GelSetting::getInstance();
    // Changing one record must not reach the next one, which a shared instance would allow.
    a.setpH1(7.0f);
    const GelSetting b = GelSetting::getInstance();
    EXPECT_EQ(b.getpH1(), 3.0f);
    EXPECT_EQ(b.getpH2(), 12.0f);
    EXPECT_EQ(b.getColorString(), QStringLiteral("0bgr"));
    EXPECT_EQ(b.getMaxColors(), 100);
    EXPECT_EQ(b.getMax(), 100.0f);
    EXPECT_TRUE(b.getAAStatus());
}
