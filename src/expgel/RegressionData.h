#pragma once

#include "io/Spot.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace spotrix {

/// One dimension of the experimental-gel regression: the model, the landmark data, the fitted
/// curve sampled for charts, its bands and the correlation of measured and fitted positions.
/// On the pI side the values are pI (pH units) and the distances image x in pixels; on the MW
/// side the values are MW in Da and the distances image y in pixels.
struct RegressionAxis {
    static constexpr int LinePoints = 200;

    QString method;
    std::int32_t polyDegree = 0;
    /// Bounds of the curve at one protein (set by makeConfPredSpotValues).
    double confUpValue = 0;
    double confLoValue = 0;
    double predUpValue = 0;
    double predLoValue = 0;
    double correlation = std::numeric_limits<double>::quiet_NaN();
    /// The value range the curve is sampled over, and the pixel range of the correlation line.
    double regPlotMax = 0;
    double regPlotMin = 0;
    double corrPlotMax = 0;
    double corrPlotMin = 0;
    /// Empty until the first fit.
    std::vector<double> coeff;
    std::vector<double> values;
    std::vector<double> distances;
    std::vector<double> regDistances;
    std::vector<double> lineX = std::vector<double>(LinePoints);
    std::vector<double> lineY = std::vector<double>(LinePoints);
    std::vector<double> corrLineX = std::vector<double>(LinePoints);
    std::vector<double> corrLineY = std::vector<double>(LinePoints);
    std::vector<double> confUp;
    std::vector<double> confLo;
    std::vector<double> predUp;
    std::vector<double> predLo;
    /// A curve has been fitted and may be used.
    bool regression = false;
};

/// The whole regression state of one experimental-gel window apart from the landmark list
/// itself: a plain value, so that a run can work on a copy away from the GUI thread.
///
/// The make... operations follow the run's order: makeLandmarks, makePiRegression,
/// makeMwRegression, makeRegressionLines, makeConfidencePredictionIntervalls, makeCorrelations.
/// Throws: NotEnoughValues from the fits (fewer than 2 landmarks, fewer than degree + 1 for a
/// polynomial) and from the bands (fewer than 3, fewer than degree + 2); otherwise what the
/// regression library throws (std::out_of_range, DimensionError, SingularMatrixError).
/// Not locked: one thread at a time.
class RegressionData {
public:
    RegressionData();

    RegressionAxis pi;
    RegressionAxis mw;
    double intervallSize = 0.9;
    QStringList landmarkNames;

    /// Landmark values from the spots: each spot's protein's pI and MW (the mature values
    /// when the protein is placed by them), its x and y, its short name. Spots without a
    /// protein are left out.
    void makeLandmarks(const QList<Spot>& landmarks);
    /// Fits the pI curve (x = pI, y = image x) and evaluates it at the landmarks. Too few
    /// values clear both flags and throw NotEnoughValues.
    void makePiRegression();
    /// The same for MW (x = MW in Da, y = image y).
    void makeMwRegression();
    /// Samples both curves at 200 points from the plot minimum in steps of a 200th of the
    /// range, and the correlation lines x = x.
    void makeRegressionLines();
    void makeConfidencePredictionIntervalls();
    /// Correlation of measured and fitted positions; a constant variable gives not-a-number.
    void makeCorrelations();
    /// The bounds of both curves at one protein's pI and MW (Da).
    void makeConfPredSpotValues(double pI, double mw);
    /// Empties the coefficient and landmark arrays of both sides; the flags stay.
    void clear();
    /// Forgets the fit of both sides, as after a run that could not make one: what clear()
    /// empties, the fitted values of the sampled curves and the bands; both flags false; the
    /// correlations and the bounds at one protein not-a-number. The model choices, the plot
    /// ranges and the landmark names stay.
    void clearFit();
};

/// The choices a regression run reads from the regression tab.
struct RegressionSettings {
    QString piMethod = QStringLiteral("linear");
    std::int32_t piPolyDegree = 0;
    QString mwMethod = QStringLiteral("logarithmic");
    std::int32_t mwPolyDegree = 0;
    double intervallSize = 0.8;
};

enum class RegressionRunStatus { Done, NotEnoughValues, Failed };

/// What a run gives back: the new state (on a failure with its fit cleared, see clearFit)
/// and, unless Done, the reason (the console text).
struct RegressionRunOutcome {
    RegressionRunStatus status = RegressionRunStatus::Failed;
    RegressionData data;
    QString message;
};

/// The computing part of a regression run on a state whose settings and landmarks are in
/// place: both fits, the sampled curves, the bands and the correlations. A fit whose
/// coefficients or fitted landmark positions are not finite numbers fails the run, as does any
/// exception of the library; a failed run gives the input with its settings and landmark
/// values in place and its fit cleared. stage, when given, is told the name of each step as it
/// begins ("pI - regression...", "Mw - regression...", "further calculation..."), on the
/// calling thread. Never throws; safe from any thread.
[[nodiscard]] RegressionRunOutcome
computeRegression(RegressionData input,
                  const std::function<void(const QString&)>& stage = {}) noexcept;

} // namespace spotrix
