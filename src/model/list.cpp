/*
 * Removes a row from a string list and then announces it, so views are told once the row is gone.
 */
#include "model/list.h"

#include <stdexcept>
#include <string>

namespace spotrix {

void list::removeElementAt(int i)
{
    if (i < 0 || i >= arraylist_.size())
        throw std::out_of_range("removeElementAt: index " + std::to_string(i)
            + " outside a list of " + std::to_string(arraylist_.size()));
    arraylist_.removeAt(i);
    tellRemoved(i, i);
}

} // namespace spotrix
