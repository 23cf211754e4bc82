#include "gui/TableSorter.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace spotrix {

namespace {

// Goes by the stored type, not by whether the value converts: the text "12" is not a number here.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

int sign(int v)
{
    return (v > 0) - (v < 0);
}

} // namespace

int TableSorter::lexicalCompare(const QVariant& a, const QVariant& b)
{
    return sign(a.toString().compare(b.toString(), Qt::CaseSensitive));
}

int TableSorter::naturalCompare(const QVariant& a, const QVariant& b)
{
    if (isNumber(a) && isNumber(b)) {
        // Different numeric types meet as double, so an int 3 and a double 2.5 compare by value.
        const double x = a.toDouble();
        const double y = b.toDouble();
        // as a boxed float compares: NaN after every number, equal to itself
        if (std::isnan(x) || std::isnan(y))
            return std::isnan(x) == std::isnan(y) ? 0 : (std::isnan(x) ? 1 : -1);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::Bool && b.typeId() == QMetaType::Bool)
        return int(a.toBool()) - int(b.toBool());
    // A number against a text also ends here: 10 sorts before "9" because '1' comes before '9'.
    return lexicalCompare(a, b);
}

TableSorter::TableSorter(QObject* parent) : QAbstractTableModel(parent) {}

TableSorter::TableSorter(QAbstractItemModel* model, QObject* parent) : TableSorter(parent)
{
    setTableModel(model);
}

TableSorter::TableSorter(QAbstractItemModel* model, QHeaderView* header, QObject* parent)
    : TableSorter(parent)
{
    setTableHeader(header);
    setTableModel(model);
}

TableSorter::~TableSorter()
{
    disconnectModel();
    if (tableHeader_)
        tableHeader_->viewport()->removeEventFilter(this);
}

void TableSorter::disconnectModel()
{
    for (const QMetaObject::Connection& c : modelConnections_)
        disconnect(c);
    modelConnections_.clear();
}

void TableSorter::setTableModel(QAbstractItemModel* model)
{
    beginResetModel();
    disconnectModel();
    tableModel_ = model;
    if (model) {
        auto structure = [this] { beginResetModel(); };
        auto structureDone = [this] {
            mapsValid_ = false;
            endResetModel();
        };
        // A change of the columns is a new table: the sort keys no longer mean anything.
        auto columnsDone = [this] {
            sortingColumns_.clear();
            mapsValid_ = false;
            endResetModel();
        };
        // A reset brings new rows (a list that told its views "everything changed"); the
        // user's sort goes on over them, as over a new model, for the columns still there.
        auto resetDone = [this] {
            const int columns = columnCount();
            sortingColumns_.removeIf([columns](const Directive& d) { return d.column >= columns; });
            mapsValid_ = false;
            endResetModel();
        };
        modelConnections_ = {
            connect(model, &QAbstractItemModel::dataChanged, this,
                    [this](const QModelIndex& tl, const QModelIndex& br) {
                        sourceDataChanged(tl, br);
                    }),
            connect(model, &QAbstractItemModel::headerDataChanged, this,
                    [this](Qt::Orientation o, int first, int last) {
                        emit headerDataChanged(o, first, last);
                    }),
            connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, structure),
            connect(model, &QAbstractItemModel::rowsInserted, this, structureDone),
            connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, structure),
            connect(model, &QAbstractItemModel::rowsRemoved, this, structureDone),
            connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, structure),
            connect(model, &QAbstractItemModel::rowsMoved, this, structureDone),
            connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, structure),
            connect(model, &QAbstractItemModel::layoutChanged, this, structureDone),
            connect(model, &QAbstractItemModel::modelAboutToBeReset, this, structure),
            connect(model, &QAbstractItemModel::modelReset, this, resetDone),
            connect(model, &QAbstractItemModel::columnsAboutToBeInserted, this, structure),
            connect(model, &QAbstractItemModel::columnsInserted, this, columnsDone),
            connect(model, &QAbstractItemModel::columnsAboutToBeRemoved, this, structure),
            connect(model, &QAbstractItemModel::columnsRemoved, this, columnsDone),
            connect(model, &QObject::destroyed, this,
                    [this] {
                        beginResetModel();
                        modelConnections_.clear();
                        mapsValid_ = false;
                        endResetModel();
                    }),
        };
    }
    mapsValid_ = false;
    endResetModel();
}

