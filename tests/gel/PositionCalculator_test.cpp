/*
 * Checks the conversion between pI and ln(mass) on one side and integer pixels on the other,
 * without painting anything. The calculator is taken from a real gel, whose size, limits and
 * correction it works with. Forward results are compared exactly, inverse ones mostly within float
 * tolerances. Further cases cover rounding, unusable limits and the need to call update() after a
 * resize.
 */
#include "gel/defaultPositionCalculator.h"

#include "gel/GelView.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using spotrix::GelView;

namespace {

// 600 x 400 px showing pH 3-14 and 2000-300000 Da
struct ReferenceGel : GelView {
    // The size is set before the limits because a later resize alone does not reach the
    // calculator.
    ReferenceGel() : GelView(nullptr)
    {
        setGelSize(QSize(600, 400));
        setGel(2000.0f, 300000.0f, 3.0f, 14.0f);
    }
};

// The calculator expects the natural logarithm of the mass as a float, not the mass itself.
float ln(double v)
{
    return static_cast<float>(std::log(v));
}

} // namespace

struct PlacementCase {
    float pI;
    double mw;
    QPoint expected;
};

std::ostream& operator<<(std::ostream& os, const PlacementCase& c)
{
    return os << "pI " << c.pI << " MW " << c.mw;
}

class CalculatorPlacement : public testing::TestWithParam<PlacementCase> {};

TEST_P(CalculatorPlacement, MapsPhLinearlyAndLnMassLinearly)
{
    const PlacementCase& c = GetParam();
    ReferenceGel gel;
    EXPECT_EQ(gel.getPositionCalculator()->getPosition(c.pI, ln(c.mw)), c.expected);
}

// Positions are not clamped to the gel. For pI 2 the exact x is -600 / 11, about -54.5, which
// rounds to -55; doubling the top mass gives about -55.3 and the same pixel.
INSTANTIATE_TEST_SUITE_P(
    PositionCalculator, CalculatorPlacement,
    testing::Values(PlacementCase{3.0f, 300000.0, {0, 0}}, PlacementCase{14.0f, 2000.0, {600, 400}},
                    PlacementCase{8.5f, 24494.897, {300, 200}},
                    PlacementCase{2.0f, 600000.0, {-55, -55}})); // outside the gel stays outside

TEST(PositionCalculator, InverseDirectionsUndoTheForwardOnes)
{
    ReferenceGel gel;
    const auto* calc = gel.getPositionCalculator();
    EXPECT_NEAR(calc->getpH(300), 8.5f, 1e-5);
    EXPECT_NEAR(calc->getlogMW(200), std::log(24494.9), 1e-4);
    EXPECT_NEAR(gel.getMass(0), 300000.0f, 1.0f);
    EXPECT_NEAR(gel.getMass(400), 2000.0f, 0.1f);
}

// Height 100 at a correction of 0.5 must yield the very value that height 200 yields at 1. The
// correction takes effect without a call to update().
TEST(PositionCalculator, InverseHeightDividesOutTheCorrection)
{
    ReferenceGel gel;
    const float plain = gel.getPositionCalculator()->getlogMW(200);
    gel.correction = 0.5f;
    EXPECT_EQ(gel.getPositionCalculator()->getlogMW(100), plain);
    EXPECT_NEAR(gel.getMass(400), 2000.0f * 2000.0f / 300000.0f, 0.01f); // twice the height
}

// Equivalent to floor(x + 0.5): -0.5 becomes 0, where rounding away from zero would give -1, and
// -0.51 becomes -1.
TEST(PositionCalculator, RoundsHalfUp)
{
    GelView gel(nullptr);
    gel.setGelSize(QSize(100, 100));
    gel.setGel(1.0f, 100.0f, 0.0f, 100.0f); // one pixel per pH unit
    const auto* calc = gel.getPositionCalculator();
    EXPECT_EQ(calc->getPosition(10.5f, 0.0f).x(), 11);
    EXPECT_EQ(calc->getPosition(-0.5f, 0.0f).x(), 0);
    EXPECT_EQ(calc->getPosition(-0.51f, 0.0f).x(), -1);
}

// Converting NaN or an out-of-range float to int is undefined in C++, so the calculator must map
// such results itself: NaN to 0, infinities to the nearest int limit.
TEST(PositionCalculator, DegenerateLimitsConvertToIntegerPixels)
{
    GelView gel(nullptr);
    gel.setGelSize(QSize(600, 400));
    gel.setGel(5000.0f, 5000.0f, 7.0f, 7.0f); // infinite slopes
    const auto* calc = gel.getPositionCalculator();
    EXPECT_EQ(calc->getPosition(7.0f, ln(5000.0)), QPoint(0, 0)); // NaN -> 0
    EXPECT_EQ(calc->getPosition(8.0f, ln(6000.0)), QPoint(0, 0));
    EXPECT_EQ(calc->getPosition(NAN, NAN), QPoint(0, 0));

    ReferenceGel normal;
    // A logarithm of minus infinity means a vanishing mass, which lies endlessly far down, hence
    // INT_MAX for the height.
    const QPoint far = normal.getPositionCalculator()->getPosition(INFINITY, -INFINITY);
    EXPECT_EQ(far, QPoint(INT_MAX, INT_MAX));
    EXPECT_EQ(normal.getPositionCalculator()->getPosition(-INFINITY, 0.0f).x(), INT_MIN);
}

// The old scale stays in use after the resize until update() is called on the same calculator.
TEST(PositionCalculator, FollowsTheGelOnlyAfterUpdate)
{
    ReferenceGel gel;
    auto* calc = gel.getPositionCalculator();
    gel.setGelSize(QSize(1200, 800));
    EXPECT_EQ(calc->getPosition(14.0f, ln(2000.0)), QPoint(600, 400));
    calc->update();
    EXPECT_EQ(calc->getPosition(14.0f, ln(2000.0)), QPoint(1200, 800));
}
