// Saving and loading a whole-proteome project: the E. coli reference proteome (4,401
// proteins), four groups, every protein on the gel, a 2000 x 2000 experimental gel image and
// 30 landmark spots. Then a larger project without an image: the 18 proteomes of
// ncbi-18-organisms (54,180 proteins), one group per proteome, every protein on the gel.

#include "io/BinaryLoad.h"
#include "io/BinarySave.h"
#include "io/ProjectFile.h"
#include "model/ProteinGroup.h"

#include "support/BenchData.h"
#include "support/BenchMain.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace spotrix;

namespace {

// A gel photograph stand-in: a smooth background with blurred spots and a little grain.
QImage gelImage()
{
    QImage image(2000, 2000, QImage::Format_RGB32);
    image.fill(qRgb(225, 222, 210));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The fixed seed repeats the same spots on every run, so times and file sizes stay comparable
    // between runs.
    QRandomGenerator rng(7);
    for (int i = 0; i < 1500; ++i) {
        // bounded() excludes its limit, so centres lie in 0 to 1999 and radii in 4 to 23.
        QRadialGradient g(QPointF(rng.bounded(2000), rng.bounded(2000)), 4 + rng.bounded(20));
        g.setColorAt(0, QColor(40, 40, 60, 200));
        // The opacity falls from 200 in the centre to 0 at the radius of the ellipse drawn below,
        // so a spot fades out without a hard edge.
        g.setColorAt(1, QColor(40, 40, 60, 0));
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawEllipse(g.center(), g.radius(), g.radius());
    }
    // The painter has to let go of the image before the loop below changes its pixels directly.
    p.end();
    // Every third row has every fifth pixel changed, and the start shifts with the row: 0 in row
    // 0, 1 in row 3, 2 in row 6. The XOR flips the two lowest bits of each colour channel, so a
    // value moves by at most 3; the background 225, 222, 210 becomes 226, 221, 209.
    for (int y = 0; y < 2000; y += 3)
        for (int x = (y * 7) % 5; x < 2000; x += 5)
            image.setPixel(x, y, image.pixel(x, y) ^ 0x030303);
    return image;
}

// The test data shared by the benchmarks below. Groups and spots point to the same protein objects
// as the full list, as they are filled from it.
struct Project {
    CombiList all;
    ProteinGroup groups{std::make_shared<CombiList>()};
    QImage image;
    QList<Spot> spots;
};

Project& project()
{
    // Built on the first call and then reused by reference. That call sits in a benchmark's skip
    // check, so drawing the image and filling the groups are not timed. Without the data set the
    // list is empty and the benchmarks skip.
    static Project p = [] {
        Project s;
        s.all = CombiList(bench::fastaProteins(bench::readSharedData(bench::EcoliProteome)));
        auto everything = std::make_shared<ProteinGroupElement>(QStringLiteral("all proteins"));
        everything->addAll(s.all);
        auto secretome = std::make_shared<ProteinGroupElement>(QStringLiteral("secretome"));
        auto membrane =
            std::make_shared<ProteinGroupElement>(QStringLiteral("membrane sub proteome"));
        auto landmarks = std::make_shared<ProteinGroupElement>(QStringLiteral("landmarks"));
        QList<ProteinPtr> sec, mem, land;
        // Membership follows from the index alone, so the groups overlap: protein 0 is in all of
        // them and protein 70 in both secretome and membrane. For 4,401 proteins this gives 441
        // secretome, 629 membrane and 30 landmark entries.
        for (int i = 0; i < s.all.size(); ++i) {
            if (i % 10 == 0)
                sec.append(s.all.get(i));
            if (i % 7 == 0)
                mem.append(s.all.get(i));
            if (i % 150 == 0) {
                land.append(s.all.get(i));
                // The remainders keep each spot inside the 2000 x 2000 image: protein 4350 lands
                // at x 350 and y 550.
                s.spots.append(Spot{i % 2000, (i * 13) % 2000, s.all.get(i)});
            }
        }
        secretome->addAll(sec);
        membrane->addAll(mem);
        landmarks->addAll(land);
        for (const auto& g : {everything, secretome, membrane, landmarks})
            s.groups.add(g);
        s.image = gelImage();
        return s;
    }();
    return p;
}

void BM_SaveProject(benchmark::State& state)
{
    if (bench::skippedWithoutData(state, !project().all.isEmpty()))
        return;
    Project& p = project();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ecoli.mox"));
    for (auto _ : state) {
        // Making the save object is part of the timed work. The path stays the same, so later
        // passes replace the file of the first.
        BinarySave save(p.groups, p.all, p.all, &p.spots, p.image, GelSetting::getInstance());
        if (!save.exportTo(path))
            state.SkipWithError("save failed");
    }
    state.counters["proteins"] = p.all.size();
    // Read after the loop, so this is the size of one finished project file and not a sum over the
    // passes.
    state.counters["bytes"] = double(QFile(path).size());
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Where saving goes: the container without the image, and the image alone.
void BM_EncodeProteinsOnly(benchmark::State& state)
{
    if (bench::skippedWithoutData(state, !project().all.isEmpty()))
        return;
    Project& p = project();
    for (auto _ : state) {
        // The null image leaves the picture out, and the container is encoded in memory, so
        // neither image nor disk work enters this time.
        BinarySave save(p.groups, p.all, p.all, &p.spots, QImage(), GelSetting::getInstance());
        benchmark::DoNotOptimize(project::encodeContainer(save.getSnapshot()).size());
    }
}
BENCHMARK(BM_EncodeProteinsOnly)->Unit(benchmark::kMillisecond);

void BM_EncodeImageOnly(benchmark::State& state)
{
    if (bench::skippedWithoutData(state, !project().all.isEmpty()))
        return;
    Project& p = project();
    // Holds just the settings and the image. It is filled before the loop, so only the encoding is
    // timed, whereas the benchmark above also times the making of its save object.
    MOXSave s;
    s.setGelSetting(GelSetting::getInstance());
    s.setImage(p.image);
    for (auto _ : state)
        benchmark::DoNotOptimize(project::encodeContainer(s).size());
}
BENCHMARK(BM_EncodeImageOnly)->Unit(benchmark::kMillisecond);

void BM_WriteFileOnly(benchmark::State& state)
{
    // The bytes are made up here, so this benchmark needs no data set and has no skip check.
    QTemporaryDir dir;
    const QByteArray bytes(2'700'000, 'x');
    for (auto _ : state)
        project::writeFile(dir.filePath(QStringLiteral("bytes.mox")), bytes);
}
BENCHMARK(BM_WriteFileOnly)->Unit(benchmark::kMillisecond);

void BM_LoadProject(benchmark::State& state)
{
    if (bench::skippedWithoutData(state, !project().all.isEmpty()))
        return;
    Project& p = project();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ecoli.mox"));
    // The file is written once before timing starts, so the loop measures loading alone.
    BinarySave(p.groups, p.all, p.all, &p.spots, p.image, GelSetting::getInstance()).exportTo(path);
    for (auto _ : state) {
        // A new loader for each pass makes it read the file again; loadData() has to come before
        // getSave() is asked for the proteins.
        BinaryLoad load(path);
        load.loadData();
        benchmark::DoNotOptimize(load.getSave().getAllProteins().size());
    }
}
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond)->MinTime(2.0);

struct LargeProject {
    CombiList all;
    ProteinGroup groups{std::make_shared<CombiList>()};
};

LargeProject& largeProject()
{
    static LargeProject p = [] {
        LargeProject s;
        const QString folder = QStringLiteral("proteomes/ncbi-18-organisms");
        const QString dir = test::sharedDataPath(folder);
        if (dir.isEmpty())
            return s;
        QList<ProteinPtr> all;
        for (const QString& name :
             QDir(dir).entryList({QStringLiteral("*.faa.gz")}, QDir::Files, QDir::Name)) {
            const QList<ProteinPtr> proteome =
                bench::fastaProteins(bench::readSharedData(folder + QLatin1Char('/') + name));
            auto group =
                std::make_shared<ProteinGroupElement>(name.section(QLatin1Char('_'), 0, 0));
            group->addAll(CombiList(proteome));
            s.groups.add(group);
            all += proteome;
        }
        s.all = CombiList(all);
        auto everything = std::make_shared<ProteinGroupElement>(QStringLiteral("all proteins"));
        everything->addAll(s.all);
        s.groups.add(everything);
        return s;
    }();
    return p;
}

void BM_Save18Proteomes(benchmark::State& state)
{
    LargeProject& p = largeProject();
    if (bench::skippedWithoutData(state, !p.all.isEmpty()))
        return;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("proteomes.mox"));
    for (auto _ : state) {
        BinarySave save(p.groups, p.all, p.all, nullptr, QImage(), GelSetting::getInstance());
        if (!save.exportTo(path))
            state.SkipWithError("save failed");
    }
    state.counters["proteins"] = p.all.size();
    state.counters["bytes"] = double(QFile(path).size());
}
BENCHMARK(BM_Save18Proteomes)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_Load18Proteomes(benchmark::State& state)
{
    LargeProject& p = largeProject();
    if (bench::skippedWithoutData(state, !p.all.isEmpty()))
        return;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("proteomes.mox"));
    BinarySave(p.groups, p.all, p.all, nullptr, QImage(), GelSetting::getInstance()).exportTo(path);
    for (auto _ : state) {
        BinaryLoad load(path);
        load.loadData();
        benchmark::DoNotOptimize(load.getSave().getAllProteins().size());
    }
}
BENCHMARK(BM_Load18Proteomes)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    return spotrix::bench::runWithGuiApplication(argc, argv);
}