void TableSorter::setTableHeader(QHeaderView* h)
{
    if (tableHeader_) {
        disconnect(headerConnection_);
        tableHeader_->viewport()->removeEventFilter(this);
    }
    tableHeader_ = h;
    if (h) {
        h->setSectionsClickable(true);
        // The arrows come from headerData() as decorations, so the header's built-in indicator
        // stays off.
        h->setSortIndicatorShown(false);
        // sectionClicked carries no modifier keys, so they are read from the mouse events, which a
        // header receives on its viewport.
        h->viewport()->installEventFilter(this);
        headerConnection_ = connect(h, &QHeaderView::sectionClicked, this, [this](int section) {
            headerClicked(section, clickModifiers_);
        });
    }
}

bool TableSorter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
        clickModifiers_ = static_cast<QMouseEvent*>(event)->modifiers();
    // The event is only observed; passing on the base result lets the header handle the click as
    // usual.
    return QAbstractTableModel::eventFilter(watched, event);
}

int TableSorter::getSortingStatus(int column) const
{
    for (const Directive& d : sortingColumns_)
        if (d.column == column)
            return d.direction;
    return NOT_SORTED;
}

void TableSorter::setSortingStatus(int column, int status)
{
    beginResetModel();
    // The key is removed and appended again, so changing its direction also makes it the least
    // significant: with keys on columns 0 and 2, setting column 0 gives the order 2, 0.
    sortingColumns_.removeIf([column](const Directive& d) { return d.column == column; });
    if (status != NOT_SORTED)
        sortingColumns_.append({column, status});
    mapsValid_ = false;
    endResetModel();
    sortingStatusChanged();
}

void TableSorter::cancelSorting()
{
    beginResetModel();
    sortingColumns_.clear();
    mapsValid_ = false;
    endResetModel();
    sortingStatusChanged();
}

