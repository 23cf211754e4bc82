#include "expgel/expGelFrame.h"

#include "expgel/GelSettingsDialog.h"
#include "expgel/RegressionBean.h"
#include "expgel/RegressionPanel.h"
#include "expgel/SpotImportDialog.h"
#include "expgel/Statusbar.h"
#include "expgel/expGelPanel.h"
#include "expgel/expGelPanelEvents.h"
#include "gel/GelTestMaster.h"
#include "gui/CombiListSorter.h"
#include "gui/FakePrompter.h"
#include "model/ProteinGroupElement.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace spotrix {
namespace {

QImage gelImage()
{
    // StartsInAddModeWithLandmarksShownAndNoCorrelation expects this same 300 x 200 size, so
    // change both together.
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

std::unique_ptr<expGelFrame> openFrame(test::GelTestMaster& master)
{
    // create hands back a bare pointer, null if there is no usable image, and the unique_ptr takes
    // over deleting the frame.
    return std::unique_ptr<expGelFrame>(expGelFrame::create(master, gelImage()));
}

void select(expGelFrame& frame, const ProteinPtr& p)
{
    QListView* list = frame.getProteinList();
    auto* sorter = qobject_cast<CombiListSorter*>(list->model());
    // The list shows sorted rows, so the protein's position in the full list has to be turned into
    // a view row; used directly, it could select another protein. The protein must have been added
    // to the master, or indexOf gives -1.
    const int row = sorter->getModelToViewIndex(frame.getAllProteins().proteins().indexOf(p));
    list->selectionModel()->setCurrentIndex(sorter->index(row),
                                            QItemSelectionModel::ClearAndSelect);
}

TEST(expGelFrame, NoImageGivesTheErrorAndNoWindow)
{
    test::GelTestMaster master;
    test::FakePrompter prompter; // the file chooser is cancelled
    EXPECT_EQ(expGelFrame::create(master), nullptr);
    EXPECT_TRUE(prompter.saw(QStringLiteral("Error loading image !")));
    QTemporaryDir dir;
    const QString text = dir.filePath("notes.png");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The name ends in .png but the content is plain text, so the failure has to come from reading
    // the picture, not from choosing the file.
    file.write("no picture here");
    file.close();
    prompter.files.push_back(text);
    EXPECT_EQ(expGelFrame::create(master), nullptr);
    // One message for the cancelled chooser and one for the unreadable file.
    EXPECT_EQ(prompter.count("message"), 2);
}

TEST(expGelFrame, StartsInAddModeWithLandmarksShownAndNoCorrelation)
{
    test::GelTestMaster master;
    const auto frame = openFrame(master);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Experimental 2D-Gel"));
    // Without landmarks there is nothing to correlate, so both figures read NaN.
    EXPECT_EQ(frame->statusbar().correlations(), QStringLiteral("NaN / NaN"));
    EXPECT_EQ(frame->events().getMode(), expGelPanelEvents::ADDSPOTS);
    // Looks an action up by its object name. A name that no longer exists gives null, and the
    // callers dereference the result at once, so renaming an action means changing it here too.
    const auto action = [&frame](const char* name) {
        return frame->findChild<QAction*>(QString::fromLatin1(name));
    };
    EXPECT_TRUE(action("tb_add_spot")->isChecked());
    EXPECT_TRUE(action("tb_landmarks")->isChecked());
    EXPECT_FALSE(action("tb_virtual_gel")->isChecked());
    EXPECT_EQ(action("jButton1")->toolTip(), QStringLiteral("Export screen file "));
    auto* tabs = frame->findChild<QTabWidget*>(QStringLiteral("tabs"));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Gel"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Regression"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Spots"));
    EXPECT_EQ(frame->getExpGelPanel()->getGelImage().size(), QSize(300, 200));
}

TEST(expGelFrame, ModeTogglesAreExclusiveAndSetTheMouseMode)
{
    test::GelTestMaster master;
    const auto frame = openFrame(master);
    // Add mode comes last because the window starts in it; tried first, it would pass even if the
    // trigger did nothing.
    const struct {
        const char* name;
        int mode;
    } cases[] = {{"tb_delete_spot", expGelPanelEvents::DELSPOTS},
                 {"button_zoom", expGelPanelEvents::ZOOM},
                 {"button_zoomin", expGelPanelEvents::ZOOMIN},
                 {"button_zoomout", expGelPanelEvents::ZOOMOUT},
                 {"tb_ident", expGelPanelEvents::IDENTIFY},
                 {"tb_add_spot", expGelPanelEvents::ADDSPOTS}};
    for (const auto& c : cases) {
        QAction* a = frame->findChild<QAction*>(QString::fromLatin1(c.name));
        a->trigger();
        EXPECT_EQ(frame->events().getMode(), c.mode) << c.name;
        int checked = 0;
        // Counts over the whole group, so a button that stays pressed beside the new one is
        // noticed too.
        for (QAction* m : a->actionGroup()->actions())
            checked += m->isChecked() ? 1 : 0;
        EXPECT_EQ(checked, 1) << c.name;
    }
    // These two are independent switches, not mouse modes. The virtual gel starts hidden and the
    // landmarks start shown, so one trigger turns the first on and the second off.
    frame->findChild<QAction*>(QStringLiteral("tb_virtual_gel"))->trigger();
    EXPECT_TRUE(frame->getExpGelPanel()->isPaintVirtualGel());
    frame->findChild<QAction*>(QStringLiteral("tb_landmarks"))->trigger();
    EXPECT_FALSE(frame->getExpGelPanel()->isPaintSpots());
}

TEST(expGelFrame, PlotLimitsSkipValuesNotComputed)
{
    // A pI of -1 stands for a value not computed and would become the minimum if it were counted.
    // The second case puts it first, where it could wrongly serve as the starting value of the
    // search.
    const struct {
        std::vector<float> pIs;
        double lo, hi;
    } cases[] = {{{5.0f, -1.0f, 9.8f}, 5.0, 9.8}, {{-1.0f, 6.0f, 4.2f}, 4.2, 6.0}};
    for (const auto& c : cases) {
        test::GelTestMaster master;
        for (float pI : c.pIs)
            master.add(pI, 20000.0f);
        const auto frame = openFrame(master);
        EXPECT_FLOAT_EQ(frame->bean().getPiRegPlotMin(), c.lo);
        EXPECT_FLOAT_EQ(frame->bean().getPiRegPlotMax(), c.hi);
        EXPECT_FLOAT_EQ(frame->bean().getMwRegPlotMin(), 20000.0);
    }
}

TEST(expGelFrame, ListClickShowsTheProteinAndMarksIt)
{
    test::GelTestMaster master;
    // 5.125 and 30.125 are exact in binary, so they are true ties at two decimals, and the fields
    // are expected to show the even neighbours 5.12 and 30.12. The mass is shown in thousands.
    const ProteinPtr p = master.add(5.125f, 30125.0f, QStringLiteral("OmpA"));
    p->setName(QStringLiteral("Outer membrane protein A"));
    const auto frame = openFrame(master);
    select(*frame, p);
    frame->proteinList_mouseClicked(Qt::LeftButton, QPoint(1, 1));
    EXPECT_EQ(frame->findChild<QLineEdit*>(QStringLiteral("tf_shortname"))->text(),
              QStringLiteral("OmpA"));
    EXPECT_EQ(frame->findChild<QLineEdit*>(QStringLiteral("tf_pi"))->text(),
              QStringLiteral("5.12"));
    EXPECT_EQ(frame->findChild<QLineEdit*>(QStringLiteral("tf_mw"))->text(),
              QStringLiteral("30.12"));
    EXPECT_EQ(frame->getExpGelPanel()->getVirtualGel().getMarkedProteins().size(), 1);
    // a right click opens the menu and leaves the fields
    frame->setProteinInfo(nullptr);
    // The fields were emptied just before, so a right click that filled them again would show up
    // below.
    frame->proteinList_mouseClicked(Qt::RightButton, QPoint(1, 1));
    EXPECT_TRUE(frame->findChild<QLineEdit*>(QStringLiteral("tf_shortname"))->text().isEmpty());
}

TEST(expGelFrame, ColoursAndViewActOnTheSelection)
{
    test::GelTestMaster master;
    const ProteinPtr p = master.add(5.0f, 30000.0f, QStringLiteral("b"));
    p->setAccNo(QStringLiteral("P0A910"));
    const auto frame = openFrame(master);
    select(*frame, p);
    frame->Color_Choose_actionPerformed(QStringLiteral("RED"));
    // The colour is optional; the assertion stops the test before an empty one is dereferenced.
    ASSERT_TRUE(p->color);
    EXPECT_EQ(*p->color, argb(255, 0, 0));
    test::FakePrompter prompter; // "Other" cancelled keeps the colour
    frame->Color_Choose_actionPerformed(QStringLiteral("Other"));
    // The prompter must have been asked exactly once, and the cancelled answer must not clear the
    // colour set before.
    EXPECT_TRUE(prompter.count("color") == 1 && p->color);
    frame->Menu_showname_actionPerformed(true);
    EXPECT_TRUE(p->isPaintText());
    // Switches the list's text to the accession number. The gel has a single protein, so it is in
    // row 0 whatever the sorting.
    frame->findChild<QAction*>(QStringLiteral("View_accession"))->trigger();
    EXPECT_EQ(frame->getProteinList()->model()->index(0, 0).data().toString(),
              QStringLiteral("P0A910"));
}

TEST(expGelFrame, GroupsOfTheGelReachTheMainWindow)
{
    test::GelTestMaster master;
    const auto frame = openFrame(master);
    // Called directly, with the mouse modes as the source. The frame has to pass the import and
    // its group name on to the master.
    frame->fireImport(frame->events(), QStringLiteral("spot 1"));
    EXPECT_EQ(master.imports, 1);
    EXPECT_EQ(master.importGroupNames, QStringList{QStringLiteral("spot 1")});
    // Compares addresses: the frame must hand out the master's own list, not a copy that could
    // drift apart from it.
    EXPECT_EQ(&frame->getAllProteins(), &master.getAllProteins());
}

} // namespace
} // namespace spotrix

