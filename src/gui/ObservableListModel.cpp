/*
 * Mirrors an ObservableList into a Qt model by keeping a copy of its texts, so views never read
 * the list itself. Its notifications pass through changed, which switches to the model's thread if
 * needed, to refresh, which copies all texts again.
 */
#include "gui/ObservableListModel.h"

#include <QMetaObject>
#include <QThread>

namespace spotrix {

namespace {

QStringList textsOf(const ObservableList* list)
{
    QStringList texts;
    if (!list)
        return texts;
    const int n = list->getSize();
    texts.reserve(n);
    for (int i = 0; i < n; ++i)
        texts.append(list->getElementAt(i));
    return texts;
}

} // namespace

ObservableListModel::ObservableListModel(ObservableList* list, QObject* parent)
    : QAbstractListModel(parent), list_(list), texts_(textsOf(list))
{
    if (list_)
        list_->addListDataListener(this);
}

ObservableListModel::~ObservableListModel()
{
    // A list destroyed first has already set list_ to null through listDestroyed, so the dead
    // object is not called.
    if (list_)
        list_->removeListDataListener(this);
}

int ObservableListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(texts_.size());
}

QVariant ObservableListModel::data(const QModelIndex& index, int role) const
{
    // checkIndex also refuses rows out of range, which keeps the at() below within texts_.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)
        || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return texts_.at(index.row());
}

Qt::ItemFlags ObservableListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void ObservableListModel::contentsChanged(const ListDataEvent&)
{
    changed();
}

void ObservableListModel::intervalAdded(const ListDataEvent&)
{
    changed();
}

void ObservableListModel::intervalRemoved(const ListDataEvent&)
{
    changed();
}

void ObservableListModel::listDestroyed(const ObservableList* list)
{
    if (list != list_)
        return;
    // Cleared before the refresh, so that textsOf gets null and returns no rows instead of reading
    // a list being destroyed.
    list_ = nullptr;
    changed();
}

void ObservableListModel::changed()
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
        return;
    }
    refresh();
}

void ObservableListModel::refresh()
{
    // a reset keeps the combo box's current row valid whatever changed
    beginResetModel();
    texts_ = textsOf(list_);
    endResetModel();
}

} // namespace spotrix
