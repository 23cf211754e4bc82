#include "expgel/RegressionPanel.h"

#include "expgel/RegressionBean.h"
#include "expgel/RegressionCharts.h"
#include "expgel/Statusbar.h"
#include "gel/GelTestMaster.h"

#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace spotrix {
namespace {

ProteinPtr protein(const QString& name, float pI, float massDa)
{
    return std::make_shared<Protein>(name, name, QString(), QString(), pI, massDa, 0, QString());
}

struct Fixture {
    test::GelTestMaster master;
    RegressionBean bean;
    Statusbar bar;
    RegressionPanel panel{master, bean, bar};

    Fixture()
    {
        bean.setPiRegPlotMin(3);
        bean.setPiRegPlotMax(10);
        bean.setMwRegPlotMin(10000);
        bean.setMwRegPlotMax(100000);
        bean.setPiCorrPlotMin(1);
        bean.setPiCorrPlotMax(600);
        bean.setMwCorrPlotMin(1);
        bean.setMwCorrPlotMax(500);
        bean.setLandmarks({Spot{100, 400, protein("alpha", 4.0f, 20000.0f)},
                           Spot{310, 210, protein("beta", 6.0f, 50000.0f)},
                           Spot{495, 95, protein("gamma", 8.0f, 90000.0f)}});
        panel.resize(1000, 600);
    }

    template <class T> T* child(const char* name) const
    {
        T* w = panel.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    bool regress()
    {
        QSignalSpy done(&panel, &RegressionPanel::runFinished);
        child<QPushButton>("regressButton")->click();
        return done.wait(5000);
    }
};

QList<QLineSeries*> linesOf(QChart* chart)
{
    QList<QLineSeries*> out;
    for (QAbstractSeries* s : chart->series())
        if (auto* l = qobject_cast<QLineSeries*>(s))
            out.append(l);
    return out;
}

QScatterSeries* pointsOf(QChart* chart)
{
    for (QAbstractSeries* s : chart->series())
        if (s->type() == QAbstractSeries::SeriesTypeScatter)
            return static_cast<QScatterSeries*>(s);
    return nullptr;
}

TEST(RegressionPanel, StartsWithTheDefaultChoicesAndNoChart)
{
    Fixture f;
    EXPECT_EQ(f.child<QComboBox>("piCombo")->currentText(), "linear");
    EXPECT_EQ(f.child<QComboBox>("mwCombo")->currentText(), "logarithmic");
    EXPECT_EQ(f.child<QComboBox>("piCombo")->count(), 6);
    EXPECT_EQ(f.child<QComboBox>("mwPolCombo")->currentText(), "0");
    EXPECT_TRUE(f.child<QRadioButton>("interval_eighty")->isChecked());
    EXPECT_DOUBLE_EQ(f.panel.intervalSize(), 0.8);
    for (const char* box : {"showPrediction", "showConfidence", "showNames"})
        EXPECT_TRUE(f.child<QCheckBox>(box)->isChecked()) << box;
    EXPECT_EQ(f.panel.shownChart(), nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(f.child<QStackedWidget>("chartCell")->currentWidget())->text(),
              "no regression finished");
    EXPECT_EQ(f.child<QPushButton>("dimensionButton")->text(), "show Mw");
    EXPECT_EQ(f.child<QPushButton>("modeButton")->text(), "show correlation");
}

TEST(RegressionPanel, RunDrawsFourChartsWithCurveBandsAndNamedPoints)
{
    Fixture f;
    ASSERT_TRUE(f.regress());

    EXPECT_EQ(f.panel.shownChart(), f.panel.chartView(RegressionPanel::Chart::PiRegression));
    QChart* pi = f.panel.chartView(RegressionPanel::Chart::PiRegression)->chart();
    EXPECT_EQ(pi->title(), "pI regression");
    const QList<QLineSeries*> lines = linesOf(pi);
    ASSERT_EQ(lines.size(), 5);
    const QStringList names{"regression curve", "", "confidence", "", "prediction"};
    const QList<QColor> colours{Qt::blue, QColor(0, 255, 0), QColor(0, 255, 0), QColor(255, 200, 0),
                                QColor(255, 200, 0)};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(lines[i]->name(), names[i]);
        EXPECT_EQ(lines[i]->pen().color(), colours[i]) << i;
        EXPECT_EQ(lines[i]->count(), 200);
    }
    // the lower confidence bound lies below the curve, the lower prediction bound below that
    EXPECT_LT(lines[2]->at(100).y(), lines[0]->at(100).y());
    EXPECT_LT(lines[4]->at(100).y(), lines[2]->at(100).y());
    QScatterSeries* points = pointsOf(pi);
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->name(), "pi vs. x");
    ASSERT_EQ(points->count(), 3);
    EXPECT_EQ(points->at(1), QPointF(6.0, 310.0));
    QStringList labels;
    for (QGraphicsSimpleTextItem* t : pointLabelsOf(*pi)) {
        labels.append(t->text());
        EXPECT_TRUE(t->isVisible());
    }
    EXPECT_EQ(labels, QStringList({"alpha", "beta", "gamma"}));
    // once laid out, each name sits just above and right of its point
    (void)f.panel.grab();
    const QPointF at = pi->mapToPosition(points->at(1), points);
    const QPointF label = pointLabelsOf(*pi).at(1)->pos();
    EXPECT_NEAR(label.x(), at.x() + 4, 1.0);
    EXPECT_LT(label.y(), at.y());
    EXPECT_GT(label.y(), at.y() - 30);

