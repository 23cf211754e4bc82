#pragma once

#include <QString>

namespace spotrix {

/// A gene whose coding DNA the codon adaptation index is computed from. Implemented by
/// extProtein (the proteins read with their DNA) and by the CAI calculation's own records.
class CodingRegion {
public:
    virtual ~CodingRegion() = default;

    virtual void setDNASequence(const QString& dna) = 0;
    virtual void setCAI(double cai) = 0;
    /// The coding DNA, start codon to stop codon, any case, T or U; null when none.
    [[nodiscard]] virtual QString getDNASequence() const = 0;
    [[nodiscard]] virtual double getCAI() const = 0;

protected:
    CodingRegion() = default;
    CodingRegion(const CodingRegion&) = default;
    CodingRegion& operator=(const CodingRegion&) = default;
    CodingRegion(CodingRegion&&) noexcept = default;
    CodingRegion& operator=(CodingRegion&&) noexcept = default;
};

} // namespace spotrix
