/*
 * Turns mouse events on a gel into zooming, panning, selecting and a pH and mass read-out,
 * depending on the tool mode. attach() installs the event filter; a press is only remembered, and
 * what follows decides its meaning: moves in a drag mode start a drag that mouseReleased()
 * finishes, while a release without a drag counts as a click. zoom() and moveView() compute a new
 * view from the gel's current one, with mass on a logarithmic scale. Clicks keep three things in
 * step: the protein list's selection, the gel's marked proteins and the master's protein info.
 */
#include "gui/GelPanelEvents.h"

#include "gui/CombiListSorter.h"
#include "gui/gel.h"
#include "model/CombiList.h"
#include "model/GUIMaster.h"
#include "model/NumberText.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace spotrix {

namespace {

// Zooming in divides both ranges by this and zooming out multiplies them, so one of each restores
// their extent.
constexpr double ZoomFactor = 1.5;

double lnOf(float v)
{
    return std::log(static_cast<double>(v));
}

} // namespace

// The master is kept as a plain pointer and not owned, so it must outlive this object. It may be
// null; the code checks before using it.
GelPanelEvents::GelPanelEvents(GUIMaster* master, QObject* parent)
    : QObject(parent), master_(master)
{
}

void GelPanelEvents::attach(gel* g)
{
    // One gel is watched at a time, so the filter leaves the old gel first. Passing null only
    // detaches.
    if (gel_)
        gel_->removeEventFilter(this);
    gel_ = g;
    if (gel_) {
        gel_->installEventFilter(this);
        // Without tracking, Qt reports moves only while a button is down, and the read-out would
        // stand still when the mouse just hovers.
        gel_->setMouseTracking(true);
    }
}

void GelPanelEvents::setTimeSlider(QSlider* s)
{
    time_slider_ = s;
}

void GelPanelEvents::setpHMWOutput(QLineEdit* pH, QLineEdit* MW)
{
    rcPH_ = pH;
    rcMW_ = MW;
}

bool GelPanelEvents::eventFilter(QObject* watched, QEvent* event)
{
    // A gel being destroyed still sends events, but is no gel any more (its destructor has
    // run): the guarded pointer must not be read as one then.
    if (!qobject_cast<gel*>(watched) || !gel_ || watched != gel_.data())
        return false;
    switch (event->type()) {
    case QEvent::Enter:
        mouseEntered();
        break;
    case QEvent::MouseButtonPress:
    // Qt sends the double-click event in place of the second press, so it must set pressed_ as
    // well. A double click therefore runs the click action twice, at the first release with count
    // 1 and at the second with count 2.
    case QEvent::MouseButtonDblClick: {
        const auto* e = static_cast<QMouseEvent*>(event);
        pressed_ = true;
        pressPos_ = e->position().toPoint();
        clickCount_ = event->type() == QEvent::MouseButtonDblClick ? 2 : 1;
        break;
    }
    case QEvent::MouseMove: {
        const auto* e = static_cast<QMouseEvent*>(event);
        // A move without any button down counts as hovering, even if pressed_ is still set.
        if (pressed_ && e->buttons() != Qt::NoButton)
            mouseDragged(e->position().toPoint());
        else
            mouseMoved(e->position().toPoint());
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto* e = static_cast<QMouseEvent*>(event);
        const QPoint pos = e->position().toPoint();
        if (dragging_) {
            mouseReleased(pos);
        } else if (pressed_) {
            // a press and release without a drag in between is a click
            if (mode_ == ZOOMIN)
                zoomIn(pos.x(), pos.y());
            else if (mode_ == ZOOMOUT)
                zoomOut(pos.x(), pos.y());
            else
                defaultClick(pos, e->button(), e->modifiers(), clickCount_);
        }
        pressed_ = false;
        break;
    }
    default:
        break;
    }
    // Events are never consumed here, so the gel goes on to handle them itself.
    return false;
}

