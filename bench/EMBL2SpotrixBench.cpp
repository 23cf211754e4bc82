// The gel-image renderer on the E. coli K-12 genome in EMBL form, with signal-peptide and
// helix prediction: the whole run, then its parts (organism scan, import with predictions,
// painting, image and project writing).

#include "tools/EMBL2Spotrix.h"

#include "gel/GelSetting.h"
#include "io/BinarySave.h"
#include "io/EMBLAnalyzer.h"
#include "io/ImportAcceptor.h"
#include "io/StandardImporter.h"

#include "support/BenchData.h"
#include "support/BenchMain.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace spotrix;

namespace {

/// The genome as an EMBL file with a lineage (the converted file has none, and without one no
/// signal peptides are predicted); empty when the data sets are missing.
QString genome()
{
    // The lambda runs once, on the first call, and later calls return the same path. The
    // benchmarks make that first call in their skip check, so unpacking and rewriting the genome
    // stay outside every timed loop.
    static const QString path = [] {
        QByteArray text = bench::readSharedData(QStringLiteral(
            "genomes/ecoli-k12-mg1655/DERIVED_NC_000913.3.seqret-converted.embl.gz"));
        if (text.isEmpty())
            return QString();
        // The leading newline lets the search match only an OS code at the start of a line.
        // Searching again from os + 1 skips that newline and finds the end of the OS line. With a
        // match at 100 and the line ending at 130, the OC lines go in at 131, directly below the
        // organism name.
        const qsizetype os = text.indexOf("\nOS   ");
        text.insert(text.indexOf('\n', os + 1) + 1,
                    "OC   Bacteria; Proteobacteria; Gammaproteobacteria; Enterobacterales;\n"
                    "OC   Enterobacteriaceae; Escherichia.\n");
        return bench::writeScratchFile(QStringLiteral("ecoli.embl"), text);
    }();
    return path;
}

// Takes the place of the user interface for an import job: it keeps the delivered list and reports
// that nobody is waiting. Errors are dropped, so a caller can judge an import only by the list.
class Collect final : public ImportAcceptor {
public:
    void setWaiting(bool) override {}
    void setProteins(CombiList p) override { proteins = std::move(p); }
    bool isWaiting() const override { return false; }
    QObject* getComponent() const override { return nullptr; }
    void showError(const QString&, const QString&) override {}
    CombiList proteins;
};

CombiList importGenome()
{
    // The job holds a pointer to the collector, so the collector is declared first and is
    // destroyed after the job.
    Collect c;
    StandardImporter job(FileType::Embl, &c, QFileInfo(genome()), SignalPeptideMode::GRAMN);
    job.setTMHprediction(true);
    // The job runs by a direct call and the list is read straight afterwards, so it has to be
    // handed over before run() returns.
    job.run();
    return c.proteins;
}

bool skippedWithoutGenome(benchmark::State& state)
{
    return bench::skippedWithoutData(state, !genome().isEmpty());
}

void BM_WholeRun(benchmark::State& state)
{
    if (skippedWithoutGenome(state))
        return;
    for (auto _ : state) {
        // Each pass gets an empty directory, so no run meets the image of the one before. Creating
        // and deleting it counts towards the measured time.
        QTemporaryDir out;
        EMBL2Spotrix r(genome(), out.filePath(QStringLiteral("gel.png")), true, true, 640, 480, 3.0,
                       14.0, 2000.0, 300000.0);
        r.setBatchMode(true);
        if (r.saveGel() != 0)
            state.SkipWithError("the run failed");
    }
}
BENCHMARK(BM_WholeRun)->Unit(benchmark::kMillisecond);

void BM_OrganismScan(benchmark::State& state)
{
    if (skippedWithoutGenome(state))
        return;
    for (auto _ : state) {
        // A new analyzer for each pass keeps a result stored in the object from shortening the
        // next scan.
        EMBLAnalyzer a{QFileInfo(genome())};
        benchmark::DoNotOptimize(a.getOrganismGroup());
    }
}
BENCHMARK(BM_OrganismScan)->Unit(benchmark::kMillisecond);

void BM_ImportWithPredictions(benchmark::State& state)
{
    if (skippedWithoutGenome(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(importGenome().size());
}
BENCHMARK(BM_ImportWithPredictions)->Unit(benchmark::kMillisecond);

void BM_PaintAndWriteImage(benchmark::State& state)
{
    if (skippedWithoutGenome(state))
        return;
    // The library may call this function several times to settle the iteration count; the static
    // list keeps the import to one. It stands after the skip check, so it is not filled when the
    // genome is missing.
    static const CombiList proteins = importGenome();
    QTemporaryDir out;
    for (auto _ : state) {
        EMBL2Spotrix r(QString(), QString(), true, true, 640, 480, 3.0, 14.0, 2000.0, 300000.0);
        // The proteins are put straight into the renderer, which has empty paths here, so the time
        // covers painting and PNG writing without any reading.
        r.getVisibleProteins().addAll(proteins);
        QImage image(640, 480, QImage::Format_RGB32);
        {
            QPainter g(&image);
            r.paintGel(g);
        }
        image.save(out.filePath(QStringLiteral("gel.png")), "png");
    }
}
BENCHMARK(BM_PaintAndWriteImage)->Unit(benchmark::kMillisecond);

void BM_WriteProject(benchmark::State& state)
{
    if (skippedWithoutGenome(state))
        return;
    static const CombiList proteins = importGenome();
    QTemporaryDir out;
    // The group tree is built once, ahead of the loop; a pass covers only the making of the save
    // object and its export, with no spots and a null image.
    ProteinGroup tree(std::make_shared<CombiList>());
    auto all = std::make_shared<ProteinGroupElement>(QStringLiteral("all proteins"));
    all->addAll(proteins);
    tree.add(all);
    for (auto _ : state) {
        BinarySave save(tree, proteins, proteins, nullptr, QImage(), GelSetting::getInstance());
        save.exportTo(out.filePath(QStringLiteral("p.mox")));
    }
}
BENCHMARK(BM_WriteProject)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return spotrix::bench::runWithGuiApplication(argc, argv);
}
