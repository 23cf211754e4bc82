#include "gel/GelView.h"

#include "gel/GelTestMaster.h"
#include "gel/PositionCalculator.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using spotrix::ColorMap;
using spotrix::GelView;
using spotrix::ProteinPtr;
using spotrix::test::GelTestMaster;

namespace {

// Background of the painted images. Its green of 233 is far above the limit in isRed(), so bare
// gel is never counted as a red ring, label or outline.
const QColor GelColour(236, 233, 178);

// 600 x 400 px, pH 3-14, 2000-300000 Da, no anti-aliasing: pixels can be checked exactly.
class GelPixels : public testing::Test {
protected:
    // With these limits pI 8.5 lies at (8.5 - 3) / 11 * 600 = 300. The mass 24494.897 is the
    // square root of 2000 * 300000, so its logarithm lies halfway between the limits, at height
    // 200. Tests reuse this pair to get a spot at (300, 200).
    GelPixels() : gel(&master)
    {
        gel.setGelSize(QSize(600, 400));
        gel.setGel(2000.0f, 300000.0f, 3.0f, 14.0f);
        gel.setAntiAlias(false);
        gel.setGelColor(GelColour);
    }

    // A new QImage has undefined contents, so comparing two results as whole images also relies on
    // renderGel() filling the entire background.
    QImage paint()
    {
        QImage image(gel.gelSize(), QImage::Format_RGB32);
        QPainter p(&image);
        gel.renderGel(p);
        return image;
    }

    // Pixel where the spot's centre is expected. The calculator works from ln(mass) and leaves the
    // correction out, so the height is scaled here and rounded half up: 200 with a correction of
    // 0.5 gives 100.
    QPoint at(const ProteinPtr& p) const
    {
        QPoint pos = gel.getPositionCalculator()->getPosition(
            p->getIEP(), static_cast<float>(std::log(static_cast<double>(p->getMass()))));
        pos.setY(static_cast<int>(std::floor(pos.y() * gel.correction + 0.5)));
        return pos;
    }

    static int countPixels(const QImage& image, const std::function<bool(QRgb)>& test)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += test(image.pixel(x, y)) ? 1 : 0;
        return n;
    }

    // The margins admit slightly mixed reds but reject black spots, the gel colour and the
    // half-transparent red of the blending test.
    static bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }

    // Declared before gel because gel is constructed with its address; the master therefore also
    // outlives the gel on destruction.
    GelTestMaster master;
    GelView gel;
};

// Compares channel by channel; a difference of 1 is allowed because the painter may round a
// blended value differently from blend().
void expectNear(QRgb actual, QColor expected, int tolerance = 1)
{
    EXPECT_NEAR(qRed(actual), expected.red(), tolerance);
    EXPECT_NEAR(qGreen(actual), expected.green(), tolerance);
    EXPECT_NEAR(qBlue(actual), expected.blue(), tolerance);
}

// Ordinary alpha mixing with the fraction cut off. Red over the gel colour at 0.5 gives (255 +
// 236) / 2 = 245.5, stored as 245.
QColor blend(QColor top, QColor bottom, double alpha)
{
    return QColor(int(alpha * top.red() + (1 - alpha) * bottom.red()),
                  int(alpha * top.green() + (1 - alpha) * bottom.green()),
                  int(alpha * top.blue() + (1 - alpha) * bottom.blue()));
}

} // namespace

TEST_F(GelPixels, NothingToShowLeavesThePlainGel)
{
    const QImage empty = paint();
    EXPECT_EQ(countPixels(empty, [](QRgb c) { return c != GelColour.rgb(); }), 0);

    // Each of the four proteins fails for one reason only, hidden state, pH or mass, so a single
    // missing check would already change the picture.
    master.add(8.0f, 50000.0f)->setVisible(false);
    master.add(2.5f, 50000.0f);  // left of the pH range
    master.add(8.0f, 1000.0f);   // below the mass range
    master.add(8.0f, 400000.0f); // above it
    EXPECT_EQ(paint(), empty);
}

