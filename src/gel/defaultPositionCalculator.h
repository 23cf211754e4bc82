#pragma once

#include "gel/PositionCalculator.h"

namespace spotrix {

/// The calculator of the simulated gel: x linear in pH, y linear in ln(MW), so that MW2 lies
/// on row 0, MW1 on the bottom row, ph1 on column 0 and ph2 on the right edge. The forward
/// direction ignores the gel's running-time correction (the gel applies it when drawing);
/// getlogMW divides it out again, reading the gel's factor at the time of the call.
class defaultPositionCalculator : public PositionCalculator {
public:
    explicit defaultPositionCalculator(const GelView* owner) : owner_(owner) {}

    [[nodiscard]] float getpH(int x) const override;
    [[nodiscard]] float getlogMW(int y) const override;
    [[nodiscard]] QPoint getPosition(float pI, float lnMW) const override;

protected:
    void calculate() override;

private:
    const GelView* owner_;
    float slopex = 0.0f;
    float slopey = 0.0f;
    float interceptx = 0.0f;
    float intercepty = 0.0f;
};

} // namespace spotrix
