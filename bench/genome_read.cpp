// Reading the E. coli K-12 genome (4,315 CDS) into proteins with pI, MW and coding DNA, from
// its GenBank file (11.9 MB) and its EMBL form (12.2 MB), and the codon adaptation index of
// all its genes. Targets: under 150 ms to read either file, under 100 ms for the index, and
// a peak memory below three times the file size (reported as the counters "peakRssMB" and
// "fileMB"; run one benchmark per process with --benchmark_filter for a clean peak).

#include "analysis/spotrixcodon/CodingRegionAdapter.h"
#include "analysis/spotrixcodon/GlobalCAICalculation.h"
#include "io/EmblProteinParser.h"
#include "io/GenBankProteinParser.h"
#include "model/extProtein.h"

#include "support/BenchData.h"

#include <QFileInfo>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

// The genome files un-gzipped once into a scratch directory.
QString genBankFile()
{
    return spotrix::bench::unpackedSharedData(
        QStringLiteral("genomes/ecoli-k12-mg1655/GCF_000005845.2_ASM584v2_genomic.gbff.gz"));
}

QString emblFile()
{
    return spotrix::bench::unpackedSharedData(
        QStringLiteral("genomes/ecoli-k12-mg1655/DERIVED_NC_000913.3.seqret-converted.embl.gz"));
}

double peakRssMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

template <class Parser> void readGenome(benchmark::State& state, const QString& path)
{
    if (spotrix::bench::skippedWithoutData(state, !path.isEmpty()))
        return;
    const double before = peakRssMB();
    std::size_t proteins = 0;
    for (auto _ : state) {
        Parser parser{QFileInfo(path)};
        parser.start();
        proteins = parser.getList().size();
        benchmark::DoNotOptimize(proteins);
    }
    const qint64 size = QFileInfo(path).size();
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["proteins"] = double(proteins);
    state.counters["fileMB"] = size / (1024.0 * 1024.0);
    state.counters["peakRssMB"] = peakRssMB();
    state.counters["rssBeforeMB"] = before;
}

void BM_ReadGenBankGenome(benchmark::State& state)
{
    readGenome<spotrix::GenBankProteinParser>(state, genBankFile());
}
BENCHMARK(BM_ReadGenBankGenome)->Unit(benchmark::kMillisecond);

void BM_ReadEmblGenome(benchmark::State& state)
{
    readGenome<spotrix::EmblProteinParser>(state, emblFile());
}
BENCHMARK(BM_ReadEmblGenome)->Unit(benchmark::kMillisecond);

void BM_CodonAdaptationIndex(benchmark::State& state)
{
    const QString path = genBankFile();
    if (spotrix::bench::skippedWithoutData(state, !path.isEmpty()))
        return;
    spotrix::GenBankProteinParser parser{QFileInfo(path)};
    parser.start();
    QList<spotrix::spotrixcodon::CodingRegionAdapter> genes;
    for (const spotrix::ProteinPtr& p : parser.getList()) {
        auto gene = std::dynamic_pointer_cast<spotrix::extProtein>(p);
        if (gene && gene->getDNASequence().size() >= 6)
            genes.append(spotrix::spotrixcodon::CodingRegionAdapter(gene));
    }
    for (auto _ : state) {
        spotrix::spotrixcodon::GlobalCAICalculation calculation(genes);
        benchmark::DoNotOptimize(
            calculation.getGCAI(spotrix::spotrixcodon::GlobalCAICalculation::Prokaryote));
    }
    state.counters["genes"] = double(genes.size());
}
BENCHMARK(BM_CodonAdaptationIndex)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
