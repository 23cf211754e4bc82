#pragma once

#include "io/SignalPeptideMode.h"
#include "model/Protein.h"

#include <QList>

#include <memory>

namespace spotrix {

class CodingRegion;
class ProgressBar;

/// The analyses an import job runs on its worker after reading: the prediction driver's three
/// steps and the codon adaptation index. One object serves one job; begin() comes first.
/// The steps run on the job's thread; stopPrediction() is called from any other thread.
class ImportPredictions {
public:
    virtual ~ImportPredictions() = default;

    /// Takes the proteins to work on (shared with the job, not copied), the progress bar the
    /// steps report to (may be null) and the job's choices. Failures of the steps are thrown
    /// to the job, which tells the user.
    virtual void begin(QList<ProteinPtr>& proteins, ProgressBar* bar, SignalPeptideMode mode,
        bool tmhPrediction) = 0;
    /// @throws IoError when the weight matrices cannot be read.
    virtual void predictSignalpeptides() = 0;
    /// @throws IoError when the helix model cannot be read.
    virtual void predictTMHelices() = 0;
    /// Computes the codon adaptation index of every region and stores it in the region;
    /// `eukaryote` selects the eukaryote weights, otherwise the prokaryote ones.
    virtual void calculateCodonAdaptation(
        const QList<std::shared_ptr<CodingRegion>>& regions, bool eukaryote) = 0;
    /// Recomputes pI, MW and the mature values of every protein.
    virtual void predictPosition() = 0;
    /// Asks the running steps to skip the remaining proteins.
    virtual void stopPrediction() = 0;
};

/// The analyses of the program: the prediction driver and the codon adaptation index.
[[nodiscard]] std::unique_ptr<ImportPredictions> makeImportPredictions();

} // namespace spotrix
