/*
 * Turns mouse events on a gel panel into landmark edits, zooming and spot identification,
 * according to the current mode. eventFilter is the entry point: a press is remembered, moves with
 * a button down form a drag, and a release ends the drag and counts as a click if it falls on the
 * pressed pixel. Landmark edits change both the regression bean and the protein group "landmarks",
 * then call run_ if it is set. An identification collects the proteins inside the dragged circle
 * and passes this object to the master as the import source.
 */
#include "expgel/expGelPanelEvents.h"

#include "expgel/RegressionBean.h"
#include "expgel/expGelPanel.h"
#include "gui/CombiListSorter.h"
#include "gui/Prompter.h"
#include "model/CombiList.h"
#include "model/Console.h"
#include "model/GUIMaster.h"
#include "model/NumberText.h"
#include "model/ProteinGroup.h"
#include "model/ProteinGroupElement.h"

#include <QFont>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace spotrix {

namespace {

const QString LandmarksName = QStringLiteral("landmarks");

double distance(QPoint a, QPoint b)
{
    const double dx = a.x() - b.x();
    const double dy = a.y() - b.y();
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

// The loop runs to the end, so the last of several matching groups wins; the result is null when
// none matches.
std::shared_ptr<ProteinGroupElement> landmarksGroup(const ProteinGroup& groups, bool ignoreCase)
{
    std::shared_ptr<ProteinGroupElement> found;
    for (const ProteinGroupElementPtr& g : groups.groups()) {
        if (g && g->getGroupName().compare(LandmarksName, ignoreCase ? Qt::CaseInsensitive
                                                                     : Qt::CaseSensitive) == 0)
            found = g;
    }
    return found;
}

expGelPanelEvents::expGelPanelEvents(GUIMaster& master, RegressionBean& bean, Statusbar* statusbar,
                                     QObject* parent)
    : QObject(parent), master_(master), bean_(bean), statusbar_(statusbar)
{
}

void expGelPanelEvents::setpHMWOutput(QLineEdit* pH, QLineEdit* mw)
{
    rcph_ = pH;
    rcMW_ = mw;
}

// The rectangle is the panel's size divided by zoom, placed so that p keeps its relative position.
// With a zoom of 2, p = (300, 200) in a 600 by 500 panel gives corner (150, 100) and size 300 by
// 250, which Zoom then enlarges to fill the panel.
QRect expGelPanelEvents::zoomInRect(QPoint p, QSize size)
{
    const int x = numtext::toInt(static_cast<float>(p.x()) - static_cast<float>(p.x()) / zoom);
    const int y = numtext::toInt(static_cast<float>(p.y()) - static_cast<float>(p.y()) / zoom);
    return {std::max(0, x), std::max(0, y), numtext::toInt(static_cast<float>(size.width()) / zoom),
            numtext::toInt(static_cast<float>(size.height()) / zoom)};
}

// The enlarged rectangle makes Zoom choose a factor below 1: with a zoom of 2, a 600 by 500 panel
// gives 1200 by 1000 and so 0.5. The corner would be negative for any zoom above 1 and is held at
// 0.
QRect expGelPanelEvents::zoomOutRect(QPoint p, QSize size)
{
    const int x = numtext::toInt(static_cast<float>(p.x()) - zoom * static_cast<float>(p.x()));
    const int y = numtext::toInt(static_cast<float>(p.y()) - zoom * static_cast<float>(p.y()));
    return {std::max(0, x), std::max(0, y), numtext::toInt(static_cast<float>(size.width()) * zoom),
            numtext::toInt(static_cast<float>(size.height()) * zoom)};
}

void expGelPanelEvents::ZoomIn(QPoint p, expGelPanel& panel)
{
    panel.Zoom(zoomInRect(p, panel.size()));
}

void expGelPanelEvents::ZoomOut(QPoint p, expGelPanel& panel)
{
    panel.Zoom(zoomOutRect(p, panel.size()));
}

ProteinPtr expGelPanelEvents::selectedProtein() const
{
    const CombiList& all = master_.getAllProteins();
    QListView* view = master_.getProteinList();
    if (all.isEmpty() || !view || !view->selectionModel() ||
        view->selectionModel()->selectedIndexes().isEmpty())
        return nullptr;
    // The current row can be one the user has just deselected; the first selected row is taken
    // then.
    QModelIndex lead = view->selectionModel()->currentIndex();
    if (!lead.isValid() || !view->selectionModel()->isSelected(lead))
        lead = view->selectionModel()->selectedIndexes().first();
    // Rows of a sorted view follow the sorter's order, so the sorter must translate them; a row of
    // any other model is used directly as an index into the full list.
    if (const auto* sorter = qobject_cast<const CombiListSorter*>(view->model()))
        return sorter->getObjectAt(lead.row());
    return lead.row() < all.size() ? all.get(lead.row()) : nullptr;
}

void expGelPanelEvents::addSpot(QPoint p, expGelPanel& panel)
{
    const ProteinPtr protein = selectedProtein();
    if (!protein) {
        prompter().message(panel.window(), QStringLiteral("No protein selected !"),
                           QStringLiteral("Error"), Prompter::Kind::Error);
        return;
    }
    // Landmarks are stored in image pixels, which keeps them on their spot when the view is zoomed
    // or scrolled.
    const QPoint q = panel.imagePoint(p);
    bean_.addLandmark(Spot{q.x(), q.y(), protein});
    ProteinGroup& groups = master_.getGroups();
    // The group is created with the first landmark and reused afterwards.
    std::shared_ptr<ProteinGroupElement> group = landmarksGroup(groups, true);
    if (!group) {
        group = std::make_shared<ProteinGroupElement>(LandmarksName);
        groups.add(group);
    }
    group->add(protein);
    // Called last, when the bean and the group both hold the new landmark.
    if (run_)
        run_();
}

void expGelPanelEvents::delSpot(QPoint p, expGelPanel& panel)
{
    const std::shared_ptr<ProteinGroupElement> group = landmarksGroup(master_.getGroups(), false);
    // The loop runs over its own copy because delLandmark changes the bean's list.
    const QList<Spot> spots = bean_.getLandmarks();
    for (const Spot& s : spots) {
        const QPoint c = panel.getTransformedPoint(s);
        // Compared on the screen, so the tolerance is the same at any zoom: 4 pixels off in x and
        // y is a hit, 5 is not. Only the first landmark hit is removed.
        if (std::abs(c.x() - p.x()) < 5 && std::abs(c.y() - p.y()) < 5) {
            const Spot hit = s;
            bean_.delLandmark(hit);
            if (group && hit.protein)
                group->remove(hit.protein);
            if (run_)
                run_();
            panel.repaintPanel();
            return;
        }
    }
}

std::optional<QCursor> expGelPanelEvents::getRemoveCursor()
{
    // Loaded once, on first use. An unreadable icon leaves the result empty, and mouseEntered then
    // keeps the cursor as it is.
    static const std::optional<QCursor> cursor = []() -> std::optional<QCursor> {
        const QPixmap eraser(QStringLiteral(":/icons/eraser32.gif"));
        if (eraser.isNull())
            return std::nullopt;
        // The hot spot is the lower left pixel of a 32 by 32 icon.
        return QCursor(eraser, 0, 31);
    }();
    return cursor;
}

QCursor expGelPanelEvents::getLandmarkCursor(const QString& name)
{
    QPixmap image(32, 32);
    image.fill(Qt::transparent);
    QPainter g(&image);
    g.setPen(Qt::black);
    // The two strokes cross at (2, 2), the hot spot given to the cursor below, so the cross marks
    // the exact pixel of the landmark.
    g.drawLine(2, 0, 2, 4);
    g.drawLine(0, 2, 4, 2);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    int size = 10;
    font.setPixelSize(size);
    // bounded: the name shrinks at most down to one pixel
    while (size > 1 && QFontMetrics(font).horizontalAdvance(name) > image.width() - 4) {
        --size;
        font.setPixelSize(size);
    }
    g.setFont(font);
    g.drawText(3, QFontMetrics(font).height() + 3, name);
    // The painter must be finished before the pixmap it draws on is copied into the cursor.
    g.end();
    return QCursor(image, 2, 2);
}

// An empty result means that no cursor fits the state, such as adding spots with no protein
// selected.
std::optional<QCursor> expGelPanelEvents::modeCursor() const
{
    switch (mode_) {
    case ADDSPOTS: {
        const ProteinPtr p = selectedProtein();
        if (!p)
            return std::nullopt;
        return getLandmarkCursor(p->getShortName());
    }
    case DELSPOTS:
        return getRemoveCursor();
    case IDENTIFY:
    case ZOOM:
        return cursor_zoom_;
    case ZOOMIN:
        return cursor_zoomin_;
    case ZOOMOUT:
        return cursor_zoomout_;
    default:
        return cursor_default_;
    }
}

void expGelPanelEvents::mouseEntered(expGelPanel& panel)
{
    if (const std::optional<QCursor> c = modeCursor())
        panel.setCursor(*c);
}

void expGelPanelEvents::mouseClicked(QMouseEvent* e, expGelPanel& panel)
{
    const QPoint p = e->position().toPoint();
    switch (mode_) {
    case ADDSPOTS:
        addSpot(p, panel);
        break;
    case DELSPOTS:
        delSpot(p, panel);
        break;
    case ZOOMIN:
        ZoomIn(p, panel);
        break;
    case ZOOMOUT:
        ZoomOut(p, panel);
        break;
    // ZOOM and IDENTIFY work by dragging, so a plain click does nothing more in those modes.
    default:
        break;
    }
}

void expGelPanelEvents::mousePressed(QMouseEvent* e, expGelPanel& panel)
{
    pressedAt_ = e->position().toPoint();
    // Radius 0 shows the confidence and prediction ellipses at the pressed point before any drag
    // begins.
    if (mode_ == IDENTIFY)
        panel.drawSelection(e->position().toPoint(), 0);
}

void expGelPanelEvents::mouseDragged(QMouseEvent* e, expGelPanel& panel)
{
    const QPoint p = e->position().toPoint();
    // The first move only sets the origin, so a drag is measured from there and a single move
    // draws nothing.
    if (!origin_) {
        origin_ = p;
        return;
    }
    if (mode_ == ZOOM)
        panel.drawRectangle(
            QRect(origin_->x(), origin_->y(), p.x() - origin_->x(), p.y() - origin_->y()));
    else if (mode_ == IDENTIFY)
        panel.drawSelection(*origin_, static_cast<int>(distance(*origin_, p)));
}

void expGelPanelEvents::mouseReleased(QMouseEvent* e, expGelPanel& panel)
{
    const QPoint p = e->position().toPoint();
    // No origin means the mouse did not move while pressed; only the figure from the press has to
    // go.
    if (!origin_) {
        panel.repaintPanel();
        return;
    }
    const QPoint origin = *origin_;
    // Cleared before the work below, so the next drag starts afresh even if a step throws or a
    // return is taken.
    origin_.reset();
    const double d = distance(origin, p);
    // Less than 2 pixels counts as a shaky click, not as a zoom rectangle or circle.
    if (d < 2.0) {
        panel.repaintPanel();
        return;
    }
    if (mode_ == ZOOM) {
        const QRect r(origin.x(), origin.y(), p.x() - origin.x(), p.y() - origin.y());
        panel.drawRectangle(r);
        // a rectangle dragged towards the upper left means the same part of the gel
        panel.Zoom(r.normalized());
    } else if (mode_ == IDENTIFY) {
        // Filled before fireImport, since this object is the source of that import. The radius is
        // cut to whole pixels as in mouseDragged, so the proteins match the circle last shown for
        // the same point.
        list_ = panel.getSelectedProteins(origin, static_cast<int>(d));
        if (!list_.isEmpty()) {
            // Cancelling gives no name and skips the import; an empty text that was confirmed is
            // still passed on.
            const std::optional<QString> name =
                prompter().inputText(&panel, QStringLiteral("Please enter a group name:"),
                                     QStringLiteral("Group name"), QString());
            if (name)
                master_.fireImport(*this, *name);
        }
    }
    // Comes after the prompt, so the circle stays visible while the user types the name.
    panel.repaintPanel();
}

void expGelPanelEvents::mouseMoved(QMouseEvent* e, expGelPanel& panel)
{
    if (!rcph_ || !rcMW_)
        return;
    const QPoint q = panel.imagePoint(e->position().toPoint());
    rcph_->setText(numtext::format(panel.getpH(q.x()), u"0.00"));
    // The curve gives Da and the field shows thousands of them: 45000 appears as 45.00.
    rcMW_->setText(numtext::format(panel.getMW(q.y()) / 1000.0, u"0.00"));
}

// Returning true keeps a press, release or move from reaching the panel. Enter returns false, so
// the panel still handles it after the cursor is set.
bool expGelPanelEvents::eventFilter(QObject* watched, QEvent* event)
{
    auto* panel = qobject_cast<expGelPanel*>(watched);
    if (!panel)
        return false;
    // Exceptions are caught here because they must not travel through Qt's event dispatch.
    try {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            mousePressed(static_cast<QMouseEvent*>(event), *panel);
            return true;
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            // Must be worked out before pressedAt_ is cleared. The release is handled first, so a
            // drag is closed before the click acts.
            const bool click = pressedAt_ && *pressedAt_ == e->position().toPoint();
            pressedAt_.reset();
            mouseReleased(e, *panel);
            if (click)
                mouseClicked(e, *panel);
            return true;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            // Mouse tracking also delivers moves with no button down; those only update the pH and
            // MW readout.
            if (e->buttons() != Qt::NoButton)
                mouseDragged(e, *panel);
            else
                mouseMoved(e, *panel);
            return true;
        }
        case QEvent::Enter:
            mouseEntered(*panel);
            return false;
        default:
            return false;
        }
    } catch (const std::exception& e) {
        consoleLine(QStringLiteral("Experimental gel: ") + QString::fromUtf8(e.what()));
        return true;
    }
}

} // namespace spotrix
