#include "expgel/RegressionBean.h"

#include "model/Console.h"
#include "model/GuiDelivery.h"
#include "model/Workers.h"

#include <QPointer>

#include <algorithm>
#include <stdexcept>

namespace spotrix {

RegressionBean::RegressionBean(QObject* parent) : QObject(parent) {}

// Defined here because the unique_ptr needs the complete WorkerThread type, which the header only
// declares.
RegressionBean::~RegressionBean() = default;

void RegressionBean::addLandmark(const Spot& spot)
{
    landmarks_.append(spot);
    emit landmarksChanged();
}

void RegressionBean::delLandmark(const Spot& spot)
{
    // Stays silent when no landmark equals the spot.
    if (landmarks_.removeOne(spot))
        emit landmarksChanged();
}

void RegressionBean::setLandmarks(QList<Spot> list)
{
    landmarks_ = std::move(list);
    emit landmarksChanged();
}

double RegressionBean::getMin(const std::vector<double>& a)
{
    if (a.empty())
        throw std::out_of_range("getMin of an empty array");
    return *std::min_element(a.begin(), a.end());
}

double RegressionBean::getMax(const std::vector<double>& a)
{
    if (a.empty())
        throw std::out_of_range("getMax of an empty array");
    return *std::max_element(a.begin(), a.end());
}

void RegressionBean::requestRun(const RegressionSettings& settings)
{
    if (worker_) {
        pending_ = settings;
        return;
    }
    startRun(settings);
}

void RegressionBean::startRun(const RegressionSettings& settings)
{
    // The snapshot is taken here, on the GUI thread: the worker never reads the proteins or
    // the landmark list, which the GUI may change while it computes.
    RegressionData input = data_;
    input.pi.method = settings.piMethod;
    input.pi.polyDegree = settings.piPolyDegree;
    input.mw.method = settings.mwMethod;
    input.mw.polyDegree = settings.mwPolyDegree;
    input.intervallSize = settings.intervallSize;
    input.makeLandmarks(landmarks_);

    QPointer<RegressionBean> self(this);
    worker_ = std::make_unique<WorkerThread>(
        QStringLiteral("regression run"), [self, input = std::move(input)]() mutable {
            const auto stage = [self](const QString& text) {
                postToGui(self, [text](RegressionBean& bean) { emit bean.runProgress(text); });
            };
            RegressionRunOutcome outcome = computeRegression(std::move(input), stage);
            postToGui(self, [outcome = std::move(outcome)](RegressionBean& bean) mutable {
                bean.finishRun(std::move(outcome));
            });
        });
    emit runStarted();
}

void RegressionBean::finishRun(RegressionRunOutcome outcome)
{
    worker_.reset();
    lastStatus_ = outcome.status;
    lastMessage_ = outcome.message;
    const bool ok = outcome.status == RegressionRunStatus::Done;
    // a failed run brings its state with the fit cleared: the overlay, the read-outs and the
    // identification then show no curve rather than one fitted to landmarks that have gone
    data_ = std::move(outcome.data);
    if (!ok)
        consoleLine(outcome.message);
    emit runFinished(ok);
    if (pending_ && !worker_) {
        const RegressionSettings next = *pending_;
        pending_.reset();
        startRun(next);
    }
}

} // namespace spotrix