TEST_F(GelPixels, SpotSitsAtTheCalculatorPosition)
{
    const ProteinPtr p = master.add(8.5f, 24494.897f);
    const QImage image = paint();
    ASSERT_EQ(at(p), QPoint(300, 200));
    EXPECT_EQ(image.pixel(300, 200), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(301, 201), qRgb(0, 0, 0));
    // Four pixels straight from the centre, or three on the diagonal, the spot must have ended.
    for (QPoint off : {QPoint(4, 0), QPoint(-4, 0), QPoint(0, 4), QPoint(0, -4), QPoint(3, 3)})
        EXPECT_EQ(image.pixel(QPoint(300, 200) + off), GelColour.rgb()) << off.x() << off.y();
    int inked = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x) {
            if (image.pixel(x, y) == GelColour.rgb())
                continue;
            ++inked;
            EXPECT_LE(std::abs(x - 300), 2);
            EXPECT_LE(std::abs(y - 200), 2);
        }
    // The box allows at most 5 * 5 = 25 pixels; the lower bound keeps a spot reduced to a few dots
    // from passing.
    EXPECT_GE(inked, 13);
}

// The limits come from getPh() and getMass() rather than from literals, so they carry the same
// float rounding as the gel's inverse mapping. The lower right centre falls on (600, 400), one
// pixel past the image, and only the spot's upper left part can reach (599, 399).
TEST_F(GelPixels, ProteinsOnTheLimitsAreDrawnThoseJustOutsideAreNot)
{
    const QImage empty = paint();
    master.add(gel.getPh(0), gel.getMass(0));     // top left corner
    master.add(gel.getPh(600), gel.getMass(400)); // bottom right corner
    const QImage corners = paint();
    EXPECT_EQ(corners.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(corners.pixel(599, 399), qRgb(0, 0, 0));

    // The corner spots must go first, or the comparison with the empty gel would fail because of
    // them. The next proteins lie one float step left of the pH limit and 0.01 percent beyond each
    // mass limit.
    master.getVisibleProteins().clearList();
    master.add(std::nextafter(gel.getPh(0), -1.0f), gel.getMass(200));
    master.add(gel.getPh(300), gel.getMass(0) * 1.0001f);
    master.add(gel.getPh(300), gel.getMass(400) * 0.9999f);
    EXPECT_EQ(paint(), empty);
}

TEST_F(GelPixels, CorrectionFactorScalesTheDrawnHeight)
{
    const ProteinPtr p = master.add(8.5f, 24494.897f);
    gel.correction = 0.5f;
    const QImage image = paint();
    EXPECT_EQ(image.pixel(300, 100), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(300, 200), GelColour.rgb());
    EXPECT_NEAR(gel.getMass(400), 2000.0f * 2000.0f / 300000.0f, 0.01f);
    // the spots now fill the upper half only: the lowest proteins still shown lie at 200
    master.add(8.5f, 2000.0f);
    EXPECT_EQ(paint().pixel(300, 200), qRgb(0, 0, 0));
}

// One row of the colour table. A value of -1 in helices or probability stands for a missing
// prediction, which must fall through to the next rule.
struct ColourCase {
    const char* what;
    bool membrane, signal, withMap;
    qint16 helices;
    float probability;
    bool ownColour;
    // the expected colour, from the map (range 0..4) or the plain ones
    std::function<QColor(const ColorMap&)> expected;
};

// Lets GoogleTest show the description of a failing case instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const ColourCase& c)
{
    return os << c.what;
}

class GelColourRules : public GelPixels, public testing::WithParamInterface<ColourCase> {};

// The spot colour is set to a value no other rule yields, so falling through to it can be
// recognised. The map covers 0 to 4 and serves both a helix count of 3 and a probability of 0.9.
TEST_P(GelColourRules, FirstMatchingRuleColoursTheSpot)
{
    const ColourCase& c = GetParam();
    ColorMap map(QStringLiteral("rgb"), 100);
    map.setRange(0.0f, 4.0f);
    if (c.withMap)
        gel.setMembraneColorMap(map);
    gel.colorMembrane(c.membrane);
    gel.colorSignal(c.signal);
    gel.setSpotColor(QColor(10, 20, 30));
    const ProteinPtr p = master.add(8.5f, 24494.897f);
    p->setTMhelices(c.helices);
    p->setCleavagePosition(20, c.probability);
    if (c.ownColour)
        p->color = spotrix::argb(200, 100, 0);
    EXPECT_EQ(QColor(paint().pixel(300, 200)), c.expected(map)) << c.what;
}

// The rows fix the precedence: with both modes on, the helix count decides although a cleavage
// probability is present. A mode that is on but has no map behaves like the plain colour. The own
// colour is tested with both modes off.
INSTANTIATE_TEST_SUITE_P(
    GelView, GelColourRules,
    testing::Values(ColourCase{"helices by map", true, false, true, 3, -1.0f, false,
                               [](const ColorMap& m) { return m.getColor(3.0f); }},
                    ColourCase{"helices not predicted", true, false, true, -1, -1.0f, false,
                               [](const ColorMap&) { return QColor(10, 20, 30); }},
                    ColourCase{"cleavage probability by map", false, true, true, 0, 0.9f, false,
                               [](const ColorMap& m) { return m.getColor(0.9f); }},
                    ColourCase{"no signal peptide predicted", false, true, true, 0, -1.0f, false,
                               [](const ColorMap&) { return QColor(10, 20, 30); }},
                    ColourCase{"membrane wins over signal", true, true, true, 3, 0.9f, false,
                               [](const ColorMap& m) { return m.getColor(3.0f); }},
                    ColourCase{"colour mode without a map", true, false, false, 3, 0.9f, false,
                               [](const ColorMap&) { return QColor(10, 20, 30); }},
                    ColourCase{"own colour of the protein", false, false, true, 3, 0.9f, true,
                               [](const ColorMap&) { return QColor(200, 100, 0); }},
                    ColourCase{"plain spot colour", false, false, true, 3, 0.9f, false,
                               [](const ColorMap&) { return QColor(10, 20, 30); }}));

// The protein has its own red, so the result depends on that colour and the gel beneath it, not on
// the default black.
TEST_F(GelPixels, TranslucentSpotsBlendWithTheGel)
{
    master.add(8.5f, 24494.897f)->color = spotrix::argb(255, 0, 0);
    gel.setSpotTransparency(0.5f);
    expectNear(paint().pixel(300, 200), blend(Qt::red, GelColour, 0.5));
    gel.setSpotTransparency(1.5f); // out of range: opaque
    EXPECT_EQ(paint().pixel(300, 200), qRgb(255, 0, 0));
}

// An ellipse 15 px wide reaches 7.5 px from its centre, so x = 306 is covered and x = 309 is not.
// The protein with the smaller signal leaves bare gel, which shows that its plain spot is not
// drawn as a fallback.
TEST_F(GelPixels, ArrayExperimentEllipsesReplaceThePlainSpot)
{
    const ProteinPtr big = master.add(8.5f, 24494.897f);
    const ProteinPtr small = master.add(5.0f, 24494.897f);
    big->setSignal(spotrix::ArrayExperiment1Key, 5.0f);
    small->setSignal(spotrix::ArrayExperiment1Key, 2.0f);
    gel.setEnableE1(true);
    const QImage image = paint();
    // the larger signal gives 5 * 3 * 1 = 15 px at half opacity; the smaller one 0 px
    expectNear(image.pixel(300, 200), blend(Qt::black, GelColour, 0.5));
    expectNear(image.pixel(306, 200), blend(Qt::black, GelColour, 0.5));
    EXPECT_EQ(image.pixel(309, 200), GelColour.rgb());
    EXPECT_EQ(image.pixel(at(small)), GelColour.rgb());
}

TEST_F(GelPixels, MarkedProteinsGetARingAfterAllSpots)
{
    const ProteinPtr marked = master.add(8.5f, 24494.897f);
    // Added after the marked protein and placed 7 px to its right, where the ring passes. If each
    // ring were drawn together with its own spot, this later spot would cover it.
    const ProteinPtr neighbour = master.add(gel.getPh(307), 24494.897f);
    gel.setMarkedProteins({marked});
    const QImage image = paint();
    EXPECT_EQ(image.pixel(300, 200), qRgb(0, 0, 0)); // centre keeps its colour
    EXPECT_TRUE(isRed(image.pixel(307, 200)));       // ring over the neighbour
    EXPECT_TRUE(isRed(image.pixel(293, 200)));
    EXPECT_TRUE(isRed(image.pixel(300, 193)));
    // Only 4 px from the centre, well inside the ring: the ring is an outline and not a filled
    // disc.
    EXPECT_FALSE(isRed(image.pixel(300, 196)));
    EXPECT_TRUE(marked->isMarked);

    // Hiding suppresses the ring but leaves the mark set; only replacing the marked list clears
    // isMarked on the protein that dropped out.
    marked->setVisible(false);
    EXPECT_EQ(countPixels(paint(), isRed), 0);
    gel.setMarkedProteins({});
    EXPECT_FALSE(marked->isMarked);
}

// Spots are black here and nothing is marked, so any red pixel belongs to a label. The first count
// shows that a label stays off until paintText(true).
TEST_F(GelPixels, LabelsAppearRightOfTheirSpot)
{
    const ProteinPtr p = master.add(8.5f, 24494.897f, QStringLiteral("dnaK"));
    EXPECT_EQ(countPixels(paint(), isRed), 0);
    p->paintText(true);
    const QImage image = paint();
    int red = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x) {
            if (!isRed(image.pixel(x, y)))
                continue;
            ++red;
            // The text may begin no nearer than 305: the centre, 2 px of spot and a gap of 3 px.
            EXPECT_GE(x, 300 + 2 + 3);
            EXPECT_LE(y, 203);
            EXPECT_GE(y, 180);
        }
    EXPECT_GT(red, 10);
}

