/*
 * Runs the selected benchmarks beside a QGuiApplication, choosing the platform before constructing
 * it because Qt reads the variable at that point.
 */
#include "support/BenchMain.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace spotrix::bench {

int runWithGuiApplication(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace spotrix::bench
