/*
 * Sends mouse events to a gel panel and checks what the modes make of them: adding and deleting
 * landmarks, zooming, identifying, and showing pI and mass under the pointer. The panel passes its
 * events to expGelPanelEvents, which takes the protein selected in the master's list, puts the
 * landmark into the shared bean, files the protein into a group of the master and calls the run
 * trigger. setMode chooses the mode; a fresh fixture adds spots.
 */
#include "expgel/expGelPanelEvents.h"

#include "expgel/RegressionBean.h"
#include "expgel/expGelPanel.h"
#include "gel/GelTestMaster.h"
#include "gui/CombiListSorter.h"
#include "gui/FakePrompter.h"
#include "model/ProteinGroupElement.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace spotrix {
namespace {

QImage whiteImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// A panel over a 1000 x 800 image with the mouse modes installed and a list to select from.
struct EventsFixture {
    // Members are built from top to bottom and those further down take the earlier ones as
    // arguments, so the master and the bean must stay first. They are also destroyed last.
    test::GelTestMaster master;
    RegressionBean bean;
    expGelPanelEvents events{master, bean, nullptr};
    expGelPanel panel{&events, &master, bean, nullptr};
    CombiListSorter sorter{master.getAllProteins()};
    QListView list;
    int runs = 0;

    EventsFixture()
    {
        master.list = &list;
        list.setModel(&sorter);
        // Counts the calls instead of starting a fit, so a test can tell whether an action asked
        // for one.
        events.setRunTrigger([this] { ++runs; });
        panel.resize(600, 400);
        // The image is larger than the panel and starts at zoom 1 with its corner at the origin,
        // so until a test zooms, a panel position equals the image position.
        panel.setGelImage(whiteImage(1000, 800));
    }
    void select(const ProteinPtr& p)
    {
        // Turns the place in the full list into a row of the sorted view; the protein must have
        // been added to the master before.
        const int row = sorter.getModelToViewIndex(master.getAllProteins().proteins().indexOf(p));
        list.selectionModel()->setCurrentIndex(sorter.index(row),
                                               QItemSelectionModel::ClearAndSelect);
    }
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(&panel, Qt::LeftButton, {}, from);
        // Five moves go from start to end in quarter steps. The first one is at the start point
        // itself, because the drag is measured from its first motion event, not from the press.
        for (int i = 0; i <= 4; ++i) {
            const QPoint at = from + (to - from) * i / 4;
            // Built by hand so that the event carries the held left button. The changed button is
            // none, since a move presses nothing.
            QMouseEvent move(QEvent::MouseMove, at, panel.mapToGlobal(at), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&panel, &move);
        }
        QTest::mouseRelease(&panel, Qt::LeftButton, {}, to);
    }
};

TEST(expGelPanelEvents, ZoomClickRectangles)
{
    // Zooming in keeps two thirds of the panel around the click, with fractions cut off: 400 x
    // 266, starting at 300 - 200 = 100 and 200 - 133.3, which gives 66.
    EXPECT_EQ(expGelPanelEvents::zoomInRect(QPoint(300, 200), QSize(600, 400)),
              QRect(100, 66, 400, 266));
    // Zooming out takes one and a half times the panel. Centred on the click, the corner would be
    // (-150, -100), and negative corners are moved to 0.
    EXPECT_EQ(expGelPanelEvents::zoomOutRect(QPoint(300, 200), QSize(600, 400)),
              QRect(0, 0, 900, 600));
    EXPECT_EQ(expGelPanelEvents::zoomOutRect(QPoint(0, 0), QSize(600, 400)), QRect(0, 0, 900, 600));
}

TEST(expGelPanelEvents, ZoomInClickKeepsTheClickedPoint)
{
    EventsFixture f;
    f.events.setMode(expGelPanelEvents::ZOOMIN);
    const QPoint before = f.panel.imagePoint(QPoint(300, 200));
    QTest::mouseClick(&f.panel, Qt::LeftButton, {}, QPoint(300, 200));
    // A rectangle 400 px wide fills the 600 px panel, hence the factor 1.5.
    EXPECT_NEAR(f.panel.getZoomImage().getZoomX(), 1.5, 0.01);
    const QPoint after = f.panel.imagePoint(QPoint(300, 200));
    // The rectangle has whole-pixel edges, so the point under the pointer may shift by a pixel or
    // two.
    EXPECT_NEAR(after.x(), before.x(), 2);
    EXPECT_NEAR(after.y(), before.y(), 2);
}