    const auto axisTitle = [](QChart* c, Qt::Orientation o) {
        return c->axes(o).first()->titleText();
    };
    QChart* mwCorr = f.panel.chartView(RegressionPanel::Chart::MwCorrelation)->chart();
    EXPECT_EQ(mwCorr->title(), "MW correlation");
    EXPECT_EQ(axisTitle(mwCorr, Qt::Horizontal), "y coordinates");
    EXPECT_EQ(axisTitle(mwCorr, Qt::Vertical), "y coordinates after regression");
    ASSERT_EQ(linesOf(mwCorr).size(), 1);
    EXPECT_EQ(linesOf(mwCorr)[0]->name(), "correlation = 1");
    EXPECT_EQ(pointsOf(mwCorr)->name(), "y vs. y regression");
    EXPECT_EQ(
        axisTitle(f.panel.chartView(RegressionPanel::Chart::MwRegression)->chart(), Qt::Horizontal),
        "Mw values");
    // correlation charts keep zero in range; regression charts fit the data
    const auto minOf = [](QChart* c, Qt::Orientation o) {
        return static_cast<QValueAxis*>(c->axes(o).first())->min();
    };
    EXPECT_LE(minOf(mwCorr, Qt::Horizontal), 0.0);
    EXPECT_GT(minOf(pi, Qt::Horizontal), 0.0);

    const QString status = f.bar.findChild<QLineEdit*>("correlations")->text();
    EXPECT_TRUE(QRegularExpression("^\\d\\.\\d{4} / \\d\\.\\d{4}$").match(status).hasMatch())
        << status.toStdString();
    EXPECT_TRUE(f.child<QPushButton>("regressButton")->isEnabled());
    EXPECT_GE(f.master.repaints, 1);
}

TEST(RegressionPanel, UncheckedBoxesDropBandsAndNamesAtTheNextRun)
{
    Fixture f;
    f.child<QCheckBox>("showConfidence")->setChecked(false);
    f.child<QCheckBox>("showNames")->setChecked(false);
    ASSERT_TRUE(f.regress());
    const QList<QLineSeries*> lines =
        linesOf(f.panel.chartView(RegressionPanel::Chart::MwRegression)->chart());
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0]->pen().color(), QColor(Qt::blue));
    EXPECT_EQ(lines[1]->pen().color(), QColor(0, 255, 0));
    EXPECT_EQ(lines[2]->pen().color(), QColor(0, 255, 0));
    EXPECT_EQ(lines[2]->name(), "prediction");
    for (RegressionPanel::Chart c :
         {RegressionPanel::Chart::PiRegression, RegressionPanel::Chart::PiCorrelation})
        for (QGraphicsSimpleTextItem* t : pointLabelsOf(*f.panel.chartView(c)->chart()))
            EXPECT_FALSE(t->isVisible());
}

TEST(RegressionPanel, ControlsAreOffDuringARunAndTheProgressShows)
{
    Fixture f;
    QSignalSpy done(&f.panel, &RegressionPanel::runFinished);
    f.child<QPushButton>("regressButton")->click();
    for (const char* b : {"regressButton", "dimensionButton", "modeButton"})
        EXPECT_FALSE(f.child<QPushButton>(b)->isEnabled()) << b;
    auto* progress = f.bar.findChild<QProgressBar*>("regressionProgress");
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisibleTo(&f.bar));
    EXPECT_EQ(progress->format(), "preparing regression...");
    ASSERT_TRUE(done.wait(5000));
    EXPECT_FALSE(progress->isVisibleTo(&f.bar));
    for (const char* b : {"regressButton", "dimensionButton", "modeButton"})
        EXPECT_TRUE(f.child<QPushButton>(b)->isEnabled()) << b;
}

