#include "expgel/expGelPanel.h"

#include "expgel/RegressionBean.h"
#include "expgel/Statusbar.h"
#include "expgel/ZoomPanel.h"
#include "gel/GelTestMaster.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>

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

// landmarks on the lines x = 10 + 50 pI and y = 900 - 60 ln(MW)
QList<Spot> fittedLandmarks(test::GelTestMaster& master)
{
    // The three landmarks land at (210, 347), (310, 264) and (410, 216). The columns are exact,
    // while the rows are rounded by up to half a pixel, so a pI fit can be compared tightly and a
    // mass fit needs some tolerance.
    QList<Spot> spots;
    const struct {
        float pI, mw;
    } values[] = {{4.0f, 10000.0f}, {6.0f, 40000.0f}, {8.0f, 90000.0f}};
    for (const auto& v : values) {
        const ProteinPtr p = master.add(v.pI, v.mw, QStringLiteral("P%1").arg(v.pI));
        spots.append(Spot{static_cast<int>(10 + 50 * v.pI),
                          static_cast<int>(std::lround(900 - 60 * std::log(v.mw))), p});
    }
    return spots;
}

// The panel is handed the master, the bean and the bar, so it is declared last: members are built
// in order and destroyed in reverse, which keeps the three alive for as long as the panel.
struct PanelFixture {
    test::GelTestMaster master;
    RegressionBean bean;
    Statusbar bar;
    expGelPanel panel{nullptr, &master, bean, &bar};

    explicit PanelFixture(QSize view, QImage image = whiteImage(1000, 800))
    {
        // The widget is never shown here, and Qt holds back the resize event of a hidden widget.
        // The bars are therefore brought up to date by hand, after both the view size and the
        // image are known.
        panel.resize(view);
        panel.setGelImage(image);
        panel.updateScrollBars();
    }
};

TEST(expGelPanel, ZoomToHalfTheViewDoublesAndPutsTheCornerTopLeft)
{
    PanelFixture f(QSize(400, 300));
    // The factor is view over rectangle, 400 / 200 = 300 / 150 = 2. The scroll value counts
    // magnified pixels, so image column 100 becomes 200.
    f.panel.Zoom(QRect(100, 50, 200, 150));
    EXPECT_DOUBLE_EQ(f.panel.getZoomImage().getZoomX(), 2.0);
    EXPECT_EQ(f.panel.imagePoint(QPoint(0, 0)), QPoint(100, 50));
    EXPECT_EQ(f.panel.getHorizontalScrollBar()->value(), 200);
}

TEST(expGelPanel, ZoomFactorIsClampedTo100And001)
{
    // In a 400 wide view a width of 1 asks for 400 and is cut to 100, and a width of 0 must end at
    // the same limit instead of failing. A width of 4000000 asks for 0.0001 and is raised to 0.01.
    const struct {
        QRect r;
        double mag;
    } cases[] = {{QRect(0, 0, 1, 1), 100.0},
                 {QRect(0, 0, 0, 0), 100.0},
                 {QRect(0, 0, 4000000, 3000000), 0.01}};
    for (const auto& c : cases) {
        // A new panel for each case keeps the magnification of one from feeding into the next.
        PanelFixture f(QSize(400, 300));
        f.panel.Zoom(c.r);
        EXPECT_DOUBLE_EQ(f.panel.getZoomImage().getZoomX(), c.mag) << c.r.width();
    }
}

TEST(expGelPanel, SmallImageDisablesBothBarsAndShowsThePanelBackgroundAround)
{
    PanelFixture f(QSize(300, 200), whiteImage(100, 80));
    EXPECT_FALSE(f.panel.getHorizontalScrollBar()->isEnabled());
    EXPECT_FALSE(f.panel.getVerticalScrollBar()->isEnabled());
    const QColor background = f.panel.palette().color(f.panel.backgroundRole());
    ASSERT_NE(background, QColor(Qt::white));
    const QImage shot = f.panel.grab().toImage();
    EXPECT_EQ(shot.pixelColor(50, 40), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(200, 150), background);
    EXPECT_EQ(shot.pixelColor(100, 40), background);
}