TEST(expGelPanelEvents, AddSpotPlacesTheSelectedProteinAndFilesItIntoLandmarks)
{
    EventsFixture f;
    const ProteinPtr a = f.master.add(5.0f, 30000.0f, QStringLiteral("OmpA"));
    const ProteinPtr b = f.master.add(6.0f, 40000.0f, QStringLiteral("Tuf"));
    f.select(a);
    QTest::mouseClick(&f.panel, Qt::LeftButton, {}, QPoint(120, 80));
    f.select(b);
    QTest::mouseClick(&f.panel, Qt::LeftButton, {}, QPoint(220, 180));
    ASSERT_EQ(f.bean.getLandmarks().size(), 2);
    EXPECT_EQ(f.bean.getLandmarks()[0], (Spot{120, 80, a}));
    // Compared on its own, so the test holds even if equality of spots looks at the coordinates
    // alone.
    EXPECT_EQ(f.bean.getLandmarks()[0].protein, a);
    EXPECT_EQ(f.bean.getLandmarks()[1].protein, b);
    ASSERT_EQ(f.master.getGroups().size(), 1);
    EXPECT_EQ(f.master.getGroups().get(0)->getGroupName(), QStringLiteral("landmarks"));
    EXPECT_EQ(f.master.getGroups().get(0)->size(), 2);
    EXPECT_EQ(f.runs, 2);
}

TEST(expGelPanelEvents, AddWithoutSelectionSaysNoProteinSelected)
{
    EventsFixture f;
    test::FakePrompter prompter;
    // A protein exists but is not selected, so the message has to come from the missing selection,
    // not from an empty list.
    f.master.add(5.0f, 30000.0f);
    QTest::mouseClick(&f.panel, Qt::LeftButton, {}, QPoint(120, 80));
    EXPECT_TRUE(prompter.saw(QStringLiteral("No protein selected !")));
    EXPECT_TRUE(f.bean.getLandmarks().isEmpty());
    EXPECT_EQ(f.runs, 0);
}

TEST(expGelPanelEvents, CapitalisedGroupTakesAddsButNotDeletes)
{
    EventsFixture f;
    // Adding finds the group whatever its case, so LANDMARKS gets the protein and no second group
    // appears. Deleting does not match the capitals: the spot goes, but the protein stays in the
    // group.
    auto upper = std::make_shared<ProteinGroupElement>(QStringLiteral("LANDMARKS"));
    f.master.getGroups().add(upper);
    const ProteinPtr a = f.master.add(5.0f, 30000.0f, QStringLiteral("OmpA"));
    f.select(a);
    QTest::mouseClick(&f.panel, Qt::LeftButton, {}, QPoint(120, 80));
    EXPECT_EQ(f.master.getGroups().size(), 1);
    EXPECT_EQ(upper->size(), 1);
    f.events.setMode(expGelPanelEvents::DELSPOTS);
    QTest::mouseClick(&f.panel, Qt::LeftButton, {}, QPoint(121, 81));
    EXPECT_TRUE(f.bean.getLandmarks().isEmpty());
    EXPECT_EQ(upper->size(), 1);
}

TEST(expGelPanelEvents, DeleteRemovesOnlyTheFirstSpotInReach)
{
    EventsFixture f;
    const ProteinPtr a = f.master.add(5.0f, 30000.0f, QStringLiteral("A"));
    const ProteinPtr b = f.master.add(6.0f, 40000.0f, QStringLiteral("B"));
    f.select(a);
    QTest::mouseClick(&f.panel, Qt::LeftButton, {}, QPoint(100, 100));
    f.select(b);
    QTest::mouseClick(&f.panel, Qt::LeftButton, {}, QPoint(103, 100));
    f.events.setMode(expGelPanelEvents::DELSPOTS);
    // The click is close to both spots, 1 px from A and 2 px from B, yet just one may go: A, which
    // was added first.
    QTest::mouseClick(&f.panel, Qt::LeftButton, {}, QPoint(101, 100));
    ASSERT_EQ(f.bean.getLandmarks().size(), 1);
    EXPECT_EQ(f.bean.getLandmarks()[0].protein, b);
    // The protein leaves the landmarks group together with its spot.
    EXPECT_EQ(f.master.getGroups().get(0)->size(), 1);
    QTest::mouseClick(&f.panel, Qt::LeftButton, {}, QPoint(108, 100)); // 5 px: out of reach
    EXPECT_EQ(f.bean.getLandmarks().size(), 1);
}

TEST(expGelPanelEvents, ShortDragOnlyRepaints)
{
    // A drag of one pixel counts as an unsteady click in both modes: no zoom, no question, and no
    // selection left on the panel. Each mode gets a fresh fixture, so nothing carries over.
    for (int mode : {expGelPanelEvents::IDENTIFY, expGelPanelEvents::ZOOM}) {
        EventsFixture f;
        test::FakePrompter prompter;
        f.master.add(5.0f, 30000.0f);
        f.events.setMode(mode);
        f.drag(QPoint(100, 100), QPoint(101, 100));
        EXPECT_DOUBLE_EQ(f.panel.getZoomImage().getZoomX(), 1.0);
        EXPECT_TRUE(prompter.calls.isEmpty());
        EXPECT_FALSE(f.panel.selection());
    }
}

