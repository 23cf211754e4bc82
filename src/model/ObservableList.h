#pragma once

#include <QList>
#include <QString>

#include <limits>

namespace spotrix {

class ObservableList;

/// A change of a list's contents, told to its list and combo-box views.
struct ListDataEvent {
    enum class Type { ContentsChanged, IntervalAdded, IntervalRemoved };
    const ObservableList* source = nullptr;
    Type type = Type::ContentsChanged;
    int index0 = 0;
    int index1 = 0;
};

/// A list or combo-box view of an ObservableList.
class ListDataListener {
public:
    virtual ~ListDataListener() = default;
    virtual void contentsChanged(const ListDataEvent& e) = 0;
    virtual void intervalAdded(const ListDataEvent& e) { (void)e; }
    virtual void intervalRemoved(const ListDataEvent& e) { (void)e; }
    /// The observed list is being destroyed; the listener must forget it.
    virtual void listDestroyed(const ObservableList* list) { (void)list; }
};

/// A change of a table's cells: rows firstRow..lastRow, all columns when column is AllColumns.
struct TableModelEvent {
    static constexpr int AllColumns = -1;
    static constexpr int LastRow = std::numeric_limits<int>::max();
    const ObservableList* source = nullptr;
    int firstRow = 0;
    int lastRow = LastRow;
    int column = AllColumns;
};

/// A table view of an ObservableList.
class TableModelListener {
public:
    virtual ~TableModelListener() = default;
    virtual void tableChanged(const TableModelEvent& e) = 0;
    /// The observed list is being destroyed; the listener must forget it.
    virtual void listDestroyed(const ObservableList* list) { (void)list; }
};

/// The observer side shared by protein lists and group sets: registered list-data and
/// table-model listeners (not owned, kept in registration order) and update(), which tells them
/// all that everything changed. Listeners are called on the thread that calls update(); views
/// that must run on the GUI thread re-post the call themselves. Copies and moves carry the
/// elements, never the listeners.
class ObservableList {
public:
    virtual ~ObservableList();

    [[nodiscard]] virtual int getSize() const = 0;
    /// The text a list or combo box shows for element i.
    [[nodiscard]] virtual QString getElementAt(int i) const = 0;

    /// Tells every list-data listener that the contents over 0..size changed, then every
    /// table-model listener that all rows and columns changed.
    void update() const;

    void addListDataListener(ListDataListener* l);
    void removeListDataListener(ListDataListener* l);
    void addTableModelListener(TableModelListener* l);
    void removeTableModelListener(TableModelListener* l);
    [[nodiscard]] int listDataListenerCount() const { return int(listener_.size()); }
    [[nodiscard]] int tableModelListenerCount() const { return int(tableListener_.size()); }

protected:
    /// Tells the list-data listeners of a change to rows index0..index1 (no table listeners).
    void tellAdded(int index0, int index1) const;
    void tellRemoved(int index0, int index1) const;
    void tellChanged(int index0, int index1) const;

    ObservableList() = default;
    ObservableList(const ObservableList&) {}
    ObservableList& operator=(const ObservableList&) { return *this; }
    ObservableList(ObservableList&&) noexcept {}
    ObservableList& operator=(ObservableList&&) noexcept { return *this; }

private:
    QList<ListDataListener*> listener_;
    QList<TableModelListener*> tableListener_;
};

} // namespace spotrix
