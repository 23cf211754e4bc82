// The experimental gel's two timings: painting the zoomed view of a 4,000 x 4,000 scan with
// the 4,401 E. coli proteins placed over it through fitted curves (target: each paint under
// 16 ms), and loading a 4,000 x 4,000 16-bit greyscale TIFF into the picture the panel shows
// (target: under 1 s).

#include "expgel/GelImageFile.h"
#include "expgel/RegressionBean.h"
#include "expgel/expGelPanel.h"
#include "io/SequenceReaders.h"

#include "support/BenchData.h"
#include "support/BenchMain.h"
#include "support/BenchMaster.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

namespace {

using namespace spotrix;

constexpr int ScanSide = 4000;

using bench::BenchMaster;

const QList<ProteinPtr>& ecoli()
{
    static const QList<ProteinPtr> list = [] {
        QByteArray text = bench::readSharedData(bench::EcoliProteome);
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        return text.isEmpty() ? QList<ProteinPtr>()
                              : readFastaProteins(buffer, {nullptr, nullptr, text.size()});
    }();
    return list;
}

QImage scan16()
{
    QImage scan(ScanSide, ScanSide, QImage::Format_Grayscale16);
    std::mt19937 random(3);
    std::uniform_int_distribution<int> grain(0, 4000);
    for (int y = 0; y < ScanSide; ++y) {
        auto* row = reinterpret_cast<quint16*>(scan.scanLine(y));
        for (int x = 0; x < ScanSide; ++x)
            row[x] = static_cast<quint16>(40000 + (x + y) % 9000 + grain(random));
    }
    return scan;
}

// pI 3..12 across the scan's width, ln MW 8..12.5 down its height, fitted from 20 landmarks
void fitAcrossTheScan(RegressionBean& bean, const QList<ProteinPtr>& proteins)
{
    QList<Spot> spots;
    for (int i = 0; i < 20; ++i) {
        const ProteinPtr& p = proteins[i * 97];
        const double x = (p->getIEP() - 3.0) / 9.0 * ScanSide;
        const double y = (12.5 - std::log(p->getMass())) / 4.5 * ScanSide;
        spots.append(Spot{static_cast<int>(x), static_cast<int>(y), p});
    }
    bean.setMwMethod(QStringLiteral("logarithmic"));
    bean.setLandmarks(spots);
    bean.makeLandmarks();
    bean.makePiRegression();
    bean.makeMwRegression();
}

void BM_OverlayPaintZoomed(benchmark::State& state)
{
    if (ecoli().isEmpty()) {
        state.SkipWithError("shared data sets not present");
        return;
    }
    BenchMaster master(ecoli());
    RegressionBean bean;
    expGelPanel panel(nullptr, &master, bean, nullptr);
    panel.resize(1200, 900);
    panel.setGelImage(screenImage(scan16()));
    fitAcrossTheScan(bean, ecoli());
    panel.paintSpots(true);
    panel.paintVirtualGel(true);
    // zoomed to twice the scan's pixels around its middle, where the proteome crowds
    panel.Zoom(QRect(1400, 1500, 600, 450));
    QImage target(panel.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter g(&target);
        panel.paintContent(g, target.size());
        g.end();
        benchmark::DoNotOptimize(target.constBits());
    }
    if (const QString shot = qEnvironmentVariable("SPOTRIX_BENCH_SHOT"); !shot.isEmpty())
        target.save(shot);
    state.counters["proteins"] = static_cast<double>(ecoli().size());
    state.counters["zoom"] = panel.getZoomImage().getZoomX();
}
BENCHMARK(BM_OverlayPaintZoomed)->Unit(benchmark::kMillisecond);

void BM_Load16BitTiff(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scan.tif"));
    if (!scan16().save(path)) {
        state.SkipWithError("TIFF writer not present");
        return;
    }
    for (auto _ : state) {
        const std::optional<QImage> image = readGelImage(path);
        const QImage shown = image ? screenImage(*image) : QImage();
        benchmark::DoNotOptimize(shown.constBits());
    }
}
BENCHMARK(BM_Load16BitTiff)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return spotrix::bench::runWithApplication(argc, argv);
}
