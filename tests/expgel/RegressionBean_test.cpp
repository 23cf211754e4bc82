#include "expgel/RegressionBean.h"

#include "expgel/regression/NotEnoughValues.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace spotrix {
namespace {

ProteinPtr protein(const QString& name, float pI, float massDa)
{
    return std::make_shared<Protein>(name, name, QString(), QString(), pI, massDa, 0, QString());
}

// Three landmarks on a gel whose x grows linearly with pI and whose y falls with ln MW.
QList<Spot> threeLandmarks()
{
    // The x values are only nearly linear in pI: the steps are 210 and 185. The residuals are
    // therefore not zero and the bands have a width that can be checked.
    return {Spot{100, 400, protein("a", 4.0f, 20000.0f)},
            Spot{310, 210, protein("b", 6.0f, 50000.0f)},
            Spot{495, 95, protein("c", 8.0f, 90000.0f)}};
}

RegressionSettings defaults()
{
    return RegressionSettings{};
}

bool runAndWait(RegressionBean& bean, const RegressionSettings& settings)
{
    // The spy must exist before the request, or an early signal would be missed. The wait turns
    // the event loop for at most five seconds, and the result is true only for exactly one signal
    // that carries true.
    QSignalSpy finished(&bean, &RegressionBean::runFinished);
    bean.requestRun(settings);
    EXPECT_TRUE(finished.wait(5000));
    return finished.count() == 1 && finished.at(0).at(0).toBool();
}

void setPlotRanges(RegressionBean& bean)
{
    // The regression ranges are where the fitted curves are sampled, in pI and Dalton; the
    // correlation ranges do the same for the comparison lines.
    bean.setPiRegPlotMin(3);
    bean.setPiRegPlotMax(10);
    bean.setMwRegPlotMin(10000);
    bean.setMwRegPlotMax(100000);
    bean.setPiCorrPlotMin(1);
    bean.setPiCorrPlotMax(600);
    bean.setMwCorrPlotMin(1);
    bean.setMwCorrPlotMax(500);
}

TEST(RegressionBean, RunFitsBothCurvesSamplesThemAndCopiesTheSettings)
{
    RegressionBean bean;
    setPlotRanges(bean);
    bean.setLandmarks(threeLandmarks());
    ASSERT_DOUBLE_EQ(bean.getIntervallSize(), 0.9);

    ASSERT_TRUE(runAndWait(bean, defaults()));

    EXPECT_TRUE(bean.piRegression());
    EXPECT_TRUE(bean.mwRegression());
    EXPECT_EQ(bean.getPiMethod(), "linear");
    EXPECT_EQ(bean.getMwMethod(), "logarithmic");
    EXPECT_DOUBLE_EQ(bean.getIntervallSize(), 0.8); // the tab's level replaces the bean's
    EXPECT_EQ(bean.getLandmarkNames(), QStringList({"a", "b", "c"}));
    ASSERT_EQ(bean.getPiCoefficients().size(), 2u);
    // With mean pI 6 the slope is (-2 * 100 + 0 * 310 + 2 * 495) / 8 = 98.75.
    EXPECT_NEAR(bean.getPiCoefficients()[1], 98.75, 1e-9); // slope of the three points
    // 200 samples from 3 in steps of 0.035; the last one step short of 10
    const auto& lineX = bean.getPiRegressionLineX();
    ASSERT_EQ(lineX.size(), 200u);
    EXPECT_DOUBLE_EQ(lineX[0], 3.0);
    EXPECT_NEAR(lineX[1], 3.035, 1e-12);
    EXPECT_NEAR(lineX[199], 9.965, 1e-12);
    // The step is 499 / 200 = 2.495, so the last sample lies at 497.505 and not at 500.
    EXPECT_NEAR(bean.getMwCorrLineX()[199], 1 + 199 * 499.0 / 200, 1e-9);
    // Equal x and y make this the diagonal on which measured and fitted distances agree.
    EXPECT_EQ(bean.getMwCorrLineX(), bean.getMwCorrLineY());
    for (const auto* band : {&bean.getPiUpperConfInterval(), &bean.getPiLowerPredInterval(),
                             &bean.getMwUpperPredInterval(), &bean.getMwLowerConfInterval()})
        EXPECT_EQ(band->size(), 200u);
    // with 3 points the 80 % band uses t = 3.078 (one degree of freedom): at the mean pI the
    // confidence half-width is t * s / sqrt(n)
    double sse = 0;
    for (int i = 0; i < 3; ++i) {
        // Measured minus fitted distance of one landmark.
        const double r = bean.getPiDistances()[i] - bean.getPiRegDistances()[i];
        sse += r * r;
    }
    // Three points less two coefficients leave the divisor 1.
    const double s = std::sqrt(sse / 1);
    const std::vector<double>& yfit = bean.getPiRegressionLineY();
    const int atMean = 86; // 3 + 86 * 0.035 = 6.01, closest sample to the mean pI 6
    const double h = bean.getPiUpperConfInterval()[atMean] - yfit[atMean];
    const double dx = bean.getPiRegressionLineX()[atMean] - 6.0;
    // The 8.0 is the sum of squared deviations of pI from its mean: 4 + 0 + 4. The dx term
    // accounts for the sample lying 0.01 beside the mean.
    EXPECT_NEAR(h, 3.078 * s * std::sqrt(1.0 / 3 + dx * dx / 8.0), 1e-9);
    EXPECT_GT(bean.getPiUpperPredInterval()[atMean], bean.getPiUpperConfInterval()[atMean]);
    EXPECT_GT(bean.getPiCorrelation(), 0.99);
    EXPECT_GT(bean.getMwCorrelation(), 0.99);
}

TEST(RegressionBean, CleavedLandmarkContributesItsMatureValues)
{
    RegressionBean bean;
    auto p = protein("sec", 5.0f, 30000.0f);
    p->setCleavedIEP(5.5f);
    p->setCleavedMW(27000.0f);
    // The cleaved values count only with this switch on, so the expected lists hold 5.5 and 27000
    // in place of 5.0 and 30000.
    p->setUseCleavedIEPWW(true);
    ASSERT_TRUE(p->isCleaved());
    bean.setLandmarks({Spot{10, 20, p}, Spot{30, 40, protein("b", 7.0f, 60000.0f)}});
    // Called directly, this only collects the inputs and fits nothing: pI is paired with x and
    // molecular weight with y, in list order.
    bean.makeLandmarks();
    EXPECT_EQ(bean.getPiValues(), (std::vector<double>{5.5, 7.0}));
    EXPECT_EQ(bean.getMwValues(), (std::vector<double>{27000.0, 60000.0}));
    EXPECT_EQ(bean.getPiDistances(), (std::vector<double>{10, 30}));
    EXPECT_EQ(bean.getMwDistances(), (std::vector<double>{20, 40}));
}

// The id names the test and also selects the altered landmark of the nonFinite case; landmarks is
// how many of the three are kept, and console is a text the error output must contain.
struct FailingRunCase {
    const char* id;
    int landmarks;
    const char* piMethod;
    int piDegree;
    const char* console;
};

class RegressionBeanFailingRun : public testing::TestWithParam<FailingRunCase> {};

// A run that cannot fit clears the curves of the previous run, reports the reason on the
// console and still ends (so the controls come back).
TEST_P(RegressionBeanFailingRun, ClearsThePreviousCurvesAndReportsTheReason)
{
    const FailingRunCase& c = GetParam();
    RegressionBean bean;
    setPlotRanges(bean);
    bean.setLandmarks(threeLandmarks());
    ASSERT_TRUE(runAndWait(bean, defaults()));
    ASSERT_TRUE(bean.piRegression() && bean.mwRegression());

    QList<Spot> spots = threeLandmarks().mid(0, c.landmarks);
    if (QString(c.id) == "nonFinite")
        spots[0].protein = protein("neg", -1.0f, 20000.0f); // ln(-1) in a logarithmic pI fit
    bean.setLandmarks(spots);
    RegressionSettings settings;
    settings.piMethod = c.piMethod;
    settings.piPolyDegree = c.piDegree;
    testing::internal::CaptureStderr();
    const bool ok = runAndWait(bean, settings);
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(ok);
    EXPECT_NE(err.find(c.console), std::string::npos) << err;
    EXPECT_NE(bean.lastRunStatus(), RegressionRunStatus::Done);
    EXPECT_FALSE(bean.isRunning());
    EXPECT_FALSE(bean.piRegression());
    EXPECT_FALSE(bean.mwRegression());
    EXPECT_EQ(bean.getPiMethod(), c.piMethod); // the failed run's choices are the bean's
    EXPECT_TRUE(bean.getPiCoefficients().empty());
    EXPECT_TRUE(bean.getMwCoefficients().empty());
    EXPECT_TRUE(bean.getPiUpperPredInterval().empty());
    EXPECT_TRUE(bean.getMwLowerConfInterval().empty());
    for (double y : bean.getMwRegressionLineY())
        ASSERT_TRUE(std::isnan(y));
    EXPECT_TRUE(std::isnan(bean.getPiCorrelation()));
    EXPECT_TRUE(std::isnan(bean.getMwCorrelation()));
    EXPECT_EQ(bean.getLandmarkNames().size(), c.landmarks);
    EXPECT_THROW(bean.makeConfPredSpotValues(6.0, 50000.0), std::exception);
}

// A cubic has four coefficients, one more than three points can fix. The expected texts separate
// too few points from a fit that breaks down on its numbers.
INSTANTIATE_TEST_SUITE_P(
    Runs, RegressionBeanFailingRun,
    testing::Values(FailingRunCase{"oneLandmark", 1, "linear", 0, "not enough values"},
                    // two points fit a line but leave no degree of freedom for the bands
                    FailingRunCase{"twoLandmarksNoBands", 2, "linear", 0, "not enough values"},
                    FailingRunCase{"cubicOfThree", 3, "polynomial", 3, "not enough values"},
                    FailingRunCase{"nonFinite", 3, "logarithmic", 0, "regression failed:"}),
    [](const testing::TestParamInfo<FailingRunCase>& info) { return std::string(info.param.id); });

TEST(RegressionBean, SingularPolynomialBandFailsTheRun)
{
    RegressionBean bean;
    setPlotRanges(bean);
    // four landmarks at one pI: a straight line fits (least norm) but its band needs the
    // inverse of an exactly singular factor
    bean.setLandmarks({Spot{100, 400, protein("a", 4.0f, 20000.0f)},
                       Spot{102, 210, protein("b", 4.0f, 50000.0f)},
                       Spot{300, 95, protein("c", 4.0f, 90000.0f)},
                       Spot{305, 300, protein("d", 4.0f, 30000.0f)}});
    RegressionSettings settings;
    settings.piMethod = "polynomial";
    // Four points leave two degrees of freedom for a straight line, so the count is sufficient and
    // the failure comes from the matrix.
    settings.piPolyDegree = 1;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(runAndWait(bean, settings));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(bean.lastRunStatus(), RegressionRunStatus::Failed);
    EXPECT_NE(err.find("regression failed:"), std::string::npos) << err;
    // No earlier run succeeded here, so there is no curve to keep and the bean stays empty.
    EXPECT_FALSE(bean.piRegression());
    EXPECT_TRUE(bean.getPiCoefficients().empty());
}

TEST(RegressionBean, RequestsDuringARunCoalesceIntoOneRerunWithTheLatestSettings)
{
    RegressionBean bean;
    setPlotRanges(bean);
    bean.setLandmarks(threeLandmarks());
    QSignalSpy started(&bean, &RegressionBean::runStarted);
    QSignalSpy finished(&bean, &RegressionBean::runFinished);

    bean.requestRun(defaults());
    ASSERT_TRUE(bean.isRunning());
    RegressionSettings later;
    later.mwMethod = "exponential";
    // This request and the next both arrive while the first run is busy. Only the last one's
    // settings survive, so exponential wins over the default logarithmic.
    bean.requestRun(defaults());
    bean.requestRun(later);
    // a landmark added during the run is seen by the rerun
    bean.addLandmark(Spot{200, 300, protein("d", 5.0f, 35000.0f)});

    EXPECT_TRUE(QTest::qWaitFor([&finished] { return finished.count() == 2; }, 5000));
    // The extra wait gives a surplus third run time to show up before the signals are counted.
    QTest::qWait(50);
    EXPECT_EQ(started.count(), 2);
    EXPECT_EQ(finished.count(), 2);
    EXPECT_FALSE(bean.isRunning());
    EXPECT_EQ(bean.getMwMethod(), "exponential");
    EXPECT_EQ(bean.getLandmarkNames().size(), 4);
}

TEST(RegressionBean, DestroyedDuringARunWaitsAndDropsTheResult)
{
    auto bean = std::make_unique<RegressionBean>();
    setPlotRanges(*bean);
    bean->setLandmarks(threeLandmarks());
    bean->requestRun(defaults());
    // Destroys the bean while its run may still be working; the test passes if neither this nor
    // the event loop afterwards crashes.
    bean.reset();
    QTest::qWait(20); // the queued hand-over finds no receiver
    SUCCEED();
}

TEST(RegressionBean, FailingFitOnTheBeanClearsBothFlags)
{
    RegressionBean bean;
    setPlotRanges(bean);
    bean.setLandmarks(threeLandmarks());
    ASSERT_TRUE(runAndWait(bean, defaults()));
    bean.setLandmarks(threeLandmarks().mid(0, 1));
    bean.makeLandmarks();
    // Only the molecular weight fit is tried, but its failure clears the pI flag too. This differs
    // from a requested run, which keeps the previous curves.
    EXPECT_THROW(bean.makeMwRegression(), NotEnoughValues);
    EXPECT_FALSE(bean.piRegression());
    EXPECT_FALSE(bean.mwRegression());
    bean.clear();
    EXPECT_TRUE(bean.getPiCoefficients().empty());
    EXPECT_TRUE(bean.getMwValues().empty());
}

TEST(RegressionBean, ConstantPositionsGiveNotANumberCorrelation)
{
    RegressionBean bean;
    setPlotRanges(bean);
    QList<Spot> spots = threeLandmarks();
    // A constant x leaves the measured pI distances without variance. The run still succeeds and
    // the correlation becomes NaN, although corrCoeff itself throws for constant data. The y
    // values still vary, so the other correlation is a number.
    for (Spot& s : spots)
        s.x = 250;
    bean.setLandmarks(spots);
    ASSERT_TRUE(runAndWait(bean, defaults()));
    EXPECT_TRUE(std::isnan(bean.getPiCorrelation()));
    EXPECT_FALSE(std::isnan(bean.getMwCorrelation()));
}

TEST(RegressionBean, SpotBoundsBracketTheCurveAndPredictionIsWider)
{
    RegressionBean bean;
    setPlotRanges(bean);
    bean.setLandmarks(threeLandmarks());
    EXPECT_THROW(bean.makeConfPredSpotValues(6.0, 50000.0), std::exception); // nothing fitted
    ASSERT_TRUE(runAndWait(bean, defaults()));
    bean.makeConfPredSpotValues(5.0, 40000.0);
    EXPECT_LT(bean.getPiLowerPredValue(), bean.getPiLowerConfValue());
    EXPECT_LT(bean.getPiLowerConfValue(), bean.getPiUpperConfValue());
    EXPECT_LT(bean.getPiUpperConfValue(), bean.getPiUpperPredValue());
    EXPECT_LT(bean.getMwLowerPredValue(), bean.getMwLowerConfValue());
    EXPECT_LT(bean.getMwUpperConfValue(), bean.getMwUpperPredValue());
    // A linear band is symmetric, so its midpoint is the curve itself: about 301.67 - 98.75 =
    // 202.92 at pI 5.
    const double mid = (bean.getPiUpperConfValue() + bean.getPiLowerConfValue()) / 2;
    EXPECT_NEAR(mid, bean.getPiCoefficients()[0] + 5.0 * bean.getPiCoefficients()[1], 1e-9);
}

TEST(RegressionBean, LandmarkListEditsNotifyAndDeleteTheFirstSpotAtThePoint)
{
    RegressionBean bean;
    QSignalSpy changed(&bean, &RegressionBean::landmarksChanged);
    auto a = protein("a", 5.0f, 1000.0f);
    auto b = protein("b", 6.0f, 2000.0f);
    bean.addLandmark(Spot{5, 5, a});
    bean.addLandmark(Spot{5, 5, b});
    // The missing protein shows that spots are matched by position alone. Both spots lie at 5, 5,
    // and the one added first goes.
    bean.delLandmark(Spot{5, 5, nullptr});
    ASSERT_EQ(bean.getLandmarks().size(), 1);
    EXPECT_EQ(bean.getLandmarks()[0].protein, b);
    bean.delLandmark(Spot{9, 9, nullptr}); // no such spot: no notification
    // Two additions and one deletion that found its spot.
    EXPECT_EQ(changed.count(), 3);
    EXPECT_THROW((void)RegressionBean::getMin({}), std::out_of_range);
    EXPECT_DOUBLE_EQ(RegressionBean::getMax({3, -1, 7, 2}), 7);
    EXPECT_DOUBLE_EQ(RegressionBean::getMin({3, -1, 7, 2}), -1);
}

} // namespace
} // namespace spotrix
