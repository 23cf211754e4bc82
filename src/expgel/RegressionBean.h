#pragma once

#include "expgel/RegressionData.h"
#include "io/Spot.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace spotrix {

class WorkerThread;

/// The regression state of one experimental-gel window, shared by its gel panel, regression
/// tab, spot table and spot import: the landmark list, the model choices, the fitted
/// coefficients, sampled curves, bands and correlations (see RegressionData for units).
///
/// A regression run (requestRun) takes a snapshot of the landmarks and settings on the GUI
/// thread, computes on a worker at the lowest priority and applies the result back on the GUI
/// thread. One run at a time: a request during a run is remembered (the latest settings win)
/// and one more run follows when the current one ends. A run that fails (too few landmarks,
/// a singular fit, non-finite values) writes its reason as a console line and clears the
/// curves: both flags false, no coefficients, not-a-number correlations. The make... operations
/// compute on the bean directly, on the calling thread, and throw what RegressionData throws.
///
/// GUI thread only. The destructor waits for a run in progress.
class RegressionBean : public QObject {
    Q_OBJECT
public:
    explicit RegressionBean(QObject* parent = nullptr);
    ~RegressionBean() override;

    // ---- landmarks (each change emits landmarksChanged)
    void addLandmark(const Spot& spot);
    /// Removes the first spot at the same point.
    void delLandmark(const Spot& spot);
    void setLandmarks(QList<Spot> list);
    [[nodiscard]] const QList<Spot>& getLandmarks() const { return landmarks_; }
    [[nodiscard]] const QStringList& getLandmarkNames() const { return data_.landmarkNames; }

    // ---- settings
    void setPiMethod(const QString& m) { data_.pi.method = m; }
    void setPiPolyDegree(std::int32_t d) { data_.pi.polyDegree = d; }
    void setPiCoefficients(std::vector<double> c) { data_.pi.coeff = std::move(c); }
    void setPiRegPlotMin(double v) { data_.pi.regPlotMin = v; }
    void setPiRegPlotMax(double v) { data_.pi.regPlotMax = v; }
    void setPiCorrPlotMin(double v) { data_.pi.corrPlotMin = v; }
    void setPiCorrPlotMax(double v) { data_.pi.corrPlotMax = v; }
    void setMwMethod(const QString& m) { data_.mw.method = m; }
    void setMwPolyDegree(std::int32_t d) { data_.mw.polyDegree = d; }
    void setMwCoefficients(std::vector<double> c) { data_.mw.coeff = std::move(c); }
    void setMwRegPlotMin(double v) { data_.mw.regPlotMin = v; }
    void setMwRegPlotMax(double v) { data_.mw.regPlotMax = v; }
    void setMwCorrPlotMin(double v) { data_.mw.corrPlotMin = v; }
    void setMwCorrPlotMax(double v) { data_.mw.corrPlotMax = v; }
    void setIntervallSize(double level) { data_.intervallSize = level; }

    // ---- pI side
    [[nodiscard]] const QString& getPiMethod() const { return data_.pi.method; }
    [[nodiscard]] std::int32_t getPiPolyDegree() const { return data_.pi.polyDegree; }
    [[nodiscard]] const std::vector<double>& getPiCoefficients() const { return data_.pi.coeff; }
    [[nodiscard]] const std::vector<double>& getPiValues() const { return data_.pi.values; }
    [[nodiscard]] const std::vector<double>& getPiDistances() const { return data_.pi.distances; }
    [[nodiscard]] const std::vector<double>& getPiRegDistances() const
    {
        return data_.pi.regDistances;
    }
    [[nodiscard]] const std::vector<double>& getPiRegressionLineX() const { return data_.pi.lineX; }
    [[nodiscard]] const std::vector<double>& getPiRegressionLineY() const { return data_.pi.lineY; }
    [[nodiscard]] const std::vector<double>& getPiCorrLineX() const { return data_.pi.corrLineX; }
    [[nodiscard]] const std::vector<double>& getPiCorrLineY() const { return data_.pi.corrLineY; }
    [[nodiscard]] const std::vector<double>& getPiUpperConfInterval() const
    {
        return data_.pi.confUp;
    }
    [[nodiscard]] const std::vector<double>& getPiLowerConfInterval() const
    {
        return data_.pi.confLo;
    }
    [[nodiscard]] const std::vector<double>& getPiUpperPredInterval() const
    {
        return data_.pi.predUp;
    }
    [[nodiscard]] const std::vector<double>& getPiLowerPredInterval() const
    {
        return data_.pi.predLo;
    }
    [[nodiscard]] double getPiUpperConfValue() const { return data_.pi.confUpValue; }
    [[nodiscard]] double getPiLowerConfValue() const { return data_.pi.confLoValue; }
    [[nodiscard]] double getPiUpperPredValue() const { return data_.pi.predUpValue; }
    [[nodiscard]] double getPiLowerPredValue() const { return data_.pi.predLoValue; }
    [[nodiscard]] double getPiCorrelation() const { return data_.pi.correlation; }
    [[nodiscard]] double getPiRegPlotMin() const { return data_.pi.regPlotMin; }
    [[nodiscard]] double getPiRegPlotMax() const { return data_.pi.regPlotMax; }

