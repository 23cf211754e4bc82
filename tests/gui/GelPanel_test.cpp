/*
 * Drives a GelPanel with synthetic mouse events and checks the view ranges, the painted pixels,
 * the selection and the calls that reach a test master. GelPanelEvents holds the mouse mode, so
 * most tests set a mode, read the current pH and mass limits, send a gesture to the gel and
 * compare the limits again. The horizontal axis is pH and the vertical one is the logarithm of the
 * mass, with the largest mass at the top. A second fixture adds three proteins and a sorted list
 * view to test how clicks on spots and list rows correspond.
 */
#include "gui/GelPanel.h"

#include "gel/GelTestMaster.h"
#include "gel/PositionCalculator.h"
#include "gui/CombiListSorter.h"
#include "gui/GelPanelEvents.h"
#include "gui/gel.h"
#include "gui/scale.h"

#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using spotrix::GelPanel;
using spotrix::GelPanelEvents;
using spotrix::ProteinPtr;
using spotrix::test::GelTestMaster;

namespace {

// The gel background expected by default, also used to check the centre pixel after painting.
const QColor GelColour(236, 233, 178);

class GelPanelMouse : public testing::Test {
protected:
    // The panel gets pointers to master and events, so these are declared, and therefore built,
    // before it and destroyed after it.
    GelPanelMouse() : events(&master), panel(&master, &events)
    {
        panel.resize(700, 520);
        // The panel is never shown, so the layout must be activated by hand to give the gel its
        // size before pixels are converted.
        panel.layout()->activate();
        g = panel.getGel();
        // The masses are passed with the top of the gel first: 300000 down to 2000.
        panel.setPhMW(3.0f, 10.0f, 300000.0f, 2000.0f);
        // Without smoothing, lines have exact colours and the pixel comparisons hold.
        g->setAntiAlias(false);
    }

    // Positions are in gel pixels. sendEvent() delivers at once, so the effect can be checked
    // right after the call, without an event loop.
    void send(QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
              Qt::MouseButtons buttons = Qt::LeftButton,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent e(type, QPointF(pos), QPointF(g->mapToGlobal(pos)), button, buttons, modifiers);
        QApplication::sendEvent(g, &e);
    }

    void click(QPoint pos, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, pos, button, button, modifiers);
        send(QEvent::MouseButtonRelease, pos, button, Qt::NoButton, modifiers);
    }

    // As in real mouse input, the moves carry no triggering button while the left one is held, and
    // the release reports no button as still held.
    void drag(QPoint from, QPoint to)
    {
        send(QEvent::MouseButtonPress, from);
        send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton);
        send(QEvent::MouseMove, to, Qt::NoButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    // The position calculator takes the natural logarithm of the mass, not the mass itself.
    QPoint spot(const ProteinPtr& p) const
    {
        return g->getPositionCalculator()->getPosition(
            p->getIEP(), static_cast<float>(std::log(static_cast<double>(p->getMass()))));
    }

    GelTestMaster master;
    GelPanelEvents events;
    GelPanel panel;
    spotrix::gel* g = nullptr;
};

} // namespace

TEST_F(GelPanelMouse, StartsWithTheMarkerCalibration)
{
    GelPanel fresh(&master);
    spotrix::gel* gv = fresh.getGel();
    EXPECT_NEAR(gv->mass1() / 1000.0f, 13.8f, 0.05f);
    EXPECT_NEAR(gv->mass2() / 1000.0f, 139.0f, 0.1f);
    EXPECT_EQ(gv->ph1(), 3.0f);
    EXPECT_EQ(gv->ph2(), 10.0f);
    EXPECT_EQ(fresh.getPhAxis()->getAxisTitle(), QStringLiteral("pH"));
    EXPECT_EQ(fresh.getMassAxis()->getAxisTitle(), QStringLiteral("kDa"));
    EXPECT_EQ(fresh.getMassAxis()->getLabel(200000.0f), QStringLiteral("200.00"));
    EXPECT_EQ(fresh.getColor(), GelColour);
}

