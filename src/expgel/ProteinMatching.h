#pragma once

#include "model/Protein.h"

#include <QString>

#include <initializer_list>

namespace spotrix {

/// The protein fields that pasted identifiers are matched against.
enum class IdField { LocusTag, Accession, ShortName, Name };

/// True when the identifier contains, ignoring letter case, one of p's non-empty fields,
/// tested in the given order (a spot identifier may carry a prefix and a spot number around
/// the protein's own name).
[[nodiscard]] bool identifierNames(const QString& id, const Protein& p,
                                   std::initializer_list<IdField> fields);

} // namespace spotrix
