#pragma once

#include "model/ObservableList.h"
#include "model/Protein.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

namespace spotrix {

/// An ordered list of proteins: the collection every part hands to another, and the data of
/// every protein table (13 fixed columns), protein list and protein combo box. Holds the combo
/// box's selected item. Only add(), addAll() and remove(protein) notify the views (update());
/// the other list operations are silent. Not locked: fill a list on a worker, then hand it to
/// the GUI thread and change it only there.
class CombiList : public ObservableList {
public:
    // search modes of getProtein()
    static constexpr qint16 NAME = 1;
    static constexpr qint16 ACC = 2;
    static constexpr qint16 SHORTNAME = 3;
    static constexpr qint16 ALL = 4;

    static constexpr int ColumnCount = 13;

    CombiList() = default;
    /// Filled with the given proteins in order; no notification, no selected item.
    explicit CombiList(const QList<ProteinPtr>& proteins);
    ~CombiList() override;
    /// Copies take the elements only (no listeners, no selected item).
    CombiList(const CombiList& other);
    CombiList& operator=(const CombiList& other);
    CombiList(CombiList&& other) noexcept;
    CombiList& operator=(CombiList&& other) noexcept;

    // ---- notifying operations
    /// Appends, then update(); returns true.
    virtual bool add(const ProteinPtr& p);
    /// Appends all in order; into an empty list the first becomes the selected item; then one
    /// update(). True when at least one protein was added.
    virtual bool addAll(const QList<ProteinPtr>& proteins);
    bool addAll(const CombiList& proteins) { return addAll(proteins.proteins()); }
    /// Removes the first occurrence (same pointer), then update() in any case.
    virtual bool remove(const ProteinPtr& p);

    // ---- silent list operations
    /// Inserts at index (0 <= index <= size). @throws std::out_of_range otherwise.
    virtual void insert(int index, const ProteinPtr& p);
    /// Removes and returns the element at index. @throws std::out_of_range.
    virtual ProteinPtr removeAt(int index);
    /// Removes every element contained in the collection.
    virtual bool removeAll(const QList<ProteinPtr>& proteins);
    /// Replaces the element at index and returns the old one. @throws std::out_of_range.
    ProteinPtr set(int index, const ProteinPtr& p);
    /// Removes all elements without telling anybody.
    void clearList();
    /// Stable sort by Protein::compareTo.
    void sort();

    [[nodiscard]] int size() const { return int(list_.size()); }
    [[nodiscard]] bool isEmpty() const { return list_.isEmpty(); }
    /// @throws std::out_of_range for an index outside the list.
    [[nodiscard]] const ProteinPtr& get(int index) const;
    [[nodiscard]] const ProteinPtr& at(int index) const { return get(index); }
    [[nodiscard]] bool contains(const ProteinPtr& p) const { return list_.contains(p); }
    [[nodiscard]] int indexOf(const ProteinPtr& p) const { return int(list_.indexOf(p)); }
    [[nodiscard]] const QList<ProteinPtr>& proteins() const { return list_; }
    [[nodiscard]] QList<ProteinPtr>::const_iterator begin() const { return list_.cbegin(); }
    [[nodiscard]] QList<ProteinPtr>::const_iterator end() const { return list_.cend(); }

    // ---- searching
    /// The first protein whose field (by mode) equals key; case-insensitive compares the
    /// trimmed, upper-cased key with the upper-cased (untrimmed) values. Null when none.
    [[nodiscard]] ProteinPtr getProtein(const QString& key, int mode, bool caseSensitive) const;
    [[nodiscard]] ProteinPtr getProtein(const QString& key, int mode) const;
    /// The first protein with that id, or null.
    [[nodiscard]] ProteinPtr getProtein(qint64 id) const;

    // ---- list and combo-box model
    [[nodiscard]] int getSize() const override { return size(); }
    /// The short name of protein i (empty text when i is out of range).
    [[nodiscard]] QString getElementAt(int i) const override;
    void setSelectedItem(const ProteinPtr& p) { item_ = p; }
    [[nodiscard]] const ProteinPtr& getSelectedItem() const { return item_; }

    // ---- table model
    [[nodiscard]] int getRowCount() const { return size(); }
    [[nodiscard]] int getColumnCount() const { return ColumnCount; }
    /// The column title; null for a column outside 0..12.
    [[nodiscard]] QString getColumnName(int column) const;
    /// The declared value type of the column (QString, float or int); invalid outside 0..12.
    [[nodiscard]] QMetaType getColumnClass(int column) const;
    /// The typed cell value; "www" for a row or column past the end; invalid for a negative
    /// row or column.
    [[nodiscard]] QVariant getValueAt(int row, int column) const;
    /// The typed value of one column for protein p; invalid outside 0..12.
    [[nodiscard]] static QVariant cellValue(const Protein& p, int column);
    [[nodiscard]] bool isCellEditable(int row, int column) const;
    void setValueAt(const QVariant& value, int row, int column);

    /// A number with a decimal pattern such as "0.00" (point, no grouping, half-even).
    [[nodiscard]] static QString format(double value, const QString& pattern);

protected:
    QList<ProteinPtr> list_;

private:
    ProteinPtr item_;
};

} // namespace spotrix
