#include "gel/Axis.h"

#include "model/NumberText.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace spotrix {

namespace {

// Generous bounds: ordinary axes settle within a few dozen steps and draw at most a few
// hundred ticks; anything beyond is a degenerate range.
constexpr int MaxSearchSteps = 200;
constexpr int MaxTicks = 5000;

// A logarithmic end value read back from a pixel position (exp of a log) misses a round value
// by a few units in the last place; within this share it still counts as that value.
constexpr double EndTolerance = 1e-4;

const QString& widestLabel()
{
    // Both paintAxis and getPreferredSize measure this text, so the label column that is drawn and
    // the width that is asked for agree.
    static const QString text = QStringLiteral("300.00");
    return text;
}

} // namespace

Axis::Axis(float start, float end, std::int32_t /*orientation*/, bool logarithmic)
{
    // The member default VERTICAL stays in force here, so a horizontal axis needs a call to
    // setOrientation afterwards.
    autoTick(start, end);
    setLogarithmic(logarithmic);
}

void Axis::autoTick(float start, float end)
{
    // The names tell the end of the axis, not the size of the value: an axis running from 3 up to
    // 10 has max_value_ 3 and min_value_ 10.
    max_value_ = start;
    min_value_ = end;
}

std::int32_t Axis::getTickFontSize() const
{
    if (fontsize_ > 0)
        return fontsize_;
    // A font sized in points reports a pixel size of -1, so its line height stands in.
    const int px = baseFont_.pixelSize();
    return px > 0 ? px : QFontMetrics(baseFont_).height();
}

QFont Axis::tickFont() const
{
    QFont f = baseFont_;
    if (fontsize_ > 0)
        f.setPixelSize(fontsize_);
    return f;
}

void Axis::setAxisTitle(const QString& title)
{
    axislabel_ = title;
    // The title is measured with the tick font as it is now, so set the font and its size before
    // the title. Until the first title both measures are 0 and getPreferredSize reserves no room
    // for one.
    const QFontMetrics fm(tickFont());
    labelwidth_ = fm.horizontalAdvance(title) + 5;
    labelheight_ = fm.height() + 5;
}

int Axis::getPosition(float v) const
{
    if (logarithmic_) {
        // Equal ratios take equal numbers of pixels. With start 100000, end 1000 and length 200,
        // the value 10000 gives 200 * ln(10) / ln(100) = 100. Both ends and v have to be above 0
        // for the logarithms.
        const double lmax = std::log(static_cast<double>(max_value_));
        const double pos = length_ * (lmax - std::log(static_cast<double>(v))) /
                           (lmax - std::log(static_cast<double>(min_value_)));
        return numtext::toInt(static_cast<double>(numtext::round(pos)));
    }
    // r is the fraction of the axis passed at v, whichever way the values run: from 3 to 13 over
    // 100 px, 5 gives r = 0.2 and pixel 20. A value before the start makes r negative and is
    // counted back from the far end, so 2 gives r = -0.1 and pixel 90.
    const float r = (max_value_ - v) / (max_value_ - min_value_);
    const float pos =
        r >= 0.0f ? static_cast<float>(length_) * r : static_cast<float>(length_) * (1.0f + r);
    return numtext::round(pos);
}

float Axis::valueAt(float p) const
{
    if (logarithmic_) {
        const double lmax = std::log(static_cast<double>(max_value_));
        const double lmin = std::log(static_cast<double>(min_value_));
        // Interpolates between the logarithms: with ends 100000 and 1000 and length 200, pixel 100
        // gives 10000. length_ is a divisor in both branches, so it must not be 0.
        return static_cast<float>(std::exp(lmax - (lmax - lmin) * p / length_));
    }
    return max_value_ - (max_value_ - min_value_) * p / static_cast<float>(length_);
}

QString Axis::getLabel(float v) const
{
    return numtext::format(v, numberformat_);
}

std::int32_t Axis::calculateMinDistance(float a, float b) const
{
    const QFontMetrics fm(tickFont());
    // Vertical labels are stacked, so the line height decides whether they collide; horizontal
    // ones stand side by side, so the wider of the two end labels does.
    if (orientation_ == VERTICAL)
        return fm.height() + 5;
    return std::max(fm.horizontalAdvance(numtext::format(a, numberformat_)),
                    fm.horizontalAdvance(numtext::format(b, numberformat_)));
}

