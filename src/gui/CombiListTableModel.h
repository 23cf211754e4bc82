#pragma once

#include "model/ObservableList.h"
#include "model/Protein.h"

#include <QAbstractTableModel>
#include <QList>

namespace spotrix {

class CombiList;

/// The 13-column protein table over a CombiList. It shows the rows the list had at its last
/// update(): changes that do not notify (clearList, insert, ...) appear with the next update.
/// Cells are the list's typed values (Qt::DisplayRole and Qt::EditRole); formatting is left to
/// the views. The model never owns the list; a list that is destroyed first leaves it empty.
/// GUI thread only: an update() that arrives on another thread is carried over to the model's
/// thread.
class CombiListTableModel final : public QAbstractTableModel, public TableModelListener {
    Q_OBJECT
public:
    explicit CombiListTableModel(CombiList* list, QObject* parent = nullptr);
    ~CombiListTableModel() override;

    /// The list shown; null after it was destroyed.
    [[nodiscard]] CombiList* getCombiList() const { return list_; }
    /// The protein shown in row, null outside the rows.
    [[nodiscard]] ProteinPtr proteinAt(int row) const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(
        int section, Qt::Orientation orientation, int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

    void tableChanged(const TableModelEvent& e) override;
    void listDestroyed(const ObservableList* list) override;

private:
    void refresh();

    CombiList* list_;
    QList<ProteinPtr> rows_;
};

} // namespace spotrix