// The cursor is chosen when the mouse enters the gel, so a mode set while it is inside shows at
// the next entry. A zoom cursor that was never set leaves the current one in place.
void GelPanelEvents::mouseEntered()
{
    const std::optional<QCursor>* chosen = nullptr;
    switch (mode_) {
    case ZOOM:
    case SELECT: chosen = &cursor_zoom_; break;
    case ZOOMIN: chosen = &cursor_zoomin_; break;
    case ZOOMOUT: chosen = &cursor_zoomout_; break;
    case MOVE: gel_->setCursor(cursor_move_); return;
    default: gel_->setCursor(cursor_default_); return;
    }
    if (chosen->has_value())
        gel_->setCursor(**chosen);
}

void GelPanelEvents::mouseMoved(QPoint pos)
{
    if (!rcPH_ || !rcMW_)
        return;
    // pH runs linearly across the width: on a gel 400 pixels wide showing pH 4 to 10, pixel 100
    // reads 4 + 100 * 6 / 400 = 5.5.
    const float pH = gel_->ph1()
                     + static_cast<float>(pos.x()) * (gel_->ph2() - gel_->ph1())
                           / static_cast<float>(gel_->gelWidth());
    rcPH_->setText(numtext::format(pH, u"0.00"));
    rcMW_->setText(numtext::format(gel_->getMass(pos.y()) / 1000.0f, u"0.00"));
}

void GelPanelEvents::zoomIn(int x, int y)
{
    zoom(x, y, 1.0 / ZoomFactor);
}

void GelPanelEvents::zoomOut(int x, int y)
{
    zoom(x, y, ZoomFactor);
}

// Scales the pH span and the logarithmic mass span by factor, then places the new edges around the
// clicked pixel. Zooming in at pixel 300 of a 600-pixel gel showing pH 4 to 10 shrinks the span
// from 6 to 4; the left edge becomes 7 - 300 * 4 / 600 = 5 and the right edge 9, so pH 7 stays at
// pixel 300.
void GelPanelEvents::zoom(int x, int y, double factor)
{
    if (!gel_)
        return;
    const double dpH = std::fabs(static_cast<double>(gel_->ph2() - gel_->ph1())) * factor;
    const double dln = std::fabs(lnOf(gel_->mass1()) - lnOf(gel_->mass2())) * factor;
    // the clicked values stay under the mouse
    const double ph1 = gel_->getPh(x) - x * dpH / gel_->gelWidth();
    const double ph2 = ph1 + dpH;
    // Pixel 0 is the heavy end, so the top lies above the clicked mass by the share of the span
    // that y covers.
    const double lnTop = lnOf(gel_->getMass(y)) + y * dln / gel_->gelHeight();
    const double lnBottom = lnTop - dln;
    gel_->setGel(static_cast<float>(std::exp(lnBottom)), static_cast<float>(std::exp(lnTop)),
                 static_cast<float>(ph1), static_cast<float>(ph2));
    gel_->refresh();
}

void GelPanelEvents::mouseDragged(QPoint pos)
{
    // In the other modes dragging_ stays false, so a press, move and release there still ends as a
    // click, at the release position.
    if (mode_ != ZOOM && mode_ != SELECT && mode_ != MOVE)
        return;
    if (!dragging_) {
        // the drag starts where the button went down
        zoom_x_ = pressPos_.x();
        zoom_y_ = pressPos_.y();
        dragging_ = true;
    }
    if (mode_ == MOVE)
        moveView(pos);
    else
        gel_->drawRect(zoom_x_, zoom_y_, pos.x(), pos.y());
}

