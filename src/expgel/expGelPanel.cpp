#include "expgel/expGelPanel.h"

#include "expgel/GelImageFile.h"
#include "expgel/RegressionBean.h"
#include "expgel/Statusbar.h"
#include "expgel/expCalculator.h"
#include "expgel/expGelPanelEvents.h"
#include "expgel/regression/NotEnoughValues.h"
#include "model/Console.h"
#include "model/NumberText.h"

#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>

namespace spotrix {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr int ScrollUnit = 5;

// One NaN or infinite reach is enough to skip an ellipse, as happens before the curves are fitted.
bool finiteRect(double x, double y, double w, double h)
{
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h);
}

} // namespace

// With radius 20, a confidence reach of 25 gives red; confidence reaches up to 15 with a
// prediction reach of 30 give orange. When all eight reaches are NaN, every comparison is false
// and the disk comes out green.
QColor selectionDiskColor(const SelectionFigure& s)
{
    const double r = s.radius;
    if (std::max(s.A, s.B) > r || std::max(s.C, s.D) > r)
        return Qt::red;
    if (std::max(s.E, s.F) > r || std::max(s.G, s.H) > r)
        return QColor(255, 200, 0); // orange
    return Qt::green;
}

expGelPanel::expGelPanel(expGelPanelEvents* events, simpleMaster* master, RegressionBean& bean,
                         Statusbar* statusbar, QWidget* parent)
    : QWidget(parent), bean_(bean), master_(master), statusbar_(statusbar),
      vgel_(std::make_unique<extendedGel>(master, bean)), hsb_(new QScrollBar(Qt::Horizontal)),
      vsb_(new QScrollBar(Qt::Vertical))
{
    setObjectName(QStringLiteral("expgel"));
    // Qt then does not erase the background first, which leaves covering the widget to
    // paintContent.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is down, and the pH and MW readout would
    // not follow a hovering mouse.
    setMouseTracking(true);
    setToolTip(QStringLiteral(" "));
    hsb_->setObjectName(QStringLiteral("hsb"));
    vsb_->setObjectName(QStringLiteral("vsb"));
    // The bars stay empty and disabled until updateScrollBars finds an image larger than the
    // panel. Each scroll goes through repaintPanel and so also drops the transient figures.
    for (QScrollBar* bar : {hsb_, vsb_}) {
        bar->setRange(0, 0);
        bar->setPageStep(0);
        bar->setSingleStep(ScrollUnit);
        bar->setEnabled(false);
        connect(bar, &QScrollBar::valueChanged, this, [this] { repaintPanel(); });
    }
    // This belongs in the body: zoomimage_ is declared after vgel_ and is therefore constructed
    // later.
    vgel_->setMatrix(&zoomimage_.getMatrix());
    if (events)
        installEventFilter(events);
}

expGelPanel::~expGelPanel()
{
    // the window lays the bars out beside the panel; bars it never placed are still ours
    if (!hsb_->parent())
        delete hsb_;
    if (!vsb_->parent())
        delete vsb_;
    // Runs while zoomimage_, whose matrix vgel_ points to, still exists; the members are destroyed
    // after this body.
    vgel_->dispose();
}

void expGelPanel::setGelImage(const QImage& image)
{
    // The image is kept unconverted for getGelImage; only the zoom view works on the copy made for
    // the screen.
    original_ = image;
    zoomimage_ = ZoomPanel(screenImage(image));
    const QSize s = zoomimage_.getPreferredSize();
    width_ = s.width();
    height_ = s.height();
    vgel_->setGelSize(QSize(width_, height_));
    updateScrollBars();
    repaintPanel();
}

const QList<Spot>& expGelPanel::getSpots() const
{
    return bean_.getLandmarks();
}

void expGelPanel::setSpots(const QList<Spot>& list)
{
    bean_.setLandmarks(list);
    // The fits need the landmarks and the correlations need the fits, hence this order. If a step
    // throws, the landmarks are already stored and still get drawn, while the status bar keeps its
    // earlier text.
    try {
        bean_.makeLandmarks();
        bean_.makePiRegression();
        bean_.makeMwRegression();
        bean_.makeCorrelations();
        if (statusbar_) {
            statusbar_->setCorrelations(numtext::format(bean_.getPiCorrelation(), u"0.0000") +
                                        QStringLiteral(" / ") +
                                        numtext::format(bean_.getMwCorrelation(), u"0.0000"));
        }
    } catch (const NotEnoughValues&) {
        consoleLine(QStringLiteral("not enough values in gelpanel"));
    } catch (const std::exception& e) {
        consoleLine(QStringLiteral("not enough values in gelpanel: ") +
                    QString::fromUtf8(e.what()));
    }
    repaintPanel();
}

void expGelPanel::paintVirtualGel(bool b)
{
    paintvirt_ = b;
    repaintPanel();
}

void expGelPanel::paintSpots(bool b)
{
    paintspots_ = b;
    repaintPanel();
}

void expGelPanel::setMarkedProteins(const QList<ProteinPtr>& list)
{
    vgel_->setMarkedProteins(list);
}

