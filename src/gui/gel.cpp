#include "gui/gel.h"

#include "gui/scale.h"

#include <QHelpEvent>
#include <QLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QToolTip>

namespace spotrix {

gel::gel(simpleMaster* master, scale* massAxis, scale* pHAxis, QWidget* parent)
    : QWidget(parent), GelView(master, massAxis, pHAxis), toolTips_(true)
{
    init();
}

gel::gel(simpleMaster* master, QWidget* parent) : QWidget(parent), GelView(master)
{
    init();
}

gel::gel(QWidget* parent) : QWidget(parent)
{
    init();
}

void gel::init()
{
    setLabelFont(font());
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void gel::setGelSize(QSize s)
{
    GelView::setGelSize(s);
    // A gel in a layout (the main window's panel) takes the room the window gives it: forcing
    // a stored size on it would cut it off and leave the axes, laid out for the window, reading
    // other values than the spots under them.
    const QWidget* parent = parentWidget();
    if (parent && parent->layout() && parent->layout()->indexOf(this) >= 0)
        return;
    resize(s);
}

void gel::setGelColor(const QColor& c)
{
    GelView::setGelColor(c);
    if (QWidget* parent = parentWidget()) {
        QPalette pal = parent->palette();
        pal.setColor(QPalette::Window, c);
        parent->setPalette(pal);
        parent->setAutoFillBackground(true);
    }
}

void gel::showBand()
{
    bandShown_ = true;
    update();
}

void gel::setBordered(bool b)
{
    bordered_ = b;
    update();
}

void gel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    if (bandShown_ && bandImage().size() == size()) {
        p.drawImage(0, 0, bandImage());
        bandShown_ = false;
    } else {
        bandShown_ = false;
        p.drawImage(0, 0, paintComponent());
    }
    if (bordered_) {
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(0, 0, width() - 1, height() - 1));
    }
}

bool gel::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        if (toolTips_) {
            const auto* help = static_cast<QHelpEvent*>(e);
            QToolTip::showText(help->globalPos(), toolTipText(help->pos()), this);
        }
        return true;
    }
    return QWidget::event(e);
}

void gel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        setLabelFont(font());
    QWidget::changeEvent(event);
}

} // namespace spotrix