TEST(expGelPanel, LargeImageScrollsByTheOffsetOfTheMagnifiedImage)
{
    PanelFixture f(QSize(400, 300));
    QScrollBar* h = f.panel.getHorizontalScrollBar();
    EXPECT_TRUE(h->isEnabled());
    EXPECT_EQ(h->maximum(), 600);
    // The quotient in the bracket is a whole-number division, 1000 / 400 = 2, hence 300; real
    // division would give 240. The maximum is what the view cannot show, 1000 - 400 = 600.
    EXPECT_EQ(h->pageStep(), 300); // 600 / (1000 / 400)
    h->setValue(250);
    EXPECT_EQ(f.panel.imagePoint(QPoint(10, 0)), QPoint(260, 0));
}

TEST(expGelPanel, NoSizeYetKeepsTheBarsUsable)
{
    test::GelTestMaster master;
    RegressionBean bean;
    // Built without the fixture, so no updateScrollBars call follows and there is no status bar.
    // With a view of width 0 the range becomes the full image, 500 - 0, and the page step must not
    // come from a division by zero.
    expGelPanel panel(nullptr, &master, bean, nullptr);
    panel.resize(0, 0);
    panel.setGelImage(whiteImage(500, 500));
    EXPECT_EQ(panel.getHorizontalScrollBar()->maximum(), 500);
    EXPECT_EQ(panel.getHorizontalScrollBar()->pageStep(), 500);
}

TEST(ZoomPanel, ImageCoordinatesRoundHalfPixelsUp)
{
    ZoomPanel z(whiteImage(100, 100));
    z.magnify(2.0, 2.0);
    z.setImagePos(0, 0);
    // Both halves go up, to 2 and 3. Rounding halves to the even number would turn 2.5 into 2, so
    // the second coordinate tells the two rules apart.
    EXPECT_EQ(z.getImageCoordinates(QPoint(3, 5)), QPoint(2, 3)); // 1.5, 2.5
    EXPECT_EQ(z.getImageCoordinates(QPoint(2, 4)), QPoint(1, 2));
    // Factors multiply: 2 times 2 gives 4 and a preferred size of 400. The given view point is the
    // fixed point of the zoom: (40, 40) showed image point (20, 20) before and still does.
    z.zoomImage(2.0, 2.0, QPoint(40, 40));
    EXPECT_EQ(z.getImageCoordinates(QPoint(40, 40)), QPoint(20, 20));
    EXPECT_EQ(z.getPreferredSize(), QSize(400, 400));
}

TEST(expGelPanel, ReadOutsInvertTheFittedCurvesAndAreNaNBefore)
{
    PanelFixture f(QSize(400, 300));
    // Without a fit there is no curve to invert, and NaN is the answer callers have to test for.
    EXPECT_TRUE(std::isnan(f.panel.getpH(260)));
    EXPECT_TRUE(std::isnan(f.panel.getMW(100)));
    // Working on the bean directly takes this sequence: the landmarks are set and made first, then
    // the two regressions are run on them.
    f.bean.setLandmarks(fittedLandmarks(f.master));
    f.bean.makeLandmarks();
    f.bean.makePiRegression();
    f.bean.makeMwRegression();
    // Column 260 gives (260 - 10) / 50 = 5. For the mass, 20000 falls on row 305.8, rounded to
    // 306; half a pixel is 1/120 in ln(MW), about 0.8 %, which is why 1 % is allowed.
    EXPECT_NEAR(f.panel.getpH(260), 5.0, 1e-9);
    EXPECT_NEAR(f.panel.getMW(static_cast<int>(std::lround(900 - 60 * std::log(20000.0)))), 20000.0,
                20000.0 * 0.01);
    // No new fit is run after the change of method, and the read-out turns to NaN instead of
    // answering from the old line.
    f.bean.setPiMethod(QStringLiteral("polynomial"));
    EXPECT_TRUE(std::isnan(f.panel.getpH(260)));
}

