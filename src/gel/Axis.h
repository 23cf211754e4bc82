#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QSize>
#include <QString>

#include <cstdint>

class QFontMetrics;
class QPainter;

namespace spotrix {

/// The drawing core of an axis: a horizontal or vertical ruler with a linear or logarithmic
/// scale, tick marks at round values, number labels and a title. max_value is the value at
/// the start of the axis (left or top end), min_value the value at its end; positions are
/// pixels from the start. The tick spacing adapts so that labels do not collide; every search
/// loop is bounded and a spacing that cannot be found leaves the previous one.
/// Fonts are sized in pixels. GUI thread (or one painting thread) only.
class Axis {
public:
    static constexpr std::int32_t HORIZONTAL = 1;
    static constexpr std::int32_t VERTICAL = 2;

    Axis() = default;
    /// Sets the end values and the scale kind; the orientation argument is not applied.
    Axis(float start, float end, std::int32_t orientation, bool logarithmic);
    virtual ~Axis() = default;
    Axis(const Axis&) = default;
    Axis& operator=(const Axis&) = default;

    /// Start and end values; nothing is computed yet.
    void autoTick(float start, float end);
    /// Computes the tick step and the first and last tick value from the end values, the
    /// axis length of the last paint and minimum_distance.
    void autoTick();

    void setTickFontSize(std::int32_t n) { fontsize_ = n; }
    [[nodiscard]] std::int32_t getTickFontSize() const;
    void setOrientation(std::int32_t o) { orientation_ = o; }
    [[nodiscard]] std::int32_t getOrientation() const { return orientation_; }
    void setNumberFormat(const QString& pattern) { numberformat_ = pattern; }
    void setLogarithmic(bool b) { logarithmic_ = b; }
    [[nodiscard]] bool isLogarithmic() const { return logarithmic_; }
    void setAxisTitle(const QString& title);
    [[nodiscard]] const QString& getAxisTitle() const { return axislabel_; }
    void setColor(const QColor& c) { color_ = c; }
    /// Family and style of the label font (its size comes from the tick font size).
    void setBaseFont(const QFont& f) { baseFont_ = f; }

    /// Pixel position of v from the start of the axis, rounded half up.
    [[nodiscard]] int getPosition(float v) const;
    /// The value at pixel p from the start (the inverse of getPosition).
    [[nodiscard]] float valueAt(float p) const;
    /// Label text of a tick value.
    [[nodiscard]] virtual QString getLabel(float v) const;
    /// Smallest pixel distance between labelled ticks for the two end values.
    [[nodiscard]] std::int32_t calculateMinDistance(float a, float b) const;
    /// Further labels of a logarithmic axis below its lowest regular label `lowest`: the round
    /// values 5, 2 and 1 times each lower power of ten down to the end value, each at least
    /// `minimum_distance` pixels below the label before it. The end value, when it is one of
    /// them, takes the place of a further label too close above it. Empty for a linear axis;
    /// needs the length set.
    [[nodiscard]] QList<float> labelsBelow(float lowest) const;

    /// A labelled tick of a vertical axis: its value, the tick's pixel row and the baseline of
    /// its label.
    struct TickLabel {
        float value;
        int tick;
        int baseline;
        friend bool operator==(const TickLabel&, const TickLabel&) = default;
    };
    /// The labelled ticks of a vertical axis, top to bottom, for labels in fm, from the tick
    /// spacing of the last autoTick(): the regular ticks whose label fits the axis, then the
    /// further labels of a logarithmic axis. On a logarithmic axis a value on either end of the
    /// range is labelled as well, its label moved just inside the axis.
    [[nodiscard]] QList<TickLabel> verticalLabels(const QFontMetrics& fm) const;

    /// Paints the axis into g over an area of the given size: recomputes minimum_distance
    /// from the labels, then paintAxis.
    void paint(QPainter& g, QSize size);
    void paintAxis(QPainter& g, QSize size);
    /// The preferred size; `ordinary` supplies the dimension along the axis.
    [[nodiscard]] QSize getPreferredSize(QSize ordinary = QSize(0, 0)) const;

    /// Asks whatever shows the axis to paint it again; a widget overrides it.
    virtual void requestRepaint() {}

    [[nodiscard]] float startValue() const { return max_value_; }
    [[nodiscard]] float endValue() const { return min_value_; }
    [[nodiscard]] float mainTick() const { return MainTick_; }
    [[nodiscard]] float leftLabelValue() const { return left_label_value_; }
    [[nodiscard]] float rightLabelValue() const { return right_label_value_; }
    void setLength(std::int32_t px) { length_ = px; }
    [[nodiscard]] std::int32_t getLength() const { return length_; }
    [[nodiscard]] std::int32_t tickLength() const { return tick_length_; }

    /// Smallest pixel distance between labelled ticks; recomputed at every paint.
    std::int32_t minimum_distance = 20;

protected:
    [[nodiscard]] QFont tickFont() const;
    /// Whether v is the start or the end value, but for rounding.
    [[nodiscard]] bool isEndValue(float v) const;

private:
    std::int32_t tick_length_ = 10;
    std::int32_t orientation_ = VERTICAL;
    QColor color_ = Qt::black;
    float max_value_ = 0.0f;
    float min_value_ = 0.0f;
    std::int32_t length_ = 0;
    float MainTick_ = 0.0f;
    float left_label_value_ = 0.0f;
    float right_label_value_ = 0.0f;
    QString numberformat_ = QStringLiteral("0.00");
    std::int32_t fontsize_ = 12;
    QString axislabel_;
    std::int32_t labelwidth_ = 0;
    std::int32_t labelheight_ = 0;
    bool logarithmic_ = true;
    QFont baseFont_;
};

/// The MW axis of the gel: values in Da, labels in kDa with two decimals.
class MassAxis : public Axis {
public:
    using Axis::Axis;
    [[nodiscard]] QString getLabel(float v) const override;
};

/// Label of a mass in Da as kDa, "0.00".
[[nodiscard]] QString kiloDaltonLabel(float massDa);

} // namespace spotrix
