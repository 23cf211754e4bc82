// The desktop program's two timings: from the start command to a usable main window, and
// loading the E. coli GenBank file with signal-peptide and membrane-helix prediction through the
// import dialog (the longest stall of the GUI thread while the job runs, and the time from the
// job's hand-over to the gel showing every spot).
//
// Set SPOTRIX_HOLD=<seconds> to keep the loaded main window on screen afterwards (for a
// screenshot of the display the program runs on).

#include "app/MOXStarter.h"
#include "app/ProteinGel.h"
#include "dialogs/ImportDialog.h"
#include "gui/PrintableGelPanel.h"
#include "gui/RetiredJobs.h"
#include "gui/gel.h"
#include "support/BenchMain.h"
#include "support/StallMeter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>

using namespace spotrix;

namespace {

QString unpacked(const QString& gz, const QString& target)
{
    gzFile in = gzopen(QFile::encodeName(gz).constData(), "rb");
    if (!in)
        return {};
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    char buffer[1 << 16];
    int n = 0;
    while ((n = gzread(in, buffer, sizeof buffer)) > 0)
        out.write(buffer, n);
    gzclose(in);
    return target;
}

// The main window, noting when an import reaches it and when the gel paints after that.
class TimedWindow final : public QObject {
public:
    explicit TimedWindow(ProteinGel& w) : window(w)
    {
        w.gelPanel()->getGel()->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && imported && painted < 0)
            painted = clock.nsecsElapsed();
        return false;
    }
    ProteinGel& window;
    QElapsedTimer clock;
    bool imported = false;
    qint64 handedOver = -1;
    qint64 painted = -1;
};

void BM_StartToUsableWindow(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        MOXStarter starter;
        QEventLoop loop;
        QObject::connect(&starter, &MOXStarter::started, &loop, &QEventLoop::quit);
        loop.exec();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.counters["start_ms"] = double(clock.nsecsElapsed()) / 1e6;
    }
}
BENCHMARK(BM_StartToUsableWindow)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ImportEcoliGenBankWithPredictions(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString gbk =
        unpacked(QStringLiteral(SPOTRIX_SHARED_DATA) +
                     "/genomes/ecoli-k12-mg1655/GCF_000005845.2_ASM584v2_genomic.gbff.gz",
                 dir.filePath("ecoli.gbk"));
    if (gbk.isEmpty()) {
        state.SkipWithError("the E. coli GenBank file is not available");
        return;
    }
    const int hold = qEnvironmentVariableIntValue("SPOTRIX_HOLD");
    for (auto _ : state) {
        MOXStarter starter({}, 0);
        {
            QEventLoop loop;
            QObject::connect(&starter, &MOXStarter::started, &loop, &QEventLoop::quit);
            loop.exec();
        }
        ProteinGel& window = *starter.mainWindow();
        TimedWindow timed(window);
        auto* dialog = new ImportDialog(&window, gbk, true);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        dialog->combo_group()->setCurrentIndex(2); // Gram-negative bacteria
        dialog->cb_tmhp()->setChecked(true);
        QObject::connect(dialog, &QDialog::accepted, &timed, [&timed] {
            timed.imported = true;
            timed.handedOver = timed.clock.nsecsElapsed();
        });
        bench::StallMeter stall(2);
        QElapsedTimer job;
        job.start();
        timed.clock.start();
        dialog->button_OK()->click();
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&loop, &timed] {
            if (timed.painted >= 0)
                loop.quit();
        });
        poll.start(5);
        loop.exec();
        state.SetIterationTime(double(job.nsecsElapsed()) / 1e9);
        state.counters["proteins"] = window.getAllProteins().size();
        state.counters["job_s"] = double(timed.handedOver) / 1e9;
        state.counters["max_gui_stall_ms"] = double(stall.longest);
        state.counters["spots_shown_after_ms"] = double(timed.painted - timed.handedOver) / 1e6;
        if (hold > 0) {
            window.raise();
            QEventLoop wait;
            QTimer::singleShot(hold * 1000, &wait, &QEventLoop::quit);
            wait.exec();
        }
    }
    joinRetiredJobs();
}
BENCHMARK(BM_ImportEcoliGenBankWithPredictions)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    return spotrix::bench::runWithApplication(argc, argv);
}