// Shifts the view so that what was under the mouse stays under it. Dragging from pixel 100 to 200
// on a 600-pixel gel showing pH 4 to 10 gives dpH 1 and the view 3 to 9; pH 5 moves from pixel 100
// to 200. Downward movement raises both mass limits, bringing heavier proteins in from the top.
void GelPanelEvents::moveView(QPoint pos)
{
    const int x = pos.x();
    const int y = pos.y();
    const double dpH = std::fabs(static_cast<double>(gel_->getPh(zoom_x_) - gel_->getPh(x)));
    const double dln = std::fabs(lnOf(gel_->getMass(zoom_y_)) - lnOf(gel_->getMass(y)));
    double lnTop = lnOf(gel_->mass2());
    double lnBottom = lnOf(gel_->mass1());
    if (zoom_y_ < y) {
        lnTop += dln;
        lnBottom += dln;
    } else if (zoom_y_ > y) {
        lnTop -= dln;
        lnBottom -= dln;
    }
    const bool rising = gel_->ph2() >= gel_->ph1();
    double ph1 = gel_->ph1();
    double ph2 = gel_->ph2();
    if (zoom_x_ != x) {
        // On a gel whose pH falls from left to right, the same movement needs the opposite sign.
        const double shift = (zoom_x_ < x) == rising ? -dpH : dpH;
        ph1 += shift;
        ph2 += shift;
    }
    // Written as a negated comparison so that a NaN is caught too. Limits of -0.5 and 11 become 0
    // and 11.5; a span that is not finite and positive is replaced by 1.
    if (!(lnBottom > 0.0)) {
        // the view stops at 1 Da and keeps its height
        const double span = lnTop - lnBottom;
        lnBottom = 0.0;
        lnTop = std::isfinite(span) && span > 0.0 ? span : 1.0;
    }
    gelSettings view(static_cast<float>(std::exp(lnTop)), static_cast<float>(std::exp(lnBottom)),
                     static_cast<float>(ph1), static_cast<float>(ph2));
    gel_->setGel(view);
    // The next move event is measured in the view just set, so the anchor must advance or the same
    // distance would be applied again.
    zoom_x_ = x;
    zoom_y_ = y;
}

void GelPanelEvents::mouseReleased(QPoint pos)
{
    const int x = pos.x();
    const int y = pos.y();
    // A drag has to end at least 2 pixels to the right of its start or below it to have an effect
    // here. In move mode nothing is left to do, as moveView() has already set the view.
    if (x - zoom_x_ < 2 && y - zoom_y_ < 2) {
        gel_->refresh();
    } else {
        zoom_x2_ = x;
        zoom_y2_ = y;
        if (mode_ == ZOOM) {
            // The correction and the slider are reset before the masses under the rubber band are
            // read.
            gel_->correction = 1.0f;
            if (time_slider_)
                time_slider_->setValue(100);
            const float mt = gel_->getMass(zoom_y_);
            const float mb = gel_->getMass(zoom_y2_);
            // Places the two masses at distance 0 and at the full running length, so they become
            // the edges of the view. A band covering 1 Da or less leaves the mass range alone, and
            // one covering 0.1 pH or less the pH range.
            if (std::fabs(mt - mb) > 1.0f)
                gel_->setGel(mt, mb, 0.0f, 177.0f, 177.0f);
            const float pl = gel_->getPh(zoom_x_);
            const float pr = gel_->getPh(zoom_x2_);
            if (std::fabs(pl - pr) > 0.1f)
                gel_->setPhRange(pl, pr);
            gel_->refresh();
        } else if (mode_ == SELECT) {
            // The selection must be stored before fireImport(), which gets this object as its
            // source and can read the list through getList().
            Proteins_ = gel_->getSelectedProteins(zoom_x_, zoom_y_, zoom_x2_, zoom_y2_);
            if (master_)
                master_->fireImport(*this, QString());
            // Checked again because the import runs code outside this class, during which the gel
            // may have been destroyed.
            if (gel_)
                gel_->refresh();
        }
    }
    dragging_ = false;
}

