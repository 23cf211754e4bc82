/*
 * Turns protein groups into lists of positions for a project file and back. Storing looks members
 * up in a hash keyed by object address, so identity decides, not equal content. Loading resolves
 * the positions in the list it is given, which must have the same order as the one used for
 * storing. A member without a position is skipped, whereas a position without a protein throws.
 */
#include "io/IDList.h"

#include "model/Console.h"
#include "model/Errors.h"

namespace spotrix {

namespace {

QList<std::int32_t> positionsOf(const CombiList& members, const ProteinPositions& all,
                                const QString& groupName)
{
    QList<std::int32_t> positions;
    positions.reserve(members.size());
    for (const ProteinPtr& p : members) {
        const int pos = all.indexOf(p);
        if (pos < 0) {
            // a stored position must point into the protein list, or the project cannot load
            consoleLine(
                QStringLiteral("Group \"%1\": %2 is not among all proteins and is not saved")
                    .arg(groupName, p ? p->getShortName() : QStringLiteral("(none)")));
            continue;
        }
        positions.append(pos);
    }
    return positions;
}

// The range is tested first, so get() is not called with a position outside the list; an empty
// slot counts as unknown too.
const ProteinPtr& proteinAt(const CombiList& all, std::int32_t pos)
{
    if (pos < 0 || pos >= all.size() || !all.get(pos))
        throw FormatError("Unknown ID:" + std::to_string(pos));
    return all.get(pos);
}

} // namespace

ProteinPositions::ProteinPositions(const CombiList& all)
{
    index_.reserve(all.size());
    // Runs backwards because insert() replaces the value of an existing key: for a protein at 2
    // and 5, the 5 goes in first and is then overwritten by 2.
    for (int i = all.size() - 1; i >= 0; --i)
        index_.insert(all.get(i).get(), i); // the first occurrence wins
}

// The cast keeps the colour's bits in a signed field, so opaque black is held as -16777216.
IDList::IDList(const ProteinGroupElement& group, const ProteinPositions& all)
    : Proteins_(positionsOf(group, all, group.getGroupName())), name_(group.getGroupName()),
      transparency_(group.getTransparency()),
      color_(static_cast<std::int32_t>(group.getColor().value_or(0xFF000000u))),
      visible_(group.isVisible())
{
}

// Indexes the whole list for this one group. When storing several groups, build one
// ProteinPositions and share it.
IDList::IDList(const ProteinGroupElement& group, const CombiList& all)
    : IDList(group, ProteinPositions(all))
{
}

IDList::IDList(const CombiList& members, const ProteinPositions& all)
    : Proteins_(positionsOf(members, all, QStringLiteral("List of Proteins")))
{
}

IDList::IDList(const CombiList& members, const CombiList& all)
    : IDList(members, ProteinPositions(all))
{
}

CombiList IDList::getProteins(const CombiList& all) const
{
    QList<ProteinPtr> proteins;
    proteins.reserve(Proteins_.size());
    for (const std::int32_t pos : Proteins_)
        proteins.append(proteinAt(all, pos));
    return CombiList(proteins);
}

ProteinGroupElementPtr IDList::getPGroupElement(const CombiList& all) const
{
    QList<ProteinPtr> proteins;
    proteins.reserve(Proteins_.size());
    for (const std::int32_t pos : Proteins_)
        proteins.append(proteinAt(all, pos));
    auto group = std::make_shared<ProteinGroupElement>(name_);
    // The OR fills the alpha byte, so 0x00FF0000 becomes 0xFFFF0000; the opacity travels
    // separately in transparency_.
    group->setColor(static_cast<ArgbColor>(color_) | 0xFF000000u);
    group->setTransparency(transparency_);
    group->setVisible(visible_);
    group->addAll(proteins);
    return group;
}

} // namespace spotrix
