// The desktop program.

#include "app/MOXStarter.h"
#include "app/ProteinGel.h"
#include "gui/RetiredJobs.h"
#include "model/Console.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Spotrix"));
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    else
        spotrix::consoleLine(QStringLiteral("The default look and feel is not available"));

    spotrix::MOXStarter starter;
    const int status = QApplication::exec();
    // The event loop has ended, but app and starter still exist here; they are destroyed on
    // return, starter first. The loop's exit code is kept to become that of the process.
    spotrix::joinRetiredJobs();
    return status;
}
