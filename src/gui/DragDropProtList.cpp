#include "gui/DragDropProtList.h"

#include "gui/CombiListSorter.h"
#include "gui/CombiListTableModel.h"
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
    if (!selectionModel())
        return out;
    // a list over a protein table shows one of its columns: the selected cells name the rows
    QList<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedIndexes())
        if (i.column() == modelColumn())
            rows.append(i.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (auto* sorter = qobject_cast<CombiListSorter*>(model())) {
        for (int row : rows)
            if (ProteinPtr p = sorter->getObjectAt(row))
                out.append(p);
    } else if (auto* table = qobject_cast<CombiListTableModel*>(model())) {
        for (int row : rows)
            if (ProteinPtr p = table->proteinAt(row))
                out.append(p);
    }
    return out;
}

CombiList* DragDropProtList::destinationList() const
{
    if (auto* sorter = qobject_cast<CombiListSorter*>(model()))
        return sorter->getCombiList();
    if (auto* table = qobject_cast<CombiListTableModel*>(model()))
        return table->getCombiList();
    return nullptr;
}

void DragDropProtList::startDrag(Qt::DropActions)
{
    const QList<ProteinPtr> proteins = selectedProteins();
    if (proteins.isEmpty())
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(new TransferableProtein(proteins));
    // Always a copy: a move would let the view remove the rows from this list.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void DragDropProtList::dragEnterEvent(QDragEnterEvent* event)
{
    if (TransferableProtein::from(event->mimeData()) && destinationList()) {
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
    for (const ProteinPtr& p : t->getProteins())
        if (p && destination->indexOf(p) < 0)
            destination->add(p);
    return true;
}

} // namespace spotrix
