#pragma once

#include "model/CodingArea.h"

#include <QList>
#include <QString>

namespace spotrix {

/// Nucleotide sequences kept outside the protein records (a genome reader's scratch file), from
/// which a protein's coding DNA is cut each time it is asked for, so that a genome's worth of
/// DNA is not held in memory once per protein. Shared by the proteins that refer to it and
/// safe to use from any thread.
class DnaStore {
public:
    virtual ~DnaStore() = default;

    /// The regions of an entry's sequence joined in their order, each complement region
    /// reverse-complemented on its own.
    /// @throws FormatError when a region lies outside the sequence, IoError when the store
    /// cannot be read.
    [[nodiscard]] virtual QString codingDNA(int entry, const QList<CodingArea>& regions) = 0;

protected:
    DnaStore() = default;
    DnaStore(const DnaStore&) = default;
    DnaStore& operator=(const DnaStore&) = default;
    DnaStore(DnaStore&&) noexcept = default;
    DnaStore& operator=(DnaStore&&) noexcept = default;
};

} // namespace spotrix