bool Axis::isEndValue(float v) const
{
    const auto near = [v](float end) {
        return std::abs(static_cast<double>(v) - end) <= EndTolerance * std::abs(double(end));
    };
    return near(max_value_) || near(min_value_);
}

QList<float> Axis::labelsBelow(float lowest) const
{
    QList<float> out;
    if (!logarithmic_ || !(lowest > 0.0f) || !(min_value_ > 0.0f) || !std::isfinite(lowest) ||
        lowest <= min_value_ || length_ <= 0)
        return out;
    // The regular step is a fixed amount, which on a logarithmic axis crowds the top and leaves
    // the lower decades bare; there the labels follow the decades instead.
    const int regular = getPosition(lowest);
    int previous = regular;
    const int top = static_cast<int>(std::floor(std::log10(static_cast<double>(lowest))));
    const int bottom = static_cast<int>(std::floor(std::log10(static_cast<double>(min_value_))));
    for (int exponent = top; exponent >= bottom && exponent >= top - 40; --exponent) {
        for (const double factor : {5.0, 2.0, 1.0}) {
            const auto v = static_cast<float>(factor * std::pow(10.0, exponent));
            if (v >= lowest * 0.9999f || v < min_value_ * 0.9999f)
                continue;
            const int p = getPosition(v);
            if (p - previous < minimum_distance && isEndValue(v)) {
                // the end of the range is labelled rather than a round value just above it
                while (!out.isEmpty() && p - previous < minimum_distance) {
                    out.removeLast();
                    previous = out.isEmpty() ? regular : getPosition(out.last());
                }
            }
            if (p - previous < minimum_distance)
                continue;
            out.append(v);
            previous = p;
        }
    }
    return out;
}

void Axis::autoTick()
{
    if (std::isnan(max_value_) || std::isnan(min_value_) || max_value_ == min_value_ ||
        length_ <= 0)
        return;
    const float vm = valueAt(static_cast<float>(minimum_distance));
    const float d = max_value_ - vm;
    float tick = 1.0f;
    if (d > 0.0f) {
        const double exponent = std::floor(std::log10(static_cast<double>(d)) + 0.5);
        tick = static_cast<float>(std::pow(10.0, exponent));
    }
    const auto usable = [](float t) { return std::isfinite(t) && t > 0.0f; };
    if (!usable(tick))
        return;

    int steps = 0;
    if (orientation_ == HORIZONTAL) {
        const auto distance = [this](float t) {
            return getPosition(max_value_ < min_value_ ? max_value_ + t : max_value_ - t);
        };
        const float divisor = logarithmic_ ? 2.0f : 10.0f;
        while (distance(tick) > minimum_distance) {
            tick /= divisor;
            if (!usable(tick) || ++steps > MaxSearchSteps)
                return;
        }
        while (distance(tick) < minimum_distance) {
            tick *= 2.0f;
            if (!usable(tick) || ++steps > MaxSearchSteps)
                return;
        }
    } else {
        while (max_value_ - tick > 0.0f && getPosition(max_value_ - tick) > minimum_distance) {
            tick /= 2.0f;
            if (!usable(tick) || ++steps > MaxSearchSteps)
                return;
        }
        while (max_value_ - tick > 0.0f && getPosition(max_value_ - tick) < minimum_distance) {
            tick *= 2.0f;
            if (!usable(tick) || ++steps > MaxSearchSteps)
                return;
        }
    }
    MainTick_ = tick;
    const auto firstMultiple = [this](float value, float step) {
        const float q = value / step;
        // a logarithmic end that is a multiple of the step but for rounding counts as one
        if (logarithmic_ && std::abs(static_cast<double>(q) - std::round(q)) <=
                                EndTolerance * std::max(1.0, std::abs(double(q))))
            return std::round(q) * step;
        return std::trunc(q) * step;
    };
    left_label_value_ = firstMultiple(max_value_, tick);
    right_label_value_ = firstMultiple(min_value_, tick);
}

