#include "gui/GelPanel.h"

#include "gel/PositionCalculator.h"
#include "gui/GelPanelEvents.h"
#include "gui/gel.h"
#include "gui/scale.h"

#include <QEvent>
#include <QGridLayout>
#include <QPainter>

#include <cmath>

namespace spotrix {

namespace {

const QColor PanelGelColour(236, 233, 178);

// Keeps the resize events of a widget from its event filters (its layout still sees them).
class ResizeGuard final : public QObject {
public:
    explicit ResizeGuard(QWidget* w) : widget_(w) { widget_->installEventFilter(this); }
    ~ResizeGuard() override { widget_->removeEventFilter(this); }
    ResizeGuard(const ResizeGuard&) = delete;
    ResizeGuard& operator=(const ResizeGuard&) = delete;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return watched == widget_ && event->type() == QEvent::Resize;
    }

private:
    QWidget* widget_;
};

void relayOut(QWidget* w, QSize size)
{
    w->resize(size);
    if (QLayout* l = w->layout()) {
        l->invalidate();
        l->activate();
    }
}

} // namespace

GelPanel::GelPanel(simpleMaster* master, QWidget* parent) : QWidget(parent)
{
    build(master);
}

GelPanel::GelPanel(simpleMaster* master, GelPanelEvents* events, QWidget* parent) : QWidget(parent)
{
    // The gel exists only after build(), so the mouse handler can be attached no earlier.
    build(master);
    if (events)
        events->attach(gel_);
}

GelPanel::~GelPanel() = default;

void GelPanel::build(simpleMaster* master)
{
    master_ = master;
    scalex_ = new scale(this);
    scaley_ = new MassScale(this);
    gel_ = new gel(master, scaley_, scalex_, this);
    gel_->setGelColor(gel_Color_);

    scalex_->minimum_distance = 30;
    scalex_->setLogarithmic(false);
    scalex_->setOrientation(Axis::HORIZONTAL);
    scalex_->autoTick(gel_->ph1(), gel_->ph2());

    // the insets of the three cells add up to a 10-pixel margin around the panel
    gridBagLayout1_ = new QGridLayout(this);
    gridBagLayout1_->setContentsMargins(10, 10, 10, 10);
    gridBagLayout1_->setSpacing(0);
    gridBagLayout1_->addWidget(scalex_, 0, 1);
    gridBagLayout1_->addWidget(gel_, 1, 1);
    gridBagLayout1_->addWidget(scaley_, 1, 0, 2, 1);
    gridBagLayout1_->setColumnStretch(0, 0);
    // All spare width and height goes to the cell of the gel; the axes keep the size they ask for.
    gridBagLayout1_->setColumnStretch(1, 100);
    gridBagLayout1_->setRowStretch(0, 0);
    gridBagLayout1_->setRowStretch(1, 100);
    gel_->setBordered(true);
    gel_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // Two marker masses in Da, their running distances and the running length. The same record is
    // the default and the first one in force.
    gelSettings calibration(94000.0f, 43000.0f, 30.0f, 90.0f, 177.0f);
    calibration.setGelColor(gel_Color_);
    gel_->setDefaultSetting(calibration);
    gel_->setGel(calibration);

    scalex_->setAxisTitle(QStringLiteral("pH"));
    scaley_->setAxisTitle(QStringLiteral("kDa"));
    scaley_->autoTick();
}

void GelPanel::setTickFontSize(int n)
{
    scalex_->setTickFontSize(n);
    scaley_->setTickFontSize(n);
    // A new font size can change the room an axis needs, so the layout is told to ask again.
    scalex_->updateGeometry();
    scaley_->updateGeometry();
}

int GelPanel::getTickFontSize() const
{
    // One axis answers for both, since setTickFontSize gives them the same size.
    return scalex_->getTickFontSize();
}

void GelPanel::setSpotSize(int n)
{
    gel_->setSpotSize(n);
}

int GelPanel::getSpotSize() const
{
    return gel_->getSpotSize();
}

void GelPanel::setSpotColor(const QColor& c)
{
    gel_->setSpotColor(c);
    // The record in force carries a spot colour of its own, so it is changed along with the gel
    // and handed back.
    if (auto current = gel_->getActualSetting()) {
        current->setSpotColor(c);
        gel_->setActualSetting(*current);
    }
}

QColor GelPanel::getSpotColor() const
{
    return gel_->getSpotColor();
}

void GelPanel::setColor(const QColor& c)
{
    gel_Color_ = c;
    gel_->setGelColor(c); // also gives the panel its background
    if (auto current = gel_->getActualSetting()) {
        current->setGelColor(c);
        gel_->setActualSetting(*current);
    }
}

