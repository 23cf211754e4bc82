#pragma once

#include "gel/ColorMap.h"

#include <QWidget>

#include <optional>

namespace spotrix {

/// The colour legend beside the gel: shows a colour map as a vertical ramp with its upper and
/// lower value; 60 pixels wide by preference. GUI thread only.
class ColorBar : public QWidget {
    Q_OBJECT
public:
    explicit ColorBar(std::optional<ColorMap> map, QWidget* parent = nullptr);

    /// Replaces the map and repaints.
    void setColorMap(std::optional<ColorMap> m);
    [[nodiscard]] const std::optional<ColorMap>& getColorMap() const { return map_; }
    /// Sets the map's range to (its current minimum, m) and repaints.
    void setColorMapMaximum(int m);
    void setPreferredSize(QSize d)
    {
        size_ = d;
        updateGeometry();
    }
    [[nodiscard]] QSize getPreferredSize() const { return size_; }
    [[nodiscard]] QSize sizeHint() const override { return size_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<ColorMap> map_;
    QSize size_;
};

} // namespace spotrix
