/*
 * Passes each gene operation on to a wrapped region, which may be shared, borrowed or a plain
 * record made here. Since copies point to the same region, an index set through one copy is seen
 * through all of them.
 */
#include "analysis/spotrixcodon/CodingRegionAdapter.h"

#include <utility>

namespace spotrix::spotrixcodon {

namespace {

class PlainCodingRegion final : public CodingRegion {
public:
    void setDNASequence(const QString& dna) override { DNASequence_ = dna; }
    void setCAI(double cai) override { CAI_ = cai; }
    QString getDNASequence() const override { return DNASequence_; }
    double getCAI() const override { return CAI_; }

private:
    QString DNASequence_;
    double CAI_ = 0;
};

} // namespace

CodingRegionAdapter::CodingRegionAdapter(std::shared_ptr<CodingRegion> cr) : cr_(std::move(cr))
{
}

// The aliasing constructor with an empty owner gives a pointer that is not null yet has no
// reference count and deletes nothing.
CodingRegionAdapter::CodingRegionAdapter(CodingRegion& cr)
    : cr_(std::shared_ptr<CodingRegion>(), &cr)      // shares no ownership
{
}

CodingRegionAdapter::CodingRegionAdapter() : cr_(std::make_shared<PlainCodingRegion>()) {}

void CodingRegionAdapter::setDNASequence(const QString& dna)
{
    cr_->setDNASequence(dna);
}

void CodingRegionAdapter::setCAI(double cai)
{
    cr_->setCAI(cai);
}

QString CodingRegionAdapter::getDNASequence() const
{
    return cr_->getDNASequence();
}

double CodingRegionAdapter::getCAI() const
{
    return cr_->getCAI();
}

// The signs are reversed for descending order: 0.8 against 0.5 gives -1 and sorts first. NaN fails
// both tests and so ties with every value.
int CodingRegionAdapter::compareTo(const CodingRegionAdapter& other) const
{
    const double mine = getCAI();
    const double theirs = other.getCAI();
    if (mine < theirs)
        return 1;
    if (mine > theirs)
        return -1;
    return 0;
}

} // namespace spotrix::spotrixcodon