TEST(RegressionPanel, FailedRunShowsNoChartNoCorrelationAndReenablesTheButtons)
{
    Fixture f;
    ASSERT_TRUE(f.regress());
    ASSERT_NE(f.panel.shownChart(), nullptr);

    f.bean.setLandmarks(f.bean.getLandmarks().mid(0, 2));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(f.regress());
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_NE(err.find("not enough values"), std::string::npos);
    EXPECT_EQ(f.panel.shownChart(), nullptr);
    const auto* label =
        qobject_cast<QLabel*>(f.child<QStackedWidget>("chartCell")->currentWidget());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "no regression finished");
    EXPECT_EQ(f.bar.findChild<QLineEdit*>("correlations")->text(), "NaN / NaN");
    for (const char* b : {"regressButton", "dimensionButton", "modeButton"})
        EXPECT_TRUE(f.child<QPushButton>(b)->isEnabled()) << b;
    // no fit to look at from another side
    f.child<QPushButton>("dimensionButton")->click();
    EXPECT_EQ(f.child<QPushButton>("dimensionButton")->text(), "show Mw");
    EXPECT_EQ(f.panel.shownChart(), nullptr);
    // the next run that fits brings the charts back
    f.bean.setLandmarks({Spot{100, 400, protein("alpha", 4.0f, 20000.0f)},
                         Spot{310, 210, protein("beta", 6.0f, 50000.0f)},
                         Spot{495, 95, protein("gamma", 8.0f, 90000.0f)}});
    ASSERT_TRUE(f.regress());
    EXPECT_EQ(f.panel.shownChart(), f.panel.chartView(RegressionPanel::Chart::PiRegression));
}

struct ViewCase {
    const char* id;
    bool pressDimension;
    bool pressMode;
    RegressionPanel::Chart shown;
    const char* dimensionText;
    const char* modeText;
};

class RegressionPanelViews : public testing::TestWithParam<ViewCase> {};

TEST_P(RegressionPanelViews, ButtonsOfferTheOtherChoiceAndShowTheChosenChart)
{
    const ViewCase& c = GetParam();
    Fixture f;
    ASSERT_TRUE(f.regress());
    if (c.pressDimension)
        f.child<QPushButton>("dimensionButton")->click();
    if (c.pressMode)
        f.child<QPushButton>("modeButton")->click();
    EXPECT_EQ(f.panel.shownChart(), f.panel.chartView(c.shown));
    EXPECT_EQ(f.child<QPushButton>("dimensionButton")->text(), c.dimensionText);
    EXPECT_EQ(f.child<QPushButton>("modeButton")->text(), c.modeText);
}

INSTANTIATE_TEST_SUITE_P(
    Views, RegressionPanelViews,
    testing::Values(ViewCase{"piRegression", false, false, RegressionPanel::Chart::PiRegression,
                             "show Mw", "show correlation"},
                    ViewCase{"piCorrelation", false, true, RegressionPanel::Chart::PiCorrelation,
                             "show Mw", "show regression"},
                    ViewCase{"mwRegression", true, false, RegressionPanel::Chart::MwRegression,
                             "show pI", "show correlation"},
                    ViewCase{"mwCorrelation", true, true, RegressionPanel::Chart::MwCorrelation,
                             "show pI", "show regression"}),
    [](const testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.id); });

TEST(RegressionPanel, ViewButtonsDoNothingBeforeAFit)
{
    Fixture f;
    f.child<QPushButton>("dimensionButton")->click();
    f.child<QPushButton>("modeButton")->click();
    EXPECT_EQ(f.child<QPushButton>("dimensionButton")->text(), "show Mw");
    EXPECT_EQ(f.child<QPushButton>("modeButton")->text(), "show correlation");
    EXPECT_EQ(f.panel.shownChart(), nullptr);
}

TEST(RegressionPanel, IntervalCommandsSetTheLevelTheNextRunUses)
{
    Fixture f;
    const struct {
        const char* command;
        double level;
    } cases[] = {{"ninty", 0.9}, {"nintyfive", 0.95}, {"other", 0.95}, {"eighty", 0.8}};
    for (const auto& c : cases) {
        f.panel.intervalSize_actionPerformed(c.command);
        EXPECT_DOUBLE_EQ(f.panel.intervalSize(), c.level) << c.command;
    }
    f.child<QRadioButton>("interval_nintyfive")->click();
    EXPECT_DOUBLE_EQ(f.bean.getIntervallSize(), 0.9); // not before the run
    ASSERT_TRUE(f.regress());
    EXPECT_DOUBLE_EQ(f.bean.getIntervallSize(), 0.95);
}

TEST(RegressionPanel, CorrelationTextFollowsTheDecimalPattern)
{
    EXPECT_EQ(RegressionPanel::format(0.98765432, "0.0000"), "0.9877");
    EXPECT_EQ(RegressionPanel::format(std::nan(""), "0.0000"), "NaN");
}