namespace spotrix {
namespace {

TEST(expGelFrame, SettingsDialogIsMadeOnceAndReused)
{
    test::GelTestMaster master;
    const auto frame = openFrame(master);
    frame->button_settings_actionPerformed();
    // The first call has to return with the dialog still open, and closing must only hide it. The
    // second call then shows the same object again, which leaves one child dialog in all.
    frame->findChild<GelSettingsDialog*>()->close();
    frame->button_settings_actionPerformed();
    EXPECT_EQ(frame->findChildren<GelSettingsDialog*>().size(), 1);
    EXPECT_TRUE(frame->findChild<GelSettingsDialog*>()->isVisible());
}

} // namespace
} // namespace spotrix

namespace spotrix {
namespace {

TEST(expGelFrame, TwoSpotImportsShareOneLandmarksGroup)
{
    test::GelTestMaster master;
    const auto frame = openFrame(master);
    for (int i = 0; i < 2; ++i) {
        // The import opens a modal dialog and does not return until that is closed, so the
        // rejection is queued beforehand and runs inside the dialog's own event loop. Queued after
        // the call, it would come too late and the test would hang.
        QTimer::singleShot(0, frame.get(), [] {
            // The cast gives null if no modal widget is active or it is no dialog, and then
            // nothing is closed.
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->reject();
        });
        frame->tb_import_actionPerformed();
    }
    // Even a rejected import leaves the group in place, and the second one has to find it instead
    // of adding another.
    ASSERT_EQ(master.getGroups().size(), 1);
    EXPECT_EQ(master.getGroups().get(0)->getGroupName(), QStringLiteral("landmarks"));
}

// A shown window over a white 300 x 200 scan, unzoomed, so that screen and image points agree,
// with three proteins whose spots lie on x = 10 + 30 pI and y = 700 - 60 ln(MW).
struct ShownFrame {
    test::GelTestMaster master;
    std::vector<ProteinPtr> proteins;
    std::unique_ptr<expGelFrame> frame;

