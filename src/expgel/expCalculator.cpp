/*
 * Converts between image pixels and pI or MW through the curves held by the shared regression
 * bean. The read-outs run a curve backwards from pixel to value, while getPosition runs both
 * curves forwards from protein to pixel. Failures become not-a-number or (0, 0) and do not reach
 * the caller as exceptions.
 */
#include "expgel/expCalculator.h"

#include "expgel/RegressionBean.h"
#include "expgel/regression/RegressionModel.h"
#include "model/NumberText.h"

#include <cmath>
#include <limits>

namespace spotrix {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

double inverse(const QString& method, const std::vector<double>& c, double v)
{
    // Fewer than two coefficients count as no fit; an exception from the model lookup or the
    // inversion below gives the same not-a-number.
    if (c.size() < 2)
        return NaN;
    try {
        return inverseCurveAt(regressionModelNamed(method), c, v);
    } catch (const std::exception&) {
        return NaN;
    }
}

} // namespace

expCalculator::expCalculator(const RegressionBean& bean) : bean_(bean) {}

bool expCalculator::placesProteins() const
{
    return bean_.piRegression() && bean_.mwRegression() && !bean_.getPiCoefficients().empty() &&
           !bean_.getMwCoefficients().empty();
}

double expCalculator::pHAt(double x) const
{
    return inverse(bean_.getPiMethod(), bean_.getPiCoefficients(), x);
}

double expCalculator::massAt(double y) const
{
    return inverse(bean_.getMwMethod(), bean_.getMwCoefficients(), y);
}

float expCalculator::getpH(int x) const
{
    return static_cast<float>(pHAt(x));
}

float expCalculator::getlogMW(int y) const
{
    return static_cast<float>(massAt(y));
}

QPoint expCalculator::getPosition(float pI, float lnMW) const
{
    const std::vector<double>& pc = bean_.getPiCoefficients();
    const std::vector<double>& mc = bean_.getMwCoefficients();
    // (0, 0) is also an ordinary pixel, so a caller tells a failed placement apart by asking
    // placesProteins first.
    if (pc.empty() || mc.empty())
        return {0, 0};
    try {
        // The mass arrives as a natural logarithm but the curve takes Da: 10.82 becomes about
        // 50000. A value from getlogMW is already in Da and needs std::log before it is passed
        // here.
        const double mw = std::exp(static_cast<double>(lnMW));
        const double x = curveAt(regressionModelNamed(bean_.getPiMethod()), pc, pI);
        const double y = curveAt(regressionModelNamed(bean_.getMwMethod()), mc, mw);
        return {numtext::toInt(std::floor(x + 0.5)), numtext::toInt(std::floor(y + 0.5))};
    } catch (const std::exception&) {
        return {0, 0};
    }
}

} // namespace spotrix
