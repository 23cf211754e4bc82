#pragma once

#include "model/ObservableList.h"
#include "model/Protein.h"

#include <QAbstractListModel>
#include <QList>

namespace spotrix {

class CombiList;

/// A list model that shows a protein list sorted by one text field of its proteins and
/// displays that field: 0 short name, 1 accession number, 2 name, 3 locus tag (any other value
/// counts as short name). Sorting is stable and case-insensitive, ascending. The sorter follows
/// every change notification of its list; it never owns the list, and a list that is destroyed
/// first leaves it empty. GUI thread only.
class CombiListSorter final : public QAbstractListModel, public ListDataListener {
    Q_OBJECT
public:
    static constexpr int short_name = 0;
    static constexpr int acc_no = 1;
    static constexpr int name = 2;
    static constexpr int locus_tag = 3;

    explicit CombiListSorter(CombiList& list, QObject* parent = nullptr);
    ~CombiListSorter() override;

    [[nodiscard]] int getSize() const;
    /// The shown text of view row i.
    [[nodiscard]] QString getElementAt(int i) const;
    /// The protein of view row i; null outside the list.
    [[nodiscard]] ProteinPtr getObjectAt(int i) const;
    /// The list index of view row i, -1 outside.
    [[nodiscard]] int getViewToModelIndex(int i) const;
    /// The view row of list index i, -1 outside.
    [[nodiscard]] int getModelToViewIndex(int i) const;
    [[nodiscard]] int getListField() const { return listField_; }
    /// Stores the field and tells the list to update, which re-sorts the view.
    void setListField(int field);
    /// The list shown; null after it was destroyed.
    [[nodiscard]] CombiList* getCombiList() const { return model_; }
    void sort();

    /// The text a field selector shows for p.
    [[nodiscard]] static QString fieldText(const Protein& p, int field);

    // QAbstractListModel
    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

    // ListDataListener
    void contentsChanged(const ListDataEvent& e) override;
    void intervalAdded(const ListDataEvent& e) override;
    void intervalRemoved(const ListDataEvent& e) override;
    void listDestroyed(const ObservableList* list) override;

private:
    void rebuild();

    CombiList* model_;
    int listField_ = short_name;
    int shownRows_ = 0;           // the row count the views last heard of
    QList<int> view2model_;
    QList<int> model2view_;
};

} // namespace spotrix