    ShownFrame()
    {
        const struct {
            float pI, mw;
        } values[] = {{4.0f, 10000.0f}, {6.0f, 40000.0f}, {8.0f, 90000.0f}};
        for (const auto& v : values)
            proteins.push_back(master.add(v.pI, v.mw, QStringLiteral("P%1").arg(v.pI)));
        frame = openFrame(master);
        frame->resize(1100, 800);
        frame->show();
        frame->findChild<QTabWidget*>(QStringLiteral("tabs"))->setCurrentIndex(0);
        QTest::qWait(0);
    }
    expGelPanel& panel() const { return *frame->getExpGelPanel(); }
    static QPoint spotOf(const Protein& p)
    {
        return {static_cast<int>(std::lround(10 + 30 * p.getIEP())),
                static_cast<int>(std::lround(700 - 60 * std::log(p.getMass())))};
    }
    void trigger(const char* action) const
    {
        frame->findChild<QAction*>(QString::fromLatin1(action))->trigger();
    }
    void click(QPoint at) const { QTest::mouseClick(&panel(), Qt::LeftButton, {}, at); }
    /// Waits for the runs the mouse started, the last of them ending as `succeeded`.
    bool runsEnd(QSignalSpy& finished, bool succeeded) const
    {
        RegressionBean& bean = frame->bean();
        return QTest::qWaitFor(
            [&] {
                return !bean.isRunning() && !finished.isEmpty() &&
                       finished.last().at(0).toBool() == succeeded;
            },
            5000);
    }
    /// Places a landmark for every protein with the mouse and waits for the fit.
    void placeLandmarks()
    {
        QSignalSpy finished(&frame->bean(), &RegressionBean::runFinished);
        trigger("tb_add_spot");
        for (const ProteinPtr& p : proteins) {
            select(*frame, p);
            click(spotOf(*p));
        }
        ASSERT_TRUE(runsEnd(finished, true));
        ASSERT_EQ(frame->bean().getLandmarks().size(), 3);
    }
};

// Deleting landmarks on the gel until the curves cannot be fitted any more takes the old fit
// off the screen everywhere: overlay, read-outs, identification, export range, charts and
// correlations.
TEST(expGelFrame, DeletingLandmarksUntilTheFitFailsLeavesNoCurveOnScreen)
{
    ShownFrame f;
    test::FakePrompter prompter; // an identification that catches proteins asks for a group
    ASSERT_EQ(f.panel().imagePoint(QPoint(130, 147)), QPoint(130, 147)); // unzoomed view
    f.placeLandmarks();
    f.trigger("tb_landmarks"); // crosses off: only the overlay paints
    f.trigger("tb_virtual_gel");
    f.panel().getVirtualGel().setSpotSize(6);
    const QPoint middle = ShownFrame::spotOf(*f.proteins[1]);
    ASSERT_NE(f.panel().grab().toImage().pixelColor(middle), QColor(Qt::white));
    ASSERT_NE(f.frame->statusbar().correlations(), QStringLiteral("NaN / NaN"));
    ASSERT_NE(f.frame->regressionPanel()->shownChart(), nullptr);

    QSignalSpy finished(&f.frame->bean(), &RegressionBean::runFinished);
    f.trigger("tb_delete_spot");
    testing::internal::CaptureStderr();
    f.click(middle); // two landmarks fit lines but leave no room for the bands
    ASSERT_TRUE(f.runsEnd(finished, false));
    const std::string console = testing::internal::GetCapturedStderr();

    EXPECT_NE(console.find("not enough values"), std::string::npos) << console;
    EXPECT_EQ(f.frame->bean().getLandmarks().size(), 2);
    EXPECT_FALSE(f.frame->bean().piRegression());
    EXPECT_FALSE(f.frame->bean().mwRegression());
    const QImage shot = f.panel().grab().toImage();
    for (const ProteinPtr& p : f.proteins)
        EXPECT_EQ(shot.pixelColor(ShownFrame::spotOf(*p)), QColor(Qt::white))
            << p->getShortName().toStdString();
    QTest::mouseMove(&f.panel(), QPoint(150, 100));
    EXPECT_EQ(f.frame->findChild<QLineEdit*>(QStringLiteral("rc_ph"))->text(),
              QStringLiteral("NaN"));
    EXPECT_EQ(f.frame->findChild<QLineEdit*>(QStringLiteral("rc_mw"))->text(),
              QStringLiteral("NaN"));
    f.trigger("tb_ident");
    QTest::mousePress(&f.panel(), Qt::LeftButton, {}, middle);
    for (const QPoint at : {middle, middle + QPoint(8, 0)}) {
        QMouseEvent move(QEvent::MouseMove, at, f.panel().mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&f.panel(), &move);
    }
    ASSERT_TRUE(f.panel().selection());
    EXPECT_TRUE(std::isnan(f.panel().selection()->A)); // no confidence ellipse
    EXPECT_TRUE(std::isnan(f.panel().selection()->E)); // no prediction ellipse
    EXPECT_EQ(f.panel().selection()->count, 0);
    QTest::mouseRelease(&f.panel(), Qt::LeftButton, {}, middle + QPoint(8, 0));
    const expGelFrame::VisibleRange range = f.frame->visibleRange();
    EXPECT_TRUE(std::isnan(range.ph1) && std::isnan(range.ph2));
    EXPECT_TRUE(std::isnan(range.mw1) && std::isnan(range.mw2));
    EXPECT_EQ(f.frame->statusbar().correlations(), QStringLiteral("NaN / NaN"));
    EXPECT_EQ(f.frame->regressionPanel()->shownChart(), nullptr);
}

// Spots imported from a table join "landmarks" as spots placed with the mouse do, once per
// spot: deleting one of a protein's two spots keeps the protein in the group.
TEST(expGelFrame, ImportedSpotsAndTheLandmarksGroupStayInStep)
{
    ShownFrame f;
    QTimer::singleShot(0, f.frame.get(), [] {
        auto* d = qobject_cast<SpotImportDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        QStandardItemModel* m = d->tableModel();
        const QStringList rows[] = {{"P6", "100", "50"}, {"P6", "200", "120"}};
        m->setRowCount(2);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                m->setItem(r, c, new QStandardItem(rows[r][c]));
        d->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    testing::internal::CaptureStderr();
    f.trigger("tb_import");
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(f.frame->bean().getLandmarks().size(), 2);
    const std::shared_ptr<ProteinGroupElement> group = f.master.getGroups().get(0);
    ASSERT_EQ(group->getGroupName(), QStringLiteral("landmarks"));

    f.trigger("tb_delete_spot");
    f.click(QPoint(100, 50));
    ASSERT_EQ(f.frame->bean().getLandmarks().size(), 1);
    EXPECT_TRUE(group->contains(f.proteins[1]));
    f.click(QPoint(200, 120));
    EXPECT_TRUE(f.frame->bean().getLandmarks().isEmpty());
    EXPECT_FALSE(group->contains(f.proteins[1]));
}

} // namespace
} // namespace spotrix

namespace spotrix {
namespace {

TEST(expGelFrame, ProteinListIsSortedFromTheStart)
{
    test::GelTestMaster master;
    for (const char* name : {"tufA", "ompA", "Gapa", "eno"})
        master.add(6.0f, 30000.0f, QString::fromLatin1(name));
    const auto frame = openFrame(master);
    const QAbstractItemModel* shown = frame->getProteinList()->model();
    QStringList rows;
    for (int r = 0; r < shown->rowCount(); ++r)
        rows << shown->index(r, 0).data().toString();
    EXPECT_EQ(rows, (QStringList{"eno", "Gapa", "ompA", "tufA"}));
}

TEST(expGelFrame, SpotsTabShowsEveryColumnHeaderInFull)
{
    test::GelTestMaster master;
    const auto frame = openFrame(master);
    frame->bean().setLandmarks({Spot{12, 34, master.add(5.0f, 30000.0f, QStringLiteral("a"))},
                                Spot{56, 78, master.add(6.0f, 40000.0f, QStringLiteral("b"))}});
    frame->resize(900, 600);
    frame->show();
    auto* tabs = frame->findChild<QTabWidget*>(QStringLiteral("tabs"));
    tabs->setCurrentIndex(2);
    auto* table = frame->findChild<QTableView*>(QStringLiteral("spotTable"));
    ASSERT_TRUE(table);
    QHeaderView* header = table->horizontalHeader();
    const auto headersFit = [header] {
        for (int c = 0; c < header->count(); ++c)
            EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c))
                << header->model()->headerData(c, Qt::Horizontal).toString().toStdString();
    };
    headersFit();
    // the sort arrow takes room of its own
    const QPoint onLongest(header->sectionViewportPosition(6) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, onLongest);
    ASSERT_TRUE(header->model()->headerData(6, Qt::Horizontal, Qt::DecorationRole).isValid());
    headersFit();
}

} // namespace
} // namespace spotrix
