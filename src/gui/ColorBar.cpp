/*
 * Keeps its own copy of an optional colour map and paints it over the widget's whole current size.
 */
#include "gui/ColorBar.h"

#include "gel/ColorBarPainter.h"

#include <QPainter>

namespace spotrix {

ColorBar::ColorBar(std::optional<ColorMap> map, QWidget* parent)
    : QWidget(parent), map_(std::move(map)), size_(60, height())
{
}

void ColorBar::setColorMap(std::optional<ColorMap> m)
{
    map_ = std::move(m);
    update();
}

void ColorBar::setColorMapMaximum(int m)
{
    // Without a map there is no minimum to keep, so the call does nothing.
    if (map_) {
        map_->setRange(map_->getMin(), static_cast<float>(m));
        update();
    }
}

void ColorBar::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    paintColorBar(p, size(), map_ ? &*map_ : nullptr);
}

} // namespace spotrix
