#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QVariant>

#include <functional>

#include <QHeaderView>
class QPainter;
class QPixmap;

namespace spotrix {

/// A table model that shows another table model sorted by one or more columns. A click on a
/// column header of the attached header view cycles that column through unsorted, ascending and
/// descending (Shift cycles the other way); without Control the click first drops every other
/// sort key, with Control it adds or changes one key of a multi-column sort. Sorting is stable;
/// absent (invalid) values sort before present ones. The header shows an arrow per sort key,
/// 20 % smaller for each further key. Cells read and written through this model reach the row of
/// the wrapped model that the view row shows. GUI thread only.
class TableSorter final : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int DESCENDING = -1;
    static constexpr int NOT_SORTED = 0;
    static constexpr int ASCENDING = 1;

    /// Compares two present values: negative, zero or positive.
    using Comparator = std::function<int(const QVariant&, const QVariant&)>;
    /// Natural order of numbers (numerically) and texts (by character codes); values of
    /// other types by their text.
    static int naturalCompare(const QVariant& a, const QVariant& b);
    /// The values' text forms, case-sensitively, by character codes.
    static int lexicalCompare(const QVariant& a, const QVariant& b);

    struct Directive {
        int column;
        int direction;
    };

    explicit TableSorter(QObject* parent = nullptr);
    explicit TableSorter(QAbstractItemModel* model, QObject* parent = nullptr);
    TableSorter(QAbstractItemModel* model, QHeaderView* header, QObject* parent = nullptr);
    ~TableSorter() override;

    [[nodiscard]] QAbstractItemModel* getTableModel() const { return tableModel_; }
    void setTableModel(QAbstractItemModel* model);
    [[nodiscard]] QHeaderView* getTableHeader() const { return tableHeader_; }
    /// Header clicks on h sort from now on; the old header is let go.
    void setTableHeader(QHeaderView* h);

    [[nodiscard]] bool isSorting() const { return !sortingColumns_.isEmpty(); }
    [[nodiscard]] int getSortingStatus(int column) const;
    void setSortingStatus(int column, int status);
    void cancelSorting();
    [[nodiscard]] const QList<Directive>& sortingColumns() const { return sortingColumns_; }
    /// Comparator for the values of one type (by QMetaType id); an empty function removes it.
    void setColumnComparator(int metaTypeId, Comparator comparator);

    /// The wrapped model's row shown in view row viewIndex.
    [[nodiscard]] int modelIndex(int viewIndex) const;
    /// The view row showing the wrapped model's row modelRow.
    [[nodiscard]] int viewIndex(int modelRow) const;

    /// A header click on model column c with the given modifiers.
    void headerClicked(int column, Qt::KeyboardModifiers modifiers);

    /// Paints a sort arrow of the given size at (x, y) in shades of base.
    static void paintArrow(QPainter& p, int x, int y, int size, int priority, bool descending,
                           const QColor& base);
    /// Java-style shades: darker multiplies each channel by 0.7, brighter divides by it.
    static QColor darker(const QColor& c);
    static QColor brighter(const QColor& c);

    // QAbstractTableModel
    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;
    bool insertRows(int row, int count, const QModelIndex& parent = {}) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const QList<int>& viewToModel() const;
    const QList<int>& modelToView() const;
    /// Absent values first, then the comparator for o1's type or the natural order.
    int compareValues(const QVariant& o1, const QVariant& o2) const;
    void clearSortingState();
    void sortingStatusChanged();
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void disconnectModel();

    QPointer<QAbstractItemModel> tableModel_;
    QPointer<QHeaderView> tableHeader_;
    QList<QMetaObject::Connection> modelConnections_;
    QMetaObject::Connection headerConnection_;
    Qt::KeyboardModifiers clickModifiers_;
    QList<Directive> sortingColumns_;
    QHash<int, Comparator> columnComparators_;
    mutable QList<int> viewToModel_;
    mutable QList<int> modelToView_;
    mutable bool mapsValid_ = false;
};

} // namespace spotrix
