/*
 * Fills the project value and separates the "all proteins" group from the stored ones.
 */
#include "io/MOXSave.h"

namespace spotrix {

MOXSave::MOXSave(CombiList allProteins, const QList<IDList>& groups, IDList proteinsOnGel)
    : allProteins_(std::move(allProteins)), ProteinsOnGel_(std::move(proteinsOnGel))
{
    setGroups(groups);
}

void MOXSave::setGroups(const QList<IDList>& groups)
{
    // Replaces earlier groups; without an "all proteins" entry the visibility keeps its previous
    // value.
    groups_.clear();
    for (const IDList& g : groups) {
        if (g.getGroupName() == QLatin1String("all proteins"))
            allProteinsVisible_ = g.isVisible();
        else
            groups_.append(g);
    }
}

} // namespace spotrix