QList<Axis::TickLabel> Axis::verticalLabels(const QFontMetrics& fm) const
{
    QList<TickLabel> out;
    if (!std::isfinite(MainTick_) || !(MainTick_ > 0.0f))
        return out;
    const int fh = fm.height();
    // the label where it fits centred on its tick, or moved inside for a value on an end
    const auto place = [&](float v) -> std::optional<TickLabel> {
        const int p = getPosition(v);
        if (qint64(p) - fh / 2 >= 0 && double(qint64(p) + fh / 2) <= length_ + 0.001)
            return TickLabel{v, p, p + (fm.ascent() + fm.descent()) / 2 - fm.descent()};
        if (!logarithmic_ || !isEndValue(v))
            return std::nullopt;
        if (std::abs(qint64(p)) <= 1)
            return TickLabel{v, 0, fm.ascent()};
        if (std::abs(qint64(p) - length_) <= 1)
            return TickLabel{v, length_ - 1, length_ - fm.descent()};
        return std::nullopt;
    };
    float lowestLabel = max_value_;
    for (int l = 0; l <= MaxTicks; ++l) {
        const float v = left_label_value_ - static_cast<float>(l) * MainTick_;
        if (!(v > min_value_) && !(logarithmic_ && isEndValue(v) && v > 0.0f))
            break;
        if (const std::optional<TickLabel> t = place(v)) {
            out.append(*t);
            lowestLabel = v;
        }
    }
    for (const float v : labelsBelow(lowestLabel))
        if (const std::optional<TickLabel> t = place(v))
            out.append(*t);
    return out;
}

void Axis::paint(QPainter& g, QSize size)
{
    // This has to come before paintAxis, whose tick search reads minimum_distance. A direct call
    // of paintAxis works with the value already stored.
    minimum_distance = calculateMinDistance(max_value_, min_value_) + 5;
    paintAxis(g, size);
}

void Axis::paintAxis(QPainter& g, QSize size)
{
    const int width = size.width();
    const int height = size.height();
    length_ = orientation_ == HORIZONTAL ? width : height;
    g.save();
    g.setFont(tickFont());
    g.setPen(color_);
    autoTick();
    const QFontMetrics fm(g.font());
    const bool ticksUsable = std::isfinite(MainTick_) && MainTick_ > 0.0f;

    if (orientation_ == HORIZONTAL) {
        const float from = std::min(left_label_value_, right_label_value_);
        const float to = std::max(left_label_value_, right_label_value_);
        for (int w = 1; ticksUsable && w <= MaxTicks &&
                        from + static_cast<float>(w) * MainTick_ <= to + 0.001f;
             ++w) {
            const float v = from + static_cast<float>(w) * MainTick_;
            const int p = getPosition(v);
            const QString s = getLabel(v);
            const int sw = fm.horizontalAdvance(s);
            // on an axis with equal ends a position is the int limit: test in 64 bits
            if (qint64(p) - sw / 2 >= 0 && qint64(p) + sw / 2 <= length_) {
                g.drawLine(p, height, p, height - tick_length_);
                g.drawText(p - sw / 2, height - tick_length_ - 3, s);
            }
        }
        if (!axislabel_.isEmpty())
            g.drawText((width - labelwidth_) / 2, labelheight_, axislabel_);
    } else {
        const int w300 = fm.horizontalAdvance(widestLabel());
        for (const TickLabel& t : verticalLabels(fm)) {
            g.drawLine(width, t.tick, width - tick_length_, t.tick);
            g.drawText(width - tick_length_ - w300 - 3, t.baseline, getLabel(t.value));
        }
        if (!axislabel_.isEmpty())
            g.drawText(0, (height - labelheight_) / 2, axislabel_);
    }
    g.restore();
}

QSize Axis::getPreferredSize(QSize ordinary) const
{
    const QFontMetrics fm(tickFont());
    // The axis itself fixes only the size across its direction: the text, the tick, a gap of 3 px
    // and the room for the title.
    if (orientation_ == HORIZONTAL)
        return {ordinary.width(), fm.height() + tick_length_ + labelheight_ + 3};
    return {fm.horizontalAdvance(widestLabel()) + tick_length_ + labelwidth_ + 3,
            ordinary.height()};
}

QString MassAxis::getLabel(float v) const
{
    return kiloDaltonLabel(v);
}

QString kiloDaltonLabel(float massDa)
{
    // 45500 Da is formatted as 45.5 kDa.
    return numtext::format(massDa / 1000.0f, u"0.00");
}

} // namespace spotrix
