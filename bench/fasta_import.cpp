// Reading the E. coli K-12 reference proteome (4,401 proteins, 1.9 MB of FASTA) into proteins
// with pI and MW, and the whole import job over the same text. Target: under 50 ms to read.

#include "io/SequenceReaders.h"
#include "io/StandardImporter.h"

#include <QBuffer>
#include <QByteArray>

#include <benchmark/benchmark.h>
#include <zlib.h>

namespace {

QByteArray loadProteome()
{
    static const QByteArray text = [] {
        QByteArray out;
        gzFile in = gzopen(SPOTRIX_SHARED_DATA "/proteomes/uniprot-reference/UP000000625_83333.fasta.gz", "rb");
        if (!in)
            return out;
        char chunk[65536];
        int n = 0;
        while ((n = gzread(in, chunk, sizeof chunk)) > 0)
            out.append(chunk, n);
        gzclose(in);
        return out;
    }();
    return text;
}

void BM_ReadFastaProteome(benchmark::State& state)
{
    QByteArray text = loadProteome();
    if (text.isEmpty()) {
        state.SkipWithError("shared data sets not present");
        return;
    }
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
    if (text.isEmpty()) {
        state.SkipWithError("shared data sets not present");
        return;
    }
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