void TableSorter::sortingStatusChanged()
{
    const int columns = columnCount();
    // Makes the header fetch its arrows again. Without columns the last section would be -1, so
    // nothing is emitted.
    if (columns > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
}

void TableSorter::setColumnComparator(int metaTypeId, Comparator comparator)
{
    if (comparator)
        columnComparators_.insert(metaTypeId, std::move(comparator));
    else
        columnComparators_.remove(metaTypeId);
}

void TableSorter::headerClicked(int column, Qt::KeyboardModifiers modifiers)
{
    if (column < 0 || column >= columnCount())
        return;
    // Read before the keys are cleared; otherwise each plain click would start the cycle from
    // unsorted.
    int status = getSortingStatus(column);
    if (!(modifiers & Qt::ControlModifier)) {
        sortingColumns_.clear();
    }
    // plain clicks: unsorted -> ascending -> descending -> unsorted; Shift runs backwards
    status = (modifiers & Qt::ShiftModifier) ? ((status + 3) % 3) - 1 : ((status + 5) % 3) - 1;
    // Adding 5 or 3 keeps the remainder's operand positive. Plain click: 0 gives 5 % 3 - 1 = 1, 1
    // gives 6 % 3 - 1 = -1, and -1 gives 4 % 3 - 1 = 0. With Shift, 0 gives 3 % 3 - 1 = -1.
    setSortingStatus(column, status);
}

int TableSorter::compareValues(const QVariant& o1, const QVariant& o2) const
{
    if (!o1.isValid() && !o2.isValid())
        return 0;
    if (!o1.isValid())
        return -1;
    if (!o2.isValid())
        return 1;
    // Only the first value's type picks the comparator, so in a column of mixed types it can be
    // handed a second value of another type.
    const auto it = columnComparators_.constFind(o1.typeId());
    return it != columnComparators_.constEnd() ? (*it)(o1, o2) : naturalCompare(o1, o2);
}

const QList<int>& TableSorter::viewToModel() const
{
    if (!mapsValid_) {
        const int n = tableModel_ ? tableModel_->rowCount() : 0;
        viewToModel_.resize(n);
        // Starting from source order is what makes rows with equal keys keep that order in the
        // stable sort.
        for (int i = 0; i < n; ++i)
            viewToModel_[i] = i;
        if (isSorting() && tableModel_) {
            // Each key column is read once; the comparisons then work on the copies, which
            // keeps a sort of tens of thousands of rows to one read per cell.
            struct Key {
                int direction;
                // Indexed by source row, the same numbers that viewToModel_ holds while it is
                // being sorted.
                QList<QVariant> values;
            };
            QList<Key> keys;
            for (const Directive& d : sortingColumns_) {
                Key k{d.direction, {}};
                k.values.reserve(n);
                for (int row = 0; row < n; ++row)
                    k.values.append(
                        tableModel_->data(tableModel_->index(row, d.column), Qt::DisplayRole));
                keys.append(std::move(k));
            }
            // The first key that differs decides; later keys only break ties. Descending negates
            // the result, which also moves absent values to the end. Full ties must return false,
            // as a strict ordering requires.
            std::stable_sort(viewToModel_.begin(), viewToModel_.end(), [this, &keys](int a, int b) {
                for (const Key& k : keys) {
                    const int c = compareValues(k.values[a], k.values[b]);
                    if (c != 0)
                        return (k.direction == DESCENDING ? -c : c) < 0;
                }
                return false;
            });
        }
        // The inverse permutation: if the view shows source rows {2, 0, 1}, modelToView_ becomes
        // {1, 2, 0}.
        modelToView_ = QList<int>(n, 0);
        for (int i = 0; i < n; ++i)
            modelToView_[viewToModel_[i]] = i;
        mapsValid_ = true;
    }
    return viewToModel_;
}

const QList<int>& TableSorter::modelToView() const
{
    // Called for its side effect: it fills both maps if they are stale.
    viewToModel();
    return modelToView_;
}

int TableSorter::modelIndex(int viewIndex) const
{
    const QList<int>& map = viewToModel();
    return viewIndex >= 0 && viewIndex < map.size() ? map[viewIndex] : -1;
}

int TableSorter::viewIndex(int modelRow) const
{
    const QList<int>& map = modelToView();
    return modelRow >= 0 && modelRow < map.size() ? map[modelRow] : -1;
}

void TableSorter::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    const int columns = columnCount();
    // Without sort keys view rows equal source rows, so the changed range can be passed on as it
    // stands.
    if (!isSorting()) {
        mapsValid_ = false;
        emit dataChanged(index(topLeft.row(), topLeft.column()),
                         index(bottomRight.row(), bottomRight.column()));
        return;
    }
    const bool oneCell =
        topLeft.row() == bottomRight.row() && topLeft.column() == bottomRight.column();
    // A single cell outside the key columns cannot move its row, so one cell update is enough and
    // the views avoid a reset. The maps must be valid because modelToView_ is read directly,
    // without a rebuild.
    if (oneCell && mapsValid_ && getSortingStatus(topLeft.column()) == NOT_SORTED) {
        const int row = modelToView_.value(topLeft.row(), -1);
        if (row >= 0) {
            emit dataChanged(index(row, topLeft.column()), index(row, topLeft.column()));
            return;
        }
    }
    // The order may have changed: sort again and let the views read every row.
    beginResetModel();
    mapsValid_ = false;
    endResetModel();
    (void)columns;
}

int TableSorter::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !tableModel_ ? 0 : tableModel_->rowCount();
}

int TableSorter::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !tableModel_ ? 0 : tableModel_->columnCount();
}

QVariant TableSorter::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !tableModel_)
        return {};
    const int row = modelIndex(index.row());
    if (row < 0)
        return {};
    return tableModel_->data(tableModel_->index(row, index.column()), role);
}

bool TableSorter::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !tableModel_)
        return false;
    const int row = modelIndex(index.row());
    // Nothing is emitted here; the views hear of the edit when the wrapped model signals
    // dataChanged, which may also re-sort the rows.
    return row >= 0 && tableModel_->setData(tableModel_->index(row, index.column()), value, role);
}

