// File > Import > "Array-Data" and the array-data tab of the protein settings, reached through
// the main window's commands.

#include "app/ProteinGel.h"

#include "dialogs/ProteinSettingDialog.h"
#include "expgel/ArrayDataImportDialog.h"
#include "expgel/ArrayDataPanel.h"
#include "gui/FakePrompter.h"
#include "model/IEPMWCalculator.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace spotrix;

namespace {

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
        window->setTerminator([](int) {});
        window->show();
    }
    void TearDown() override
    {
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
        QTimer::singleShot(0, qApp, [&seen] {
            seen = qobject_cast<ArrayDataImportDialog*>(QApplication::activeModalWidget());
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
        window->action("Menu_Array")->trigger();
        return seen;
    }
};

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
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<ProteinSettingDialog*>(w); d && d->isVisible())
            settings = d;
    ASSERT_NE(settings, nullptr);
    auto* panel = qobject_cast<ArrayDataPanel*>(settings->getArrayDataPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(settings->tabs()->tabText(settings->tabs()->indexOf(panel)), "Array Data");
    settings->close();
}

} // namespace
