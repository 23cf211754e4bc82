#pragma once

#include "gel/PositionCalculator.h"

namespace spotrix {

class RegressionBean;

/// Places proteins on the experimental gel image through the fitted curves of the window's
/// regression: image x from pI, image y from MW (Da). Reads the bean's model names and
/// coefficients afresh at every call. Before a fit, or for a polynomial model (no inverse),
/// positions are (0, 0) and read-outs not-a-number. GUI thread only, like the bean.
class expCalculator final : public PositionCalculator {
public:
    explicit expCalculator(const RegressionBean& bean);

    /// pH at image column x through the inverse pI curve (the bean's flags are not read).
    [[nodiscard]] float getpH(int x) const override;
    /// Despite its name, the MW in Da at image row y through the inverse MW curve.
    [[nodiscard]] float getlogMW(int y) const override;
    /// Image pixel of a protein (each coordinate rounded half up; not-a-number gives 0).
    [[nodiscard]] QPoint getPosition(float pI, float lnMW) const override;

    /// Both curves are fitted and usable: only then do proteins have a place on the image.
    [[nodiscard]] bool placesProteins() const;
    /// The inverse curves in double precision (pH; MW in Da).
    [[nodiscard]] double pHAt(double x) const;
    [[nodiscard]] double massAt(double y) const;

protected:
    void calculate() override {}

private:
    const RegressionBean& bean_;
};

} // namespace spotrix
