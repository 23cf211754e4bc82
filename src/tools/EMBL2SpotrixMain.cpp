// EMBL2Spotrix: renders the simulated gel of an EMBL file to a PNG image and a project file,
// without a display.

#include "tools/EMBL2Spotrix.h"

#include <QGuiApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    QTextStream out(stdout);
    const int status = spotrix::EMBL2Spotrix::main(args, out);
    out.flush();
    return status;
}
