/*
 * Draws a vertical colour ramp beside the labels of the map's range ends, stretching or squeezing
 * the colour table to the height of the area.
 */
#include "gel/ColorBarPainter.h"

#include "gel/ColorMap.h"
#include "model/NumberText.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace spotrix {

void paintColorBar(QPainter& g, QSize size, const ColorMap* map)
{
    if (!map)
        return;
    const int width = size.width();
    const int height = size.height();
    const QString maxLabel = numtext::format(map->getMax(), u"0.00");
    const QString minLabel = numtext::format(map->getMin(), u"0.00");
    const QFontMetrics fm(g.font());
    const int x0 = fm.horizontalAdvance(map->getMin() < map->getMax() ? maxLabel : minLabel) + 5;
    // The number of pixel rows for one table entry: 200 px and 100 colours give 2, so row 50 shows
    // entry 25. An empty map makes it infinite and every row then asks for entry 0.
    const float band = static_cast<float>(height) / static_cast<float>(map->size());

    g.save();
    QColor current = g.pen().color();
    for (int i = 0; i < height; ++i) {
        const float raw = static_cast<float>(i) / band;
        const int index = numtext::toInt(raw);
        const QColor c = map->getColorElement(index);
        if (c.isValid())
            current = c; // an empty map keeps the drawing colour
        g.fillRect(QRect(x0, height - i, std::max(0, width - x0), 1), current);
    }
    g.setPen(Qt::black);
    g.drawText(0, fm.height(), maxLabel);
    g.drawText(0, height, minLabel);
    g.restore();
}

} // namespace spotrix
