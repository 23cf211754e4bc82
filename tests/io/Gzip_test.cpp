/*
 * Checks gzip compression and decompression in memory: the framing bytes, a round trip, a fixed
 * member from another tool, and the refusal of bad input with FormatError. The second argument of
 * gzipDecompress is an upper limit for the unpacked size, and a result of exactly that size is
 * still accepted.
 */
#include "io/Gzip.h"

#include "model/Errors.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace spotrix {
namespace {

TEST(Gzip, RoundTripUsesTheGzipFraming)
{
    const QByteArray text = QByteArray("<XMLRequest job=\"1\"/>").repeated(1000);
    const QByteArray gz = gzipCompress(text);
    // A gzip member has a 10-byte header and an 8-byte trailer, so 18 is the least size; the check
    // also guards the indexing below.
    ASSERT_GE(gz.size(), 18);
    EXPECT_EQ(static_cast<unsigned char>(gz[0]), 0x1F);
    EXPECT_EQ(static_cast<unsigned char>(gz[1]), 0x8B);
    EXPECT_EQ(gz[2], 8); // deflate
    EXPECT_EQ(gzipDecompress(gz, text.size()), text);
    EXPECT_EQ(gzipDecompress(gzipCompress({}), 0), QByteArray());
}

TEST(Gzip, DecodesAFixedMember)
{
    // "abc" compressed by a stand-alone gzip tool (no name, no time stamp).
    const QByteArray gz = QByteArray::fromHex("1f8b08000000000000034b4c4a0600c241243503000000");
    EXPECT_EQ(gzipDecompress(gz, 100), QByteArray("abc"));
}

TEST(Gzip, RejectsDamagedTruncatedForeignAndOversizedData)
{
    const QByteArray text = QByteArray("spot ").repeated(2000);
    const QByteArray gz = gzipCompress(text);
    QByteArray damaged = gz;
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x55);
    QByteArray badCrc = gz;
    // The trailer is four CRC bytes and four length bytes, so size - 6 is the third CRC byte. The
    // packed data stays intact and only the checksum disagrees.
    badCrc[badCrc.size() - 6] = static_cast<char>(badCrc[badCrc.size() - 6] ^ 1);

    const QByteArray bad[] = {QByteArray(),
                              QByteArray("\x1f"),
                              text,
                              qCompress(text),
                              gz.left(gz.size() / 2),
                              gz.left(gz.size() - 1),
                              gz + "x",
                              damaged,
                              badCrc};
    // The limit equals the real size, 5 * 2000 = 10000 bytes, so these inputs fail for their
    // damage and not for their size.
    for (const QByteArray& b : bad)
        EXPECT_THROW((void)gzipDecompress(b, text.size()), FormatError) << b.left(8).toHex().data();
    EXPECT_THROW((void)gzipDecompress(gz, text.size() - 1), FormatError);
    // a small bomb: 10 MB of zeros from a few kB
    EXPECT_THROW((void)gzipDecompress(gzipCompress(QByteArray(10'000'000, '\0')), 1'000'000),
                 FormatError);
}

} // namespace
} // namespace spotrix
