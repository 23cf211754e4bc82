#include "gui/AllProteinsGroup.h"

#include <QSet>

namespace spotrix {

AllProteinsGroup::AllProteinsGroup() : ProteinGroupElement(QStringLiteral("all proteins"))
{
    setColor(std::nullopt);
    setTransparency(1.0f);
}

bool AllProteinsGroup::addAll(const QList<ProteinPtr>& proteins)
{
    // A whole proteome arrives at once: membership is looked up in a set, and the views hear of
    // the additions once at the end rather than once per protein.
    QSet<const Protein*> members;
    members.reserve(size() + proteins.size());
    for (const ProteinPtr& p : list_)
        members.insert(p.get());
    bool added = false;
    for (const ProteinPtr& p : proteins) {
        if (!p || members.contains(p.get()))
            continue;
        members.insert(p.get());
        p->setVisible(true);
        list_.append(p);
        added = true;
    }
    if (added) {
        updateSignal();
        update();
    }
    return added;
}

} // namespace spotrix
