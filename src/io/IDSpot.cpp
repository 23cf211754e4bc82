/*
 * Converts a gel spot to its stored form and back. Storing keeps the coordinates as they are,
 * while loading rounds them, maps them through the inverse transform and rounds again.
 */
#include "io/IDSpot.h"

#include "io/IDList.h"
#include "model/NumberText.h"

#include <cmath>

namespace spotrix {

namespace {

// 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
int roundHalfUp(double v)
{
    return numtext::toInt(std::floor(v + 0.5));
}

} // namespace

IDSpot::IDSpot(const Spot& spot, const CombiList& all) : IDSpot(spot, ProteinPositions(all)) {}

IDSpot::IDSpot(const Spot& spot, const ProteinPositions& all)
    : id_(spot.protein ? all.indexOf(spot.protein) : -1), x_(spot.x), y_(spot.y)
{
}

Spot IDSpot::getSpot(const CombiList& all, const QTransform& spotTransform) const
{
    QPointF p(roundHalfUp(x_), roundHalfUp(y_));
    bool invertible = false;
    const QTransform inverse = spotTransform.inverted(&invertible);
    if (invertible)
        p = inverse.map(p);
    Spot spot;
    spot.x = roundHalfUp(p.x());
    spot.y = roundHalfUp(p.y());
    if (id_ >= 0 && id_ < all.size())
        spot.protein = all.get(id_);
    return spot;
}

} // namespace spotrix
