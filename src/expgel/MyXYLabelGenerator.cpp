/*
 * Looks up a chart point's label by its index in a stored list.
 */
#include "expgel/MyXYLabelGenerator.h"

namespace spotrix {

QString MyXYLabelGenerator::generateLabel(int /*dataset*/, int /*series*/, int item) const
{
    if (item < 0 || item >= labels_.size())
        return {};
    return labels_.at(item);
}

} // namespace spotrix
