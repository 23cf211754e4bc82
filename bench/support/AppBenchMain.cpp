/*
 * Runs the selected benchmarks while a QApplication exists. The platform variable must be set
 * before the application is constructed, which is when Qt reads it.
 */
#include "support/BenchMain.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include <benchmark/benchmark.h>

namespace spotrix::bench {

int runWithApplication(int argc, char** argv)
{
    // offscreen unless a display or another platform is asked for
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // create() returns null for a style it does not know; the default style then stays.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace spotrix::bench
