// Speed of the predictions over a whole proteome (E. coli K-12 reference, 4,401 proteins):
// the helix search on 1 and 8 threads and the signal-peptide scan.

#include "analysis/FeaturePredictor.h"
#include "model/Protein.h"

#include <benchmark/benchmark.h>

#include <QList>
#include <QString>

#include <zlib.h>

#include <string>

using namespace spotrix;

namespace {

QList<ProteinPtr> loadProteome()
{
    const std::string path = std::string(SPOTRIX_SHARED_DATA) + "/proteomes/uniprot-reference/UP000000625_83333.fasta.gz";
    QList<ProteinPtr> proteins;
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f)
        return proteins;
    QByteArray text;
    char buf[1 << 16];
    for (int n; (n = gzread(f, buf, sizeof buf)) > 0;)
        text.append(buf, n);
    gzclose(f);
    QString name, seq;
    auto flush = [&] {
        if (!seq.isEmpty()) {
            auto p = std::make_shared<Protein>();
            p->setName(name);
            p->setAAsequence(seq);
            proteins.append(p);
        }
        seq.clear();
    };
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith('>')) {
            flush();
            name = QString::fromLatin1(line.mid(1));
        } else {
            seq += QString::fromLatin1(line.trimmed());
        }
    }
    flush();
    return proteins;
}

const QList<ProteinPtr>& proteome()
{
    static const QList<ProteinPtr> proteins = loadProteome();
    return proteins;
}

void BM_HelixSearchProteome(benchmark::State& state)
{
    QList<ProteinPtr> proteins = proteome();
    if (proteins.isEmpty()) {
        state.SkipWithError("shared data not available");
        return;
    }
    qint64 windows = 0;
    for (const ProteinPtr& p : proteins)
        windows += std::max<qsizetype>(0, p->getAAsequence().size() - 22);
    FeaturePredictor fp(proteins);
    fp.setThreadCount(static_cast<int>(state.range(0)));
    fp.predictTMHelices(); // reads the model once
    for (auto _ : state)
        fp.predictTMHelices();
    state.counters["windows"] = static_cast<double>(windows);
    state.counters["windows/s"] = benchmark::Counter(static_cast<double>(windows), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_HelixSearchProteome)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_SignalPeptidesProteome(benchmark::State& state)
{
    QList<ProteinPtr> proteins = proteome();
    if (proteins.isEmpty()) {
        state.SkipWithError("shared data not available");
        return;
    }
    FeaturePredictor fp(proteins);
    fp.setSignalpeptidePrediction(static_cast<int>(state.range(0)));
    fp.predictSignalpeptides(); // reads the matrices once
    for (auto _ : state)
        fp.predictSignalpeptides();
}
BENCHMARK(BM_SignalPeptidesProteome)
    ->Arg(FeaturePredictor::GRAMP)->Arg(FeaturePredictor::GRAMN)->Arg(FeaturePredictor::EUKARYA)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
