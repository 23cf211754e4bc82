// Speed of the predictions over a whole proteome (E. coli K-12 reference, 4,401 proteins):
// the helix search on 1 and 8 threads and the signal-peptide scan.

#include "analysis/FeaturePredictor.h"
#include "model/Protein.h"

#include "support/BenchData.h"

#include <QList>

#include <benchmark/benchmark.h>

using namespace spotrix;

namespace {

const QList<ProteinPtr>& proteome()
{
    static const QList<ProteinPtr> proteins =
        bench::fastaProteins(bench::readSharedData(bench::EcoliProteome));
    return proteins;
}

void BM_HelixSearchProteome(benchmark::State& state)
{
    QList<ProteinPtr> proteins = proteome();
    if (bench::skippedWithoutData(state, !proteins.isEmpty()))
        return;
    qint64 windows = 0;
    // A sequence of n residues holds n - 22 windows of 23 residues: 100 residues give 78. A
    // sequence of 20 would give -2, which the lower bound turns into 0 so that it doesn't reduce
    // the total.
    for (const ProteinPtr& p : proteins)
        windows += std::max<qsizetype>(0, p->getAAsequence().size() - 22);
    FeaturePredictor fp(proteins);
    fp.setThreadCount(static_cast<int>(state.range(0)));
    // Run once untimed, so the first pass of the loop doesn't carry the cost of reading the model.
    fp.predictTMHelices(); // reads the model once
    for (auto _ : state)
        fp.predictTMHelices();
    state.counters["windows"] = static_cast<double>(windows);
    // The count is for one pass; this flag multiplies it by the number of iterations before
    // dividing by the time.
    state.counters["windows/s"] = benchmark::Counter(static_cast<double>(windows),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
// The argument is the thread count. Wall-clock time is used because the calling thread's CPU time
// would leave out work done on other threads.
BENCHMARK(BM_HelixSearchProteome)
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

void BM_SignalPeptidesProteome(benchmark::State& state)
{
    QList<ProteinPtr> proteins = proteome();
    if (bench::skippedWithoutData(state, !proteins.isEmpty()))
        return;
    FeaturePredictor fp(proteins);
    // The mode comes from the registered argument and is set before the untimed call, so that call
    // prepares the same mode the loop measures.
    fp.setSignalpeptidePrediction(static_cast<int>(state.range(0)));
    fp.predictSignalpeptides(); // reads the matrices once
    for (auto _ : state)
        fp.predictSignalpeptides();
}
BENCHMARK(BM_SignalPeptidesProteome)
    ->Arg(FeaturePredictor::GRAMP)
    ->Arg(FeaturePredictor::GRAMN)
    ->Arg(FeaturePredictor::EUKARYA)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
