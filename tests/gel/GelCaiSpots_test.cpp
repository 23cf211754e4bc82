// Spot sizing and colouring by the codon adaptation index. The index extremes are shared by
// all proteins of a run, so these cases live in their own test program.
#include "gel/GelView.h"

#include "gel/GelTestMaster.h"
#include "gel/PositionCalculator.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using spotrix::GelView;
using spotrix::ProteinPtr;
using spotrix::test::GelTestMaster;

namespace {

// Differs from both black spots and a white or blank image, so a match proves that the gel itself
// was painted there.
const QColor GelColour(236, 233, 178);

// All three proteins share a mass of 24494.897, the square root of 2000 * 300000. That is the
// middle of the logarithmic mass range, so their spots lie on row 200 of 400, and only the column
// tells them apart.
class GelCaiSpots : public testing::Test {
protected:
    GelCaiSpots() : gel(&master)
    {
        gel.setGelSize(QSize(600, 400));
        gel.setGel(2000.0f, 300000.0f, 3.0f, 14.0f);
        // Without smoothing, a pixel is either spot or background and can be compared exactly.
        gel.setAntiAlias(false);
        gel.setGelColor(GelColour);
        smallest = master.add(5.0f, 24494.897f);
        largest = master.add(8.5f, 24494.897f);
        middle = master.add(11.0f, 24494.897f);
        // The two outer values set the extremes, which puts the middle one at (0.5 - 0.2) / (0.8 -
        // 0.2) = 0.5. Every test sets the same three values, so the shared extremes do not depend
        // on test order.
        smallest->setSignal(0.2f);
        largest->setSignal(0.8f);
        middle->setSignal(0.5f);
    }

    QImage paint()
    {
        // The image starts with undefined content, so renderGel has to paint the background as
        // well as the spots.
        QImage image(gel.gelSize(), QImage::Format_RGB32);
        QPainter p(&image);
        gel.renderGel(p);
        return image;
    }

    int xOf(const ProteinPtr& p) const
    {
        // The calculator expects the natural logarithm of the mass, not the mass.
        return gel.getPositionCalculator()
            ->getPosition(p->getIEP(), static_cast<float>(std::log(p->getMass())))
            .x();
    }

    // Declared before the gel, which receives its address in the constructor and is destroyed
    // first.
    GelTestMaster master;
    GelView gel;
    ProteinPtr smallest, largest, middle;
};

} // namespace

TEST_F(GelCaiSpots, LinearSizingSpansNothingToBaseTimesSpot)
{
    // A pI of 8.5 is halfway between 3 and 14, hence column 300 of 600. The checks below use that
    // number directly, so they make no sense if this fails.
    ASSERT_EQ(xOf(largest), 300);
    const QImage image = paint();
    // A spot of 5 pixels times 3 is 15 wide and reaches 7 to either side: black at 6, background
    // at 9. The smallest index has relative value 0, so its spot vanishes.
    for (int dx : {-6, 0, 6})
        EXPECT_EQ(image.pixel(300 + dx, 200), qRgb(0, 0, 0)) << dx;
    for (int dx : {-9, 9})
        EXPECT_EQ(image.pixel(300 + dx, 200), GelColour.rgb()) << dx;
    for (int dx = -8; dx <= 8; ++dx)
        EXPECT_EQ(image.pixel(xOf(smallest) + dx, 200), GelColour.rgb()) << dx;
}

struct FactorCase {
    std::int16_t method;
    float expected; // for the middle index (relative value 0.5) and base size 3
};

std::ostream& operator<<(std::ostream& os, const FactorCase& c)
{
    return os << c.method;
}

class GelCaiFactor : public GelCaiSpots, public testing::WithParamInterface<FactorCase> {};

TEST_P(GelCaiFactor, SizeMethodShapesTheFactor)
{
    gel.setSpotSizeVisualisationMethod(GetParam().method, 3);
    EXPECT_FLOAT_EQ(gel.getSignalVisualisationFactor(*middle), GetParam().expected);
    const QImage image = paint();
    // The diameter is rounded to the nearest whole pixel: 7.5 becomes 8, 3.75 becomes 4 and 24.7
    // becomes 25. The probes stay a pixel or more away from the edge, because an even diameter
    // cannot be centred on one pixel.
    const int size = static_cast<int>(std::floor(5.0f * GetParam().expected + 0.5f));
    const int x = xOf(middle);
    EXPECT_EQ(image.pixel(x + (size - 1) / 2 - 1, 200), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(x + size / 2 + 2, 200), GelColour.rgb());
}

// The relative value 0.5 enters as 0.5, as 0.5 squared or as e to the 0.5, times the base 3: 1.5,
// 0.75 and about 4.95.
INSTANTIATE_TEST_SUITE_P(GelView, GelCaiFactor,
                         testing::Values(FactorCase{GelView::LINEAR, 1.5f},
                                         FactorCase{GelView::SQUARE, 0.75f},
                                         FactorCase{GelView::EXPONENTIAL, 3.0f * std::exp(0.5f)},
                                         FactorCase{7, 1.5f})); // unknown methods size linearly

TEST_F(GelCaiSpots, SwitchedOffSizingDrawsPlainSpots)
{
    gel.setArrayDataVisualisation(false);
    const QImage image = paint();
    // The spot that linear sizing shrinks to nothing is back, and the largest has shrunk to 5
    // pixels, columns 298 to 302.
    EXPECT_EQ(image.pixel(xOf(smallest), 200), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(303, 200), GelColour.rgb());
}

TEST_F(GelCaiSpots, CaiColourModeTakesTheMapColour)
{
    spotrix::ColorMap map(QStringLiteral("0bgr"), 100);
    map.setRange(0.0f, 1.0f);
    gel.setMembraneColorMap(map);
    gel.colorCAI(true);
    // The map is asked for the index itself, 0.8, not for its relative value, which would be 1 for
    // this protein and give the last colour.
    EXPECT_EQ(QColor(paint().pixel(300, 200)), map.getColor(0.8f));
}

TEST_F(GelCaiSpots, ToolTipShowsTheIndexAndMinusOneWithout)
{
    EXPECT_EQ(gel.toolTipText(QPoint(300, 200)),
              QStringLiteral("<html><font face=\"sansserif\">p<br><font color=\"blue\">CAI: 0.8"
                             "</font></font></html>"));
    // Added after the gel was set up and given no signal; the next query must find it all the
    // same.
    const ProteinPtr none = master.add(4.0f, 24494.897f);
    EXPECT_EQ(gel.toolTipText(QPoint(xOf(none), 200)),
              QStringLiteral("<html><font face=\"sansserif\">p<br><font color=\"blue\">CAI: -1.0"
                             "</font></font></html>"));
}

TEST_F(GelCaiSpots, ProteinWithoutAnIndexKeepsThePlainSize)
{
    // A missing index must not be treated as the lowest value, which would make the spot vanish.
    const ProteinPtr none = master.add(4.0f, 24494.897f);
    const QImage image = paint();
    const int x = xOf(none);
    // the plain spot of 5 pixels, however small the others' indices make theirs
    for (int dx : {-2, 0, 2})
        EXPECT_EQ(image.pixel(x + dx, 200), qRgb(0, 0, 0)) << dx;
    EXPECT_EQ(image.pixel(x + 5, 200), GelColour.rgb());
}
