/*
 * Manages ordered user groups and works out from them, and from the system groups, which proteins
 * go into the shared plotted list. Changing groups never touches that list:
 * updateVisibleProteins() has to be called to rebuild it. The add and remove methods for plotted
 * proteins edit it directly, and their effect lasts until the next rebuild. Two update() calls are
 * therefore distinct, one for the views of the group set and one for those of the plotted list.
 */
#include "model/ProteinGroup.h"

#include <QSet>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace spotrix {

// A null list is replaced by a new empty one, so the other methods use proteinPlot_ without a
// check.
ProteinGroup::ProteinGroup(std::shared_ptr<CombiList> plotList)
    : proteinPlot_(plotList ? std::move(plotList) : std::make_shared<CombiList>())
{
}

ProteinGroup::ProteinGroup(const ProteinGroup& other)
    : ObservableList(), proteinPlot_(other.proteinPlot_)
{
    addAll(other.groups_);
    // Must follow addAll(), which selects the first group when the set was empty before.
    Item_ = other.Item_;
}

ProteinGroup::~ProteinGroup() = default;

bool ProteinGroup::add(const ProteinGroupElementPtr& g)
{
    groups_.append(g);
    update();
    return true;
}

bool ProteinGroup::addAll(const QList<ProteinGroupElementPtr>& groups)
{
    // Keeps the groups to add fixed while groups_ grows, even when the argument is groups_ itself,
    // as groups() hands it out.
    const QList<ProteinGroupElementPtr> added = groups;
    groups_.append(added);
    // The sizes match only if the set was empty before: 0 + 3 equals 3 and selects the first
    // group, 2 + 3 does not and keeps the selection.
    if (!added.isEmpty() && groups_.size() == added.size())
        Item_ = groups_.first();
    update();
    return !added.isEmpty();
}

// Compares pointers and takes out the first match; listeners are told even when nothing was found.
bool ProteinGroup::remove(const ProteinGroupElementPtr& g)
{
    const bool removed = groups_.removeOne(g);
    update();
    return removed;
}

// An index equal to the size appends, whereas removeAt() and get() reject it. Callers that want
// views to follow call update() themselves.
void ProteinGroup::insert(int index, const ProteinGroupElementPtr& g)
{
    if (index < 0 || index > groups_.size()) {
        throw std::out_of_range("insert: index " + std::to_string(index) +
                                " outside a group set of " + std::to_string(groups_.size()));
    }
    groups_.insert(index, g);
}

ProteinGroupElementPtr ProteinGroup::removeAt(int index)
{
    if (index < 0 || index >= groups_.size()) {
        throw std::out_of_range("removeAt: index " + std::to_string(index) +
                                " outside a group set of " + std::to_string(groups_.size()));
    }
    return groups_.takeAt(index);
}

void ProteinGroup::clearList()
{
    groups_.clear();
}

// The reference points into the list, so copy the pointer before changing the groups.
const ProteinGroupElementPtr& ProteinGroup::get(int index) const
{
    if (index < 0 || index >= groups_.size()) {
        throw std::out_of_range("get: index " + std::to_string(index) + " outside a group set of " +
                                std::to_string(groups_.size()));
    }
    return groups_.at(index);
}

bool ProteinGroup::contains(const ProteinGroupElementPtr& g) const
{
    return groups_.contains(g);
}

int ProteinGroup::indexOf(const ProteinGroupElementPtr& g) const
{
    return int(groups_.indexOf(g));
}

QString ProteinGroup::getElementAt(int i) const
{
    if (i < 0 || i >= groups_.size() || !groups_.at(i))
        return QString();
    return groups_.at(i)->getGroupName();
}

// With visible groups {p1, p2} and {p2, p3} and a hidden system group {p3}, the plotted list
// becomes p1, p2. A visible system group adds nothing.
void ProteinGroup::updateVisibleProteins()
{
    QList<ProteinPtr> working;
    // Makes the duplicate test a hash lookup; the raw pointers stay valid because the groups own
    // the proteins meanwhile.
    QSet<const Protein*> held;
    for (const ProteinGroupElementPtr& g : groups_) {
        if (!g || !g->isVisible())
            continue;
        for (const ProteinPtr& p : *g) {
            if (p && p->isVisible() && !held.contains(p.get())) {
                held.insert(p.get());
                working.append(p);
            }
        }
    }
    for (const ProteinGroupElementPtr& g : systemgroups_) {
        if (!g || g->isVisible())
            continue;
        for (const ProteinPtr& p : *g) {
            // held is not reduced here, so a protein in two hidden groups is looked for twice; the
            // second removeOne() finds nothing and does no harm.
            if (held.contains(p.get()))
                working.removeOne(p);
        }
    }
    // the order of Protein::compareTo, with each lower-cased name made once instead of at
    // every comparison
    struct Keyed {
        QString key;
        ProteinPtr protein;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(std::size_t(working.size()));
    // A braced list is evaluated left to right, so the name is read before the pointer is moved
    // away.
    for (ProteinPtr& p : working)
        keyed.push_back({p->getShortName().toLower(), std::move(p)});
    // Stable, so proteins with equal names keep their group and member order from one rebuild to
    // the next.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        return a.key.compare(b.key, Qt::CaseSensitive) < 0;
    });
    working.clear();
    for (Keyed& k : keyed)
        working.append(std::move(k.protein));
    // Empties and refills the same object instead of replacing it, since others hold the shared
    // pointer; with nothing visible it simply stays empty.
    proteinPlot_->clearList();
    if (!working.isEmpty())
        proteinPlot_->addAll(working);
    proteinPlot_->update();
}

void ProteinGroup::addToPlotlist(const QList<ProteinPtr>& proteins)
{
    proteinPlot_->addAll(proteins);
    proteinPlot_->sort();
    proteinPlot_->update();
}

void ProteinGroup::addToPlotlist(const ProteinPtr& p)
{
    if (!proteinPlot_->contains(p))
        proteinPlot_->add(p);
    proteinPlot_->sort();
    proteinPlot_->update();
}

// A protein plotted twice remains in the list once after this call.
void ProteinGroup::removeFromPlotlist(const ProteinPtr& p)
{
    const int at = proteinPlot_->indexOf(p);
    if (at >= 0)
        proteinPlot_->removeAt(at);
    proteinPlot_->update();
}

bool ProteinGroup::isElementOfList(const ProteinPtr& p) const
{
    return proteinPlot_->contains(p);
}

ProteinGroupElementPtr ProteinGroup::getSystemGroup(const QString& name) const
{
    for (const ProteinGroupElementPtr& g : systemgroups_) {
        if (g && g->getGroupName() == name)
            return g;
    }
    return nullptr;
}

// Takes out every group of that name, while getSystemGroup() finds just the first. The plotted
// list stays unchanged until updateVisibleProteins().
void ProteinGroup::removeSystemGroup(const QString& name)
{
    systemgroups_.removeIf(
        [&name](const ProteinGroupElementPtr& g) { return g && g->getGroupName() == name; });
}

// Ignores the visible flags of groups and proteins and leaves out the system groups, unlike
// updateVisibleProteins(). The result is a separate list of the same shared proteins.
CombiList ProteinGroup::getAllProteins() const
{
    QList<ProteinPtr> all;
    QSet<const Protein*> held;
    for (const ProteinGroupElementPtr& g : groups_) {
        if (!g)
            continue;
        for (const ProteinPtr& p : *g) {
            if (!held.contains(p.get())) {
                held.insert(p.get());
                all.append(p);
            }
        }
    }
    return CombiList(all);
}

} // namespace spotrix