// Both spots share one position, so the pixel shows which was painted last; the order is that of
// the protein list.
TEST_F(GelPixels, LaterSpotsCoverEarlierOnes)
{
    master.add(8.5f, 24494.897f)->color = spotrix::argb(255, 0, 0);
    master.add(8.5f, 24494.897f)->color = spotrix::argb(0, 0, 255);
    EXPECT_EQ(paint().pixel(300, 200), qRgb(0, 0, 255));
}

TEST_F(GelPixels, UnmappableValuesNeverDrawOrCrash)
{
    const QImage empty = paint();
    master.add(NAN, 30000.0f);
    master.add(7.0f, NAN);
    master.add(INFINITY, 30000.0f);
    master.add(7.0f, INFINITY);
    // The logarithm of -5 is NaN and that of 0 is minus infinity. The pI of 7 is within range, so
    // the mass alone must keep these proteins off the gel.
    master.add(7.0f, -5.0f);
    master.add(7.0f, 0.0f);
    EXPECT_EQ(paint(), empty);
    EXPECT_TRUE(gel.getSelectedProteins(0, 0, 600, 400).isEmpty());

    // An ordinary protein, needed so that the degenerate limits below are applied to a drawable
    // value and not just to ones already rejected.
    master.add(7.0f, 30000.0f);
    // Equal limits leave a range of zero to divide by. No picture is prescribed for this case;
    // painting merely has to finish.
    gel.setGel(5000.0f, 5000.0f, 7.0f, 7.0f); // infinite slopes
    (void)paint();
    gel.setGel(NAN, 300000.0f, 3.0f, NAN);
    EXPECT_EQ(paint(), empty);
    // With no area at all, painting, the tool tip lookup and the rubber band need only return.
    gel.setGelSize(QSize(0, 0));
    (void)gel.paintComponent();
    (void)gel.toolTipText(QPoint(3, 3));
    gel.drawRect(0, 0, 5, 5);
}

