#pragma once

#include <QPoint>

#include <cstdint>

namespace spotrix {

class GelView;

/// Maps a protein's pI and MW to a pixel of a gel and back. The calculator keeps a copy of
/// its target gel's size (px) and limits (MW in Da: MW1 at the bottom edge, MW2 at the top;
/// pH at the left and right edge) taken at the last update(); call update() after the target
/// changed. The target is not owned. GUI thread only, like its gel.
class PositionCalculator {
public:
    PositionCalculator() = default;
    virtual ~PositionCalculator() = default;
    PositionCalculator(const PositionCalculator&) = delete;
    PositionCalculator& operator=(const PositionCalculator&) = delete;

    /// Copies the target's current size and limits, then recomputes the coefficients.
    virtual void update();
    /// Sets the target gel; nullptr detaches the calculator.
    virtual void setTargetGel(const GelView* g) { gel_ = g; }

    /// pH at pixel column x.
    [[nodiscard]] virtual float getpH(int x) const = 0;
    /// Natural logarithm of the MW (Da) at pixel row y of the drawn gel.
    [[nodiscard]] virtual float getlogMW(int y) const = 0;
    /// Pixel of a protein from its pI and ln(MW); not-a-number converts to 0 and infinities
    /// to the int limits.
    [[nodiscard]] virtual QPoint getPosition(float pI, float lnMW) const = 0;

protected:
    virtual void calculate() = 0;
    [[nodiscard]] const GelView* targetGel() const { return gel_; }

    std::int32_t gelWidth = 0;
    std::int32_t gelHeight = 0;
    float MW1 = 0.0f;
    float MW2 = 0.0f;
    float ph1 = 0.0f;
    float ph2 = 0.0f;

private:
    const GelView* gel_ = nullptr;
};

} // namespace spotrix
