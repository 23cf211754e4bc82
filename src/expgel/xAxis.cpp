/*
 * Draws a horizontal ruler with labelled ticks running rightwards, stopping before the end value.
 * The length is set and autoTick run before the step is read. paintEvent uses the widget itself,
 * while paintAxis accepts another painter and size.
 */
#include "expgel/xAxis.h"

#include <QPainter>

#include <cmath>
#include <cstdlib>

namespace spotrix {

xAxis::xAxis(QWidget* parent) : scale(parent)
{
    setOrientation(HORIZONTAL);
    minimum_distance = 30;
    position = BOTTOM;
}

void xAxis::paintAxis(QPainter& g, QSize size)
{
    setLength(size.width());
    const int y0 = position == TOP ? size.height() - 1 : 0;
    autoTick();
    g.save();
    g.setFont(tickFont());
    g.drawLine(0, y0, size.width(), y0);
    const float step = mainTick();
    if (std::isfinite(step) && step > 0) {
        for (int w = 1; w <= MaxChartTicks; ++w) {
            // Multiplying instead of adding up steps keeps rounding errors from accumulating.
            const float v = leftLabelValue() + float(w) * step;
            if (!(v < endValue()))
                break;
            const int p = getPosition(v);
            // Points the tick inwards: from y0 = 0 down to 5 for length 5, from y0 = 29 up to 24.
            g.drawLine(p, y0, p, std::abs(y0 - tickLength()));
            g.drawText(p - 6, size.height(), getLabel(v));
        }
    }
    g.restore();
}

void xAxis::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    paintAxis(p, size());
}

} // namespace spotrix
