// The whole matching path on a gel made here: the simulated gel of a real proteome excerpt is
// drawn through a known non-linear mapping (a power curve in pI for x, a logarithmic curve in
// MW for y) with spot scatter, blur and noise, saved as a 16-bit TIFF and as a 16-bit PNG,
// loaded through the window's own command, landmarked by mouse clicks and fitted.

#include "expgel/RegressionBean.h"
#include "expgel/RegressionPanel.h"
#include "expgel/expCalculator.h"
#include "expgel/expGelFrame.h"
#include "expgel/expGelPanel.h"
#include "expgel/expGelPanelEvents.h"
#include "gel/GelTestMaster.h"
#include "gui/CombiListSorter.h"
#include "gui/FakePrompter.h"
#include "io/SequenceReaders.h"
#include "support/TestPaths.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <random>

namespace spotrix {
namespace {

constexpr int ImageWidth = 900;
constexpr int ImageHeight = 620;
// With every third spot taken, twelve landmarks use indices 0, 3, ... 33, so the excerpt must
// supply at least 34 spots for the count to be reached.
constexpr int LandmarkCount = 12;

// x = 12 pI^1.8; y = c0 + c1 ln(MW) spanning the excerpt's MW range over 40 .. 560
struct Mapping {
    // c1 is negative once the scene has set it, so heavier proteins lie higher on the image, at
    // smaller y.
    double c0 = 0, c1 = 0;
    [[nodiscard]] double x(double pI) const { return 12.0 * std::pow(pI, 1.8); }
    [[nodiscard]] double y(double mw) const { return c0 + c1 * std::log(mw); }
    // pH and mass are the algebraic inverses of x and y. For example, pI 5 gives x of about 217,
    // and pH(217) leads back to about 5.
    [[nodiscard]] double pH(double x) const { return std::pow(x / 12.0, 1.0 / 1.8); }
    [[nodiscard]] double mass(double y) const { return std::exp((y - c0) / c1); }
};

struct Placed {
    ProteinPtr protein;
    double pI, mw;
    QPointF onScan; // where the spot lies on the scan (mapping plus scatter)
};

// A cleaved protein is placed by the values of its cleaved form. placedMW makes the same choice,
// so both coordinates describe the same molecule.
double placedPI(const Protein& p)
{
    return p.isCleaved() ? p.getCleavedIEP() : p.getIEP();
}

double placedMW(const Protein& p)
{
    return p.isCleaved() ? p.getCleavedMW() : p.getMass();
}

// dark blurred spots on a bright background with sensor noise, 16 bits per pixel
QImage drawScan(const QList<Placed>& spots)
{
    QImage scan(ImageWidth, ImageHeight, QImage::Format_Grayscale16);
    // The fixed seed makes the grain repeat from run to run, so a failure can be reproduced.
    std::mt19937 noise(7);
    std::uniform_int_distribution<int> grain(-700, 700);
    for (int y = 0; y < ImageHeight; ++y) {
        // Fetched anew for each row, because QImage may pad its scan lines and rows need not
        // follow each other without a gap.
        auto* row = reinterpret_cast<quint16*>(scan.scanLine(y));
        for (int x = 0; x < ImageWidth; ++x) {
            // Paper is near 52000 of 65535, and a lone spot takes 36000 off at its centre, leaving
            // about 16000 give or take the grain of 700.
            double v = 52000.0 + grain(noise);
            for (const Placed& s : spots) {
                const double dx = x - s.onScan.x();
                const double dy = y - s.onScan.y();
                const double d2 = dx * dx + dy * dy;
                // Skips spots more than 20 pixels away. With a sigma of 3 the darkening there is
                // below a thousandth of a grey level, so the cut saves time without leaving an
                // edge.
                if (d2 < 400.0)
                    v -= 36000.0 * std::exp(-d2 / (2.0 * 3.0 * 3.0));
            }
            // Darkening adds up where spots overlap: two centres on one pixel give 52000 - 72000 =
            // -20000. Without the clamp, converting a negative value to quint16 would not yield
            // black.
            row[x] = static_cast<quint16>(std::clamp(v, 0.0, 65535.0));
        }
    }
    return scan;
}

struct Scene {
    test::GelTestMaster master;
    Mapping mapping;
    QList<Placed> spots;

