#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

class QPainter;

namespace spotrix {

/// One coloured segment of a chartArea, in data coordinates; style is kept, not drawn.
struct MyLine {
    MyLine(QPointF from, QPointF to, QColor colour, std::int32_t style)
        : p1(from), p2(to), c(std::move(colour)), str(static_cast<std::int16_t>(style))
    {
    }

    QPointF p1;
    QPointF p2;
    QColor c;
    std::int16_t str;
};

/// The shown data range of a chartArea.
struct ChartAreaRange {
    double xmin = 0;
    double xmax = 0;
    double ymin = 0;
    double ymax = 0;
};

/// The pixel of a data point in an area of the given size (y grows downwards), rounded half
/// up; a coordinate that is not a finite number saturates as an int conversion does.
[[nodiscard]] QPoint chartAreaPoint(const ChartAreaRange& r, QSize size, double vx, double vy);

/// A small scatter chart: blue labelled points joined in their order, extra coloured
/// segments and, on request, a red least-squares line fitted in pixel space. The range is
/// the data's, widened by a fifth of its span on each side. GUI thread only.
class chartArea : public QWidget {
    Q_OBJECT
public:
    /// Data and labels (labels may be fewer than points). @throws std::out_of_range for no
    /// points or fewer y than x values.
    chartArea(std::vector<double> x, std::vector<double> y, QStringList id,
              QWidget* parent = nullptr);
    explicit chartArea(QWidget* parent = nullptr);

    void autoRange();
    /// {xmin, xmax, ymin, ymax}.
    [[nodiscard]] std::array<double, 4> getRange() const;
    [[nodiscard]] QPoint getPoint(double vx, double vy) const;
    void drawPoint(QPainter& g, QPoint p, const QString* label) const;
    void addLine(QPointF p1, QPointF p2, const QColor& colour, std::int32_t style);
    void setConnectPoints(bool b) { connectpoints_ = b; }
    void drawRegressionLine(bool b) { regress_ = b; }
    /// Draws everything into g over an area of the given size.
    void paintArea(QPainter& g, QSize size) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<double> x_;
    ChartAreaRange range_;
    std::vector<double> y_;
    QStringList id_;
    QList<MyLine> lines_;
    bool regress_ = false;
    bool connectpoints_ = false;
};

} // namespace spotrix
