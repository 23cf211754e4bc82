#include "io/GenomeProteinList.h"

#include "io/DnaScratchFile.h"
#include "io/ImportAcceptor.h"
#include "model/CombiList.h"
#include "model/Console.h"
#include "model/Errors.h"
#include "model/Progress.h"
#include "model/extProtein.h"

#include <algorithm>
#include <limits>

namespace spotrix {

namespace {

constexpr qint64 BytesPerCds = 2000;
constexpr int NoteEvery = 10;

} // namespace

void GenomeProteinList::begin(qint64 sourceLength)
{
    proteins_.clear();
    entries_.clear();
    progress_ = 0;
    if (monitor_) {
        // Clamped before the narrowing to int. A source of 1,000,000 bytes gives a maximum of 500,
        // one under 2000 bytes gives 0.
        monitorMaximum_ = int(std::min<qint64>(sourceLength / BytesPerCds,
            std::numeric_limits<int>::max()));
        monitor_->setMaximum(monitorMaximum_);
    }
}

void GenomeProteinList::add(ProteinPtr protein, int entry)
{
    proteins_.append(std::move(protein));
    entries_.push_back(entry);
}

void GenomeProteinList::countFeature()
{
    if (monitor_) {
        // progress_ is still the count before this feature: the first call notes 0, the eleventh
        // notes 10.
        if (progress_ % NoteEvery == 0)
            monitor_->setNote(QStringLiteral("Imported Proteins: ") + QString::number(progress_));
        if (progress_ < monitorMaximum_)
            monitor_->setProgress(progress_);
    }
    ++progress_;
}

void GenomeProteinList::checkCodingLength(const QList<CodingArea>& regions, qint64 entryLength)
{
    qint64 total = 0;
    for (const CodingArea& region : regions) {
        // Both ends belong to the region, so 10 to 12 is 3 bases; a stop before the start counts
        // as 0.
        const qint64 length = std::max<qint64>(0, region.getStopPos() - region.getStartPos() + 1);
        // Comparing with what is left avoids an overflow in total + length. With 100 bases and a
        // total of 80, a length of 21 throws.
        if (length > entryLength - total)
            throw FormatError("its coding DNA is longer than the " + std::to_string(entryLength) +
                              " bases of its entry's sequence");
        total += length;
    }
}

void GenomeProteinList::attachDNA(const std::shared_ptr<DnaScratchFile>& dna)
{
    for (qsizetype i = 0; i < proteins_.size(); ++i) {
        auto& protein = static_cast<extProtein&>(*proteins_[i]);
        const int entry = entries_[std::size_t(i)];
        try {
            const QList<CodingArea> regions = protein.getCodingRegions();
            // an entry without a sequence is refused by the range check, in its own words
            if (const qint64 length = dna->blockLength(entry); length >= 0)
                checkCodingLength(regions, length);
            for (const CodingArea& region : regions)
                dna->checkRange(entry, region.getStartPos(), region.getStopPos());
            protein.setDNASource(dna, entry);
        } catch (const FormatError& e) {
            // a bad or remote location costs this protein its DNA, not the whole import
            consoleLine(QStringLiteral("No DNA for ") + protein.getShortName()
                + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        }
    }
}

void GenomeProteinList::handOver(ImportAcceptor* acceptor)
{
    if (monitor_)
        monitor_->close();
    if (acceptor)
        acceptor->setProteins(CombiList(proteins_));
}

void GenomeProteinList::reportCutOff(ImportAcceptor* acceptor, const QString& format,
                                     const QString& entry, int droppedFeatures)
{
    if (droppedFeatures <= 0) {
        consoleLine(QStringLiteral("%1 file cut off inside a %2 (its \"//\" is missing); every "
                                   "feature in it was complete")
                        .arg(format, entry));
        return;
    }
    const QString features =
        droppedFeatures == 1 ? QStringLiteral("1 unfinished feature was")
                             : QStringLiteral("%1 unfinished features were").arg(droppedFeatures);
    consoleLine(QStringLiteral("%1 file cut off inside a %2: %3 not imported")
                    .arg(format, entry, features));
    if (acceptor)
        acceptor->showError(QStringLiteral("The file ends inside a %1: it seems to be cut off.\n"
                                           "%2 not imported, the complete ones were.")
                                .arg(entry, features),
                            QStringLiteral("Incomplete file"));
}

} // namespace spotrix