TEST_F(GelPixels, RubberBandDrawsOutlineReadOutsAndCount)
{
    // These land at x = 164, 218 and 273, all at height 200 and so inside the band drawn below.
    for (float pI : {6.0f, 7.0f, 8.0f})
        master.add(pI, 24494.897f);
    // The size is fixed in pixels so that the text boxes do not grow with the screen resolution.
    gel.setLabelFont([] {
        QFont f;
        f.setPixelSize(12);
        return f;
    }());
    const QImage plain = gel.paintComponent();
    gel.drawRect(100, 100, 400, 300);
    const QImage band = gel.bandImage();
    for (int x = 100; x <= 400; x += 15) {
        EXPECT_EQ(band.pixel(x, 100), qRgb(255, 0, 0)) << x;
        EXPECT_EQ(band.pixel(x, 300), qRgb(255, 0, 0)) << x;
    }
    for (int y = 100; y <= 300; y += 10) {
        EXPECT_EQ(band.pixel(100, y), qRgb(255, 0, 0)) << y;
        EXPECT_EQ(band.pixel(400, y), qRgb(255, 0, 0)) << y;
    }
    // The band is an outline only: the pixel just inside its corner still shows the plain gel.
    EXPECT_EQ(band.pixel(101, 101), plain.pixel(101, 101));
    // the count box: white inside a blue outline, to the right of the band's middle
    const int h = QFontMetrics(gel.labelFont()).height();
    const int boxTop = 200 - h;
    EXPECT_EQ(band.pixel(408, boxTop), qRgb(0, 0, 255));
    EXPECT_EQ(band.pixel(408, boxTop + h + 6), qRgb(0, 0, 255));
    EXPECT_EQ(band.pixel(409, boxTop + 1), qRgb(255, 255, 255));
    // Counts blue text in a region that starts inside the frame, so the outline itself cannot
    // satisfy the check.
    int blueText = 0;
    for (int y = boxTop + 1; y < 200; ++y)
        for (int x = 410; x < 440; ++x)
            blueText += qBlue(band.pixel(x, y)) > 200 && qRed(band.pixel(x, y)) < 60 ? 1 : 0;
    EXPECT_GT(blueText, 5);
    // the MW read-out lies left of the band, the pH read-outs above it
    int redLeft = 0, redAbove = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x) {
            if (!isRed(band.pixel(x, y)))
                continue;
            // The limit of 95 keeps the outline at 100 out of both counts, leaving only the red
            // text beside or above it.
            redLeft += x < 95 ? 1 : 0;
            redAbove += y < 95 ? 1 : 0;
        }
    EXPECT_GT(redLeft, 10);
    EXPECT_GT(redAbove, 10);
    EXPECT_EQ(gel.getSelectedProteins(100, 100, 400, 300).size(), 3);
}

