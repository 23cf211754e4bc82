/*
 * Decodes a gel image and prepares it for the screen as two separate steps. The path overload only
 * opens the file and passes it on, so both routes share the same size checks. The screen step goes
 * over a 16-bit greyscale image twice, first for its value range, then to map pixels; other
 * formats use Qt's conversion.
 */
#include "expgel/GelImageFile.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace spotrix {

std::optional<QImage> readGelImage(QIODevice& device)
{
    QImageReader reader(&device);
    // Normally comes from the header; a format that cannot tell its size gives an invalid one and
    // is refused.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MaxGelImageSide || size.height() > MaxGelImageSide)
        return std::nullopt;
    // the side limit bounds the decoded size; Qt's own default limit would refuse large scans
    QImageReader::setAllocationLimit(4096);
    QImage image = reader.read();
    // Checked again because the decoded size, not the announced one, is what callers get.
    if (image.isNull() || image.width() > MaxGelImageSide || image.height() > MaxGelImageSide)
        return std::nullopt;
    return image;
}

std::optional<QImage> readGelImage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return readGelImage(file);
}

QImage screenImage(const QImage& image)
{
    if (image.format() != QImage::Format_Grayscale16)
        return image.convertToFormat(QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();
    std::uint16_t lo = 0xffff;
    std::uint16_t hi = 0;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint16_t*>(image.constScanLine(y));
        const auto [mn, mx] = std::minmax_element(row, row + w);
        lo = std::min(lo, *mn);
        hi = std::max(hi, *mx);
    }
    QImage out(w, h, QImage::Format_RGB32);
    if (out.isNull())
        return out;
    // one table entry per 16-bit level keeps the per-pixel work to a lookup
    std::vector<QRgb> table(65536, qRgb(0, 0, 0));
    const double span = hi > lo ? static_cast<double>(hi - lo) : 1.0;
    // An int counter, since a 16-bit one would wrap at 65535 and never end the loop.
    for (int v = lo; v <= hi; ++v) {
        // With lo 1000 and hi 3000, level 2000 gives 1000 * 255 / 2000 + 0.5 = 128. A uniform
        // image has span 1 and turns black.
        const int level = static_cast<int>((v - lo) * 255.0 / span + 0.5);
        table[static_cast<std::size_t>(v)] = qRgb(level, level, level);
    }
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint16_t*>(image.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x)
            dst[x] = table[row[x]];
    }
    return out;
}

} // namespace spotrix
