/*
 * Encodes small images in memory and checks which bytes readGelImage accepts, then checks how
 * screenImage turns sixteen-bit grey into a picture for display. One helper writes the bytes and
 * the other reads them back, so no test touches the disk. A refusal shows as an empty optional.
 */
#include "expgel/GelImageFile.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace spotrix {
namespace {

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

std::optional<QImage> decoded(QByteArray bytes)
{
    // QBuffer works on a modifiable array that has to outlive it, hence the by-value parameter.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return readGelImage(buffer);
}

TEST(GelImageFile, ReadsTheFormatsOfScans)
{
    QImage rgb(40, 30, QImage::Format_RGB32);
    rgb.fill(QColor(200, 100, 50));
    QImage grey16(40, 30, QImage::Format_Grayscale16);
    grey16.fill(Qt::gray);
    const struct {
        const char* format;
        QImage image;
    } cases[] = {{"png", rgb}, {"jpg", rgb}, {"tiff", rgb}, {"tiff", grey16}, {"png", grey16}};
    for (const auto& c : cases) {
        const std::optional<QImage> image = decoded(encoded(c.image, c.format));
        ASSERT_TRUE(image) << c.format;
        EXPECT_EQ(image->size(), QSize(40, 30)) << c.format;
    }
    // The size check above would also pass for a scan reduced to eight bits; this one pins the
    // depth.
    EXPECT_EQ(decoded(encoded(grey16, "tiff"))->format(), QImage::Format_Grayscale16);
}

TEST(GelImageFile, RefusesWhatIsNoImageOrTooLarge)
{
    EXPECT_FALSE(decoded(QByteArray("not an image at all, just text\n")));
    EXPECT_FALSE(decoded(QByteArray()));
    // Only one side exceeds the limit, by one pixel, so width and height are each checked on their
    // own.
    QImage wide(MaxGelImageSide + 1, 1, QImage::Format_Grayscale8);
    wide.fill(Qt::white);
    EXPECT_FALSE(decoded(encoded(wide, "png")));
    QImage high(1, MaxGelImageSide + 1, QImage::Format_Grayscale8);
    high.fill(Qt::white);
    EXPECT_FALSE(decoded(encoded(high, "png")));
    QImage limit(MaxGelImageSide, 1, QImage::Format_Grayscale8);
    limit.fill(Qt::white);
    EXPECT_TRUE(decoded(encoded(limit, "png")));
}

TEST(GelImageFile, SixteenBitScanShowsItsWholeRange)
{
    // a 12-bit scanner's values: only the low byte would look like noise, the high byte black
    QImage scan(3, 1, QImage::Format_Grayscale16);
    auto* row = reinterpret_cast<quint16*>(scan.scanLine(0));
    row[0] = 100;
    row[1] = 2100;
    row[2] = 4100;
    const QImage shown = screenImage(scan);
    EXPECT_EQ(shown.format(), QImage::Format_RGB32);
    // The range 100 to 4100 is stretched over 0 to 255: 2100 lies halfway, at 127.5, and rounds to
    // 128.
    EXPECT_EQ(qGray(shown.pixel(0, 0)), 0);
    EXPECT_EQ(qGray(shown.pixel(1, 0)), 128);
    EXPECT_EQ(qGray(shown.pixel(2, 0)), 255);
}

TEST(GelImageFile, FlatSixteenBitScanStaysUsable)
{
    QImage flat(2, 2, QImage::Format_Grayscale16);
    flat.fill(Qt::gray);
    // Smallest and largest value coincide here, so the stretch has a range of zero to cope with.
    const QImage shown = screenImage(flat);
    EXPECT_EQ(shown.size(), QSize(2, 2));
}

} // namespace
} // namespace spotrix
