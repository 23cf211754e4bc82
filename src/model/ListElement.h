#pragma once

#include "model/ObservableList.h"
#include "model/Protein.h"

#include <QList>

namespace spotrix {

/// A list model of proteins that tells its views every change as it happens; the views show
/// the proteins' names. Not locked.
class ListElement : public ObservableList {
public:
    ListElement() = default;

    /// Appends and tells that the row was added.
    void addElement(const ProteinPtr& p);
    /// Removes row i and tells. @throws std::out_of_range.
    void removeElementAt(int i);
    /// Removes every protein and tells that the range went (nothing when already empty).
    void clear();
    /// @throws std::out_of_range.
    [[nodiscard]] const ProteinPtr& get(int i) const;
    /// The name of protein i; empty outside the list.
    [[nodiscard]] QString getElementAt(int i) const override;
    [[nodiscard]] int size() const { return int(data_.size()); }
    [[nodiscard]] int getSize() const override { return size(); }
    /// Sorts by Protein::compareTo and tells that the contents changed.
    void sort();

private:
    QList<ProteinPtr> data_;
};

} // namespace spotrix
