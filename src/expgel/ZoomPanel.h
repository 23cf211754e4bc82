#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QTransform>

class QColor;
class QPainter;

namespace spotrix {

/// The view of a gel image: magnification in x and y and the affine map from image pixels to
/// screen pixels. Every step of the map acts on the image side (the newest step first on an
/// image point). Paints only the part of the image that falls into the view. No widget;
/// GUI thread only.
class ZoomPanel {
public:
    ZoomPanel() = default;
    explicit ZoomPanel(QImage image);

    /// Identity map, magnification 1.
    void reset();
    /// Multiplies the magnification; the map follows at the next setImagePos.
    void magnify(double fx, double fy);
    /// The map screen = mag * (image - (x, y)): image point (x, y) at the top-left corner.
    void setImagePos(int x, int y);
    /// Zooms about the screen point centre, which keeps its image point.
    void zoomImage(double zx, double zy, QPoint centre);
    void panImage(QPoint d);
    /// The image point under screen point p, each coordinate rounded half up.
    [[nodiscard]] QPoint getImageCoordinates(QPoint p) const;
    /// The magnified image size, truncated (saturating).
    [[nodiscard]] QSize getPreferredSize() const;
    /// The background over the whole view, then the visible part of the image through the map.
    void paintComponent(QPainter& g, QSize view, const QColor& background) const;

    [[nodiscard]] double getZoomX() const { return magX_; }
    [[nodiscard]] double getZoomY() const { return magY_; }
    [[nodiscard]] const QTransform& getMatrix() const { return matrix_; }
    [[nodiscard]] const QImage& getImage() const { return image_; }
    void setImage(QImage image) { image_ = std::move(image); }

private:
    QImage image_;
    double magX_ = 1.0;
    double magY_ = 1.0;
    QTransform matrix_;
};

} // namespace spotrix
