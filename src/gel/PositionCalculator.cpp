/*
 * Takes over the target gel's size and limits, or keeps the previous copies without one, then
 * recalculates either way.
 */
#include "gel/PositionCalculator.h"

#include "gel/GelView.h"

namespace spotrix {

void PositionCalculator::update()
{
    if (gel_) {
        gelWidth = gel_->gelWidth();
        gelHeight = gel_->gelHeight();
        MW1 = gel_->mass1();
        MW2 = gel_->mass2();
        ph1 = gel_->ph1();
        ph2 = gel_->ph2();
    }
    calculate();
}

} // namespace spotrix
