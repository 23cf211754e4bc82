/*
 * Moves points between image pixels and the screen and answers pH and MW read-outs for the
 * simulated gel. The calculator made in the constructor works in image pixels, and the transforms
 * here add the panel's current view, read anew at each call.
 */
#include "expgel/extendedGel.h"

#include "expgel/expCalculator.h"
#include "model/NumberText.h"

#include <cmath>
#include <memory>

namespace spotrix {

QPoint screenPoint(const QTransform& m, int x, int y)
{
    const QPointF p = m.map(QPointF(x, y));
    return {numtext::toInt(std::floor(p.x() + 0.5)), numtext::toInt(std::floor(p.y() + 0.5))};
}

extendedGel::extendedGel(simpleMaster* master, const RegressionBean& bean) : GelView(master)
{
    auto calculator = std::make_unique<expCalculator>(bean);
    // The plain pointer is taken before the move, which leaves the unique_ptr null.
    calculator_ = calculator.get();
    addPositionCalculator(std::move(calculator));
}

QPoint extendedGel::transformSpot(int x, int y) const
{
    return matrix_ ? screenPoint(*matrix_, x, y) : QPoint(x, y);
}

QPoint extendedGel::inverseTransformSpot(int x, int y) const
{
    if (!matrix_)
        return {x, y};
    bool invertible = false;
    const QTransform inverse = matrix_->inverted(&invertible);
    // A matrix without an inverse gives the point back unmapped. Rounding makes round trips
    // inexact: at scale 2, screen 5 becomes 3, which maps to 6.
    return invertible ? screenPoint(inverse, x, y) : QPoint(x, y);
}

QList<ProteinPtr> extendedGel::getSelectedProteins(QPoint centre, double radius) const
{
    if (!calculator_->placesProteins())
        return {};
    return GelView::getSelectedProteins(centre, radius);
}

float extendedGel::getPh(int x) const
{
    return calculator_->getpH(x == 0 ? 1 : x);
}

float extendedGel::getMass(int y) const
{
    return calculator_->getlogMW(y == 0 ? 1 : y);
}

} // namespace spotrix
