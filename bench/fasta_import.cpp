// Reading the E. coli K-12 reference proteome (4,401 proteins, 1.9 MB of FASTA) into proteins
// with pI and MW, and the whole import job over the same text. Target: under 50 ms to read.

#include "io/SequenceReaders.h"
#include "io/StandardImporter.h"

#include "support/BenchData.h"

#include <QBuffer>
#include <QByteArray>

#include <benchmark/benchmark.h>

namespace {

QByteArray loadProteome()
{
    static const QByteArray text = spotrix::bench::readSharedData(spotrix::bench::EcoliProteome);
    return text;
}

void BM_ReadFastaProteome(benchmark::State& state)
{
    QByteArray text = loadProteome();
    if (spotrix::bench::skippedWithoutData(state, !text.isEmpty()))
        return;
    for (auto _ : state) {
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        const auto proteins = spotrix::readFastaProteins(buffer, {nullptr, nullptr, text.size()});
        benchmark::DoNotOptimize(proteins.size());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ReadFastaProteome)->Unit(benchmark::kMillisecond);

void BM_ImportJobProteome(benchmark::State& state)
{
    const QByteArray text = loadProteome();
    if (spotrix::bench::skippedWithoutData(state, !text.isEmpty()))
        return;
    for (auto _ : state) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(text);
        spotrix::StandardImporter job(spotrix::FileType::Fasta, nullptr, std::move(buffer),
                                      spotrix::SignalPeptideMode::NO_SIGNAL_PEPTIDE_PREDICTION);
        job.run();
        benchmark::DoNotOptimize(job.getList().size());
    }
}
BENCHMARK(BM_ImportJobProteome)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
