// The analyses of an import: the prediction driver's steps on the job's thread, and the codon
// adaptation index over the genes read with their DNA.
#include "io/ImportPredictions.h"

#include "analysis/FeaturePredictor.h"
#include "analysis/spotrixcodon/CodingRegionAdapter.h"
#include "analysis/spotrixcodon/GlobalCAICalculation.h"

namespace spotrix {

namespace {

class DriverPredictions final : public ImportPredictions {
public:
    void begin(QList<ProteinPtr>& proteins, ProgressBar* bar, SignalPeptideMode mode,
        bool tmhPrediction) override
    {
        fp_ = std::make_unique<FeaturePredictor>(proteins);
        fp_->setProgressBar(bar);
        fp_->setSignalpeptidePrediction(int(mode));
        fp_->setTMHprediction(tmhPrediction);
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
        if (fp_)
            fp_->stopPrediction();
    }

private:
    std::unique_ptr<FeaturePredictor> fp_;
};

} // namespace

std::unique_ptr<ImportPredictions> makeImportPredictions()
{
    return std::make_unique<DriverPredictions>();
}

} // namespace spotrix
