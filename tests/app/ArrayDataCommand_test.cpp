// File > Import > "Array-Data" and the array-data tab of the protein settings, reached through
// the main window's commands.

#include "app/ProteinGel.h"

#include "dialogs/ProteinSettingDialog.h"
#include "expgel/ArrayDataImportDialog.h"
#include "expgel/ArrayDataPanel.h"
#include "gel/GelView.h"
#include "gui/FakePrompter.h"
#include "gui/PrintableGelPanel.h"
#include "gui/gel.h"
#include "io/ProteinImport.h"
#include "model/IEPMWCalculator.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace spotrix;

namespace {

// Hands the window a ready list in place of a parsed file. The test keeps its own pointers to the
// proteins and later reads the imported signals through them.
struct ListSource final : ProteinImport {
    QList<ProteinPtr> list;
    QList<ProteinPtr> getList() const override { return list; }
};

// Each test gets a fresh main window and runs in an empty temporary directory, so files written to
// the current directory do not end up in the source tree or reach the next test.
struct ArrayDataCommand : testing::Test {
    QTemporaryDir dir;
    QString oldDir = QDir::currentPath();
    test::FakePrompter prompter;
    std::unique_ptr<ProteinGel> window;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir::setCurrent(dir.path());
        window = std::make_unique<ProteinGel>();
        // Replaces the window's terminator with one that does nothing, so closing the window
        // cannot end the test program.
        window->setTerminator([](int) {});
        window->show();
    }
    void TearDown() override
    {
        // The window goes first, then the top-level widgets that are left. deleteLater only queues
        // the deletion and no event loop runs here, so the queue is flushed by hand. The old
        // directory is restored last, before the temporary one is removed with the fixture.
        window.reset();
        for (QWidget* w : QApplication::topLevelWidgets())
            w->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir::setCurrent(oldDir);
    }
    // Runs the command and returns the modal dialog it showed (closed again).
    ArrayDataImportDialog* openArrayData()
    {
        ArrayDataImportDialog* seen = nullptr;
        // The timer has to be set before the command is triggered: trigger() blocks in the
        // dialog's own event loop, and the timer fires inside it. Whatever modal widget is up gets
        // closed, even one of another type, so the test does not hang; seen stays null in that
        // case.
        QTimer::singleShot(0, qApp, [&seen] {
            seen = qobject_cast<ArrayDataImportDialog*>(QApplication::activeModalWidget());
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
        window->action("Menu_Array")->trigger();
        return seen;
    }
};

// The dialog is hidden, not destroyed, when it closes. The second call must return the same object
// with the cell entered before still in its table.
TEST_F(ArrayDataCommand, OpensTheOneKeptImportDialogWithItsTables)
{
    ArrayDataImportDialog* first = openArrayData();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), "Array-Data Import");
    EXPECT_TRUE(first->isModal());
    first->experimentModel(1)->setItem(0, 0, new QStandardItem("b0002"));
    ArrayDataImportDialog* second = openArrayData();
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->experimentModel(1)->item(0, 0)->text(), "b0002");
}

TEST_F(ArrayDataCommand, ProteinSettingsCarryTheArrayDataTab)
{
    window->action("Menu_Protein_Settings")->trigger();
    ProteinSettingDialog* settings = nullptr;
    // The settings dialog is not returned by the command, so it is looked up among the top-level
    // widgets; hidden ones are passed over.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<ProteinSettingDialog*>(w); d && d->isVisible())
            settings = d;
    ASSERT_NE(settings, nullptr);
    auto* panel = qobject_cast<ArrayDataPanel*>(settings->getArrayDataPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(settings->tabs()->tabText(settings->tabs()->indexOf(panel)), "Array Data");
    settings->close();
}

// Pasted signals reach the proteins, and the settings tab turns them into shaded spots.
TEST_F(ArrayDataCommand, ImportedSignalsShadeTheGelOnceApplied)
{
    // The locus tags are what the pasted rows are matched by, so they must be the same strings as
    // in the first column below.
    ListSource source;
    for (const char* locus : {"b0001", "b0002", "b0003"}) {
        auto p = std::make_shared<Protein>(QString::fromLatin1(locus), QStringLiteral("mkv"));
        p->setLocusTag(QString::fromLatin1(locus));
        source.list.append(p);
    }
    window->fireImport(source);

    // Queued before the trigger for the same reason as in openArrayData. The assertion inside the
    // lambda leaves only the lambda, not the test.
    QTimer::singleShot(0, qApp, [] {
        auto* d = qobject_cast<ArrayDataImportDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        QStandardItemModel* m = d->experimentModel(1);
        m->setRowCount(3);
        // "2,5" has a decimal comma and has to arrive as 2.5, which is checked on the second
        // protein after the import.
        const char* rows[][2] = {{"b0001", "1"}, {"b0002", "2,5"}, {"b0003", "10"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c)
                m->setItem(r, c, new QStandardItem(QString::fromLatin1(rows[r][c])));
        d->findChild<QPushButton*>("b_ok")->click(); // the dialog hides when the import is done
    });
    window->action("Menu_Array")->trigger();
    EXPECT_FLOAT_EQ(source.list[1]->getSignal(ArrayDataImportDialog::Experiment1), 2.5f);

    window->action("Menu_Protein_Settings")->trigger();
    ProteinSettingDialog* settings = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<ProteinSettingDialog*>(w); d && d->isVisible())
            settings = d;
    ASSERT_NE(settings, nullptr);
    auto* panel = qobject_cast<ArrayDataPanel*>(settings->getArrayDataPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(settings->tabs()->isTabEnabled(settings->tabs()->indexOf(panel)));
    // The colour has to be queued before b_color_e1 asks for one, and the gel sees the choice only
    // after the settings are applied.
    prompter.colors.push_back(QColor(Qt::red));
    panel->b_color_e1();
    settings->Apply_actionPerformed();

    // Read after applying, since this is where the settings must have arrived. The first and third
    // proteins carry signals 1 and 10, so their factors have to differ in that order.
    const gel* g = window->gelPanel()->getGel();
    EXPECT_TRUE(g->isEnableE1());
    EXPECT_EQ(g->getSpotcolor_e1(), QColor(Qt::red));
    EXPECT_FLOAT_EQ(g->getTransparency_e1(), 0.5f);
    // the spot grows with the signal
    EXPECT_LT(g->getSignalVisualisationFactor(*source.list[0], ArrayExperiment1Key),
              g->getSignalVisualisationFactor(*source.list[2], ArrayExperiment1Key));
    settings->close();
}

} // namespace