QList<ProteinPtr> expGelPanel::getSelectedProteins(QPoint p, int r)
{
    // The radius is converted to image pixels, since proteins are compared there: 40 screen pixels
    // at fourfold zoom become 10. The horizontal factor serves both axes because Zoom magnifies
    // both alike.
    const double radius = numtext::toInt(r / zoomimage_.getZoomX());
    return vgel_->getSelectedProteins(imagePoint(p), radius);
}

double expGelPanel::getpH(int x) const
{
    return bean_.piRegression() ? vgel_->calculator().pHAt(x) : NaN;
}

double expGelPanel::getMW(int y) const
{
    return bean_.mwRegression() ? vgel_->calculator().massAt(y) : NaN;
}

void expGelPanel::applyScrollPosition()
{
    // A bar value of 300 at twofold zoom puts image column 150 at the left edge.
    zoomimage_.setImagePos(numtext::toInt(hsb_->value() / zoomimage_.getZoomX()),
                           numtext::toInt(vsb_->value() / zoomimage_.getZoomY()));
}

QPoint expGelPanel::imagePoint(QPoint screen)
{
    applyScrollPosition();
    return zoomimage_.getImageCoordinates(screen);
}

QPoint expGelPanel::getTransformedPoint(const Spot& s) const
{
    // Uses the matrix as it stands, without reading the scroll bars; paintContent applies them
    // before it calls this.
    return screenPoint(zoomimage_.getMatrix(), s.x, s.y);
}

void expGelPanel::Zoom(const QRect& r)
{
    // The smaller ratio lets the whole rectangle fit: a 200 by 250 rectangle in a 600 by 500 panel
    // gives 3 and 2, so the factor is 2.
    double f = std::min(static_cast<double>(width()) / r.width(),
                        static_cast<double>(height()) / r.height());
    // Zero divided by zero gives NaN, which clamp would pass through. A zero side in a panel with
    // a size gives infinity instead, which clamp turns into 100.
    if (std::isnan(f))
        f = 1.0;
    f = std::clamp(f, 0.01, 100.0);
    // Must be read before magnify, because the conversion uses the old zoom and scroll position.
    const QPoint q = imagePoint(r.topLeft());
    zoomimage_.magnify(f, f);
    // The ranges have to grow first, or setValue would cut the new position to the old maximum.
    updateScrollBars();
    hsb_->setValue(numtext::toInt(q.x() * zoomimage_.getZoomX()));
    vsb_->setValue(numtext::toInt(q.y() * zoomimage_.getZoomY()));
    repaintPanel();
}

void expGelPanel::updateScrollBars()
{
    const int W = width();
    const int H = height();
    const QSize preferred = zoomimage_.getPreferredSize();
    const int PW = preferred.width();
    const int PH = preferred.height();
    // An image magnified to 1800 pixels in a 600 pixel panel scrolls from 0 to 1200; with n = 3
    // the page step is 400.
    const int hmax = std::max(0, PW - W);
    const int vmax = std::max(0, PH - H);
    // before the first layout the panel has no size: one page per bar until it gets one
    int n = W > 0 ? PW / W : 1;
    if (n <= 0)
        n = 1;
    const struct {
        QScrollBar* bar;
        int max;
    } bars[] = {{hsb_, hmax}, {vsb_, vmax}};
    for (const auto& b : bars) {
        const int value = b.bar->value();
        b.bar->setRange(0, b.max);
        b.bar->setPageStep(b.max / n);
        b.bar->setEnabled(b.max > 0);
        b.bar->setValue(value);
    }
}

void expGelPanel::drawRectangle(const QRect& r)
{
    if (oldrect_ && *oldrect_ == r)
        oldrect_.reset();
    else
        oldrect_ = r;
    update();
}

void expGelPanel::drawSelection(QPoint p, int radius)
{
    const double m = zoomimage_.getZoomX();
    const QPoint q = imagePoint(p);
    const double X = q.x();
    const double Y = q.y();
    // Values not yet read when an exception strikes stay NaN, and paintEvent leaves out the
    // ellipses that need them.
    double piConfUp = NaN, piConfLo = NaN, piPredUp = NaN, piPredLo = NaN;
    double mwConfUp = NaN, mwConfLo = NaN, mwPredUp = NaN, mwPredLo = NaN;
    try {
        // before a usable fit the bands cannot be made: the figure then shows no ellipses
        bean_.makeConfPredSpotValues(getpH(q.x()), getMW(q.y()));
        piConfUp = bean_.getPiUpperConfValue();
        piConfLo = bean_.getPiLowerConfValue();
        piPredUp = bean_.getPiUpperPredValue();
        piPredLo = bean_.getPiLowerPredValue();
        mwConfUp = bean_.getMwUpperConfValue();
        mwConfLo = bean_.getMwLowerConfValue();
        mwPredUp = bean_.getMwUpperPredValue();
        mwPredLo = bean_.getMwLowerPredValue();
    } catch (const std::exception&) {
    }
    SelectionFigure s;
    s.centre = p;
    s.radius = radius;
    // Differences in image pixels are scaled to the screen: X = 100 with limits 108 and 95 at
    // twofold zoom gives A = 16 and B = 10.
    s.A = (piConfUp - X) * m;
    s.B = (X - piConfLo) * m;
    s.C = (mwConfUp - Y) * m;
    s.D = (Y - mwConfLo) * m;
    s.E = (piPredUp - X) * m;
    s.F = (X - piPredLo) * m;
    s.G = (mwPredUp - Y) * m;
    s.H = (Y - mwPredLo) * m;
    s.count = static_cast<int>(getSelectedProteins(p, radius).size());
    // Followed by update() rather than repaintPanel(), which would clear the figure just set.
    selection_ = s;
    update();
}

