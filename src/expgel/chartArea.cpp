/*
 * Plots value pairs as dots joined in their order, with optional labels, extra lines and a fitted
 * line. The range comes from the data plus a margin, and chartAreaPoint turns values into pixels
 * against it at each paint, so the plot follows the size. paintArea does the drawing for a given
 * painter and size; paintEvent calls it with the widget's own.
 */
#include "expgel/chartArea.h"

#include "model/NumberText.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace spotrix {

namespace {

const QColor PointBlue(0, 0, 255);

} // namespace

QPoint chartAreaPoint(const ChartAreaRange& r, QSize size, double vx, double vy)
{
    // Neither span of the range may be zero, as both are divisors. With width 200 and x from -2 to
    // 12, vx = 5 gives 200 * 7 / 14 = 100.
    const double px = size.width() * (vx - r.xmin) / (r.xmax - r.xmin);
    // Pixel rows grow downwards, so ymax lands on row 0.
    const double py = size.height() * (r.ymax - vy) / (r.ymax - r.ymin);
    return {numtext::toInt(std::floor(px + 0.5)), numtext::toInt(std::floor(py + 0.5))};
}

chartArea::chartArea(std::vector<double> x, std::vector<double> y, QStringList id, QWidget* parent)
    : QWidget(parent), x_(std::move(x)), y_(std::move(y)), id_(std::move(id))
{
    autoRange();
}

chartArea::chartArea(QWidget* parent) : QWidget(parent) {}

void chartArea::autoRange()
{
    if (x_.empty() || y_.size() < x_.size())
        throw std::out_of_range("chartArea: no points, or fewer y than x values");
    const auto [xlo, xhi] = std::minmax_element(x_.begin(), x_.end());
    // Only y values that have an x count towards the range.
    const auto [ylo, yhi] = std::minmax_element(y_.begin(), y_.begin() + x_.size());
    range_ = {*xlo, *xhi, *ylo, *yhi};
    // A fifth of the span is added on each side: 0 to 10 becomes -2 to 12.
    const double dx = 0.2 * std::abs(range_.xmax - range_.xmin);
    const double dy = 0.2 * std::abs(range_.ymax - range_.ymin);
    range_.xmin -= dx;
    range_.xmax += dx;
    range_.ymin -= dy;
    range_.ymax += dy;
}

std::array<double, 4> chartArea::getRange() const
{
    return {range_.xmin, range_.xmax, range_.ymin, range_.ymax};
}

QPoint chartArea::getPoint(double vx, double vy) const
{
    return chartAreaPoint(range_, size(), vx, vy);
}

void chartArea::drawPoint(QPainter& g, QPoint p, const QString* label) const
{
    g.save();
    g.setPen(PointBlue);
    g.setBrush(PointBlue);
    g.drawEllipse(p.x() - 2, p.y() - 2, 4, 4);
    if (label)
        g.drawText(p.x() + 3, p.y() + 3, *label);
    g.restore();
}

void chartArea::addLine(QPointF p1, QPointF p2, const QColor& colour, std::int32_t style)
{
    // The ends are values, not pixels, and do not widen the range.
    lines_.append(MyLine(p1, p2, colour, style));
}

void chartArea::paintArea(QPainter& g, QSize size) const
{
    if (x_.size() != y_.size())
        return;
    const auto at = [this, size](double vx, double vy) {
        return chartAreaPoint(range_, size, vx, vy);
    };
    // The painter belongs to the caller, so its pen is put back after the drawing.
    const QPen remembered = g.pen();
    for (const MyLine& line : lines_) {
        g.setPen(line.c);
        g.drawLine(at(line.p1.x(), line.p1.y()), at(line.p2.x(), line.p2.y()));
    }
    g.setPen(remembered);

    const size_t n = x_.size();
    std::vector<QPoint> pixels;
    pixels.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        pixels.push_back(at(x_[i], y_[i]));
        // There may be fewer names than points; the points beyond the last name get no label.
        drawPoint(g, pixels.back(), i < size_t(id_.size()) ? &id_[qsizetype(i)] : nullptr);
    }
    // the points are always joined in their order
    g.setPen(PointBlue);
    for (size_t i = 0; i + 1 < n; ++i)
        g.drawLine(pixels[i], pixels[i + 1]);

    // Least squares on the rounded pixels, not on the values: (0, 100), (50, 60) and (100, 20)
    // give b = -4000 / 5000 = -0.8 and a = 100.
    if (regress_ && n > 1) {
        double mx = 0, my = 0;
        for (const QPoint& p : pixels) {
            mx += p.x();
            my += p.y();
        }
        mx /= double(n);
        my /= double(n);
        double sxx = 0, sxy = 0;
        for (const QPoint& p : pixels) {
            sxx += (p.x() - mx) * (p.x() - mx);
            sxy += (p.x() - mx) * (p.y() - my);
        }
        // With equal pixel x throughout, sxx is 0 and b becomes NaN through 0 / 0, which the check
        // below catches.
        const double b = (sxy / double(n - 1)) / (sxx / double(n - 1));
        const double a = my - b * mx;
        // all points in one pixel column have no line
        if (std::isfinite(a) && std::isfinite(b)) {
            g.setPen(QColor(255, 0, 0));
            g.drawLine(0, numtext::toInt(std::floor(a + 0.5)), size.width(),
                       numtext::toInt(std::floor(a + b * size.width() + 0.5)));
        }
    }
    g.setPen(remembered);
}

void chartArea::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    paintArea(p, size());
}

} // namespace spotrix
