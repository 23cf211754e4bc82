/*
 * Compares an identifier with selected protein fields, stopping at the first hit.
 */
#include "expgel/ProteinMatching.h"

namespace spotrix {

namespace {

QString fieldOf(const Protein& p, IdField f)
{
    switch (f) {
    case IdField::LocusTag:
        return p.getLocusTag();
    case IdField::Accession:
        return p.getAccNo();
    case IdField::ShortName:
        return p.getShortName();
    case IdField::Name:
        return p.getName();
    }
    // Reached only for a value outside the enumeration.
    return {};
}

} // namespace

bool identifierNames(const QString& id, const Protein& p, std::initializer_list<IdField> fields)
{
    for (IdField f : fields) {
        const QString value = fieldOf(p, f);
        // The empty check matters: every string contains the empty string, so a blank field would
        // match any identifier.
        if (!value.isEmpty() && id.contains(value, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace spotrix
