// File > Import > "Array-Data" and the array-data tab of the protein settings, reached through
// the main window's commands.

#include "app/ProteinGel.h"

#include "app/MainWindowFixture.h"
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
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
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

struct ArrayDataCommand : test::MainWindowFixture {
    // File > Import > Array-Data with rows pasted for one experiment, then OK; returns when
    // the dialog has gone.
    void importArrayData(int experiment, const QList<QStringList>& rows)
    {
        QTimer::singleShot(0, qApp, [experiment, rows] {
            auto* d = qobject_cast<ArrayDataImportDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            if (experiment == 2) {
                auto* combo = d->findChild<QComboBox*>("cb_experiment");
                combo->setCurrentIndex(1);
                d->cb_experiment_actionPerformed();
            }
            QStandardItemModel* m = d->experimentModel(experiment);
            m->setRowCount(int(rows.size()));
            for (int r = 0; r < rows.size(); ++r)
                for (int c = 0; c < 2; ++c)
                    m->setItem(r, c, new QStandardItem(rows[r].value(c)));
            d->findChild<QPushButton*>("b_ok")->click(); // hides when the import is done
        });
        window->action("Menu_Array")->trigger();
    }
    // Tools > Protein Settings: the dialog, kept open.
    ProteinSettingDialog* openSettings()
    {
        window->action("Menu_Protein_Settings")->trigger();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<ProteinSettingDialog*>(w); d && d->isVisible())
                return d;
        return nullptr;
    }
    void import(const QList<ProteinPtr>& proteins)
    {
        ListSource source;
        source.list = proteins;
        window->fireImport(source);
    }
    // Proteins spread over the gel, one per locus tag.
    static QList<ProteinPtr> spread(const QStringList& loci)
    {
        QList<ProteinPtr> out;
        for (int i = 0; i < loci.size(); ++i) {
            auto p = std::make_shared<Protein>(loci[i], 4.0f + 1.5f * float(i),
                                               20000.0f + 15000.0f * float(i));
            p->setShortName(loci[i]);
            p->setLocusTag(loci[i]);
            out.append(p);
        }
        return out;
    }
    // The text of the last message box, empty when there was none.
    QString lastMessage() const
    {
        for (auto it = prompter.calls.crbegin(); it != prompter.calls.crend(); ++it)
            if (it->what == "message")
                return it->title + ": " + it->text;
        return {};
    }
    int darkPixels() const
    {
        const QImage picture = window->gelPanel()->getGel()->grab().toImage();
        int dark = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                dark += qGray(picture.pixel(x, y)) < 100 ? 1 : 0;
        return dark;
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

// The first opening warns that the feature is new; the dialog then appears centred on the
// screen, wherever the main window is.
TEST_F(ArrayDataCommand, BetaNoticeComesOnceBeforeTheCentredDialog)
{
    window->move(300, 150);
    const QPoint centre = ProteinGel::center();
    for (int opening = 0; opening < 2; ++opening) {
        int noticesBefore = -1;
        QPoint at;
        QPoint expected;
        QTimer::singleShot(0, qApp, [&] {
            noticesBefore = prompter.count("message");
            if (QWidget* w = QApplication::activeModalWidget()) {
                at = w->pos();
                expected = QPoint(centre.x() - w->width() / 2, centre.y() - w->height() / 2);
                w->close();
            }
        });
        window->action("Menu_Array")->trigger();
        EXPECT_EQ(noticesBefore, 1) << opening;
        EXPECT_EQ(at, expected) << opening;
    }
    ASSERT_EQ(prompter.calls.size(), 1);
    EXPECT_EQ(prompter.calls[0].text,
              "<html><b>Attention:</b> This feature is in beta stage !</html>");
    EXPECT_EQ(prompter.calls[0].title, "Message");
    EXPECT_EQ(prompter.calls[0].kind, Prompter::Kind::Information);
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

namespace {

// Every Apply of the settings dialog applies each of its tabs; the codon-usage tab must not
// resize the spots when the user only chose the array colours.
TEST_F(ArrayDataCommand, ApplyingArrayColoursKeepsTheCodonUsageSpotSizes)
{
    const QList<ProteinPtr> proteins = spread({"b0001", "b0002", "b0003"});
    proteins[0]->setSignal(0.2f);
    proteins[1]->setSignal(0.5f);
    proteins[2]->setSignal(0.9f);
    import(proteins);
    const gel* g = window->gelPanel()->getGel();
    const float largest = g->getSignalVisualisationFactor(*proteins[2]);
    const int drawn = darkPixels();
    ASSERT_GT(drawn, 0);

    importArrayData(1, {{"b0001", "1"}, {"b0002", "2"}, {"b0003", "3"}});
    ProteinSettingDialog* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    auto* panel = qobject_cast<ArrayDataPanel*>(settings->getArrayDataPanel());
    settings->tabs()->setCurrentWidget(panel);
    prompter.colors.push_back(QColor(Qt::red));
    panel->b_color_e1();
    settings->Apply_actionPerformed();
    EXPECT_FLOAT_EQ(g->getSignalVisualisationFactor(*proteins[2]), largest);
    EXPECT_EQ(darkPixels(), drawn);
    settings->close();
}

// A spot under switched-on ellipses is drawn as its ellipse alone: an experiment without any
// signal stays off, or the gel would be empty.
TEST_F(ArrayDataCommand, ApplySwitchesOnOnlyExperimentsThatHoldASignal)
{
    import(spread({"b0001", "b0002", "b0003"}));
    importArrayData(1, {{"b0001", "1"}, {"b0003", "4"}, {"zzz9", "2"}, {"", ""}});
    EXPECT_EQ(lastMessage(), "Info: Array Experiment 1: 2 rows matched a protein, 1 row did not.");

    ProteinSettingDialog* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    auto* panel = qobject_cast<ArrayDataPanel*>(settings->getArrayDataPanel());
    settings->tabs()->setCurrentWidget(panel);
    settings->Apply_actionPerformed();
    const gel* g = window->gelPanel()->getGel();
    EXPECT_TRUE(g->isEnableE1());
    EXPECT_FALSE(g->isEnableE2());
    const auto* state1 = panel->findChild<QLabel*>("l_state_e1");
    const auto* state2 = panel->findChild<QLabel*>("l_state_e2");
    ASSERT_TRUE(state1 && state2);
    EXPECT_FALSE(state1->isVisible());
    EXPECT_TRUE(state2->isVisible());
    EXPECT_EQ(state2->text(), "No protein holds a signal of this experiment: it stays off.");

    // a new project whose rows all miss: with the dialog still open, Apply leaves both off
    prompter.answers = {QMessageBox::Yes};
    window->action("button_new")->trigger();
    EXPECT_FALSE(g->isEnableE1());
    import(spread({"c0001", "c0002"}));
    EXPECT_GT(darkPixels(), 0);
    importArrayData(1, {{"b0001", "1"}, {"b0003", "4"}});
    EXPECT_EQ(lastMessage(), "Info: Array Experiment 1: 0 rows matched a protein, 2 rows did not.");
    ASSERT_TRUE(settings->isVisible());
    settings->Apply_actionPerformed();
    EXPECT_FALSE(g->isEnableE1());
    EXPECT_FALSE(g->isEnableE2());
    EXPECT_TRUE(state1->isVisible());
    EXPECT_GT(darkPixels(), 0);
    settings->close();
}

} // namespace
