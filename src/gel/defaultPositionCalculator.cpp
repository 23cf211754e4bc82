/*
 * Describes the gel by two straight lines, pH to column and ln(MW) to row. calculate() derives
 * their slopes and intercepts from the copied limits; the conversions evaluate or invert them, so
 * an update() has to come first.
 */
#include "gel/defaultPositionCalculator.h"

#include "gel/GelView.h"
#include "model/NumberText.h"

#include <cmath>

namespace spotrix {

void defaultPositionCalculator::calculate()
{
    // For ln(MW1) = 9, ln(MW2) = 12 and a height of 300, the slope is -100 and the intercept 1200:
    // ln 12 gives row 0, ln 9 row 300.
    const float lnDiff =
        static_cast<float>(std::log(static_cast<double>(MW1)) - std::log(static_cast<double>(MW2)));
    slopey = static_cast<float>(gelHeight) / lnDiff;
    intercepty =
        static_cast<float>(-static_cast<double>(slopey) * std::log(static_cast<double>(MW2)));
    slopex = static_cast<float>(gelWidth) / (ph2 - ph1);
    interceptx = -slopex * ph1;
}

float defaultPositionCalculator::getpH(int x) const
{
    return (static_cast<float>(x) - interceptx) / slopex;
}

float defaultPositionCalculator::getlogMW(int y) const
{
    const float c = owner_ ? owner_->correction : 1.0f;
    return (static_cast<float>(y) / c - intercepty) / slopey;
}

QPoint defaultPositionCalculator::getPosition(float pI, float lnMW) const
{
    const float rawX = pI * slopex + interceptx;
    const float rawY = slopey * lnMW + intercepty;
    return {numtext::toInt(std::floor(static_cast<double>(rawX) + 0.5)),
            numtext::toInt(std::floor(static_cast<double>(rawY) + 0.5))};
}

} // namespace spotrix