void GelPanel::setCorrection(float f)
{
    gel_->correction = f;
}

void GelPanel::setPhMW(float ph1, float ph2, float topMW, float bottomMW)
{
    gelSettings range(topMW, bottomMW, ph1, ph2);
    range.setGelColor(PanelGelColour);
    gel_->setGel(range);
    gel_->refresh();
}

void GelPanel::setGel(const GelSetting& s)
{
    gel_->setGel(s);
}

void GelPanel::setGel(float cmass1, float cmass2, float dist1, float dist2, float length)
{
    gel_->setGel(cmass1, cmass2, dist1, dist2, length);
}

void GelPanel::setMarkedProteins(const QList<ProteinPtr>& list)
{
    gel_->setMarkedProteins(list);
}

void GelPanel::setGelSize(int w, int h)
{
    gel_->setGelSize(QSize(w, h));
}

void GelPanel::enableAntiAlias(bool b)
{
    gel_->setAntiAlias(b);
}

bool GelPanel::getAntiAliasStatus() const
{
    return gel_->isAntiAlias();
}

gelSettings GelPanel::getSettings() const
{
    // The gel's mass2 is the top of the view and mass1 the bottom, hence the reversed order for a
    // record that takes the top mass first.
    gelSettings range(gel_->mass2(), gel_->mass1(), gel_->ph1(), gel_->ph2());
    range.setGelColor(PanelGelColour);
    return range;
}

GelSetting GelPanel::getGelSettings() const
{
    return gel_->getSettings();
}

QList<ProteinPtr> GelPanel::getSelectedProteins(int x1, int y1, int x2, int y2) const
{
    return gel_->getSelectedProteins(x1, y1, x2, y2);
}

scale* GelPanel::getPhAxis() const
{
    return scalex_;
}

scale* GelPanel::getMassAxis() const
{
    return scaley_;
}

// The calculator is updated before it is asked and takes the natural logarithm of the mass, so mw
// must be above zero. Its answer counts from the gel's corner; adding the gel's position makes it
// a panel pixel. Without a calculator the result is (0, 0).
QPoint GelPanel::getCoordinates(float pI, float mw) const
{
    PositionCalculator* calc = gel_->getPositionCalculator();
    if (!calc)
        return {};
    calc->update();
    return calc->getPosition(pI, static_cast<float>(std::log(static_cast<double>(mw)))) +
           gel_->pos();
}

void GelPanel::refresh()
{
    gel_->refresh();
}

void GelPanel::paintGel(QPainter& g)
{
    g.save();
    g.fillRect(rect(), autoFillBackground() ? palette().color(QPalette::Window) : Qt::white);
    // Comes before the axes are painted, because refreshing the gel also brings them up to date.
    gel_->refresh();
    for (scale* axis : {static_cast<scale*>(scalex_), static_cast<scale*>(scaley_)}) {
        // Each axis paints from its own origin and is clipped to its own area; restoring
        // afterwards keeps the shift and clip from reaching the next part.
        g.save();
        g.translate(axis->pos());
        g.setClipRect(QRect(QPoint(0, 0), axis->size()));
        axis->paint(g, axis->size());
        g.restore();
    }
    g.save();
    g.translate(gel_->pos());
    g.setClipRect(QRect(QPoint(0, 0), gel_->size()));
    gel_->renderGel(g);
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(Qt::black);
    g.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than the rectangle's size, so a gel 200 pixels
    // wide needs 199 to keep its right edge inside the clip.
    g.drawRect(QRect(0, 0, gel_->width() - 1, gel_->height() - 1));
    g.restore();
    g.restore();
}

void GelPanel::paintGel(QPainter& g, QSize size)
{
    const QSize own = this->size();
    const QSize minimum = minimumSize();
    const QSize maximum = maximumSize();
    {
        // A scroll area would at once put a resized panel back to its own size.
        const ResizeGuard guard(this);
        // a chosen gel size is the panel's minimum on screen, not in a picture
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        relayOut(this, size);
        g.save();
        g.setClipRect(QRect(QPoint(0, 0), size));
        paintGel(g);
        g.restore();
        relayOut(this, own);
        setMinimumSize(minimum);
        setMaximumSize(maximum);
    }
    refresh();
}

// The gel is disposed but not deleted: it stays a child of the panel, and getGel() still returns
// it.
void GelPanel::disposeAll()
{
    if (gel_)
        gel_->dispose();
    master_ = nullptr;
}

} // namespace spotrix