TEST(expGelPanel, SpotsOfAProjectFitTheCurvesAndShowTheCorrelations)
{
    PanelFixture f(QSize(400, 300));
    // Unlike direct work on the bean, setSpots runs the fits itself. The mass curve falls as the
    // row grows, yet its correlation is shown without a minus sign; the rounded rows are too small
    // an error to show in four decimals.
    f.panel.setSpots(fittedLandmarks(f.master));
    EXPECT_TRUE(f.bean.piRegression());
    EXPECT_EQ(f.bar.correlations(), QStringLiteral("1.0000 / 1.0000"));
    EXPECT_EQ(f.panel.getSpots().size(), 3);
}

TEST(expGelPanel, TooFewSpotsOfAProjectLeaveTheStatusBar)
{
    PanelFixture f(QSize(400, 300));
    // Text placed beforehand tells an untouched status bar from one that was cleared. A single
    // spot cannot define a line, but it is still kept as a spot.
    f.bar.setCorrelations(QStringLiteral("before"));
    QList<Spot> one = fittedLandmarks(f.master).mid(0, 1);
    f.panel.setSpots(one);
    EXPECT_EQ(f.bar.correlations(), QStringLiteral("before"));
    EXPECT_EQ(f.panel.getSpots().size(), 1);
}

TEST(expGelPanel, SameRubberBandTwiceLeavesNoTrace)
{
    PanelFixture f(QSize(400, 300));
    const QRect a(10, 10, 50, 40);
    f.panel.drawRectangle(a);
    EXPECT_EQ(f.panel.rubberBand(), a);
    // The band is drawn by exclusive or, so the same rectangle a second time restores the pixels,
    // and the panel then reports no band. A different rectangle replaces the old one, whose corner
    // at (10, 10) must be white again.
    f.panel.drawRectangle(a);
    EXPECT_FALSE(f.panel.rubberBand());
    f.panel.drawRectangle(a);
    f.panel.drawRectangle(QRect(20, 20, 5, 5));
    EXPECT_EQ(f.panel.rubberBand(), QRect(20, 20, 5, 5));
    const QImage shot = f.panel.grab().toImage();
    EXPECT_NE(shot.pixelColor(20, 20), QColor(Qt::white)); // drawn by exclusive or
    EXPECT_EQ(shot.pixelColor(10, 10), QColor(Qt::white));
}

TEST(expGelPanel, LandmarkCrossesFollowTheView)
{
    PanelFixture f(QSize(400, 300));
    const ProteinPtr p = f.master.add(5.0f, 30000.0f, QStringLiteral("OmpA"));
    // The landmark goes into the bean alone; the panel is expected to find it there at the next
    // paint.
    f.bean.addLandmark(Spot{120, 80, p});
    QImage shot = f.panel.grab().toImage();
    EXPECT_EQ(shot.pixelColor(120 + 4, 80), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(120, 80 - 4), QColor(Qt::blue));
    f.panel.Zoom(QRect(100, 50, 200, 150)); // x2 from image (100, 50)
    // Image point (120, 80) maps to ((120 - 100) * 2, (80 - 50) * 2) = (40, 60).
    EXPECT_EQ(f.panel.getTransformedPoint(f.bean.getLandmarks().first()), QPoint(40, 60));
    shot = f.panel.grab().toImage();
    EXPECT_EQ(shot.pixelColor(40 + 4, 60), QColor(Qt::blue));
    f.panel.paintSpots(false);
    shot = f.panel.grab().toImage();
    EXPECT_EQ(shot.pixelColor(40 + 4, 60), QColor(Qt::white));
}

TEST(expGelPanel, OverlayPlacesProteinsThroughTheFittedCurves)
{
    // The view has to hold all three landmarks, which reach to column 410 and row 347.
    PanelFixture f(QSize(600, 600));
    f.panel.setSpots(fittedLandmarks(f.master));
    // The landmark of P6 sits on the same pixel as its overlay spot, so a blue cross would spoil
    // the colour check if the crosses stayed on.
    f.panel.paintSpots(false);
    f.panel.paintVirtualGel(true);
    f.panel.getVirtualGel().setSpotColor(Qt::red);
    f.panel.getVirtualGel().setSpotSize(6);
    // P6 (pI 6, 40 kDa) lies at x 310
    const int y = static_cast<int>(std::lround(900 - 60 * std::log(40000.0)));
    const QImage shot = f.panel.grab().toImage();
    EXPECT_EQ(shot.pixelColor(310, y).red(), 255);
    // White also has a red part of 255, so it is the low green part that proves a spot was drawn.
    EXPECT_LT(shot.pixelColor(310, y).green(), 100);
}

