// Draws the picture of the main window for the documentation: the window at 1280 x 800 after
// importing a genome through the import dialog (signal peptides for Gram-negative bacteria and
// codon usage bias), with the first protein of the list selected.
//
//   main_window_shot <genome file> <picture.png>
//
// scripts/main-window-shot.sh runs it under a virtual X display with the E. coli genome.

#include "app/ProteinGel.h"
#include "dialogs/ImportDialog.h"
#include "gui/RetiredJobs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListView>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: main_window_shot <genome file> <picture.png>\n", stderr);
        return 2;
    }
    QApplication::setApplicationName(QStringLiteral("Spotrix"));
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    int status = 1;
    {
        spotrix::ProteinGel window;
        window.setTerminator([](int) {});
        window.resize(1280, 800);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return 1;

        spotrix::ImportDialog dialog(&window, QString::fromLocal8Bit(argv[1]), false);
        dialog.show();
        QTest::qWaitFor([&dialog] { return !dialog.isPreScanning(); }, 60000);
        dialog.combo_group()->setCurrentIndex(2); // Gram-negative bacteria
        dialog.cb_codonbias()->setChecked(true);
        dialog.button_OK()->click();
        QTest::qWaitFor([&window] { return !window.getAllProteins().isEmpty(); }, 600000);
        if (window.getAllProteins().isEmpty()) {
            std::fputs("the import gave no proteins\n", stderr);
            return 1;
        }
        QListView* list = window.getProteinList();
        list->setCurrentIndex(list->model()->index(0, 0));
        QTest::qWait(500);
        if (window.grab().save(QString::fromLocal8Bit(argv[2])))
            status = 0;
    }
    spotrix::joinRetiredJobs();
    return status;
}