// The band is drawn only when both coordinates grow from the first corner to the second. The
// second call reverses just the height, and that alone is enough to leave the picture plain.
TEST_F(GelPixels, RubberBandTowardsTheUpperLeftShowsThePlainGel)
{
    master.add(7.0f, 24494.897f);
    const QImage plain = gel.paintComponent();
    gel.drawRect(400, 300, 100, 100);
    EXPECT_EQ(gel.bandImage(), plain);
    gel.drawRect(100, 300, 400, 100);
    EXPECT_EQ(gel.bandImage(), plain);
}

// The rectangle excludes a protein exactly on its left edge at x = 100 and accepts its corners in
// either order. Unlike painting, the query also returns hidden proteins, so callers that want
// visible ones must filter.
TEST_F(GelPixels, RectangleQueryIsStrictCircleQueryInclusive)
{
    const ProteinPtr onEdge = master.add(gel.getPh(100), gel.getMass(200));
    const ProteinPtr inside = master.add(gel.getPh(150), gel.getMass(200));
    const ProteinPtr hidden = master.add(gel.getPh(160), gel.getMass(200));
    hidden->setVisible(false);
    EXPECT_EQ(gel.getSelectedProteins(100, 100, 300, 300), (QList<ProteinPtr>{inside, hidden}));
    EXPECT_EQ(gel.getSelectedProteins(300, 300, 100, 100), (QList<ProteinPtr>{inside, hidden}));
    // The point is 3 px right of and 4 px below the spot, a distance of exactly 5, which still
    // counts. Three pixels further right the distance is about 7.2.
    EXPECT_EQ(gel.getSelectedProteins(QPoint(103, 204), 5.0), QList<ProteinPtr>{onEdge});
    EXPECT_TRUE(gel.getSelectedProteins(QPoint(106, 204), 5.0).isEmpty());
}

// Its uncleaved values would put the spot near (27, 32), far from the queried square, so drawing
// and selection must both switch to the mature values.
TEST_F(GelPixels, CleavedProteinsArePlacedByTheirMatureValues)
{
    const ProteinPtr p = master.add(3.5f, 200000.0f);
    p->setCleavedIEP(8.5f);
    p->setCleavedMW(24494.897f);
    p->setUseCleavedIEPWW(true);
    ASSERT_TRUE(p->isCleaved());
    EXPECT_EQ(paint().pixel(300, 200), qRgb(0, 0, 0));
    EXPECT_EQ(gel.getSelectedProteins(290, 190, 310, 210), QList<ProteinPtr>{p});
}

// One row of the tool tip table; a probability or helix count of -1 means that no prediction is
// available.
struct ToolTipCase {
    const char* name;
    const char* shortName;
    float probability;
    int position;
    qint16 helices;
    const char* expected;
};

