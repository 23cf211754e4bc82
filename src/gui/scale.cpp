/*
 * Connects the Axis core to Qt: painting passes the widget's current size to the core, and the
 * widget's font is handed over at construction and again whenever it changes.
 */
#include "gui/scale.h"

#include <QEvent>
#include <QPainter>

namespace spotrix {

scale::scale(QWidget* parent) : QWidget(parent)
{
    setBaseFont(font());
}

scale::scale(float start, float end, std::int32_t orientation, bool logarithmic, QWidget* parent)
    : QWidget(parent), Axis(start, end, orientation, logarithmic)
{
    setBaseFont(font());
}

QSize scale::sizeHint() const
{
    // Only the thickness is requested; the 0 along the axis leaves its length to the layout.
    const QSize preferred = getPreferredSize(QSize(0, 0));
    return getOrientation() == HORIZONTAL ? QSize(0, preferred.height())
                                          : QSize(preferred.width(), 0);
}

void scale::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    paint(p, size());
}

void scale::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        setBaseFont(font());
    QWidget::changeEvent(event);
}

} // namespace spotrix
