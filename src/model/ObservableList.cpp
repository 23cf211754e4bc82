/*
 * Passes list changes on to two sets of registered listeners, one for list views and one for table
 * views. Added, removed and changed intervals go to the list listeners only, while a full update
 * reaches both sets. Listeners are held as plain pointers and are never deleted here.
 */
#include "model/ObservableList.h"

namespace spotrix {

// The derived part is already destroyed at this point, so a listener may drop its pointer to the
// list but must not ask it for rows or its size.
ObservableList::~ObservableList()
{
    const auto lists = listener_;
    for (ListDataListener* l : lists)
        l->listDestroyed(this);
    const auto tables = tableListener_;
    for (TableModelListener* l : tables)
        l->listDestroyed(this);
}

void ObservableList::update() const
{
    // copies: a view may register or unregister while it is being told
    const ListDataEvent listEvent{this, ListDataEvent::Type::ContentsChanged, 0, getSize()};
    const auto lists = listener_;
    for (ListDataListener* l : lists)
        l->contentsChanged(listEvent);
    const TableModelEvent tableEvent{this};
    const auto tables = tableListener_;
    for (TableModelListener* l : tables)
        l->tableChanged(tableEvent);
}

void ObservableList::tellAdded(int index0, int index1) const
{
    const ListDataEvent e{this, ListDataEvent::Type::IntervalAdded, index0, index1};
    const auto lists = listener_;
    for (ListDataListener* l : lists)
        l->intervalAdded(e);
}

void ObservableList::tellRemoved(int index0, int index1) const
{
    const ListDataEvent e{this, ListDataEvent::Type::IntervalRemoved, index0, index1};
    const auto lists = listener_;
    for (ListDataListener* l : lists)
        l->intervalRemoved(e);
}

void ObservableList::tellChanged(int index0, int index1) const
{
    const ListDataEvent e{this, ListDataEvent::Type::ContentsChanged, index0, index1};
    const auto lists = listener_;
    for (ListDataListener* l : lists)
        l->contentsChanged(e);
}

// Duplicates are kept: a listener added twice is told twice, and each removal takes away one
// registration.
void ObservableList::addListDataListener(ListDataListener* l)
{
    if (l)
        listener_.append(l);
}

void ObservableList::removeListDataListener(ListDataListener* l)
{
    listener_.removeOne(l);
}

void ObservableList::addTableModelListener(TableModelListener* l)
{
    if (l)
        tableListener_.append(l);
}

void ObservableList::removeTableModelListener(TableModelListener* l)
{
    tableListener_.removeOne(l);
}

} // namespace spotrix