void GelPanelEvents::defaultClick(QPoint pos, Qt::MouseButton button,
                                  Qt::KeyboardModifiers modifiers, int clickCount)
{
    if (!gel_ || !master_)
        return;
    QListView* list = master_->getProteinList();
    auto* sorter = list ? qobject_cast<CombiListSorter*>(list->model()) : nullptr;
    const CombiList& visible = master_->getVisibleProteins();
    // The list may be sorted, so a protein's index in the visible list is translated to the row
    // shown. A negative result means no row, and selectRow ignores it.
    const auto viewRow = [&visible, sorter](const ProteinPtr& p) {
        const int index = visible.indexOf(p);
        return sorter && index >= 0 ? sorter->getModelToViewIndex(index) : index;
    };
    const auto selectRow = [list](int row, QItemSelectionModel::SelectionFlags how) {
        if (!list || !list->model() || !list->selectionModel() || row < 0)
            return;
        const QModelIndex index = list->model()->index(row, 0);
        list->selectionModel()->select(index, how);
        list->scrollTo(index);
    };

    gel_->refresh();
    // the spot drawn on top, as the tool tip names it
    QList<ProteinPtr> found;
    if (ProteinPtr top = gel_->proteinAt(pos))
        found.append(top);

    if (button == Qt::RightButton && modifiers == Qt::NoModifier) {
        if (found.isEmpty()) {
            master_->setProteinInfo(nullptr, false);
            if (list)
                list->clearSelection();
            gel_->setMarkedProteins({});
        } else {
            // A selection of several proteins survives a right click on a spot, so the menu opens
            // with the group intact. With at most one selected, the clicked protein replaces it.
            const int selected = list && list->selectionModel()
                                     ? static_cast<int>(list->selectionModel()->selectedIndexes().size())
                                     : 0;
            if (selected <= 1) {
                master_->setProteinInfo(found.first(), false);
                gel_->setMarkedProteins(found);
                selectRow(viewRow(found.first()), QItemSelectionModel::ClearAndSelect);
            }
        }
        master_->showProteinMenu(gel_, pos);
        return;
    }

    // Reached by the remaining buttons, and by the right one when a modifier key is held.
    if (found.isEmpty()) {
        master_->setProteinInfo(nullptr, false);
        if (list)
            list->clearSelection();
        gel_->setMarkedProteins({});
        return;
    }
    QList<int> rows;
    for (const ProteinPtr& p : found)
        rows.append(viewRow(p));
    // Control adds the protein to the selection and does not toggle it; a plain click replaces
    // both the selection and the marks.
    if (modifiers.testFlag(Qt::ControlModifier)) {
        addSelectedIndices(rows.first(), *gel_);
    } else {
        if (list && list->selectionModel()) {
            list->clearSelection();
            for (int row : rows)
                selectRow(row, QItemSelectionModel::Select);
            selectRow(rows.first(), QItemSelectionModel::Select);
        }
        gel_->setMarkedProteins(found);
    }
    if (clickCount == 2)
        master_->setProteinInfo(found.first(), false);
}

void GelPanelEvents::addSelectedIndices(int index, gel& g)
{
    QListView* list = master_ ? master_->getProteinList() : nullptr;
    if (!list || !list->model() || !list->selectionModel() || index < 0)
        return;
    const QModelIndex mi = list->model()->index(index, 0);
    list->selectionModel()->select(mi, QItemSelectionModel::Select);
    list->scrollTo(mi);
    auto* sorter = qobject_cast<CombiListSorter*>(list->model());
    const CombiList& visible = master_->getVisibleProteins();
    QList<ProteinPtr> marked;
    // The marks are rebuilt from the whole selection, not just extended by the new row, so gel and
    // list agree. Selected rows are view rows and go back through the sorter; those outside the
    // visible list are skipped.
    for (const QModelIndex& selected : list->selectionModel()->selectedIndexes()) {
        const int row = sorter ? sorter->getViewToModelIndex(selected.row()) : selected.row();
        if (row >= 0 && row < visible.size())
            marked.append(visible.get(row));
    }
    g.setMarkedProteins(marked);
}

} // namespace spotrix