TEST(expGelPanelEvents, IdentificationThatCatchesNothingAsksNothing)
{
    EventsFixture f;
    test::FakePrompter prompter;
    f.master.add(5.0f, 30000.0f);
    f.events.setMode(expGelPanelEvents::IDENTIFY);
    f.drag(QPoint(100, 100), QPoint(130, 100));
    EXPECT_TRUE(prompter.calls.isEmpty());
    // before a fit no protein has a place, not even at the image's corner
    f.drag(QPoint(0, 0), QPoint(30, 0));
    // A protein whose missing place was read as (0, 0) would be caught by this drag and bring up a
    // question.
    EXPECT_TRUE(prompter.calls.isEmpty());
    EXPECT_TRUE(f.events.getList().isEmpty());
    EXPECT_EQ(f.master.imports, 0);
}

TEST(expGelPanelEvents, ZoomDragTowardsTheUpperLeftZoomsIntoThatRectangle)
{
    EventsFixture f;
    f.events.setMode(expGelPanelEvents::ZOOM);
    f.drag(QPoint(400, 300), QPoint(100, 100));
    // the first motion event starts the drag at (400, 300)
    EXPECT_NEAR(f.panel.getZoomImage().getZoomX(), 2.0, 1e-9);
    // The drag spans 300 x 200 in a 600 x 400 panel, which makes the factor 2. Its upper left
    // corner, here the end of the drag, moves to the panel's origin.
    EXPECT_EQ(f.panel.imagePoint(QPoint(0, 0)), QPoint(100, 100));
    EXPECT_FALSE(f.panel.rubberBand());
}

TEST(expGelPanelEvents, ReadOutsUseAPointWhateverTheLocale)
{
    // The default locale belongs to the whole process, so it is put back at the end for the tests
    // that follow. An ASSERT in between would return early and skip that. German writes a decimal
    // comma, so a read-out that followed the locale would show 5,00.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German));
    EventsFixture f;
    QLineEdit ph, mw;
    f.events.setpHMWOutput(&ph, &mw);
    const auto moveTo = [&f](QPointF at) {
        QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&f.panel, &move);
    };
    moveTo(QPointF(10, 10));
    // Without spots there is no fit to turn a position into a pI.
    EXPECT_EQ(ph.text(), QStringLiteral("NaN"));
    QList<Spot> spots;
    // The spots lie on x = 10 + 50 pI, so x = 260 must read (260 - 10) / 50 = 5.00. The y values
    // follow the logarithm of the mass and are rounded to whole pixels, so the mass is checked
    // only for its decimal point.
    for (float pI : {4.0f, 6.0f, 8.0f}) {
        const ProteinPtr p = f.master.add(pI, 1000.0f * pI * pI);
        spots.append(Spot{static_cast<int>(10 + 50 * pI),
                          static_cast<int>(std::lround(900 - 60 * std::log(1000.0 * pI * pI))), p});
    }
    f.panel.setSpots(spots);
    moveTo(QPointF(260, 260));
    EXPECT_EQ(ph.text(), QStringLiteral("5.00"));
    EXPECT_TRUE(mw.text().contains(u'.')) << mw.text().toStdString();
    QLocale::setDefault(previous);
}

TEST(expGelPanelEvents, CursorFollowsTheMode)
{
    EventsFixture f;
    const ProteinPtr a = f.master.add(5.0f, 30000.0f, QStringLiteral("OmpA"));
    f.select(a);
    const struct {
        int mode;
        bool custom;
    } cases[] = {{expGelPanelEvents::ADDSPOTS, true},
                 {expGelPanelEvents::DELSPOTS, true},
                 {expGelPanelEvents::ZOOM, false},
                 {expGelPanelEvents::IDENTIFY, false}};
    for (const auto& c : cases) {
        f.events.setMode(c.mode);
        const std::optional<QCursor> cursor = f.events.modeCursor();
        ASSERT_TRUE(cursor) << c.mode;
        // A cursor made from a picture reports BitmapCursor as its shape, while a built-in one
        // reports its own.
        EXPECT_EQ(cursor->shape() == Qt::BitmapCursor, c.custom) << c.mode;
    }
    // The loop leaves the mode at IDENTIFY, so this is that mode's cursor.
    EXPECT_EQ(f.events.modeCursor()->shape(), Qt::CrossCursor);
}

} // namespace
} // namespace spotrix
