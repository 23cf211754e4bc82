#pragma once

#include "model/ObservableList.h"

#include <QStringList>

namespace spotrix {

/// A list model over a list of texts given at construction. Silent about changes except
/// removeElementAt() (tells that row i went) and update(). Not locked.
class list : public ObservableList {
public:
    explicit list(QStringList arraylist) : arraylist_(std::move(arraylist)) {}

    [[nodiscard]] int getSize() const override { return int(arraylist_.size()); }
    /// The text of row i; empty outside the list.
    [[nodiscard]] QString getElementAt(int i) const override
    {
        return i >= 0 && i < arraylist_.size() ? arraylist_.at(i) : QString();
    }
    /// Removes row i and tells the views. @throws std::out_of_range.
    void removeElementAt(int i);

private:
    QStringList arraylist_;
};

} // namespace spotrix
