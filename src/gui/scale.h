#pragma once

#include "gel/Axis.h"

#include <QWidget>

namespace spotrix {

/// The axis widget: a thin wrapper that paints its Axis core over the widget's whole area
/// with the widget's font family. GUI thread only.
class scale : public QWidget, public Axis {
    Q_OBJECT
    Q_PROPERTY(bool logarithmic READ isLogarithmic WRITE setLogarithmic)
    Q_PROPERTY(int orientation READ getOrientation WRITE setOrientation)
public:
    explicit scale(QWidget* parent = nullptr);
    /// End values and scale kind; the orientation argument is not applied.
    scale(float start, float end, std::int32_t orientation, bool logarithmic,
          QWidget* parent = nullptr);

    void requestRepaint() override { update(); }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};

/// The MW axis of the gel panel: values in Da labelled in kDa.
class MassScale : public scale {
    Q_OBJECT
public:
    using scale::scale;
    [[nodiscard]] QString getLabel(float v) const override { return kiloDaltonLabel(v); }
};

} // namespace spotrix
