#pragma once

#include "gel/GelView.h"

#include <QTransform>

namespace spotrix {

class expCalculator;
class RegressionBean;

/// The simulated gel drawn over the experimental gel image: proteins are placed in image
/// pixels by an expCalculator over the window's regression, then mapped to the screen through
/// the view transform of the window's gel panel (not owned; the identity until one is set).
/// The MW read-out is the calculator's MW in Da itself. GUI thread only.
class extendedGel final : public GelView {
public:
    extendedGel(simpleMaster* master, const RegressionBean& bean);

    /// The view transform shared with the panel's spots (not copied: later view changes apply).
    void setMatrix(const QTransform* m) { matrix_ = m; }

    [[nodiscard]] QPoint transformSpot(int x, int y) const override;
    [[nodiscard]] QPoint inverseTransformSpot(int x, int y) const override;
    /// pH at image column x (0 is read as 1).
    [[nodiscard]] float getPh(int x) const override;
    /// MW (Da) at image row y (0 is read as 1).
    [[nodiscard]] float getMass(int y) const override;

    /// As the gel's, but empty before both curves are fitted: every protein would otherwise
    /// sit at the image's corner and be caught there.
    [[nodiscard]] QList<ProteinPtr> getSelectedProteins(QPoint centre,
                                                        double radius) const override;
    using GelView::getSelectedProteins;

    [[nodiscard]] const expCalculator& calculator() const { return *calculator_; }

private:
    const QTransform* matrix_ = nullptr;
    expCalculator* calculator_;
};

/// The screen position of an image point through a view transform, each coordinate rounded
/// half up (a landmark's cross, an overlay spot).
[[nodiscard]] QPoint screenPoint(const QTransform& m, int x, int y);

} // namespace spotrix
