/*
 * Maintains two index maps over a list it does not own, view row to list index and the inverse,
 * and leaves the list's own order alone. List notifications end in rebuild(), which refills and
 * sorts the maps. It resets the model when the row count changed; otherwise it announces a layout
 * change and moves the persistent indexes, so that a selection stays with its records.
 */
#include "gui/CombiListSorter.h"

#include "model/CombiList.h"

#include <algorithm>

namespace spotrix {

CombiListSorter::CombiListSorter(CombiList& list, QObject* parent)
    : QAbstractListModel(parent), model_(&list)
{
    model_->addListDataListener(this);
    // Both maps exist from the start, so a view row can be mapped before the first change.
    view2model_.reserve(model_->size());
    for (int i = 0; i < model_->size(); ++i)
        view2model_.append(i);
    // Before the first sort the view has the list's order, and that mapping is its own inverse.
    model2view_ = view2model_;
    shownRows_ = int(view2model_.size());
}

CombiListSorter::~CombiListSorter()
{
    if (model_)
        model_->removeListDataListener(this);
}

QString CombiListSorter::fieldText(const Protein& p, int field)
{
    switch (field) {
    case acc_no: return p.getAccNo();
    case name: return p.getName();
    case locus_tag: return p.getLocusTag();
    default: return p.getShortName();
    }
}

int CombiListSorter::getSize() const
{
    return model_ ? model_->size() : 0;
}

QString CombiListSorter::getElementAt(int i) const
{
    const ProteinPtr p = getObjectAt(i);
    return p ? fieldText(*p, listField_) : QString();
}

ProteinPtr CombiListSorter::getObjectAt(int i) const
{
    const int m = getViewToModelIndex(i);
    // Between a change of the list and its notification the maps can be older than the list, so
    // the mapped index is checked against the present size too.
    if (m < 0 || !model_ || m >= model_->size())
        return nullptr;
    return model_->get(m);
}

int CombiListSorter::getViewToModelIndex(int i) const
{
    return i >= 0 && i < view2model_.size() ? view2model_[i] : -1;
}

int CombiListSorter::getModelToViewIndex(int i) const
{
    return i >= 0 && i < model2view_.size() ? model2view_[i] : -1;
}

void CombiListSorter::setListField(int field)
{
    listField_ = field;
    if (model_)
        model_->update();
}

// Needs view2model_ to hold valid indexes of the present list, which rebuild() ensures by
// refilling it first. It sends no model signals itself; rebuild() puts them around the call.
void CombiListSorter::sort()
{
    if (!model_)
        return;
    const CombiList& list = *model_;
    const int field = listField_;
    // Each text is fetched once here rather than again in each comparison.
    QList<QString> keys;
    keys.reserve(list.size());
    for (const ProteinPtr& p : list)
        keys.append(p ? fieldText(*p, field) : QString());
    // The map's entries are list indexes and so index keys directly. From list order, the keys
    // "b", "A", "a" give {1, 2, 0}: the two equal keys keep their order.
    std::stable_sort(view2model_.begin(), view2model_.end(), [&keys](int a, int b) {
        return QString::compare(keys[a], keys[b], Qt::CaseInsensitive) < 0;
    });
    // Inverts the map: {1, 2, 0} becomes {2, 0, 1}, so list index 0 is found in view row 2.
    model2view_ = QList<int>(view2model_.size(), -1);
    for (int i = 0; i < view2model_.size(); ++i)
        model2view_[view2model_[i]] = i;
}

void CombiListSorter::rebuild()
{
    const int n = getSize();
    // The list has already changed when it tells us; a view that still believes in another row
    // count is reset, one whose count is right re-reads its rows, and its selection follows each
    // record to its new row.
    const bool sizeChanged = n != shownRows_;
    if (sizeChanged) {
        beginResetModel();
    } else {
        // a new order (another field shown) moves the rows: the selection goes with them
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    }
    // The old order is still needed after sorting, to tell which list index a persistent index
    // stood for.
    const QList<int> before = view2model_;
    view2model_.resize(n);
    for (int i = 0; i < n; ++i)
        view2model_[i] = i;
    sort();
    if (sizeChanged) {
        shownRows_ = n;
        endResetModel();
        return;
    }
    const QModelIndexList kept = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(kept.size());
    for (const QModelIndex& i : kept) {
        // With an old map of {1, 2, 0}, a selected row 0 stood for list index 1 and moves to
        // wherever that index is shown now.
        const int modelRow = i.row() < before.size() ? before[i.row()] : -1;
        const int row = getModelToViewIndex(modelRow);
        moved.append(row >= 0 ? index(row, i.column()) : QModelIndex());
    }
    changePersistentIndexList(kept, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    // The layout signal tells of moved rows, not of changed text, and another field can change the
    // text without moving a row.
    if (n > 0)
        emit dataChanged(index(0), index(n - 1));
}

void CombiListSorter::contentsChanged(const ListDataEvent&)
{
    rebuild();
}

void CombiListSorter::intervalAdded(const ListDataEvent&)
{
    rebuild();
}

void CombiListSorter::intervalRemoved(const ListDataEvent&)
{
    rebuild();
}

void CombiListSorter::listDestroyed(const ObservableList* list)
{
    if (list != model_)
        return;
    beginResetModel();
    // Cleared so that the destructor does not unregister from a list that is gone.
    model_ = nullptr;
    view2model_.clear();
    model2view_.clear();
    shownRows_ = 0;
    endResetModel();
}

int CombiListSorter::rowCount(const QModelIndex& parent) const
{
    // Reports the announced count rather than the list's size, so that views do not meet a new
    // count before the reset.
    return parent.isValid() ? 0 : shownRows_;
}

QVariant CombiListSorter::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return getElementAt(index.row());
}

Qt::ItemFlags CombiListSorter::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractListModel::flags(index);
    if (index.isValid())
        f |= Qt::ItemIsDragEnabled;
    // An invalid index stands for the area outside the rows; allowing drops there lets an empty
    // list receive proteins.
    return f | Qt::ItemIsDropEnabled;
}

} // namespace spotrix