TEST(RegressionPanel, ChartRangeWidensAndSkipsNonFiniteValues)
{
    const std::vector<double> a{2, 4, std::nan(""), HUGE_VAL};
    const AxisRange r = chartRange({&a}, false);
    EXPECT_DOUBLE_EQ(r.min, 1.9);
    EXPECT_DOUBLE_EQ(r.max, 4.1);
    const AxisRange z = chartRange({&a}, true);
    EXPECT_DOUBLE_EQ(z.min, -0.2);
    EXPECT_DOUBLE_EQ(z.max, 4.2);
    const std::vector<double> one{5};
    EXPECT_DOUBLE_EQ(chartRange({&one}, false).min, 4.75);
    const std::vector<double> none;
    EXPECT_DOUBLE_EQ(chartRange({&none}, false).max, 1.0);
}

// Writes the documentation picture of the four charts when SPOTRIX_DOC_OUT names a folder:
//   SPOTRIX_DOC_OUT=doc build/tests/expgel/RegressionPanel_test --gtest_filter=*Picture*
TEST(RegressionPanel, DocumentationPicture)
{
    const QByteArray out = qgetenv("SPOTRIX_DOC_OUT");
    if (out.isEmpty())
        GTEST_SKIP() << "SPOTRIX_DOC_OUT not set";
    test::GelTestMaster master;
    RegressionBean bean;
    Statusbar bar;
    RegressionPanel panel(master, bean, bar);
    bean.setPiRegPlotMin(4.0);
    bean.setPiRegPlotMax(10.5);
    bean.setMwRegPlotMin(7000);
    bean.setMwRegPlotMax(110000);
    bean.setPiCorrPlotMin(1);
    bean.setPiCorrPlotMax(1200);
    bean.setMwCorrPlotMin(1);
    bean.setMwCorrPlotMax(1000);
    // landmarks of a 1200 x 1000 px scan whose x follows a cubic in pI and whose y falls
    // with ln MW, each a few pixels off
    const struct {
        const char* name;
        float pI;
        float kDa;
    } marks[] = {{"DnaK", 4.83f, 69.1f}, {"TufA", 5.30f, 43.3f}, {"OmpA", 5.99f, 37.2f},
                 {"AtpA", 5.80f, 55.2f}, {"GapA", 6.58f, 35.5f}, {"RplL", 4.60f, 12.3f},
                 {"AhpC", 5.03f, 20.8f}, {"SodA", 6.45f, 23.1f}, {"CspA", 5.58f, 7.4f},
                 {"MalE", 6.72f, 43.4f}, {"Crp", 8.35f, 23.6f},  {"PtsH", 5.65f, 9.1f},
                 {"RpsA", 4.89f, 61.2f}, {"AceE", 5.46f, 99.7f}, {"Lpp", 9.35f, 8.3f},
                 {"Fis", 9.60f, 11.2f},  {"GlnA", 5.26f, 51.9f}, {"PurA", 5.43f, 47.3f}};
    QList<Spot> spots;
    int i = 0;
    for (const auto& m : marks) {
        const double u = (m.pI - 4.0) / 6.5;
        const double x = 60 + 1080 * (0.75 * u + 0.25 * u * u * u) + ((i * 37) % 11 - 5);
        const double y =
            950 - 850 * std::log(m.kDa / 8.0) / std::log(110.0 / 8.0) + ((i * 53) % 13 - 6);
        spots.append(
            Spot{int(std::lround(x)), int(std::lround(y)), protein(m.name, m.pI, m.kDa * 1000.0f)});
        ++i;
    }
    bean.setLandmarks(spots);
    panel.findChild<QComboBox*>("piCombo")->setCurrentText("polynomial");
    panel.findChild<QComboBox*>("piPolCombo")->setCurrentText("3");
    panel.findChild<QRadioButton*>("interval_nintyfive")->click();
    QSignalSpy done(&panel, &RegressionPanel::runFinished);
    panel.regressButton_actionPerformed();
    ASSERT_TRUE(done.wait(5000));

    const QSize cell(640, 480);
    QImage sheet(cell.width() * 2, cell.height() * 2, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    const RegressionPanel::Chart order[] = {
        RegressionPanel::Chart::PiRegression, RegressionPanel::Chart::MwRegression,
        RegressionPanel::Chart::PiCorrelation, RegressionPanel::Chart::MwCorrelation};
    for (int k = 0; k < 4; ++k) {
        QChartView* view = panel.chartView(order[k]);
        view->setParent(nullptr); // out of the tab's stack, which sizes its pages itself
        view->resize(cell);
        view->grab(); // lays the chart out at this size
        const QImage picture = view->grab().toImage();
        delete view;
        p.drawImage(QPoint((k % 2) * cell.width(), (k / 2) * cell.height()), picture);
    }
    p.end();
    ASSERT_TRUE(sheet.save(QDir(QString::fromLocal8Bit(out)).filePath("regression-charts.png")));
}

} // namespace
} // namespace spotrix