std::ostream& operator<<(std::ostream& os, const ToolTipCase& c)
{
    return os << c.shortName;
}

class GelToolTip : public GelPixels, public testing::WithParamInterface<ToolTipCase> {};

TEST_P(GelToolTip, DescribesTheSpotUnderTheMouse)
{
    const ToolTipCase& c = GetParam();
    const ProteinPtr p = master.add(8.5f, 24494.897f, QString::fromUtf8(c.shortName));
    p->setName(QString::fromUtf8(c.name));
    p->setCleavagePosition(c.position, c.probability);
    p->setTMhelices(c.helices);
    // Points one pixel right of and above the centre, so the lookup has to accept a near hit.
    EXPECT_EQ(gel.toolTipText(QPoint(301, 199)), QString::fromUtf8(c.expected));
}

// A name equal to the short name is printed once. Two helices give the membrane text even with a
// cleavage probability of 0.5, while one helix with 0.875 gives the secretory text. The last row
// checks that markup characters in names are escaped, since the tip itself is HTML.
INSTANTIATE_TEST_SUITE_P(
    GelView, GelToolTip,
    testing::Values(
        ToolTipCase{
            "dnaK", "dnaK", 0.5f, 20, 2,
            "<html><font face=\"sansserif\">dnaK"
            "<br><font color=\"green\">Predicted membrane protein:<br>Predicted membrane helices: 2"
            "</font></font></html>"},
        ToolTipCase{
            "Chaperone protein DnaK", "dnaK", 0.875f, 23, 1,
            "<html><font face=\"sansserif\">dnaK<br>Chaperone protein DnaK"
            "<br><font color=\"red\">Predicted secretory protein:<br>Cleavage probability: 0.875"
            "<br>Cleavage position: 23</font></font></html>"},
        ToolTipCase{"a <b>bold</b> & name", "x<y", -1.0f, 0, -1,
                    "<html><font face=\"sansserif\">x&lt;y<br>a &lt;b&gt;bold&lt;/b&gt; &amp; name"
                    "</font></html>"}));

struct ReachCase {
    const char* id;
    int spotSize;
    QPoint offset; // from the spot's centre
    bool picked;
};

void PrintTo(const ReachCase& c, std::ostream* os)
{
    *os << c.id;
}

class GelPick : public GelPixels, public testing::WithParamInterface<ReachCase> {};

// Clicks and tool tips reach a spot a pixel beyond its edge, and never less than 3 pixels from
// its centre however small it is drawn; a hidden spot on top of it is never picked.
TEST_P(GelPick, ReachesTheShownSpotAtThePointer)
{
    const ReachCase& c = GetParam();
    gel.setSpotSize(c.spotSize);
    const ProteinPtr shown = master.add(8.5f, 24494.897f, QStringLiteral("shown"));
    master.add(8.5f, 24494.897f, QStringLiteral("hidden"))->setVisible(false);
    EXPECT_EQ(gel.proteinAt(at(shown) + c.offset), c.picked ? shown : nullptr);
}

INSTANTIATE_TEST_SUITE_P(GelView, GelPick,
                         testing::Values(ReachCase{"dot_right_3", 1, {3, 0}, true},
                                         ReachCase{"dot_diagonal", 1, {2, 2}, true},
                                         ReachCase{"dot_up_3", 1, {0, -3}, true},
                                         ReachCase{"dot_right_4", 1, {4, 0}, false},
                                         ReachCase{"dot_beyond_3", 1, {3, 1}, false},
                                         ReachCase{"spot_edge", 10, {6, 0}, true},
                                         ReachCase{"spot_diagonal", 10, {4, 4}, true},
                                         ReachCase{"spot_beyond", 10, {5, 4}, false},
                                         ReachCase{"spot_right_7", 10, {7, 0}, false}),
                         [](const testing::TestParamInfo<ReachCase>& i) {
                             return std::string(i.param.id);
                         });

TEST_F(GelPixels, ToolTipOverEmptyGelPointsToTheContextMenu)
{
    master.add(8.5f, 24494.897f);
    EXPECT_EQ(gel.toolTipText(QPoint(320, 200)),
              QStringLiteral("Right click on spots to open context menu"));
}