// A gel scanned upside down has its heavy proteins at the bottom: the MW curve then rises with
// the row, and the overlay must follow it as it follows a pH axis running right to left.
TEST(expGelPanel, OverlayFollowsAnMwCurveThatRisesDownTheImage)
{
    PanelFixture f(QSize(600, 600));
    QList<Spot> spots;
    const struct {
        float pI, mw;
    } values[] = {{4.0f, 10000.0f}, {6.0f, 40000.0f}, {8.0f, 90000.0f}};
    for (const auto& v : values) {
        const ProteinPtr p = f.master.add(v.pI, v.mw, QStringLiteral("P%1").arg(v.pI));
        // The rows are now 253, 336 and 384 for rising mass, the reverse of the order in
        // fittedLandmarks, while the columns stay the same.
        spots.append(Spot{static_cast<int>(10 + 50 * v.pI),
                          static_cast<int>(std::lround(60 * std::log(v.mw) - 300)), p});
    }
    f.panel.setSpots(spots);
    f.panel.paintSpots(false);
    f.panel.paintVirtualGel(true);
    f.panel.getVirtualGel().setSpotColor(Qt::red);
    f.panel.getVirtualGel().setSpotSize(6);
    const int y = static_cast<int>(std::lround(60 * std::log(40000.0) - 300));
    const QImage shot = f.panel.grab().toImage();
    EXPECT_EQ(shot.pixelColor(310, y).red(), 255);
    EXPECT_LT(shot.pixelColor(310, y).green(), 100);
}

TEST(expGelPanel, SelectionBeforeAnyFitShowsOnlyTheDisk)
{
    PanelFixture f(QSize(400, 300));
    // The point is accepted although nothing has been fitted. The figure must still exist, since
    // the following lines read through it, and repaintPanel later removes it.
    f.panel.drawSelection(QPoint(100, 100), 0);
    ASSERT_TRUE(f.panel.selection());
    EXPECT_EQ(f.panel.selection()->count, 0);
    EXPECT_EQ(selectionDiskColor(*f.panel.selection()), QColor(Qt::green));
    const QImage shot = f.panel.grab().toImage(); // paints without ellipses and does not throw
    EXPECT_FALSE(shot.isNull());
    f.panel.repaintPanel();
    EXPECT_FALSE(f.panel.selection());
}

TEST(expGelPanel, SelectionAfterAFitHasBothEllipses)
{
    PanelFixture f(QSize(600, 600));
    f.panel.setSpots(fittedLandmarks(f.master));
    f.bean.makeRegressionLines();
    // The point is the landmark P6 itself, well inside the fitted range, and the regression lines
    // are made before the selection is drawn.
    f.panel.drawSelection(QPoint(310, 264), 3);
    const SelectionFigure& s = *f.panel.selection();
    for (double reach : {s.A, s.B, s.C, s.D, s.E, s.F, s.G, s.H})
        EXPECT_TRUE(std::isfinite(reach));
    EXPECT_GE(s.E, s.A); // the prediction band is the wider one
}

TEST(expGelPanel, DiskColourTellsWhichBandReachesBeyondIt)
{
    // With a disk of radius 5, reaches of 2 and 3 stay inside and give green. A prediction reach
    // of 8 alone gives orange, and a confidence reach of 6 as well gives red. Comparisons with NaN
    // are false, so missing bands count as inside.
    const struct {
        double conf, pred;
        int radius;
        QColor colour;
    } cases[] = {{2, 3, 5, Qt::green},
                 {2, 8, 5, QColor(255, 200, 0)},
                 {6, 8, 5, Qt::red},
                 {NAN, NAN, 0, Qt::green}};
    for (const auto& c : cases) {
        SelectionFigure s;
        s.radius = c.radius;
        s.A = s.B = s.C = s.D = c.conf;
        s.E = s.F = s.G = s.H = c.pred;
        EXPECT_EQ(selectionDiskColor(s), c.colour) << c.conf << " " << c.pred;
    }
}

} // namespace
} // namespace spotrix
