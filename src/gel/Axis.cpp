/*
 * Converts between values and pixel positions along a ruler and draws its ticks, number labels and
 * title. paint first derives minimum_distance from the label size, then paintAxis stores the axis
 * length, lets autoTick choose the tick step and draws the labels that fit. getPosition and
 * valueAt depend on the stored length and the two end values, so both have to be set before either
 * is used. On a vertical logarithmic axis labelsBelow adds decade labels underneath the regular
 * ones.
 */
#include "gel/Axis.h"

#include "model/NumberText.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace spotrix {

namespace {

// Generous bounds: ordinary axes settle within a few dozen steps and draw at most a few
// hundred ticks; anything beyond is a degenerate range.
constexpr int MaxSearchSteps = 200;
constexpr int MaxTicks = 5000;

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

QList<float> Axis::labelsBelow(float lowest) const
{
    QList<float> out;
    // The negated comparisons also turn away not-a-number, for which a plain test such as lowest
    // <= 0 would be false.
    if (!logarithmic_ || !(lowest > 0.0f) || !(min_value_ > 0.0f) || !std::isfinite(lowest) ||
        lowest <= min_value_ || length_ <= 0)
        return out;
    // The regular step is a fixed amount, which on a logarithmic axis crowds the top and leaves
    // the lower decades bare; there the labels follow the decades instead.
    int previous = getPosition(lowest);
    // With lowest 50000 and an end value of 2000 the exponents run from 4 to 3. The candidates
    // left are 20000, 10000, 5000 and 2000; 50000 is not below lowest and 1000 lies past the end.
    const int top = static_cast<int>(std::floor(std::log10(static_cast<double>(lowest))));
    const int bottom = static_cast<int>(std::floor(std::log10(static_cast<double>(min_value_))));
    for (int exponent = top; exponent >= bottom && exponent >= top - 40; --exponent) {
        for (const double factor : {5.0, 2.0, 1.0}) {
            const auto v = static_cast<float>(factor * std::pow(10.0, exponent));
            // The margin of 0.01 percent absorbs float rounding, so that lowest is not labelled
            // twice and a round value equal to the end is still kept.
            if (v >= lowest * 0.9999f || v < min_value_ * 0.9999f)
                continue;
            const int p = getPosition(v);
            // The gap is measured from the last accepted label; a skipped candidate does not move
            // that mark.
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
    // Every early return in this method leaves MainTick_ and both label values as they were,
    // because they are assigned together at the very end.
    if (std::isnan(max_value_) || std::isnan(min_value_) || max_value_ == min_value_ ||
        length_ <= 0)
        return;
    // The first guess is the value span of minimum_distance pixels, rounded to a power of ten on
    // the logarithmic scale. From 300 to 0 over 300 px with a distance of 20 the span is 20, log10
    // gives 1.30 and the guess is 10. On an axis with rising values d is not positive and the
    // guess stays 1.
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
        // The trial tick has to lie towards the end value, so the step is added when the values
        // rise and subtracted when they fall.
        const auto distance = [this](float t) {
            return getPosition(max_value_ < min_value_ ? max_value_ + t : max_value_ - t);
        };
        const float divisor = logarithmic_ ? 2.0f : 10.0f;
        // Shrinking comes first and may overshoot; the doubling loop then stops at the first step
        // that is at least minimum_distance wide. From 3 to 13 over 500 px with a distance of 40,
        // step 1 covers 50 px, shrinks to 0.1 and doubles up to 0.8, which covers 40 px.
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
        // The trial value has to stay above 0, since getPosition takes its logarithm on a
        // logarithmic axis. In the example from 300 to 0 the guess of 10 covers 10 px and is
        // doubled once, to 20.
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
    // Truncation gives a multiple of the step, so labels fall on round values: a start of 295 with
    // step 20 gives 280.
    left_label_value_ = std::trunc(max_value_ / tick) * tick;
    right_label_value_ = std::trunc(min_value_ / tick) * tick;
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
    // The length must be in place before autoTick runs, because the tick search and getPosition
    // both scale by it.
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
        // Counting from 1 leaves out the lowest multiple of the step, so from 3 to 10 with step 1
        // the labels run from 4 to 10. Each value is multiplied out rather than summed up, which
        // keeps rounding errors from adding up, and the 0.001 keeps the last one.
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
        const int fh = fm.height();
        const int w300 = fm.horizontalAdvance(widestLabel());
        // draws v's tick and label where the label fits; says whether it did
        const auto label = [&](float v) {
            const int p = getPosition(v);
            if (qint64(p) - fh / 2 < 0 || double(qint64(p) + fh / 2) > length_ + 0.001)
                return false;
            g.drawLine(width, p, width - tick_length_, p);
            // drawText takes the baseline, so this shift centres the text on the tick. With ascent
            // 10 and descent 4 the baseline is p + 3 and the text spans p - 7 to p + 7.
            g.drawText(width - tick_length_ - w300 - 3,
                       p + (fm.ascent() + fm.descent()) / 2 - fm.descent(), getLabel(v));
            return true;
        };
        // If no regular label fits, this start value lets labelsBelow fill the whole axis from the
        // top.
        float lowestLabel = max_value_;
        for (int l = 0; ticksUsable && l <= MaxTicks &&
                        left_label_value_ - static_cast<float>(l) * MainTick_ > min_value_;
             ++l) {
            const float v = left_label_value_ - static_cast<float>(l) * MainTick_;
            if (label(v))
                lowestLabel = v;
        }
        if (ticksUsable)
            for (const float v : labelsBelow(lowestLabel))
                label(v);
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
