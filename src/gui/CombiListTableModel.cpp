/*
 * Serves a table from rows_, a copy of the list's proteins taken at construction and renewed by
 * refresh(). Cells and row count come from that copy, so they agree with each other even while the
 * list changes. Notifications lead to refresh(), directly on the model's own thread and through
 * its event queue from another.
 */
#include "gui/CombiListTableModel.h"

#include "model/CombiList.h"

#include <QMetaObject>
#include <QThread>

namespace spotrix {

CombiListTableModel::CombiListTableModel(CombiList* list, QObject* parent)
    : QAbstractTableModel(parent), list_(list)
{
    if (list_) {
        rows_ = list_->proteins();
        list_->addTableModelListener(this);
    }
}

CombiListTableModel::~CombiListTableModel()
{
    if (list_)
        list_->removeTableModelListener(this);
}

ProteinPtr CombiListTableModel::proteinAt(int row) const
{
    if (row < 0 || row >= rows_.size())
        return nullptr;
    return rows_.at(row);
}

int CombiListTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int CombiListTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : CombiList::ColumnCount;
}

QVariant CombiListTableModel::data(const QModelIndex& index, int role) const
{
    // checkIndex() also refuses indexes of another model or beyond the present rows, which keeps
    // the at() below within range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)
        || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const ProteinPtr& p = rows_.at(index.row());
    return p ? CombiList::cellValue(*p, index.column()) : QVariant();
}

QVariant CombiListTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= CombiList::ColumnCount)
        return QVariant();
    // The name comes from a temporary list, so the headers remain available after list_ has become
    // null.
    return CombiList().getColumnName(section);
}

Qt::ItemFlags CombiListTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void CombiListTableModel::tableChanged(const TableModelEvent&)
{
    if (QThread::currentThread() != thread()) {
        // With this as the context object, Qt drops the queued call if the model is destroyed
        // before it runs.
        QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
        return;
    }
    refresh();
}

void CombiListTableModel::listDestroyed(const ObservableList* list)
{
    if (list != list_)
        return;
    // Must precede refresh(), which empties the rows when it finds null; it also keeps the
    // destructor from unregistering from a destroyed list.
    list_ = nullptr;
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
        return;
    }
    refresh();
}

void CombiListTableModel::refresh()
{
    beginResetModel();
    rows_ = list_ ? list_->proteins() : QList<ProteinPtr>();
    endResetModel();
}

} // namespace spotrix
