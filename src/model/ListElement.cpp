/*
 * Keeps an ordered list of shared proteins and reports each change to the registered listeners.
 * Every mutator alters the list first and notifies afterwards, so a view that reads back during
 * the call sees the new contents.
 */
#include "model/ListElement.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace spotrix {

namespace {

void checkRow(int i, qsizetype size)
{
    if (i < 0 || i >= size)
        throw std::out_of_range("row " + std::to_string(i) + " outside a list of "
            + std::to_string(size));
}

} // namespace

void ListElement::addElement(const ProteinPtr& p)
{
    data_.append(p);
    tellAdded(int(data_.size()) - 1, int(data_.size()) - 1);
}

void ListElement::removeElementAt(int i)
{
    checkRow(i, data_.size());
    data_.removeAt(i);
    tellRemoved(i, i);
}

void ListElement::clear()
{
    // The count is taken before clearing because the removed range, 0 to n - 1, is inclusive.
    const int n = int(data_.size());
    data_.clear();
    if (n > 0)
        tellRemoved(0, n - 1);
}

const ProteinPtr& ListElement::get(int i) const
{
    checkRow(i, data_.size());
    return data_.at(i);
}

QString ListElement::getElementAt(int i) const
{
    // A null entry also yields an empty name.
    if (i < 0 || i >= data_.size() || !data_.at(i))
        return QString();
    return data_.at(i)->getName();
}

void ListElement::sort()
{
    // Proteins that compare equal keep their order.
    std::stable_sort(data_.begin(), data_.end(), ProteinLess{});
    tellChanged(0, int(data_.size()) - 1);
}

} // namespace spotrix
