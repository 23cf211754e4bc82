#include "model/extProtein.h"

#include "model/DnaStore.h"
#include "model/Errors.h"

#include <algorithm>

namespace spotrix {

extProtein::extProtein(const QString& name, const QString& shortName, const QString& organism,
    const QString& sequence, float pI, float mw, qint16 tmHelices, const QString& accNo)
    : Protein(name, shortName, organism, sequence, pI, mw, tmHelices, accNo)
{
}

extProtein::extProtein(const QString& name, const QString& sequence, float pI, float mw)
    : Protein(name, sequence, pI, mw)
{
}

extProtein::extProtein(const QString& name, float pI, float mw) : Protein(name, pI, mw) {}

extProtein::extProtein(const QString& name, const QString& sequence) : Protein(name, sequence) {}

extProtein::extProtein(const QString& name, const QString& sequence, const AminoAcidTable& table)
    : Protein(name, sequence, table)
{
}

extProtein::extProtein(const QString& name, const QString& shortName, const QString& sequence)
    : Protein(name, shortName, sequence)
{
}

void extProtein::setOrganismGroup(int group)
{
    type_ = group;
}

int extProtein::getOrganismGroup() const
{
    return type_;
}

void extProtein::setDNASequence(const QString& dna)
{
    dnaStore_.reset();
    dnaseq_ = dna;
}

void extProtein::setDNASource(std::shared_ptr<DnaStore> store, int entry)
{
    dnaseq_ = QString();
    dnaStore_ = std::move(store);
    dnaEntry_ = entry;
}

QString extProtein::getDNASequence() const
{
    if (!dnaStore_)
        return dnaseq_;
    try {
        return dnaStore_->codingDNA(dnaEntry_, getCodingRegions());
    } catch (const FormatError& e) {
        // the regions were checked against the sequence when the store was set
        throw IoError(std::string("the kept coding DNA cannot be cut: ") + e.what());
    }
}

qint64 extProtein::getDNALength() const
{
    if (!dnaStore_)
        return dnaseq_.size();
    qint64 length = 0;
    for (const CodingArea& region : getCodingRegions())
        length += std::max(0, region.getStopPos() - region.getStartPos() + 1);
    return length;
}

void extProtein::setCAI(double cai)
{
    // The narrowing shows in the stored value: 0.1 becomes about 0.100000001.
    setSignal(static_cast<float>(cai));
}

double extProtein::getCAI() const
{
    return getSignal();
}

// A level of 0.25 is stored as 250, whereas setCAI(0.25) stores 0.25.
bool extProtein::setCodingLevel(double level)
{
    // the product of a float and 1000 is exact in double, so only the final narrowing rounds
    setSignal(static_cast<float>(static_cast<double>(static_cast<float>(level)) * 1000.0));
    return true;
}

QList<CodingArea> extProtein::getCodingRegions() const
{
    return codingRegions_ ? *codingRegions_ : QList<CodingArea>();
}

void extProtein::addCodingRegions(const QList<CodingArea>& pieces)
{
    // The list is created on first use; later calls append to it, and duplicates are kept.
    if (!codingRegions_)
        codingRegions_.emplace();
    codingRegions_->append(pieces);
}

void extProtein::addCodingRegion(int start, int stop, bool complement)
{
    if (!codingRegions_)
        codingRegions_.emplace();
    codingRegions_->append(CodingArea(start, stop, complement));
}

} // namespace spotrix
