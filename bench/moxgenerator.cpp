// The protein-list generator over the 18 proteomes of ncbi-18-organisms (FASTA) with signal
// peptides and transmembrane helices, as the command line runs it, and the same run without
// the helix step: the difference is the helix search, which bounds the whole run.

#include "analysis/ModelFiles.h"
#include "io/MOXExport.h"
#include "model/extProtein.h"

#include "support/BenchData.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sstream>

namespace {

// Builds the generator's input once: the unpacked proteomes in one folder and the model files in
// another, both inside a temporary directory that goes away with the object. A failed step returns
// early and leaves ok false, which the benchmarks take as missing data.
struct Setup {
    QTemporaryDir dir;
    QString in;
    QString models;
    bool ok = false;

    Setup()
    {
        QDir root(dir.path());
        root.mkdir(QStringLiteral("in"));
        root.mkdir(QStringLiteral("models"));
        in = root.filePath(QStringLiteral("in"));
        models = root.filePath(QStringLiteral("models"));
        const QDir source(QStringLiteral(SPOTRIX_SHARED_DATA "/proteomes/ncbi-18-organisms"));
        const QStringList files =
            source.entryList({QStringLiteral("*.faa.gz")}, QDir::Files, QDir::Name);
        // Chopping three characters drops the ".gz", so "a.faa.gz" is unpacked as "a.faa".
        for (const QString& name : files) {
            if (!spotrix::bench::unpackTo(source.filePath(name),
                                          QDir(in).filePath(name.chopped(3))))
                return;
        }
        for (const QString& name :
             {spotrix::models::GramNegativeFile, spotrix::models::GramPositiveFile,
              spotrix::models::EukaryaFile, spotrix::models::HelixFile}) {
            QFile out(QDir(models).filePath(name));
            if (!out.open(QIODevice::WriteOnly))
                return;
            out.write(spotrix::models::modelFileBytes(std::nullopt, name));
        }
        // Without the data folder the list is empty and the loop above does nothing, so the count
        // decides: 0 is not 18, and ok stays false.
        ok = files.size() == 18;
    }
};

Setup& setup()
{
    // Built on the first call and shared by both benchmarks, so unpacking happens once and, as
    // runGenerator calls this before its loop, outside the measured time.
    static Setup s;
    return s;
}

void runGenerator(benchmark::State& state, bool helices)
{
    Setup& s = setup();
    if (spotrix::bench::skippedWithoutData(state, s.ok))
        return;
    for (auto _ : state) {
        QTemporaryDir out;
        // The console is made of string streams: a question from the generator finds the answer
        // "y" here instead of waiting at a terminal.
        std::istringstream answers("y\n");
        std::ostringstream said;
        std::ostringstream errors;
        const spotrix::MOXExport::Console console{answers, said, errors};
        // A path to the helix model turns the helix step on; nullopt leaves it out.
        const std::optional<QString> tmh =
            helices ? std::optional<QString>(QDir(s.models).filePath(spotrix::models::HelixFile))
                    : std::nullopt;
        const int status = spotrix::MOXExport::generateMOXData(
            s.in, out.path(), s.models, spotrix::extProtein::AUTO, tmh, nullptr, console);
        if (status != 0)
            state.SkipWithError("the generator failed");
        // Read inside the loop because out deletes its directory, and the generated file with it,
        // when the iteration ends.
        state.counters["proteins"] =
            spotrix::MOXExport::getSize(QDir(out.path()).filePath(QStringLiteral("MOX0000.mox")));
    }
}

void BM_GeneratorWithHelices(benchmark::State& state)
{
    runGenerator(state, true);
}
BENCHMARK(BM_GeneratorWithHelices)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GeneratorWithoutHelices(benchmark::State& state)
{
    runGenerator(state, false);
}
BENCHMARK(BM_GeneratorWithoutHelices)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
