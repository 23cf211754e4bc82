/*
 * Lets proteins be dragged from one list view to another as copies. startDrag() packs the
 * selection into a TransferableProtein; the enter and move handlers accept data of that type when
 * the view has a destination list. dropEvent() leaves the work to dropProteins(), which adds to
 * the CombiList itself instead of going through the view's model.
 */
#include "gui/DragDropProtList.h"

#include "gui/CombiListSorter.h"
#include "gui/TransferableProtein.h"
#include "model/CombiList.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>

#include <algorithm>

namespace spotrix {

DragDropProtList::DragDropProtList(QWidget* parent) : QListView(parent)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // every row is one line of text: the view need not lay out each of thousands of rows
    setUniformItemSizes(true);
}

QList<ProteinPtr> DragDropProtList::selectedProteins() const
{
    QList<ProteinPtr> out;
    // Selected rows are positions in the sorted view, so the sorter has to translate them; with
    // another kind of model the result is empty.
    auto* sorter = qobject_cast<CombiListSorter*>(model());
    if (!sorter || !selectionModel())
        return out;
    QModelIndexList rows = selectionModel()->selectedRows();
    // The selection model promises no row order. Sorting hands the proteins over as shown: rows 5,
    // 2, 3 become 2, 3, 5.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& i : rows)
        if (ProteinPtr p = sorter->getObjectAt(i.row()))
            out.append(p);
    return out;
}

CombiList* DragDropProtList::destinationList() const
{
    auto* sorter = qobject_cast<CombiListSorter*>(model());
    return sorter ? sorter->getCombiList() : nullptr;
}

void DragDropProtList::startDrag(Qt::DropActions)
{
    const QList<ProteinPtr> proteins = selectedProteins();
    if (proteins.isEmpty())
        return;
    auto* drag = new QDrag(this);
    // The drag object takes ownership of the data.
    drag->setMimeData(new TransferableProtein(proteins));
    // Always a copy: a move would let the view remove the rows from this list.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void DragDropProtList::dragEnterEvent(QDragEnterEvent* event)
{
    if (TransferableProtein::from(event->mimeData()) && destinationList()) {
        // Set explicitly, because the proposed action may be a different one, such as a move.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void DragDropProtList::dragMoveEvent(QDragMoveEvent* event)
{
    if (TransferableProtein::from(event->mimeData()) && destinationList()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void DragDropProtList::dropEvent(QDropEvent* event)
{
    if (dropProteins(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

bool DragDropProtList::dropProteins(const QMimeData* data)
{
    const TransferableProtein* t = TransferableProtein::from(data);
    CombiList* destination = destinationList();
    if (!t || !destination)
        return false;
    // Members are skipped, so dropping a selection back onto its own list leaves that list
    // unchanged.
    for (const ProteinPtr& p : t->getProteins())
        if (p && destination->indexOf(p) < 0)
            destination->add(p);
    // True means the data was usable, even if each protein was already there and nothing was
    // added.
    return true;
}

} // namespace spotrix