void expGelPanel::repaintPanel()
{
    applyScrollPosition();
    oldrect_.reset();
    selection_.reset();
    update();
}

void expGelPanel::paintContent(QPainter& g, QSize size)
{
    applyScrollPosition();
    // beyond the image the panel shows its own background, as the main gel panel does
    zoomimage_.paintComponent(g, size, palette().color(backgroundRole()));
    g.save();
    g.setRenderHint(QPainter::Antialiasing, true);
    g.setClipRect(QRect(QPoint(0, 0), size));
    if (paintvirt_) {
        // the overlay paints the master's proteins as they are now
        static_cast<void>(vgel_->proteins());
        vgel_->paintGel(g);
    }
    if (paintspots_) {
        // crosses on whole pixels stay crisp
        g.setRenderHint(QPainter::Antialiasing, false);
        g.setPen(Qt::blue);
        for (const Spot& s : bean_.getLandmarks()) {
            const QPoint c = getTransformedPoint(s);
            g.drawLine(c.x() - 5, c.y(), c.x() + 5, c.y());
            g.drawLine(c.x(), c.y() - 5, c.x(), c.y() + 5);
            if (s.protein)
                g.drawText(c.x() + 8, c.y(), s.protein->getShortName());
        }
    }
    g.restore();
}

void expGelPanel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter g(this);
    paintContent(g, size());
    if (oldrect_) {
        // the band stays readable on dark and bright parts of the scan alike
        g.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        g.setPen(Qt::white);
        g.setBrush(Qt::NoBrush);
        // A drag towards the upper left yields a negative width or height, which normalized()
        // turns round.
        g.drawRect(oldrect_->normalized());
        g.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (selection_) {
        const SelectionFigure& s = *selection_;
        const QPoint p = s.centre;
        g.setRenderHint(QPainter::Antialiasing, true);
        g.setBrush(Qt::NoBrush);
        // The point need not be the centre of the ellipse: at x = 200 with B = 10 and A = 16 it
        // spans 190 to 216.
        if (finiteRect(p.x() - s.B, p.y() - s.D, s.A + s.B, s.C + s.D)) {
            g.setPen(Qt::red);
            g.drawEllipse(QRectF(p.x() - s.B, p.y() - s.D, s.A + s.B, s.C + s.D));
        }
        if (finiteRect(p.x() - s.F, p.y() - s.H, s.E + s.F, s.G + s.H)) {
            g.setPen(Qt::green);
            g.drawEllipse(QRectF(p.x() - s.F, p.y() - s.H, s.E + s.F, s.G + s.H));
        }
        const QRect disk(p.x() - s.radius, p.y() - s.radius, 2 * s.radius, 2 * s.radius);
        g.setOpacity(0.3);
        g.setPen(Qt::NoPen);
        g.setBrush(selectionDiskColor(s));
        g.drawEllipse(disk);
        g.setOpacity(1.0);
        g.setBrush(Qt::NoBrush);
        g.setPen(Qt::blue);
        g.drawEllipse(disk);
        const QString text = QString::number(s.count) + QStringLiteral(" spots");
        // The label starts 5 pixels beyond the disk's edge at 45 degrees to the upper right. For a
        // centre at 100, 100 and radius 20 that is 119, 81.
        const int lx = numtext::toInt(std::floor(p.x() + 0.707107 * s.radius + 5 + 0.5));
        const int ly = numtext::toInt(std::floor(p.y() - 0.707107 * s.radius - 5 + 0.5));
        const QFontMetrics fm(g.font());
        const int h = fm.height();
        const int w = fm.horizontalAdvance(text);
        g.setRenderHint(QPainter::Antialiasing, false);
        // The text's baseline is at ly, so the box reaches one line height above it and 6 pixels
        // below for descenders.
        g.fillRect(QRect(lx - 3, ly - h, w + 6, h + 6), Qt::white);
        g.setPen(Qt::black);
        g.drawRect(QRect(lx - 3, ly - h, w + 6, h + 6));
        g.setPen(Qt::blue);
        g.drawText(lx, ly, text);
    }
}

void expGelPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The scroll limits depend on the panel's size as well as on the magnification.
    updateScrollBars();
}

bool expGelPanel::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(e);
        // The tip is looked up by screen position, so the matrix must match the scroll bars first.
        applyScrollPosition();
        QToolTip::showText(help->globalPos(), vgel_->toolTipText(help->pos()), this);
        return true;
    }
    return QWidget::event(e);
}

} // namespace spotrix
