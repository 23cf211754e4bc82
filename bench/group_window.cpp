// The protein group window over "all proteins" of the 18 proteomes of ncbi-18-organisms
// (54,180 proteins): opening it from Tools > Group-Window (built, shown and painted once) and
// sorting its table by each column with a header click (sorted and the visible rows painted).
// Target: under 300 ms each.

#include "app/ProteinGel.h"
#include "dialogs/ProteinGroupDialog.h"
#include "gui/TableSorter.h"
#include "model/ProteinGroup.h"

#include "support/BenchData.h"
#include "support/BenchMain.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace spotrix;

constexpr int OrganismCount = 18;

std::unique_ptr<ProteinGel> loadedWindow;

// The main window with every protein of the 18 proteomes in "all proteins"; null without data.
ProteinGel* mainWindow()
{
    static bool tried = false;
    if (tried)
        return loadedWindow.get();
    tried = true;
    const QDir source(QStringLiteral(SPOTRIX_SHARED_DATA "/proteomes/ncbi-18-organisms"));
    const QStringList files = source.entryList({QStringLiteral("*.gz")}, QDir::Files);
    if (files.size() != OrganismCount)
        return nullptr;
    QList<ProteinPtr> proteins;
    for (const QString& f : files)
        proteins.append(bench::fastaProteins(
            bench::readSharedData(QStringLiteral("proteomes/ncbi-18-organisms/") + f)));
    // the main window reads and writes its settings file in the working directory
    static QTemporaryDir scratch;
    QDir::setCurrent(scratch.path());
    loadedWindow = std::make_unique<ProteinGel>();
    qAddPostRoutine([] { loadedWindow.reset(); }); // while the application still exists
    loadedWindow->getAllProteins().addAll(proteins);
    return loadedWindow.get();
}

void BM_OpenGroupWindowOnAllProteins(benchmark::State& state)
{
    ProteinGel* window = mainWindow();
    if (bench::skippedWithoutData(state, window != nullptr))
        return;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        window->action(QStringLiteral("Menu_Window_Group"))->trigger(); // Tools > Group-Window
        ProteinGroupDialog* dialog = window->findChildren<ProteinGroupDialog*>().last();
        benchmark::DoNotOptimize(dialog->grab());
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        dialog->Close_Button_actionPerformed();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["proteins"] = window->getAllProteins().size();
}
BENCHMARK(BM_OpenGroupWindowOnAllProteins)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_SortGroupWindowByColumn(benchmark::State& state)
{
    ProteinGel* window = mainWindow();
    if (bench::skippedWithoutData(state, window != nullptr))
        return;
    auto dialog = std::make_unique<ProteinGroupDialog>(window->getGroups(), window,
                                                       QStringLiteral("Protein Group Window"));
    dialog->show();
    auto* table = dialog->findChild<QTableView*>(QStringLiteral("table"));
    auto* sorter = qobject_cast<TableSorter*>(table->model());
    const int column = int(state.range(0));
    for (auto _ : state) {
        sorter->cancelSorting();
        benchmark::DoNotOptimize(table->viewport()->grab());
        QElapsedTimer clock;
        clock.start();
        // a plain click on the header: ascending by that column
        sorter->headerClicked(column, Qt::NoModifier);
        benchmark::DoNotOptimize(table->viewport()->grab());
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    state.SetLabel(table->model()->headerData(column, Qt::Horizontal).toString().toStdString());
}
BENCHMARK(BM_SortGroupWindowByColumn)
    ->DenseRange(0, 12)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return spotrix::bench::runWithApplication(argc, argv);
}
