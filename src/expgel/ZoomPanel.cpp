#include "expgel/ZoomPanel.h"

#include "model/NumberText.h"

#include <QPainter>

#include <cmath>

namespace spotrix {

ZoomPanel::ZoomPanel(QImage image) : image_(std::move(image))
{
    reset();
}

void ZoomPanel::reset()
{
    matrix_ = QTransform();
    magX_ = 1.0;
    magY_ = 1.0;
}

void ZoomPanel::magnify(double fx, double fy)
{
    magX_ *= fx;
    magY_ *= fy;
}

void ZoomPanel::setImagePos(int x, int y)
{
    QTransform m;
    // Read from the last step up: with factor 2 and x = 10, image x 15 becomes 30, then 20, then
    // 10, which is 2 * (15 - 10).
    m.translate(-x, -y);
    m.translate(x - x * magX_, y - y * magY_);
    m.scale(magX_, magY_);
    matrix_ = m;
}

void ZoomPanel::zoomImage(double zx, double zy, QPoint centre)
{
    magX_ *= zx;
    magY_ *= zy;
    bool invertible = false;
    const QPointF c = matrix_.inverted(&invertible).map(QPointF(centre));
    if (!invertible)
        return;
    // For c.x() = 100 and zx = 2 the shift is -100: 100 goes to 200 and back to 100, while 110
    // ends at 120.
    matrix_.translate(c.x() - zx * c.x(), c.y() - zy * c.y());
    matrix_.scale(zx, zy);
}

void ZoomPanel::panImage(QPoint d)
{
    // The shift is in image pixels: at scale 2, a d of 5 moves the picture by 10 on the screen.
    matrix_.translate(d.x(), d.y());
}

QPoint ZoomPanel::getImageCoordinates(QPoint p) const
{
    bool invertible = false;
    const QPointF q = matrix_.inverted(&invertible).map(QPointF(p));
    if (!invertible)
        return {0, 0};
    return {numtext::toInt(std::floor(q.x() + 0.5)), numtext::toInt(std::floor(q.y() + 0.5))};
}

QSize ZoomPanel::getPreferredSize() const
{
    return {numtext::toInt(image_.width() * magX_), numtext::toInt(image_.height() * magY_)};
}

void ZoomPanel::paintComponent(QPainter& g, QSize view, const QColor& background) const
{
    g.fillRect(QRect(QPoint(0, 0), view), background);
    if (image_.isNull())
        return;
    bool invertible = false;
    const QTransform inverse = matrix_.inverted(&invertible);
    if (!invertible)
        return;
    // only the image pixels that reach the view are handed to the painter, so a large scan
    // costs no more per paint than the view shows
    const QRectF seen = inverse.mapRect(QRectF(QPointF(0, 0), QSizeF(view)));
    const QRect source =
        QRect(QPoint(static_cast<int>(std::floor(std::max(seen.left(), 0.0))),
                     static_cast<int>(std::floor(std::max(seen.top(), 0.0)))),
              QPoint(static_cast<int>(
                         std::ceil(std::min(seen.right(), static_cast<double>(image_.width())))),
                     static_cast<int>(
                         std::ceil(std::min(seen.bottom(), static_cast<double>(image_.height()))))))
            .intersected(image_.rect());
    if (source.isEmpty())
        return;
    g.save();
    g.setTransform(matrix_, true);
    g.drawImage(QRectF(source), image_, QRectF(source));
    g.restore();
}

} // namespace spotrix
