#pragma once

#include "analysis/spotrixcodon/CodingRegionAdapter.h"

#include <QList>

#include <memory>

namespace spotrix::spotrixcodon {

/// Computes the codon adaptation index of a list of genes in one call; the indices are stored
/// in the genes. One object per run; not thread-safe.
class CalculateCAI {
public:
    static constexpr int Eukaryote = 1;
    static constexpr int Prokaryote = 2;

    explicit CalculateCAI(const QList<std::shared_ptr<CodingRegion>>& regions);

    /// Runs the calculation in the given mode (Eukaryote or Prokaryote).
    void calculate(int mode);
    [[nodiscard]] const QList<CodingRegionAdapter>& getCodingRegions() const
    {
        return CodingRegions_;
    }

private:
    QList<CodingRegionAdapter> CodingRegions_;
};

} // namespace spotrix::spotrixcodon
