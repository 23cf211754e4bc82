/*
 * Wraps the genes in adapters that share them, so the indices GlobalCAICalculation sets on its own
 * copy of the list reach the caller's genes; the returned codon weights are dropped.
 */
#include "analysis/spotrixcodon/CalculateCAI.h"

#include "analysis/spotrixcodon/GlobalCAICalculation.h"

namespace spotrix::spotrixcodon {

CalculateCAI::CalculateCAI(const QList<std::shared_ptr<CodingRegion>>& regions)
{
    CodingRegions_.reserve(regions.size());
    for (const std::shared_ptr<CodingRegion>& region : regions)
        CodingRegions_.append(CodingRegionAdapter(region));
}

void CalculateCAI::calculate(int mode)
{
    GlobalCAICalculation calculation(CodingRegions_);
    (void)calculation.getGCAI(mode);
}

} // namespace spotrix::spotrixcodon