    // ---- MW side (values in Da, distances in image y pixels)
    [[nodiscard]] const QString& getMwMethod() const { return data_.mw.method; }
    [[nodiscard]] std::int32_t getMwPolyDegree() const { return data_.mw.polyDegree; }
    [[nodiscard]] const std::vector<double>& getMwCoefficients() const { return data_.mw.coeff; }
    [[nodiscard]] const std::vector<double>& getMwValues() const { return data_.mw.values; }
    [[nodiscard]] const std::vector<double>& getMwDistances() const { return data_.mw.distances; }
    [[nodiscard]] const std::vector<double>& getMwRegDistances() const
    {
        return data_.mw.regDistances;
    }
    [[nodiscard]] const std::vector<double>& getMwRegressionLineX() const { return data_.mw.lineX; }
    [[nodiscard]] const std::vector<double>& getMwRegressionLineY() const { return data_.mw.lineY; }
    [[nodiscard]] const std::vector<double>& getMwCorrLineX() const { return data_.mw.corrLineX; }
    [[nodiscard]] const std::vector<double>& getMwCorrLineY() const { return data_.mw.corrLineY; }
    [[nodiscard]] const std::vector<double>& getMwUpperConfInterval() const
    {
        return data_.mw.confUp;
    }
    [[nodiscard]] const std::vector<double>& getMwLowerConfInterval() const
    {
        return data_.mw.confLo;
    }
    [[nodiscard]] const std::vector<double>& getMwUpperPredInterval() const
    {
        return data_.mw.predUp;
    }
    [[nodiscard]] const std::vector<double>& getMwLowerPredInterval() const
    {
        return data_.mw.predLo;
    }
    [[nodiscard]] double getMwUpperConfValue() const { return data_.mw.confUpValue; }
    [[nodiscard]] double getMwLowerConfValue() const { return data_.mw.confLoValue; }
    [[nodiscard]] double getMwUpperPredValue() const { return data_.mw.predUpValue; }
    [[nodiscard]] double getMwLowerPredValue() const { return data_.mw.predLoValue; }
    [[nodiscard]] double getMwCorrelation() const { return data_.mw.correlation; }
    [[nodiscard]] double getMwRegPlotMin() const { return data_.mw.regPlotMin; }
    [[nodiscard]] double getMwRegPlotMax() const { return data_.mw.regPlotMax; }

    [[nodiscard]] double getIntervallSize() const { return data_.intervallSize; }
    [[nodiscard]] bool piRegression() const { return data_.pi.regression; }
    [[nodiscard]] bool mwRegression() const { return data_.mw.regression; }
    [[nodiscard]] const RegressionData& data() const { return data_; }

    /// Smallest and largest element. @throws std::out_of_range for an empty array.
    [[nodiscard]] static double getMin(const std::vector<double>& a);
    [[nodiscard]] static double getMax(const std::vector<double>& a);

    // ---- computing on the calling (GUI) thread
    void clear() { data_.clear(); }
    void makeLandmarks() { data_.makeLandmarks(landmarks_); }
    void makePiRegression() { data_.makePiRegression(); }
    void makeMwRegression() { data_.makeMwRegression(); }
    void makeRegressionLines() { data_.makeRegressionLines(); }
    void makeConfidencePredictionIntervalls() { data_.makeConfidencePredictionIntervalls(); }
    void makeCorrelations() { data_.makeCorrelations(); }
    void makeConfPredSpotValues(double pI, double mwDa) { data_.makeConfPredSpotValues(pI, mwDa); }

    // ---- runs on a worker
    /// Starts a run with these settings, or, while one runs, remembers them for one more run.
    void requestRun(const RegressionSettings& settings);
    [[nodiscard]] bool isRunning() const { return static_cast<bool>(worker_); }
    [[nodiscard]] RegressionRunStatus lastRunStatus() const { return lastStatus_; }
    [[nodiscard]] const QString& lastRunMessage() const { return lastMessage_; }

signals:
    void landmarksChanged();
    /// A run has started (the controls that start runs should be disabled).
    void runStarted();
    /// The step a run has begun, in the words of the progress display.
    void runProgress(const QString& text);
    /// A run has ended; on success its curves are in place, otherwise there are none. When a
    /// rerun was pending it starts right after this signal.
    void runFinished(bool succeeded);

private:
    void startRun(const RegressionSettings& settings);
    void finishRun(RegressionRunOutcome outcome);

    QList<Spot> landmarks_;
    RegressionData data_;
    std::optional<RegressionSettings> pending_;
    RegressionRunStatus lastStatus_ = RegressionRunStatus::Done;
    QString lastMessage_;
    // last member: destroyed first, so the worker is joined before the state it was copied
    // from goes away
    std::unique_ptr<WorkerThread> worker_;
};

} // namespace spotrix
