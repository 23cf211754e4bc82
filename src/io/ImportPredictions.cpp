// The analyses of an import: the prediction driver's steps on the job's thread, and the codon
// adaptation index over the genes read with their DNA.
#include "io/ImportPredictions.h"

#include "analysis/FeaturePredictor.h"
#include "analysis/spotrixcodon/CodingRegionAdapter.h"
#include "analysis/spotrixcodon/GlobalCAICalculation.h"

#include <mutex>

namespace spotrix {

namespace {

class DriverPredictions final : public ImportPredictions {
public:
    void begin(QList<ProteinPtr>& proteins, ProgressBar* bar, SignalPeptideMode mode,
        bool tmhPrediction) override
    {
        auto fp = std::make_unique<FeaturePredictor>(proteins);
        fp->setProgressBar(bar);
        fp->setSignalpeptidePrediction(int(mode));
        fp->setTMHprediction(tmhPrediction);
        // stopPrediction() comes from another thread and may arrive before the driver exists
        const std::lock_guard<std::mutex> lock(mutex_);
        fp_ = std::move(fp);
        if (stopRequested_)
            fp_->stopPrediction();
    }
    void predictSignalpeptides() override { fp_->predictSignalpeptides(); }
    void predictTMHelices() override { fp_->predictTMHelices(); }
    void calculateCodonAdaptation(
        const QList<std::shared_ptr<CodingRegion>>& regions, bool eukaryote) override
    {
        QList<spotrixcodon::CodingRegionAdapter> genes;
        genes.reserve(regions.size());
        for (const std::shared_ptr<CodingRegion>& region : regions)
            genes.append(spotrixcodon::CodingRegionAdapter(region));
        spotrixcodon::GlobalCAICalculation(std::move(genes))
            .getGCAI(eukaryote ? spotrixcodon::GlobalCAICalculation::Eukaryote
                               : spotrixcodon::GlobalCAICalculation::Prokaryote);
    }
    void predictPosition() override { fp_->predictPosition(); }
    void stopPrediction() override
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopRequested_ = true;
        if (fp_)
            fp_->stopPrediction();
    }

private:
    std::mutex mutex_;
    bool stopRequested_ = false;
    std::unique_ptr<FeaturePredictor> fp_;
};

} // namespace

std::unique_ptr<ImportPredictions> makeImportPredictions()
{
    return std::make_unique<DriverPredictions>();
}

} // namespace spotrix