TEST_F(GelPanelMouse, ExplicitRangesKeepTheTopMassFirst)
{
    // mass2() is the upper, larger limit, while the settings name the same value MW1. The two
    // pairs are therefore compared crosswise.
    EXPECT_NEAR(g->mass2(), 300000.0f, 5.0f);
    EXPECT_NEAR(g->mass1(), 2000.0f, 0.1f);
    const spotrix::gelSettings s = panel.getSettings();
    EXPECT_EQ(s.getMW1(), g->mass2());
    EXPECT_EQ(s.getMW2(), g->mass1());
    EXPECT_EQ(s.getPh1(), 3.0f);
    EXPECT_EQ(s.getPh2(), 10.0f);
}

TEST_F(GelPanelMouse, PaintsBorderedGelBetweenItsAxes)
{
    QImage image(panel.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        panel.paintGel(p);
    }
    const QRect r = g->geometry();
    ASSERT_GT(r.width(), 300);
    ASSERT_GT(r.left(), 20);
    ASSERT_GT(r.top(), 20);
    for (int x = r.left(); x <= r.right(); x += 7) {
        EXPECT_EQ(image.pixel(x, r.top()), qRgb(0, 0, 0)) << x;
        EXPECT_EQ(image.pixel(x, r.bottom()), qRgb(0, 0, 0)) << x;
    }
    for (int y = r.top(); y <= r.bottom(); y += 7) {
        EXPECT_EQ(image.pixel(r.left(), y), qRgb(0, 0, 0)) << y;
        EXPECT_EQ(image.pixel(r.right(), y), qRgb(0, 0, 0)) << y;
    }
    EXPECT_EQ(image.pixel(r.center()), GelColour.rgb());
    // tick marks of both axes lie outside the gel
    int above = 0, left = 0;
    // The tick marks and labels are counted as dark pixels above and to the left of the gel. The
    // limit of 50 only asks that something was drawn, so it does not depend on the font.
    for (int y = 0; y < r.top(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            above += qGray(image.pixel(x, y)) < 80 ? 1 : 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = 0; x < r.left(); ++x)
            left += qGray(image.pixel(x, y)) < 80 ? 1 : 0;
    EXPECT_GT(above, 50);
    EXPECT_GT(left, 50);
}

TEST_F(GelPanelMouse, CoordinatesAreInPanelPixels)
{
    // The gel's own position has to be added, because the calculator counts from the corner of the
    // gel and getCoordinates() from that of the panel.
    const QPoint inGel = g->getPositionCalculator()->getPosition(6.5f, std::log(24494.9f));
    EXPECT_EQ(panel.getCoordinates(6.5f, 24494.9f), inGel + g->pos());
}

TEST_F(GelPanelMouse, ZoomInKeepsTheClickedPointAndShrinksByOneAndAHalf)
{
    events.setMDMode(GelPanelEvents::ZOOMIN);
    const int w = g->gelWidth(), h = g->gelHeight();
    const QPoint centre(w / 2, h / 2);
    const float phBefore = g->getPh(centre.x());
    const double lnBefore = std::log(g->getMass(centre.y()));
    const double lnSpan = std::log(g->mass2()) - std::log(g->mass1());
    click(centre);
    // The span shrinks from 7 to 7 / 1.5 = 4.6667. Around pH 6.5 at the centre this gives 6.5 -
    // 2.3333 = 4.1667 and 6.5 + 2.3333 = 8.8333. Masses shrink by the same factor on the
    // logarithmic scale.
    EXPECT_NEAR(g->ph2() - g->ph1(), 7.0 / 1.5, 1e-4);
    EXPECT_NEAR(g->getPh(centre.x()), phBefore, 1e-4);
    EXPECT_NEAR(std::log(g->mass2()) - std::log(g->mass1()), lnSpan / 1.5, 1e-4);
    EXPECT_NEAR(std::log(g->getMass(centre.y())), lnBefore, 1e-3);
    // The fixed limits are compared just for a width of 600, where the centre pixel is 300; the
    // relative checks above work for other widths too.
    if (w == 600) {
        EXPECT_NEAR(g->ph1(), 4.1667f, 1e-3);
        EXPECT_NEAR(g->ph2(), 8.8333f, 1e-3);
    }
    events.setMDMode(GelPanelEvents::ZOOMOUT);
    click(centre);
    EXPECT_NEAR(g->ph2() - g->ph1(), 7.0, 1e-3);
    EXPECT_NEAR(std::log(g->mass2()) - std::log(g->mass1()), lnSpan, 1e-3);
}

TEST_F(GelPanelMouse, ZoomBandSetsTheViewToTheBand)
{
    QSlider slider;
    slider.setRange(1, 500);
    slider.setValue(250);
    events.setTimeSlider(&slider);
    events.setMDMode(GelPanelEvents::ZOOM);
    // The expected pH limits are read at correction 0.5 and the masses at 1. Both must be read
    // before the drag, since it changes the ranges they are computed from.
    g->correction = 0.5f;
    const float pl = g->getPh(100), pr = g->getPh(300);
    g->correction = 1.0f;
    const float mt = g->getMass(100), mb = g->getMass(250);
    // Back to 0.5, and the slider starts at 250, so that the values 1 and 100 after the drag show
    // that the zoom has reset both.
    g->correction = 0.5f;
    drag(QPoint(100, 100), QPoint(300, 250));
    EXPECT_EQ(g->correction, 1.0f);
    EXPECT_EQ(slider.value(), 100);
    EXPECT_NEAR(g->ph1(), pl, 1e-4);
    EXPECT_NEAR(g->ph2(), pr, 1e-4);
    EXPECT_NEAR(g->mass2() / mt, 1.0f, 1e-4) << g->mass2() << " " << mt;
    EXPECT_NEAR(g->mass1() / mb, 1.0f, 1e-4) << g->mass1() << " " << mb;
}

TEST_F(GelPanelMouse, ZoomBandTowardsTheUpperLeftChangesNothing)
{
    events.setMDMode(GelPanelEvents::ZOOM);
    const float ph1 = g->ph1(), ph2 = g->ph2(), m1 = g->mass1(), m2 = g->mass2();
    drag(QPoint(300, 250), QPoint(100, 100));
    EXPECT_EQ(g->ph1(), ph1);
    EXPECT_EQ(g->ph2(), ph2);
    EXPECT_EQ(g->mass1(), m1);
    EXPECT_EQ(g->mass2(), m2);
}

TEST_F(GelPanelMouse, FlatZoomBandChangesOnlyThePhRange)
{
    events.setMDMode(GelPanelEvents::ZOOM);
    const float m1 = g->mass1(), m2 = g->mass2();
    const float pl = g->getPh(100), pr = g->getPh(300);
    // Start and end share y = 200, so the band has no height and would give an empty mass range;
    // the old masses stay and the pH limits still follow x = 100 and 300.
    drag(QPoint(100, 200), QPoint(300, 200));
    EXPECT_EQ(g->mass1(), m1);
    EXPECT_EQ(g->mass2(), m2);
    EXPECT_NEAR(g->ph1(), pl, 1e-4);
    EXPECT_NEAR(g->ph2(), pr, 1e-4);
}

TEST_F(GelPanelMouse, RubberBandShowsUntilTheNextRepaint)
{
    events.setMDMode(GelPanelEvents::SELECT);
    const auto redAt = [](const QImage& image, QPoint p) {
        const QRgb c = image.pixel(p);
        return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
    };
    send(QEvent::MouseButtonPress, QPoint(100, 100));
    send(QEvent::MouseMove, QPoint(300, 250), Qt::NoButton);
    // Each grab() paints the gel. The first one still contains the band, whose top edge passes
    // (200, 100) and right edge (300, 180); the second paint is without it.
    const QImage during = g->grab().toImage();
    EXPECT_TRUE(redAt(during, QPoint(200, 100)));
    EXPECT_TRUE(redAt(during, QPoint(300, 180)));
    const QImage after = g->grab().toImage();
    EXPECT_FALSE(redAt(after, QPoint(200, 100)));
    send(QEvent::MouseButtonRelease, QPoint(300, 250), Qt::LeftButton, Qt::NoButton);
}

TEST_F(GelPanelMouse, SelectBandHandsItsProteinsToTheMaster)
{
    events.setMDMode(GelPanelEvents::SELECT);
    QList<ProteinPtr> inside;
    for (float pI : {5.0f, 6.0f, 7.0f})
        inside.append(master.add(pI, 24494.9f));
    // This protein lies to the right of the band and must not be handed over.
    master.add(9.5f, 24494.9f);
    const int x1 = spot(inside[0]).x() - 10, x2 = spot(inside[2]).x() + 10;
    const int y = spot(inside[0]).y();
    drag(QPoint(x1, y - 20), QPoint(x2, y + 20));
    ASSERT_EQ(master.imports, 1);
    EXPECT_EQ(master.imported.last(), inside);
    // The name must be null, not merely empty.
    EXPECT_TRUE(master.importGroupNames.last().isNull()); // the master asks for the name
    EXPECT_EQ(events.getList(), inside);

    // A band without proteins still calls the master, with an empty list.
    drag(QPoint(2, 2), QPoint(20, 20));
    ASSERT_EQ(master.imports, 2);
    EXPECT_TRUE(master.imported.last().isEmpty());
}

TEST_F(GelPanelMouse, MoveDragShiftsTheViewWithTheMouse)
{
    events.setMDMode(GelPanelEvents::MOVE);
    const float ph1 = g->ph1(), ph2 = g->ph2();
    const double lnTop = std::log(g->mass2());
    // The difference is negative, as pH grows to the right. Subtracting it raises the limits: on a
    // gel 600 pixels wide, 60 pixels are about 0.7, so 3 to 10 becomes about 3.7 to 10.7.
    const float dpH = g->getPh(100) - g->getPh(160);
    drag(QPoint(160, 100), QPoint(100, 100)); // to the left: the pH limits rise
    EXPECT_NEAR(g->ph1(), ph1 - dpH, 1e-3);
    EXPECT_NEAR(g->ph2(), ph2 - dpH, 1e-3);
    EXPECT_NEAR(std::log(g->mass2()), lnTop, 1e-4);
    drag(QPoint(100, 100), QPoint(100, 5000)); // far down: the bottom stops at 1 Da
    EXPECT_GE(g->mass1(), 0.99f);
    EXPECT_GT(g->mass2(), g->mass1());
}

TEST_F(GelPanelMouse, EnteringTheGelShowsTheCursorOfTheMode)
{
    // The order of the calls below matters, because a mode without a cursor of its own keeps the
    // one left by the mode before it.
    const auto enter = [this](int mode) {
        events.setMDMode(mode);
        QEvent e(QEvent::Enter);
        QApplication::sendEvent(g, &e);
        return g->cursor().shape();
    };
    events.setZoomCursor(QCursor(Qt::CrossCursor));
    EXPECT_EQ(enter(GelPanelEvents::ZOOM), Qt::CrossCursor);
    // Selecting uses the zoom cursor.
    EXPECT_EQ(enter(GelPanelEvents::SELECT), Qt::CrossCursor);
    EXPECT_EQ(enter(GelPanelEvents::MOVE), Qt::SizeAllCursor);
    EXPECT_EQ(enter(GelPanelEvents::ZOOMIN), Qt::SizeAllCursor); // none set: unchanged
    EXPECT_EQ(enter(GelPanelEvents::NOTHING), Qt::ArrowCursor);
    events.setZoominCursor(QCursor(Qt::PointingHandCursor));
    EXPECT_EQ(enter(GelPanelEvents::ZOOMIN), Qt::PointingHandCursor);
}

TEST_F(GelPanelMouse, MouseMoveShowsPhAndKda)
{
    QLineEdit ph, mw;
    events.setpHMWOutput(&ph, &mw);
    // Pixel (0, 0) is the upper left corner, so it shows the lower pH limit and the top mass,
    // 300000 / 1000 = 300.00.
    send(QEvent::MouseMove, QPoint(0, 0), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(ph.text(), QStringLiteral("3.00"));
    EXPECT_EQ(mw.text(), QStringLiteral("300.00"));
}

// The sorter wraps the master's visible proteins, and the master gets a pointer to the list view.
// These members are destroyed before those of the base class, the view before its sorter.
class GelPanelClicks : public GelPanelMouse {
protected:
    GelPanelClicks() : sorter(master.getVisibleProteins())
    {
        // list order c, a, b; sorted view a, b, c
        c = master.add(5.0f, 24494.9f, QStringLiteral("c"));
        a = master.add(6.5f, 24494.9f, QStringLiteral("a"));
        b = master.add(8.0f, 24494.9f, QStringLiteral("b"));
        list.setModel(&sorter);
        list.setSelectionMode(QAbstractItemView::ExtendedSelection);
        master.list = &list;
    }

    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex& i : list.selectionModel()->selectedIndexes())
            rows.append(i.row());
        // Qt does not promise an order for selected indexes, so they are sorted before comparing.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    spotrix::CombiListSorter sorter;
    QListView list;
    ProteinPtr a, b, c;
};

TEST_F(GelPanelClicks, ClickSelectsAndMarksTheSpotThroughTheSortedList)
{
    click(spot(c));
    // "c" is first in the list but last in the sorted view; a mix-up of the two orders would give
    // row 0 here.
    EXPECT_EQ(selectedRows(), QList<int>{2});
    EXPECT_EQ(g->getMarkedProteins(), QList<ProteinPtr>{c});
    EXPECT_EQ(master.infoCalls, 0);

    // With Ctrl the click adds "a" to the selection instead of replacing "c".
    click(spot(a), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(selectedRows(), (QList<int>{0, 2}));
    EXPECT_EQ(g->getMarkedProteins().size(), 2);

    // There is no spot in this corner, so the click clears the selection and the marks and tells
    // the master once, with a null protein.
    click(QPoint(2, 2));
    EXPECT_TRUE(selectedRows().isEmpty());
    EXPECT_TRUE(g->getMarkedProteins().isEmpty());
    EXPECT_EQ(master.infoCalls, 1);
    EXPECT_EQ(master.shown, nullptr);
}

TEST_F(GelPanelClicks, DoubleClickShowsTheProtein)
{
    const QPoint at = spot(b);
    // Qt sends a double click as press, release, double click, release, so the first click already
    // selects the spot.
    send(QEvent::MouseButtonPress, at);
    send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, at);
    send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(master.shown, b);
    EXPECT_EQ(selectedRows(), QList<int>{1});
}

TEST_F(GelPanelClicks, RightClickOpensTheMenuAndKeepsAWiderSelection)
{
    for (int row : {0, 1, 2})
        list.selectionModel()->select(sorter.index(row), QItemSelectionModel::Select);
    // "b" is part of the wider selection, so the menu applies to the three rows and no protein
    // information is shown.
    click(spot(b), Qt::RightButton);
    EXPECT_EQ(master.menus, 1);
    EXPECT_EQ(selectedRows(), (QList<int>{0, 1, 2}));
    EXPECT_EQ(master.infoCalls, 0);

    // With nothing selected, a right click first selects and shows the protein under the mouse.
    list.clearSelection();
    click(spot(c), Qt::RightButton);
    EXPECT_EQ(master.menus, 2);
    EXPECT_EQ(master.shown, c);
    EXPECT_EQ(selectedRows(), QList<int>{2});
    EXPECT_EQ(g->getMarkedProteins(), QList<ProteinPtr>{c});
}
