// pI and MW of every protein of the E. coli K-12 reference proteome, on one core.
#include "model/IEPMWCalculator.h"

#include "support/BenchData.h"

#include <QList>
#include <QString>

#include <benchmark/benchmark.h>

#include <thread>

namespace {

// Reads and parses the proteome on the first call and keeps only the sequences. Missing data gives
// an empty list, which the caller reports as skipped.
const QList<QString>& ecoliProteome()
{
    static const QList<QString> sequences = [] {
        const QByteArray text = spotrix::bench::readSharedData(spotrix::bench::EcoliProteome);
        QList<QString> all;
        for (const spotrix::bench::FastaRecord& r : spotrix::bench::fastaRecords(text))
            all.append(r.sequence);
        return all;
    }();
    return sequences;
}

// Adds up the results so that each one is used and the compiler cannot drop the calculations. The
// mass is always included, pI only with withPi.
float checksumOf(const QList<QString>& sequences, const spotrix::AminoAcidTable& table, bool withPi)
{
    float checksum = 0;
    for (const QString& s : sequences) {
        if (withPi)
            checksum += spotrix::IEPMWCalculator::calcPi(s, table);
        checksum += spotrix::IEPMWCalculator::calcMass(s, table);
    }
    return checksum;
}

// freshThread: each pass on a new thread, so that no power of ten is known from an earlier
// pass.
void overTheEColiProteome(benchmark::State& state, bool withPi, bool freshThread)
{
    // Loaded before the loop, so that reading and unpacking the file are not measured.
    const QList<QString>& sequences = ecoliProteome();
    if (spotrix::bench::skippedWithoutData(state, !sequences.isEmpty()))
        return;
    const auto table = spotrix::IEPMWCalculator::table();
    for (auto _ : state) {
        float checksum = 0;
        if (freshThread) {
            // The thread writes checksum by reference; join() must come before the value is read
            // and before the locals it refers to go out of scope. Starting and joining the thread
            // count towards the measured time.
            std::thread pass([&sequences, &table, &checksum, withPi] {
                checksum = checksumOf(sequences, *table, withPi);
            });
            pass.join();
        } else {
            checksum = checksumOf(sequences, *table, withPi);
        }
        benchmark::DoNotOptimize(checksum);
    }
    state.counters["proteins"] = double(sequences.size());
}

void BM_PiAndMwOfTheEColiProteome(benchmark::State& state)
{
    overTheEColiProteome(state, true, false);
}
BENCHMARK(BM_PiAndMwOfTheEColiProteome)->Unit(benchmark::kMillisecond);

// The cost of the first recalculation after start-up or a table change.
void BM_PiAndMwOfTheEColiProteomeFirstPass(benchmark::State& state)
{
    overTheEColiProteome(state, true, true);
}
// Real time, because the work runs on a second thread and the CPU time of the benchmark's own
// thread would leave it out.
BENCHMARK(BM_PiAndMwOfTheEColiProteomeFirstPass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MwOfTheEColiProteome(benchmark::State& state)
{
    overTheEColiProteome(state, false, false);
}
BENCHMARK(BM_MwOfTheEColiProteome)->Unit(benchmark::kMillisecond);

void BM_PiOfOneMediumProtein(benchmark::State& state)
{
    // 41 letters, the last 20 being each standard amino acid once, repeated 7 times: 287 residues.
    const QString sequence = QString("MKRISTTITTTITITTGNGAGACDEFGHIKLMNPQRSTVWY").repeated(7);
    for (auto _ : state)
        benchmark::DoNotOptimize(spotrix::IEPMWCalculator::calcPi(sequence));
}
BENCHMARK(BM_PiOfOneMediumProtein);

} // namespace

BENCHMARK_MAIN();
