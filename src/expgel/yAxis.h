#pragma once

#include "gui/scale.h"

namespace spotrix {

/// The vertical ruler of a chartPanel: a linear scale from the start value at the top down to
/// the end value, the line at the right edge, labels at the left; the start value is never
/// labelled. GUI thread only.
class yAxis : public scale {
    Q_OBJECT
public:
    explicit yAxis(QWidget* parent = nullptr);

    /// Draws the axis into g over an area of the given size.
    void paintAxis(QPainter& g, QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace spotrix