// The first mass becomes mass2, the upper end of the gel. The record also brings its own pH range,
// so the fixture's upper limit of 14 becomes 10.
TEST_F(GelPixels, ExplicitRangeRecordsPutTheFirstMassAtTheTop)
{
    gel.setGel(spotrix::gelSettings(300000.0f, 2000.0f));
    EXPECT_NEAR(gel.mass2(), 300000.0f, 1.0f);
    EXPECT_NEAR(gel.mass1(), 2000.0f, 0.01f);
    EXPECT_EQ(gel.ph1(), 3.0f);
    EXPECT_EQ(gel.ph2(), 10.0f);
    // Zero has no finite logarithm, so the lower mass is raised to 0.1.
    gel.setGel(spotrix::gelSettings(300000.0f, 0.0f));
    EXPECT_NEAR(gel.mass1(), 0.1f, 1e-5f);
}

TEST_F(GelPixels, CalibrationDerivesTheRangeFromTwoMarkers)
{
    // Any value other than 1 will do: it shows that applying a calibration resets the correction.
    gel.correction = 0.7f;
    // The arguments are two marker masses, their distances 30 and 90 from the top, and the full
    // length 177.
    gel.setGel(spotrix::gelSettings(94000.0f, 43000.0f, 30.0f, 90.0f, 177.0f));
    // d = axis + slope * ln(MW) through (94000, 30) and (43000, 90): about 13.8 and 139.0 kDa
    const double slope = 60.0 / (std::log(43000.0) - std::log(94000.0));
    const double axis = 30.0 - slope * std::log(94000.0);
    // Inverting the line gives the masses at distance 177, the bottom, and at 0, the top. The
    // tolerance is wider at the top because the mass there is about ten times larger.
    EXPECT_NEAR(gel.mass1(), std::exp((177.0 - axis) / slope), 2.0);
    EXPECT_NEAR(gel.mass2(), std::exp(-axis / slope), 20.0);
    EXPECT_NEAR(gel.mass1() / 1000.0f, 13.8f, 0.05f);
    EXPECT_EQ(gel.correction, 1.0f);
    ASSERT_TRUE(gel.getActualSetting().has_value());
    EXPECT_TRUE(gel.getActualSetting()->isCalibration());
}

TEST_F(GelPixels, HostileStoredSettingsStayPaintable)
{
    spotrix::GelSetting s = GelView::getDefaultGelSetting();
    s.setSize(QSize(2000000000, 300));
    s.setMaxColors(2000000000);
    s.setSpotSize(2000000000);
    gel.setGel(s);
    EXPECT_LE(gel.gelWidth(), GelView::MaxSidePx);
    EXPECT_FALSE(gel.getMembraneColorMap().has_value());
    gel.setGelSize(QSize(60, 40));
    master.add(8.5f, 24494.897f);
    EXPECT_EQ(paint().pixel(30, 20), qRgb(0, 0, 0));
}

TEST_F(GelPixels, StoredSettingsRoundTripThroughTheGel)
{
    spotrix::GelSetting s = GelView::getDefaultGelSetting();
    s.setSize(QSize(300, 200));
    s.setGelColor(0x10203040); // alpha is dropped on applying
    s.setColorMembraneStatus(true);
    s.setCorrection(0.8f);
    gel.setGel(s);
    EXPECT_EQ(gel.gelSize(), QSize(300, 200));
    EXPECT_EQ(gel.getGelColor(), QColor(0x20, 0x30, 0x40));
    ASSERT_TRUE(gel.getMembraneColorMap().has_value());
    EXPECT_EQ(gel.getMembraneColorMap()->getColorString(), QStringLiteral("rg"));
    const spotrix::GelSetting back = gel.getSettings();
    EXPECT_EQ(back.getMW1(), 2000.0f);
    EXPECT_EQ(back.getpH2(), 14.0f);
    EXPECT_EQ(back.getCorrection(), 0.8f);
    // The alpha byte 0x10 that was stored comes back as 0xFF, so this field does not survive the
    // round trip unchanged.
    EXPECT_EQ(static_cast<quint32>(back.getGelColor()), 0xFF203040u);
    EXPECT_TRUE(back.getColorMembraneStatus());
    EXPECT_EQ(*back.getSize(), QSize(300, 200));
    EXPECT_EQ(back.getMaxColors(), 100);
}
