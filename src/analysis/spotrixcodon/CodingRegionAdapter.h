#pragma once

#include "model/CodingRegion.h"

#include <memory>

namespace spotrix::spotrixcodon {

/// Wraps a gene for the codon adaptation index and orders genes by descending index: an
/// ascending sort by compareTo puts the highest index first. Copies share the wrapped gene.
/// Not thread-safe; used by one calculation at a time.
class CodingRegionAdapter final : public CodingRegion {
public:
    /// Forwards every operation to cr.
    explicit CodingRegionAdapter(std::shared_ptr<CodingRegion> cr);
    /// Forwards every operation to cr, which must outlive every copy of the adapter.
    explicit CodingRegionAdapter(CodingRegion& cr);
    /// Wraps a plain record of its own (DNA and index only).
    CodingRegionAdapter();

    void setDNASequence(const QString& dna) override;
    void setCAI(double cai) override;
    [[nodiscard]] QString getDNASequence() const override;
    [[nodiscard]] double getCAI() const override;

    /// 1 when this index is smaller than the other's, -1 when larger, 0 otherwise (also when
    /// either is NaN).
    [[nodiscard]] int compareTo(const CodingRegionAdapter& other) const;

    [[nodiscard]] const std::shared_ptr<CodingRegion>& region() const { return cr_; }

private:
    std::shared_ptr<CodingRegion> cr_;
};

} // namespace spotrix::spotrixcodon