Qt::ItemFlags TableSorter::flags(const QModelIndex& index) const
{
    if (!index.isValid() || !tableModel_)
        return Qt::NoItemFlags;
    const int row = modelIndex(index.row());
    return row < 0 ? Qt::NoItemFlags : tableModel_->flags(tableModel_->index(row, index.column()));
}

bool TableSorter::insertRows(int row, int count, const QModelIndex& parent)
{
    // rows are appended to the wrapped model; where they show is up to the sort
    return tableModel_ && !parent.isValid() && row == rowCount() &&
           tableModel_->insertRows(tableModel_->rowCount(), count);
}

QVariant TableSorter::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!tableModel_)
        return {};
    // Horizontal decorations belong to the sort arrows alone: the wrapped model is not asked for
    // them, and an unsorted column gets none. The position in sortingColumns_ is the priority, 0
    // being the main key.
    if (orientation == Qt::Horizontal && role == Qt::DecorationRole) {
        int priority = -1;
        for (int i = 0; i < sortingColumns_.size(); ++i)
            if (sortingColumns_[i].column == section)
                priority = i;
        if (priority < 0)
            return {};
        const int size = tableHeader_ ? tableHeader_->fontMetrics().height() : 12;
        QPixmap arrow(size, size);
        arrow.fill(Qt::transparent);
        QPainter p(&arrow);
        const QColor base =
            tableHeader_ ? tableHeader_->palette().color(QPalette::Button) : QColor(Qt::gray);
        paintArrow(p, 0, 0, size, priority, sortingColumns_[priority].direction == DESCENDING,
                   base);
        return arrow;
    }
    return tableModel_->headerData(section, orientation, role);
}

QColor TableSorter::darker(const QColor& c)
{
    // Fractions are cut off: 255 becomes 178.
    constexpr double Factor = 0.7;
    return QColor(std::max(int(c.red() * Factor), 0), std::max(int(c.green() * Factor), 0),
                  std::max(int(c.blue() * Factor), 0), c.alpha());
}

QColor TableSorter::brighter(const QColor& c)
{
    constexpr double Factor = 0.7;
    int r = c.red();
    int g = c.green();
    int b = c.blue();
    // Evaluates to 3, the smallest channel value that division and truncation still raise: 2 / 0.7
    // gives 2 again, but 3 / 0.7 gives 4. Channels of 1 or 2 are lifted to 3 first, and black
    // becomes (3, 3, 3).
    const int i = int(1.0 / (1.0 - Factor));
    if (r == 0 && g == 0 && b == 0)
        return QColor(i, i, i, c.alpha());
    if (r > 0 && r < i)
        r = i;
    if (g > 0 && g < i)
        g = i;
    if (b > 0 && b < i)
        b = i;
    return QColor(std::min(int(r / Factor), 255), std::min(int(g / Factor), 255),
                  std::min(int(b / Factor), 255), c.alpha());
}

void TableSorter::paintArrow(QPainter& p, int x, int y, int size, int priority, bool descending,
                             const QColor& base)
{
    // Half the size, shrunk per priority and truncated: size 12 gives 6, 4 and 3 for the first
    // three keys.
    const int dx = int((size / 2) * std::pow(0.8, priority));
    const int dy = descending ? dx : -dx;
    // Height of the arrow's flat edge. For size 12 and priority 0, ascending puts it at 10 with
    // the tip 6 above; descending puts it at 4 with the tip 6 below, so both fill the same band.
    const int yy = y + 5 * size / 6 + (descending ? -dy : 0);
    // Each slanted edge is drawn twice, the second time one pixel further in the tip's direction,
    // to thicken it.
    const int shift = descending ? 1 : -1;
    p.save();
    p.translate(x, yy);
    p.setPen(darker(base));
    p.drawLine(dx / 2, dy, 0, 0);
    p.drawLine(dx / 2, dy + shift, 0, shift);
    p.setPen(brighter(base));
    p.drawLine(dx / 2, dy, dx, 0);
    p.drawLine(dx / 2, dy + shift, dx, shift);
    // The flat edge is shaded twice, dark when descending and bright when ascending, for a raised
    // look.
    p.setPen(descending ? darker(darker(base)) : brighter(brighter(base)));
    p.drawLine(dx, 0, 0, 0);
    p.restore();
}

} // namespace spotrix
