#pragma once

#include "gui/scale.h"

#include <cstdint>

namespace spotrix {

/// The horizontal ruler of a chartPanel: a linear scale whose ticks start one step after the
/// first label value, so the start value itself is never labelled; the line lies at the top
/// (BOTTOM, the default: the axis sits below its chart) or the bottom edge (TOP).
/// GUI thread only.
class xAxis : public scale {
    Q_OBJECT
public:
    static constexpr std::int32_t TOP = 1;
    static constexpr std::int32_t BOTTOM = 2;

    explicit xAxis(QWidget* parent = nullptr);

    /// Draws the axis into g over an area of the given size.
    void paintAxis(QPainter& g, QSize size);

    std::int32_t position = BOTTOM;

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// Bounds every tick loop of the chart axes: a step that is not a positive finite number, or
/// a range of more ticks than this, draws no ticks.
inline constexpr int MaxChartTicks = 1000;

} // namespace spotrix
