// The desktop program.

#include "dialogs/ImportDialog.h"
#include "gui/MOXStarter.h"
#include "gui/ProteinGel.h"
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

    // The starter is handed the way to open imports as a callback, which it can apply to a window;
    // the window itself needs no knowledge of ImportDialog.
    spotrix::MOXStarter starter([](spotrix::ProteinGel& window) {
        window.setImportDialogOpener([](spotrix::ProteinGel& master, const QString& file) {
            spotrix::ImportDialog::open(master, file);
        });
    });
    const int status = QApplication::exec();
    // Runs after the event loop has ended but while app and starter still exist, since both are
    // destroyed on return.
    spotrix::joinRetiredJobs();
    return status;
}
