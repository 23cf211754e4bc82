/*
 * Feeds byte arrays through an in-memory device to the line reader and compares the lines that
 * come out. The cases cover line ends, decoding, chunk borders, the two limits and a device that
 * cannot be read. Plain splitting goes through readAll(), while the failure cases call readLine()
 * themselves to see which call throws.
 */
#include "io/TextLineReader.h"

#include "model/Errors.h"

#include <QBuffer>
#include <QStringList>

#include <gtest/gtest.h>

using spotrix::TextLineReader;

namespace {

// Collects lines until readLine() returns false. The default limit of -1 reads the whole source.
QStringList readAll(const QByteArray& bytes, qint64 limit = -1)
{
    // QBuffer wants a pointer to a modifiable array, hence the copy.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TextLineReader reader(buffer, limit);
    QStringList lines;
    QString line;
    while (reader.readLine(line))
        lines << line;
    return lines;
}

struct LineCase {
    const char* label;
    QByteArray bytes;
    QStringList expected;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.label; }

class SplitsLines : public testing::TestWithParam<LineCase> {};

TEST_P(SplitsLines, AtEveryKindOfLineEnd)
{
    EXPECT_EQ(readAll(GetParam().bytes), GetParam().expected) << GetParam().label;
}

// In the mixed case "\r\n" counts as one end but "\r\r" as two, so "b\r\rc" gives "b", an empty
// line and "c".
INSTANTIATE_TEST_SUITE_P(
    TextLineReader, SplitsLines,
    testing::Values(
        LineCase{"empty source", "", {}},
        LineCase{"one terminator", "\n", {""}},
        LineCase{"no final terminator", "a\nb", {"a", "b"}},
        LineCase{"final terminator adds no line", "a\nb\n", {"a", "b"}},
        LineCase{"crlf", "a\r\nb\r\n", {"a", "b"}},
        LineCase{"lone cr", "a\rb\r", {"a", "b"}},
        LineCase{"mixed and blank lines", "a\r\n\r\n\nb\r\rc", {"a", "", "", "b", "", "c"}},
        LineCase{"byte-order mark skipped", "\xEF\xBB\xBF>x\n", {">x"}},
        LineCase{"utf-8 decoded", "caf\xC3\xA9\n", {QString::fromUtf8("caf\xC3\xA9")}}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::to_string(info.index); });

TEST(TextLineReader, JoinsLinesAcrossReadChunks)
{
    // Long lines and a CRLF that straddles the reader's internal chunk boundary.
    const QByteArray longLine(256 * 1024 - 1, 'm');
    // The "\r" is byte 262144, the last of 256 KiB, and the "\n" is the first byte after it.
    // Taking them for two line ends would add an empty line and make four.
    const QStringList lines = readAll(longLine + "\r\n" + QByteArray(600000, 'k') + "\nend");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].size(), longLine.size());
    EXPECT_EQ(lines[1].size(), 600000);
    EXPECT_EQ(lines[2], "end");
}

TEST(TextLineReader, StopsAtTheByteLimit)
{
    // Six bytes are "abc\n" plus "de"; the line that is cut off is still returned.
    EXPECT_EQ(readAll("abc\ndef\nghi\n", 6), (QStringList{"abc", "de"}));
}

TEST(TextLineReader, RefusesALineOverItsLimit)
{
    // a line of zeros in a sparse file has no end: the reader stops at the limit instead of
    // holding the whole line
    for (const QByteArray& tail : {QByteArray("\nend\n"), QByteArray()}) {
        QByteArray bytes = "ok\n" + QByteArray(300 * 1024, '\0') + tail;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // The third argument limits a single line, while -1 leaves the total open.
        TextLineReader reader(buffer, -1, 100 * 1024);
        QString line;
        ASSERT_TRUE(reader.readLine(line));
        EXPECT_EQ(line, "ok");
        EXPECT_THROW((void)reader.readLine(line), spotrix::FormatError);
        EXPECT_LT(reader.bytesRead(), 300 * 1024);
    }
    // The limit is inclusive: 64 bytes pass and 65 are refused, even without a terminator.
    QByteArray exact = QByteArray(64, 'x') + "\n" + QByteArray(65, 'y');
    QBuffer buffer(&exact);
    buffer.open(QIODevice::ReadOnly);
    TextLineReader reader(buffer, -1, 64);
    QString line;
    ASSERT_TRUE(reader.readLine(line));
    EXPECT_EQ(line.size(), 64);
    EXPECT_THROW((void)reader.readLine(line), spotrix::FormatError);
}

TEST(TextLineReader, ReportsAnUnreadableDevice)
{
    QBuffer closed;                 // never opened: every read fails
    TextLineReader reader(closed);
    QString line;
    EXPECT_THROW((void)reader.readLine(line), spotrix::IoError);
}

} // namespace
