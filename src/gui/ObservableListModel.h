#pragma once

#include "model/ObservableList.h"

#include <QAbstractListModel>
#include <QStringList>

namespace spotrix {

/// The list and combo-box model over an ObservableList: one row per element showing its text
/// (short names for a protein list, group names for a group set). It shows the texts of the
/// list's last update(). Never owns the list; a list destroyed first leaves it empty. GUI thread
/// only: an update() from another thread is carried over to the model's thread.
class ObservableListModel final : public QAbstractListModel, public ListDataListener {
    Q_OBJECT
public:
    explicit ObservableListModel(ObservableList* list, QObject* parent = nullptr);
    ~ObservableListModel() override;

    [[nodiscard]] ObservableList* getList() const { return list_; }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

    void contentsChanged(const ListDataEvent& e) override;
    void intervalAdded(const ListDataEvent& e) override;
    void intervalRemoved(const ListDataEvent& e) override;
    void listDestroyed(const ObservableList* list) override;

private:
    void changed();
    void refresh();

    ObservableList* list_;
    QStringList texts_;
};

} // namespace spotrix
