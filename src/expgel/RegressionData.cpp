#include "expgel/RegressionData.h"

#include "expgel/regression/NotEnoughValues.h"
#include "expgel/regression/RegressionMethods.h"
#include "expgel/regression/RegressionModel.h"
#include "expgel/regression/ZeroVarianceException.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

namespace spotrix {

namespace {

// Later steps look the model up again by name and reuse polyDegree, so neither may change between
// the fit and the last use of its coefficients. The flag is set last: if the fit or the evaluation
// throws, it is not raised here.
void fitAxis(RegressionAxis& axis)
{
    const RegressionModel model = regressionModelNamed(axis.method);
    axis.coeff = fitCurve(model, axis.values, axis.distances, axis.polyDegree);
    axis.regDistances = curveAt(model, axis.coeff, axis.values);
    axis.regression = true;
}

void sampleLines(RegressionAxis& axis)
{
    // The span is divided by the number of points, not by the gaps between them, so the maximum
    // itself is not sampled. A range of 3 to 10 gives steps of 0.035 and a last point of 9.965.
    // The plot ranges must be set beforehand; equal bounds put all points on one value.
    const double step = (axis.regPlotMax - axis.regPlotMin) / RegressionAxis::LinePoints;
    const double corrSpan = axis.corrPlotMax - axis.corrPlotMin;
    axis.lineX.resize(RegressionAxis::LinePoints);
    axis.corrLineX.resize(RegressionAxis::LinePoints);
    axis.corrLineY.resize(RegressionAxis::LinePoints);
    for (int k = 0; k < RegressionAxis::LinePoints; ++k) {
        axis.lineX[k] = axis.regPlotMin + k * step;
        const double c = axis.corrPlotMin + k * corrSpan / RegressionAxis::LinePoints;
        axis.corrLineX[k] = c;
        axis.corrLineY[k] = c;
    }
    // Needs the coefficients of a finished fit and the lineX values just filled.
    axis.lineY = curveAt(regressionModelNamed(axis.method), axis.coeff, axis.lineX);
}

// Reads regDistances from the fit and lineX and lineY from sampleLines, so it must follow both.
// The bounds belong to the positions in lineX; sampling again with another range calls for new
// bands.
void bandsOf(RegressionAxis& axis, double level)
{
    const RegressionModel model = regressionModelNamed(axis.method);
    Band conf = confidenceBand(model, axis.values, axis.distances, axis.regDistances, axis.lineX,
                               axis.lineY, axis.polyDegree, level);
    Band pred = predictionBand(model, axis.values, axis.distances, axis.regDistances, axis.lineX,
                               axis.lineY, axis.polyDegree, level);
    axis.confUp = std::move(conf.upper);
    axis.confLo = std::move(conf.lower);
    axis.predUp = std::move(pred.upper);
    axis.predLo = std::move(pred.lower);
}

double correlationOf(const RegressionAxis& axis)
{
    try {
        return RegressionMethods::corrCoeff(axis.distances, axis.regDistances);
    } catch (const ZeroVarianceException&) {
        // Positions that are all equal have no defined correlation. Not-a-number records that and
        // lets the rest of the run go on.
        return std::numeric_limits<double>::quiet_NaN();
    }
}

void boundsAt(RegressionAxis& axis, double value, double level)
{
    const RegressionModel model = regressionModelNamed(axis.method);
    // One-element vectors let a single protein go through the same band functions as the sampled
    // curve. Only the coefficients and landmark data of the fit are needed, not the sampled lines.
    const std::vector<double> x0{value};
    const std::vector<double> yfit0{curveAt(model, axis.coeff, value)};
    const Band conf = confidenceBand(model, axis.values, axis.distances, axis.regDistances, x0,
                                     yfit0, axis.polyDegree, level);
    const Band pred = predictionBand(model, axis.values, axis.distances, axis.regDistances, x0,
                                     yfit0, axis.polyDegree, level);
    axis.confUpValue = conf.upper.at(0);
    axis.confLoValue = conf.lower.at(0);
    axis.predUpValue = pred.upper.at(0);
    axis.predLoValue = pred.lower.at(0);
}

bool allFinite(const std::vector<double>& v)
{
    // An empty vector counts as finite; not-a-number and both infinities do not.
    return std::all_of(v.begin(), v.end(), [](double d) { return std::isfinite(d); });
}

/// A curve with a non-finite coefficient or landmark position would place every protein
/// nowhere; such a fit is refused rather than charted.
void requireFinite(const RegressionAxis& axis, const QString& dimension)
{
    if (!allFinite(axis.coeff) || !allFinite(axis.regDistances))
        throw std::domain_error(QStringLiteral("the %1 curve (%2) does not give finite values")
                                    .arg(dimension, axis.method)
                                    .toStdString());
}

} // namespace

RegressionData::RegressionData()
{
    pi.method = QStringLiteral("linear");
    mw.method = QStringLiteral("logarithmic");
}

void RegressionData::makeLandmarks(const QList<Spot>& landmarks)
{
    for (RegressionAxis* axis : {&pi, &mw}) {
        axis->values.clear();
        axis->distances.clear();
    }
    landmarkNames.clear();
    for (const Spot& s : landmarks) {
        // Skipped before anything is appended, so index i means the same spot in the values and
        // distances of both axes and in landmarkNames.
        if (!s.protein)
            continue;
        const Protein& p = *s.protein;
        const bool mature = p.isCleaved();
        pi.values.push_back(mature ? p.getCleavedIEP() : p.getIEP());
        mw.values.push_back(mature ? p.getCleavedMW() : p.getMass());
        pi.distances.push_back(s.x);
        mw.distances.push_back(s.y);
        landmarkNames.append(p.getShortName());
    }
}

void RegressionData::makePiRegression()
{
    try {
        fitAxis(pi);
    } catch (const NotEnoughValues&) {
        // Both flags drop even though only one fit failed, since the two dimensions are used as a
        // pair. Other exceptions pass through without touching the flags.
        pi.regression = false;
        mw.regression = false;
        throw;
    }
}

void RegressionData::makeMwRegression()
{
    try {
        fitAxis(mw);
    } catch (const NotEnoughValues&) {
        pi.regression = false;
        mw.regression = false;
        throw;
    }
}

void RegressionData::makeRegressionLines()
{
    sampleLines(pi);
    sampleLines(mw);
}

void RegressionData::makeConfidencePredictionIntervalls()
{
    bandsOf(pi, intervallSize);
    bandsOf(mw, intervallSize);
}

void RegressionData::makeCorrelations()
{
    pi.correlation = correlationOf(pi);
    mw.correlation = correlationOf(mw);
}

void RegressionData::makeConfPredSpotValues(double pI, double mwDa)
{
    boundsAt(pi, pI, intervallSize);
    boundsAt(mw, mwDa, intervallSize);
}

void RegressionData::clear()
{
    // Sampled lines, bands, correlation and landmarkNames also keep their old contents.
    for (RegressionAxis* axis : {&pi, &mw}) {
        axis->coeff.clear();
        axis->values.clear();
        axis->distances.clear();
        axis->regDistances.clear();
    }
}

void RegressionData::clearFit()
{
    clear();
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    for (RegressionAxis* axis : {&pi, &mw}) {
        axis->lineY.assign(axis->lineY.size(), NaN);
        for (std::vector<double>* band :
             {&axis->confUp, &axis->confLo, &axis->predUp, &axis->predLo})
            band->clear();
        axis->confUpValue = axis->confLoValue = axis->predUpValue = axis->predLoValue = NaN;
        axis->correlation = NaN;
        axis->regression = false;
    }
}

RegressionRunOutcome computeRegression(RegressionData input,
                                       const std::function<void(const QString&)>& stage) noexcept
{
    RegressionRunOutcome out;
    const auto tell = [&stage](const char* text) {
        if (stage)
            stage(QString::fromLatin1(text));
    };
    try {
        tell("pI - regression...");
        input.makePiRegression();
        requireFinite(input.pi, QStringLiteral("pI"));
        tell("Mw - regression...");
        input.makeMwRegression();
        requireFinite(input.mw, QStringLiteral("MW"));
        tell("further calculation...");
        input.makeRegressionLines();
        input.makeConfidencePredictionIntervalls();
        input.makeCorrelations();
        out.status = RegressionRunStatus::Done;
        out.data = std::move(input);
    } catch (const NotEnoughValues&) {
        out.status = RegressionRunStatus::NotEnoughValues;
        out.message = QStringLiteral("not enough values");
    } catch (const std::exception& e) {
        out.status = RegressionRunStatus::Failed;
        out.message = QStringLiteral("regression failed: ") + QString::fromUtf8(e.what());
    } catch (...) {
        out.status = RegressionRunStatus::Failed;
        out.message = QStringLiteral("regression failed");
    }
    if (out.status != RegressionRunStatus::Done) {
        // a curve that no longer matches the landmarks must not stay behind
        input.clearFit();
        out.data = std::move(input);
    }
    return out;
}

} // namespace spotrix
