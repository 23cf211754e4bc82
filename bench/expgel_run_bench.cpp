// A regression run of the experimental gel with 50 landmarks: the worker's part alone (both
// fits, the sampled curves, all four bands per dimension, the correlations) for the default
// models and for a cubic pI curve, and the whole run through the regression tab (snapshot,
// worker, four charts drawn on the GUI thread) with the longest stall of the GUI thread.
#include "expgel/RegressionBean.h"
#include "expgel/RegressionData.h"
#include "expgel/RegressionPanel.h"
#include "expgel/Statusbar.h"
#include "model/CombiList.h"
#include "model/GUIMaster.h"
#include "model/ProteinGroup.h"
#include "support/BenchMain.h"
#include "support/StallMeter.h"

#include <QEventLoop>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using namespace spotrix;

// 50 landmarks on a 2,000 x 2,000 px scan: x a gentle cubic of pI, y falling with ln MW, each
// a few pixels off
QList<Spot> landmarks()
{
    QList<Spot> spots;
    for (int i = 0; i < 50; ++i) {
        const float pI = 4.0f + 6.0f * float((i * 17) % 50) / 49.0f;
        const float mw = 8000.0f * std::pow(15.0f, float((i * 31) % 50) / 49.0f);
        const double u = (pI - 4.0) / 6.0;
        const double x = 80 + 1800 * (0.8 * u + 0.2 * u * u * u) + 4 * std::sin(3.0 * i);
        const double y = 1900 - 650 * std::log(mw / 8000.0) + 4 * std::cos(5.0 * i);
        auto p =
            std::make_shared<Protein>(QStringLiteral("p%1").arg(i), QStringLiteral("P%1").arg(i),
                                      QString(), QString(), pI, mw, 0, QString());
        spots.append(Spot{int(std::lround(x)), int(std::lround(y)), p});
    }
    return spots;
}

void setRanges(RegressionData& d)
{
    d.pi.regPlotMin = 4;
    d.pi.regPlotMax = 10;
    d.mw.regPlotMin = 8000;
    d.mw.regPlotMax = 120000;
    d.pi.corrPlotMin = d.mw.corrPlotMin = 1;
    d.pi.corrPlotMax = d.mw.corrPlotMax = 2000;
}

void workerRun(benchmark::State& state, const char* piMethod, int degree)
{
    RegressionData input;
    setRanges(input);
    input.pi.method = piMethod;
    input.pi.polyDegree = degree;
    input.intervallSize = 0.95;
    input.makeLandmarks(landmarks());
    for (auto _ : state) {
        const RegressionRunOutcome out = computeRegression(input);
        if (out.status != RegressionRunStatus::Done)
            state.SkipWithError("run failed");
        benchmark::DoNotOptimize(out.data.mw.predLo.data());
    }
}
BENCHMARK_CAPTURE(workerRun, linearAndLogarithmic, "linear", 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(workerRun, cubicAndLogarithmic, "polynomial", 3)->Unit(benchmark::kMillisecond);

struct QuietMaster final : GUIMaster {
    CombiList all;
    ProteinGroup groups{std::make_shared<CombiList>()};
    CombiList& getVisibleProteins() override { return all; }
    ProteinGroup& getGroups() override { return groups; }
    CombiList& getAllProteins() override { return all; }
    void gelRepaint() override {}
    void fireImport(ProteinImport&, const QString&) override {}
    void fireImport(ProteinImport&) override {}
    void upadateVisibleProteins() override {}
    void showProteinMenu(QWidget*, const QPoint&) override {}
    void setRcOut(const QString&) override {}
    void setRcIn(const QString&) override {}
    void setProteinInfo(const ProteinPtr&, bool) override {}
    void lockGUI(bool) override {}
    QString getRcOut() const override { return {}; }
    QString getRcIn() const override { return {}; }
    QListView* getProteinList() override { return nullptr; }
    QWidget* getFrame() override { return nullptr; }
};

void panelRun(benchmark::State& state)
{
    QuietMaster master;
    RegressionBean bean;
    Statusbar bar;
    RegressionPanel panel(master, bean, bar);
    panel.resize(1000, 700);
    panel.show();
    bean.setPiRegPlotMin(4);
    bean.setPiRegPlotMax(10);
    bean.setMwRegPlotMin(8000);
    bean.setMwRegPlotMax(120000);
    bean.setPiCorrPlotMin(1);
    bean.setPiCorrPlotMax(2000);
    bean.setMwCorrPlotMin(1);
    bean.setMwCorrPlotMax(2000);
    bean.setLandmarks(landmarks());
    auto* regress = panel.findChild<QPushButton*>(QStringLiteral("regressButton"));
    qint64 worstStall = 0;
    for (auto _ : state) {
        bench::StallMeter stall;
        QEventLoop loop;
        QObject::connect(&panel, &RegressionPanel::runFinished, &loop, &QEventLoop::quit);
        regress->click();
        loop.exec();
        worstStall = std::max(worstStall, stall.longest);
    }
    state.counters["gui_stall_ms"] = double(worstStall);
}
BENCHMARK(panelRun)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return spotrix::bench::runWithApplication(argc, argv);
}
