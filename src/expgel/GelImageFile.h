#pragma once

#include <QImage>
#include <QString>

#include <optional>

class QIODevice;

namespace spotrix {

/// The largest width and height of a gel image, in pixels.
inline constexpr int MaxGelImageSide = 20000;

/// Reads a gel image (any format the image plugins decode: PNG, JPEG, TIFF including 16-bit
/// greyscale). None when the data is not an image, cannot be decoded, or is wider or higher
/// than MaxGelImageSide (checked before any pixel is decoded).
[[nodiscard]] std::optional<QImage> readGelImage(QIODevice& device);
[[nodiscard]] std::optional<QImage> readGelImage(const QString& path);

/// The picture shown for a gel image, as 32-bit RGB. A 16-bit greyscale scan has its range of
/// values (darkest to brightest pixel) stretched over the 256 screen levels, so a scan that
/// uses only part of the 16 bits still shows its full contrast.
[[nodiscard]] QImage screenImage(const QImage& image);

} // namespace spotrix
