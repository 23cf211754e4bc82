// The analyses of an import until the prediction driver and the codon adaptation index are
// wired in: pI and MW are computed; signal peptides, helices and the CAI are skipped with a
// console line. Replaced (with its fragment import-predictions.cmake) by the driver's adapter.
#include "io/ImportPredictions.h"

#include "model/Console.h"
#include "model/Progress.h"

#include <atomic>
#include <exception>

namespace spotrix {

namespace {

class PositionOnlyPredictions final : public ImportPredictions {
public:
    void begin(QList<ProteinPtr>& proteins, ProgressBar* bar, SignalPeptideMode,
        bool) override
    {
        proteins_ = &proteins;
        bar_ = bar;
    }
    void predictSignalpeptides() override
    {
        consoleLine(QStringLiteral("Signal-peptide prediction is not available in this build"));
    }
    void predictTMHelices() override
    {
        consoleLine(QStringLiteral("Helix prediction is not available in this build"));
    }
    void calculateCodonAdaptation(const QList<std::shared_ptr<CodingRegion>>&, bool) override
    {
        consoleLine(QStringLiteral("Codon adaptation index is not available in this build"));
    }
    void predictPosition() override
    {
        if (!proteins_ || proteins_->isEmpty())
            return;
        if (bar_)
            bar_->setString(QStringLiteral("Predicting position on gel..."));
        const int n = int(proteins_->size());
        for (int i = 0; i < n && !stop_; ++i) {
            const ProteinPtr& p = proteins_->at(i);
            try {
                p->recalculate();
            } catch (const std::exception& e) {
                consoleLine(p->getShortName() + QStringLiteral(": ") + QString::fromUtf8(e.what()));
            }
            if (bar_)
                bar_->setValue(n + i);
        }
    }
    void stopPrediction() override { stop_ = true; }

private:
    QList<ProteinPtr>* proteins_ = nullptr;
    ProgressBar* bar_ = nullptr;
    std::atomic<bool> stop_ = false;
};

} // namespace

std::unique_ptr<ImportPredictions> makeImportPredictions()
{
    return std::make_unique<PositionOnlyPredictions>();
}

} // namespace spotrix
