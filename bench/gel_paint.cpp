// Painting the simulated gel and finding spots under the mouse, over real proteomes.
// Targets: 20,000 visible spots at 1200 x 900 with anti-aliasing and translucent spots under
// 16 ms, the E. coli proteome (4,400 spots) under 5 ms, and the spot queries of a tool tip
// and a rubber band under 1 ms for 20,000 spots.

#include "gel/GelView.h"
#include "io/SequenceReaders.h"

#include "support/BenchData.h"
#include "support/BenchMain.h"
#include "support/BenchMaster.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace spotrix;

QList<ProteinPtr> readProteome(const QString& relative)
{
    QByteArray text = bench::readSharedData(relative);
    if (text.isEmpty())
        return {};
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    return readFastaProteins(buffer, {nullptr, nullptr, text.size()});
}

const QList<ProteinPtr>& ecoli()
{
    static const QList<ProteinPtr> list = readProteome(bench::EcoliProteome);
    return list;
}

// E. coli, yeast, B. subtilis and P. aeruginosa together, cut to 20,000
const QList<ProteinPtr>& severalProteomes()
{
    static const QList<ProteinPtr> list = [] {
        QList<ProteinPtr> all = ecoli();
        for (const char* other : {"uniprot-reference/UP000002311_559292.fasta.gz",
                                  "ncbi-18-organisms/bsubtilis_proteins.faa.gz",
                                  "ncbi-18-organisms/paeruginosa_proteins.faa.gz"})
            all += readProteome(QStringLiteral("proteomes/") + QLatin1String(other));
        return all.mid(0, 20000);
    }();
    return list;
}

using bench::BenchMaster;

// The whole range, so that every protein of the lists lies on the gel. The queries run
// against a painted gel, as they do under the mouse.
void setUpGel(GelView& gel)
{
    gel.setGelSize(QSize(1200, 900));
    gel.setGel(1000.0f, 5000000.0f, 0.0f, 14.0f);
    gel.setGelColor(QColor(236, 233, 178));
    gel.setAntiAlias(true);
    gel.setSpotTransparency(0.6f);
    (void)gel.paintComponent();
}

int drawnSpots(GelView& gel)
{
    return static_cast<int>(gel.getSelectedProteins(0, 0, gel.gelWidth(), gel.gelHeight()).size());
}

void BM_PaintGel(benchmark::State& state, const QList<ProteinPtr>& (*proteins)())
{
    if (bench::skippedWithoutData(state, !proteins().isEmpty()))
        return;
    BenchMaster master(proteins());
    GelView gel(&master);
    setUpGel(gel);
    QImage image(gel.gelSize(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&image);
        gel.renderGel(p);
        p.end();
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["spots"] = drawnSpots(gel);
}
BENCHMARK_CAPTURE(BM_PaintGel, ecoli, &ecoli)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PaintGel, twenty_thousand, &severalProteomes)->Unit(benchmark::kMillisecond);

// A spot query against the painted gel of the 20,000 proteins, as under the mouse.
template <class Query> void querySpots(benchmark::State& state, Query query)
{
    if (bench::skippedWithoutData(state, !severalProteomes().isEmpty()))
        return;
    BenchMaster master(severalProteomes());
    GelView gel(&master);
    setUpGel(gel);
    for (auto _ : state)
        query(gel);
}

void BM_ToolTipQuery(benchmark::State& state)
{
    int x = 0;
    querySpots(state, [&x](GelView& gel) {
        x = (x + 37) % 1200;
        benchmark::DoNotOptimize(gel.toolTipText(QPoint(x, (x * 7) % 900)));
    });
}
BENCHMARK(BM_ToolTipQuery)->Unit(benchmark::kMicrosecond);

void BM_RubberBandQuery(benchmark::State& state)
{
    querySpots(state, [](GelView& gel) {
        benchmark::DoNotOptimize(gel.getSelectedProteins(200, 150, 900, 700));
    });
}
BENCHMARK(BM_RubberBandQuery)->Unit(benchmark::kMicrosecond);

void BM_CircleQuery(benchmark::State& state)
{
    querySpots(state, [](GelView& gel) {
        benchmark::DoNotOptimize(gel.getSelectedProteins(QPoint(600, 450), 6.0));
    });
}
BENCHMARK(BM_CircleQuery)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return spotrix::bench::runWithGuiApplication(argc, argv);
}