    Scene()
    {
        QFile file(test::fixturePath(QStringLiteral("expgel/ecoli-gel-excerpt.fasta")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QList<ProteinPtr> proteins = readFastaProteins(file, {nullptr, nullptr, file.size()});
        // Start values that the first protein replaces on both sides.
        double lo = 1e300, hi = 0;
        for (const ProteinPtr& p : proteins) {
            lo = std::min(lo, placedMW(*p));
            hi = std::max(hi, placedMW(*p));
        }
        // Solves y(hi) = 40 and y(lo) = 560. With masses from 10000 to 100000, ln(hi) - ln(lo) is
        // 2.303, c1 is about -225.8 and c0 about 2640. The excerpt needs at least two different
        // masses, or this divides by zero.
        mapping.c1 = -520.0 / (std::log(hi) - std::log(lo));
        mapping.c0 = 40.0 - mapping.c1 * std::log(hi);
        // A seed apart from the grain's, so changing the noise does not move the spots.
        std::mt19937 random(11);
        std::normal_distribution<double> scatter(0.0, 1.5);
        for (const ProteinPtr& p : proteins) {
            // the gene name as the short name keeps the labels on the gel short
            const QString name = p->getName();
            // The marker is four characters long, hence the +4 below, and the name ends at the
            // next space: "... GN=dnaK PE=1" gives dnaK. Without the marker the short name stays
            // as it was read.
            const qsizetype gn = name.indexOf(QStringLiteral(" GN="));
            if (gn >= 0)
                p->setShortName(name.mid(gn + 4).section(u' ', 0, 0));
            // select() later looks this same pointer up in the frame's protein list, so the spot
            // and the list must share the object.
            master.getAllProteins().add(p);
            const double pI = placedPI(*p), mw = placedMW(*p);
            // Only the scan position is scattered. pI and mw stay exact, so the checks can compare
            // a fit with the true mapping and the bands with the scattered spot.
            spots.append(
                {p, pI, mw,
                 QPointF(mapping.x(pI) + scatter(random), mapping.y(mw) + scatter(random))});
        }
        // isLandmark() works on the index, so its choice spreads over the pI range only because of
        // this sort.
        std::sort(spots.begin(), spots.end(),
                  [](const Placed& a, const Placed& b) { return a.pI < b.pI; });
    }
    // every third protein by pI, so that the landmarks span the range
    [[nodiscard]] bool isLandmark(int i) const { return i % 3 == 0 && i / 3 < LandmarkCount; }
};

// Makes p the current protein, the one a following click on the panel places. The list view shows
// a sorted model, so the position in the protein list has to be translated to a view row first.
void select(expGelFrame& frame, const ProteinPtr& p)
{
    QListView* list = frame.getProteinList();
    auto* sorter = qobject_cast<CombiListSorter*>(list->model());
    const int row = sorter->getModelToViewIndex(frame.getAllProteins().proteins().indexOf(p));
    list->selectionModel()->setCurrentIndex(sorter->index(row),
                                            QItemSelectionModel::ClearAndSelect);
}

// Builds the move by hand to state which buttons are held, which tells a drag from a hover.
// sendEvent delivers it directly, so the widget has handled it on return.
void sendMove(QWidget* w, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, buttons,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

// Chooses both curve types, starts a fit and returns only after it has ended. Callers can then
// read curves, correlations and bands without racing the run.
void runWith(expGelFrame& frame, const QString& pi, const QString& mw)
{
    frame.findChild<QComboBox*>(QStringLiteral("piCombo"))->setCurrentText(pi);
    frame.findChild<QComboBox*>(QStringLiteral("mwCombo"))->setCurrentText(mw);
    frame.regressionPanel()->regressButton_actionPerformed();
    // qWaitFor keeps processing events while it waits, so the end of the run can be delivered.
    // After ten seconds it gives up and the expectation fails.
    EXPECT_TRUE(QTest::qWaitFor([&frame] { return !frame.bean().isRunning(); }, 10000));
    EXPECT_EQ(frame.bean().lastRunStatus(), RegressionRunStatus::Done)
        << frame.bean().lastRunMessage().toStdString();
}

struct Errors {
    double rms = 0, worst = 0;
};

// how far the fitted curves put the other proteins from where the mapping put them
Errors placementErrors(expGelFrame& frame, const Scene& scene)
{
    Errors e;
    int n = 0;
    const expCalculator& calc = frame.getExpGelPanel()->getVirtualGel().calculator();
    for (int i = 0; i < scene.spots.size(); ++i) {
        if (scene.isLandmark(i))
            continue;
        const Placed& s = scene.spots[i];
        // The calculator takes the natural logarithm of the mass, not the mass. It answers in
        // whole pixels, so rounding is part of the measured error.
        const QPoint at =
            calc.getPosition(static_cast<float>(s.pI), static_cast<float>(std::log(s.mw)));
        // Measured against the mapping without scatter, so the spots' own random offset is not
        // counted as an error of the fit.
        const double d = std::hypot(at.x() - scene.mapping.x(s.pI), at.y() - scene.mapping.y(s.mw));
        e.rms += d * d;
        e.worst = std::max(e.worst, d);
        ++n;
    }
    // n counts only spots that are not landmarks; there must be at least one.
    e.rms = std::sqrt(e.rms / n);
    return e;
}

// share of the other proteins whose spot lies inside the prediction band at their pI and MW
double shareInsidePredictionBands(RegressionBean& bean, const Scene& scene)
{
    int inside = 0, n = 0;
    for (int i = 0; i < scene.spots.size(); ++i) {
        if (scene.isLandmark(i))
            continue;
        const Placed& s = scene.spots[i];
        // Stores the bounds for this pI and mass in the bean, where the four getters below read
        // them. It has to run again for each spot.
        bean.makeConfPredSpotValues(s.pI, s.mw);
        // Accepts the two bounds in either order, so the count does not depend on which of them is
        // the larger coordinate.
        const auto between = [](double v, double a, double b) {
            return v >= std::min(a, b) && v <= std::max(a, b);
        };
        inside += between(s.onScan.x(), bean.getPiLowerPredValue(), bean.getPiUpperPredValue());
        inside += between(s.onScan.y(), bean.getMwLowerPredValue(), bean.getMwUpperPredValue());
        n += 2;
    }
    return static_cast<double>(inside) / n;
}

// The parameter is the file extension, from which QImage::save also picks the format.
class ExpGelMatching : public testing::TestWithParam<const char*> {};

// The steps build on one another: the landmarks feed a linear fit as the baseline, then the curves
// of the true mapping are fitted and compared with it, and the read-out and identify checks use
// the last fit.
TEST_P(ExpGelMatching, LandmarksByMouseFitTheMappingOfTheScan)
{
    Scene scene;
    ASSERT_GE(scene.spots.size(), 30);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scan.") + QString::fromLatin1(GetParam()));
    ASSERT_TRUE(drawScan(scene.spots).save(path));
    // Makes sure the file really kept 16 bits per pixel; a scan reduced to 8 bits would leave the
    // deep-image loading untested.
    ASSERT_EQ(QImageReader(path).read().format(), QImage::Format_Grayscale16);

    test::FakePrompter prompter;
    // Queued before the frame is created, so the answer is ready when the window asks for its
    // scan.
    prompter.files.push_back(path);
    std::unique_ptr<expGelFrame> frame(expGelFrame::create(scene.master));
    ASSERT_TRUE(frame);
    frame->resize(1500, 1000);
    frame->show();
    expGelPanel* panel = frame->getExpGelPanel();
    // Clicks use scan coordinates as panel coordinates, so the panel must be large enough to
    // contain each of them.
    ASSERT_GE(panel->width(), ImageWidth);
    ASSERT_GE(panel->height(), ImageHeight);
    // the 16-bit scan shows its whole range: the darkest spot centre black, the paper light
    const QImage shown = panel->grab().toImage();
    // The first spot by pI serves as the sample. A 16-bit range shown unscaled would leave it too
    // bright for the limit of 60.
    const QPoint darkest = scene.spots.first().onScan.toPoint();
    EXPECT_LT(qGray(shown.pixel(darkest)), 60);
    EXPECT_GT(qGray(shown.pixel(5, 5)), 200);

    for (int i = 0; i < scene.spots.size(); ++i) {
        if (!scene.isLandmark(i))
            continue;
        // The selection comes first, since the click places a landmark for whichever protein is
        // current.
        select(*frame, scene.spots[i].protein);
        QTest::mouseClick(panel, Qt::LeftButton, {}, scene.spots[i].onScan.toPoint());
    }
    ASSERT_EQ(frame->bean().getLandmarks().size(), LandmarkCount);
    // Lets any fit set off by the clicks finish before runWith starts its own.
    EXPECT_TRUE(QTest::qWaitFor([&frame] { return !frame->bean().isRunning(); }, 10000));

    runWith(*frame, QStringLiteral("linear"), QStringLiteral("linear"));
    const Errors linear = placementErrors(*frame, scene);
    const double linearPi = frame->bean().getPiCorrelation();
    const double linearMw = frame->bean().getMwCorrelation();

    // The interval size is chosen before the fit, so the bands read afterwards belong to it. The
    // string is the key as the panel expects it.
    frame->regressionPanel()->intervalSize_actionPerformed(QStringLiteral("ninty"));
    runWith(*frame, QStringLiteral("power"), QStringLiteral("logarithmic"));
    const Errors fitted = placementErrors(*frame, scene);
    std::cerr << "placement rms " << fitted.rms << " px, worst " << fitted.worst
              << " px; linear rms " << linear.rms << " px\n";
    // Single positions carry a scatter of 1.5 pixels per axis plus rounding, which the limits of 3
    // and 6 pixels leave room for.
    EXPECT_LT(fitted.rms, 3.0);
    EXPECT_LT(fitted.worst, 6.0);
    EXPECT_LE(fitted.rms, linear.rms);
    EXPECT_GE(frame->bean().getPiCorrelation(), linearPi);
    EXPECT_GE(frame->bean().getMwCorrelation(), linearMw);

    // about the stated share of the other spots lies inside the prediction bands
    const double share90 = shareInsidePredictionBands(frame->bean(), scene);
    frame->regressionPanel()->intervalSize_actionPerformed(QStringLiteral("nintyfive"));
    runWith(*frame, QStringLiteral("power"), QStringLiteral("logarithmic"));
    const double share95 = shareInsidePredictionBands(frame->bean(), scene);
    std::cerr << "inside the prediction bands: " << share90 << " at 0.90, " << share95
              << " at 0.95\n";
    // The limits sit below the nominal 0.90 and 0.95 because the share of a few dozen coordinates
    // varies by chance. The order of the two shares still has to hold.
    EXPECT_GE(share90, 0.75);
    EXPECT_GE(share95, 0.80);
    EXPECT_GE(share95, share90);

    // the read-out under the pointer inverts the mapping
    auto* ph = frame->findChild<QLineEdit*>(QStringLiteral("rc_ph"));
    auto* mw = frame->findChild<QLineEdit*>(QStringLiteral("rc_mw"));
    // None of these indices is a multiple of 3, so none is a landmark.
    for (int i : {4, 13, 22, 31}) {
        // between landmarks, where the fit interpolates
        const QPoint at(static_cast<int>(scene.mapping.x(scene.spots[i].pI)),
                        static_cast<int>(scene.mapping.y(scene.spots[i].mw)));
        sendMove(panel, at, Qt::NoButton);
        // The expected pH comes from the pixel, not from the protein's pI, because the position
        // was cut to whole pixels above.
        EXPECT_NEAR(ph->text().toDouble(), scene.mapping.pH(at.x()), 0.05) << at.x();
        const double kDa = scene.mapping.mass(at.y()) / 1000.0;
        // A relative tolerance, since equal steps in y are equal ratios of mass: 1 kDa off is fine
        // at 60 kDa but not at 20.
        EXPECT_NEAR(mw->text().toDouble(), kDa, kDa * 0.02) << at.y();
    }

    // a spot circled in identify mode lists the protein placed there
    frame->findChild<QAction*>(QStringLiteral("tb_ident"))->trigger();
    ASSERT_EQ(frame->events().getMode(), expGelPanelEvents::IDENTIFY);
    const Placed& unknown = scene.spots[4];
    ASSERT_FALSE(scene.isLandmark(4));
    const QPoint centre = unknown.onScan.toPoint();
    // Queued before the mouse goes down, because finishing the circle asks for a name.
    prompter.inputs.push_back(QStringLiteral("spot 5"));
    QTest::mousePress(panel, Qt::LeftButton, {}, centre);
    sendMove(panel, centre, Qt::LeftButton);
    // The drag ends 6 pixels from the centre. The selection is checked while the button is still
    // down, before the release turns it into an import.
    sendMove(panel, centre + QPoint(6, 0), Qt::LeftButton);
    ASSERT_TRUE(panel->selection());
    EXPECT_GE(panel->selection()->count, 1);
    EXPECT_TRUE(std::isfinite(panel->selection()->E));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, centre + QPoint(6, 0));
    ASSERT_EQ(scene.master.imports, 1);
    EXPECT_EQ(scene.master.importGroupNames.last(), QStringLiteral("spot 5"));
    EXPECT_TRUE(scene.master.imported.last().contains(unknown.protein));

    // Runs only when the variable names a folder, and for one of the two formats, so the picture
    // is written once. It comes last because it changes the spots, the window size and the zoom.
    if (const QByteArray doc = qgetenv("SPOTRIX_DOC_DIR");
        !doc.isEmpty() && GetParam() == QLatin1String("tif")) {
        frame->findChild<QAction*>(QStringLiteral("tb_virtual_gel"))->trigger();
        panel->getVirtualGel().setSpotColor(QColor(220, 30, 30));
        panel->getVirtualGel().setSpotSize(7);
        frame->resize(1230, 780);
        frame->getExpGelPanel()->Zoom(QRect(60, 20, 700, 560));
        frame->grab().save(QDir(QString::fromLocal8Bit(doc)).filePath("experimental-gel.png"));
    }
}

INSTANTIATE_TEST_SUITE_P(Scans, ExpGelMatching, testing::Values("tif", "png"));

} // namespace
} // namespace spotrix
