// pI and MW of every protein of the E. coli K-12 reference proteome, on one core.
#include "model/IEPMWCalculator.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>
#include <thread>

namespace {

/// The sequences of a gzipped FASTA file (empty when the data set is missing).
QList<QString> readSequences(const std::string& path)
{
    QList<QString> sequences;
    gzFile in = gzopen(path.c_str(), "rb");
    if (!in)
        return sequences;
    QByteArray text;
    char buffer[1 << 16];
    int n = 0;
    while ((n = gzread(in, buffer, sizeof buffer)) > 0)
        text.append(buffer, n);
    gzclose(in);
    QString current;
    bool inRecord = false;
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith('>')) {
            if (inRecord)
                sequences.append(current);
            current.clear();
            inRecord = true;
        } else if (inRecord) {
            current.append(QString::fromLatin1(line.trimmed()));
        }
    }
    if (inRecord)
        sequences.append(current);
    return sequences;
}

const QList<QString>& ecoliProteome()
{
    static const QList<QString> sequences = readSequences(
        std::string(SPOTRIX_SHARED_DATA) + "/proteomes/uniprot-reference/UP000000625_83333.fasta.gz");
    return sequences;
}

void BM_PiAndMwOfTheEColiProteome(benchmark::State& state)
{
    const QList<QString>& sequences = ecoliProteome();
    if (sequences.isEmpty()) {
        state.SkipWithError("the E. coli reference proteome is not available");
        return;
    }
    const auto table = spotrix::IEPMWCalculator::table();
    for (auto _ : state) {
        float checksum = 0;
        for (const QString& s : sequences) {
            checksum += spotrix::IEPMWCalculator::calcPi(s, *table);
            checksum += spotrix::IEPMWCalculator::calcMass(s, *table);
        }
        benchmark::DoNotOptimize(checksum);
    }
    state.counters["proteins"] = double(sequences.size());
}
BENCHMARK(BM_PiAndMwOfTheEColiProteome)->Unit(benchmark::kMillisecond);

// The same on a fresh thread each time, so no power of ten is known from an earlier pass: the
// cost of the first recalculation after start-up or a table change.
void BM_PiAndMwOfTheEColiProteomeFirstPass(benchmark::State& state)
{
    const QList<QString>& sequences = ecoliProteome();
    if (sequences.isEmpty()) {
        state.SkipWithError("the E. coli reference proteome is not available");
        return;
    }
    const auto table = spotrix::IEPMWCalculator::table();
    for (auto _ : state) {
        float checksum = 0;
        std::thread pass([&sequences, &table, &checksum] {
            for (const QString& s : sequences) {
                checksum += spotrix::IEPMWCalculator::calcPi(s, *table);
                checksum += spotrix::IEPMWCalculator::calcMass(s, *table);
            }
        });
        pass.join();
        benchmark::DoNotOptimize(checksum);
    }
}
BENCHMARK(BM_PiAndMwOfTheEColiProteomeFirstPass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MwOfTheEColiProteome(benchmark::State& state)
{
    const QList<QString>& sequences = ecoliProteome();
    if (sequences.isEmpty()) {
        state.SkipWithError("the E. coli reference proteome is not available");
        return;
    }
    const auto table = spotrix::IEPMWCalculator::table();
    for (auto _ : state) {
        float checksum = 0;
        for (const QString& s : sequences)
            checksum += spotrix::IEPMWCalculator::calcMass(s, *table);
        benchmark::DoNotOptimize(checksum);
    }
}
BENCHMARK(BM_MwOfTheEColiProteome)->Unit(benchmark::kMillisecond);

void BM_PiOfOneMediumProtein(benchmark::State& state)
{
    const QString sequence = QString("MKRISTTITTTITITTGNGAGACDEFGHIKLMNPQRSTVWY").repeated(7);
    for (auto _ : state)
        benchmark::DoNotOptimize(spotrix::IEPMWCalculator::calcPi(sequence));
}
BENCHMARK(BM_PiOfOneMediumProtein);

} // namespace

BENCHMARK_MAIN();
