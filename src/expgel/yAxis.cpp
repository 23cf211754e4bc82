/*
 * Draws a vertical ruler along the right edge, with labels starting at the left. Values fall from
 * tick to tick, and as on the horizontal axis the length and autoTick come before the step is
 * read.
 */
#include "expgel/yAxis.h"

#include "expgel/xAxis.h"

#include <QPainter>

#include <cmath>

namespace spotrix {

yAxis::yAxis(QWidget* parent) : scale(parent)
{
    setOrientation(VERTICAL);
}

void yAxis::paintAxis(QPainter& g, QSize size)
{
    setLength(size.height());
    autoTick();
    g.save();
    g.setFont(tickFont());
    g.drawLine(size.width() - 1, 0, size.width() - 1, size.height());
    const float step = mainTick();
    if (std::isfinite(step) && step > 0) {
        for (int l = 1; l <= MaxChartTicks; ++l) {
            // From 100 with step 20 and end value 0, ticks fall at 80, 60, 40 and 20; 0 itself
            // ends the loop.
            const float v = leftLabelValue() - float(l) * step;
            if (!(v > endValue()))
                break;
            const int p = getPosition(v);
            g.drawLine(size.width(), p, size.width() - tickLength(), p);
            g.drawText(0, p, getLabel(v));
        }
    }
    g.restore();
}

void yAxis::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    paintAxis(p, size());
}

} // namespace spotrix
