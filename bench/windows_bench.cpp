// The windows of the main window on the E. coli reference proteome (4,401 proteins): from the
// command to the window shown and painted once, and the amino-acid table recalculation started
// from the protein settings dialog (its whole time, and the longest stall of the GUI thread
// while it runs).

#include "app/ProteinGel.h"
#include "dialogs/CreateGroupDialog.h"
#include "dialogs/ProteinInfoDialog.h"
#include "dialogs/ProteinSettingDialog.h"
#include "dialogs/pKsMWSettings.h"
#include "io/ProteinImport.h"
#include "model/IEPMWCalculator.h"
#include "support/BenchData.h"
#include "support/BenchMain.h"
#include "support/StallMeter.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListView>
#include <QPushButton>
#include <QStyleFactory>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace spotrix;

namespace {

struct ListSource final : ProteinImport {
    QList<ProteinPtr> list;
    QList<ProteinPtr> getList() const override { return list; }
};

// The main window holding the E. coli proteome, in a scratch working directory.
struct LoadedWindow {
    QTemporaryDir dir;
    QString oldDir = QDir::currentPath();
    std::unique_ptr<ProteinGel> window;

    bool load()
    {
        const QByteArray fasta = bench::readSharedData(bench::EcoliProteome);
        if (fasta.isEmpty())
            return false;
        QDir::setCurrent(dir.path());
        window = std::make_unique<ProteinGel>();
        window->setTerminator([](int) {});
        window->resize(1000, 750);
        window->show();
        ListSource source;
        source.list = bench::fastaProteins(fasta);
        window->fireImport(source);
        QListView* list = window->getProteinList();
        // the whole proteome selected: the heaviest case for the windows that take the selection
        list->selectAll();
        QCoreApplication::processEvents();
        return true;
    }
    ~LoadedWindow()
    {
        window.reset();
        for (QWidget* w : QApplication::topLevelWidgets())
            w->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir::setCurrent(oldDir);
    }
};

// The time from the command to the first paint of the window it opens. A modal window is
// closed from inside its own event loop once it has painted.
template <class Window> void timeWindow(benchmark::State& state, const char* action, bool modal)
{
    LoadedWindow loaded;
    if (bench::skippedWithoutData(state, loaded.load()))
        return;
    for (auto _ : state) {
        QElapsedTimer clock;
        qint64 shown = -1;
        QTimer probe;
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, &probe, [&shown, &clock, &probe, modal] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<Window*>(w) && w->isVisible()) {
                    w->repaint();
                    shown = clock.nsecsElapsed();
                    probe.stop();
                    if (modal)
                        w->close();
                    else
                        w->deleteLater();
                    return;
                }
        });
        clock.start();
        probe.start();
        loaded.window->action(QString::fromLatin1(action))->trigger();
        while (shown < 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.SetIterationTime(double(shown) / 1e9);
    }
}

void BM_OpenCreateGroupWindow(benchmark::State& state)
{
    timeWindow<CreateGroupDialog>(state, "Menu_group", false);
}
BENCHMARK(BM_OpenCreateGroupWindow)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenInformationWindow(benchmark::State& state)
{
    timeWindow<ProteinInfoDialog>(state, "Menu_info", false);
}
BENCHMARK(BM_OpenInformationWindow)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenGelExport(benchmark::State& state)
{
    timeWindow<QDialog>(state, "Menu_Export", true);
}
BENCHMARK(BM_OpenGelExport)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenGelSettings(benchmark::State& state)
{
    timeWindow<QDialog>(state, "Menu_Settings_Gel", true);
}
BENCHMARK(BM_OpenGelSettings)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenLookAndFeel(benchmark::State& state)
{
    timeWindow<QDialog>(state, "Menu_lookandfeel", true);
}
BENCHMARK(BM_OpenLookAndFeel)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenProteinSettings(benchmark::State& state)
{
    // the first command builds the kept dialog; later ones show it again
    timeWindow<ProteinSettingDialog>(state, "Menu_Tools_Membrane", false);
}
BENCHMARK(BM_OpenProteinSettings)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Through the dialog's Apply (which applies every tab, the marking tabs too) or through the
// amino-acid tab alone.
void recalculation(benchmark::State& state, bool wholeDialog)
{
    LoadedWindow loaded;
    if (bench::skippedWithoutData(state, loaded.load()))
        return;
    loaded.window->action(QStringLiteral("Menu_Tools_Membrane"))->trigger();
    ProteinSettingDialog* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<ProteinSettingDialog*>(w))
            dialog = d;
    QTableWidget* table = dialog->aminoAcidTab()->table();
    QPushButton* apply = nullptr;
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == "Apply")
            apply = b;
    double mass = 71.0788;
    qint64 longestStall = 0;
    for (auto _ : state) {
        mass += 0.001; // a real change each time
        table->item(0, 1)->setText(QString::number(mass, 'f', 4));
        bench::StallMeter stall;
        QElapsedTimer clock;
        clock.start();
        if (wholeDialog)
            apply->click();
        else
            dialog->aminoAcidTab()->Apply();
        while (IEPMWCalculator::isRecalculating())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QCoreApplication::processEvents();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        longestStall = std::max(longestStall, stall.longest);
    }
    state.counters["max_gui_stall_ms"] = double(longestStall);
    IEPMWCalculator::setTable(AminoAcidTable::initial());
}

void BM_AminoAcidTableRecalculation(benchmark::State& state)
{
    recalculation(state, false);
}
BENCHMARK(BM_AminoAcidTableRecalculation)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ProteinSettingsApply(benchmark::State& state)
{
    recalculation(state, true);
}
BENCHMARK(BM_ProteinSettingsApply)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return spotrix::bench::runWithApplication(argc, argv);
}
