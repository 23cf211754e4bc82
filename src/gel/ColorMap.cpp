/*
 * Builds a table of packed colours by linear interpolation between anchor letters and turns
 * numbers into entries of that table. The constructor alone fills the table; setRange changes just
 * the bounds, so a map can get a new range without being rebuilt. A lookup by value runs from
 * getColor through rgbFor to indexFor, and rgbFor deals with an empty table before any index is
 * used.
 */
#include "gel/ColorMap.h"

#include "model/Errors.h"

#include <QPainter>

#include <cmath>
#include <string>

namespace spotrix {

namespace {

struct Rgb {
    int r, g, b;
};

bool anchorColour(QChar letter, Rgb& out)
{
    switch (letter.toLower().unicode()) {
    case 'r':
        out = {255, 0, 0};
        return true;
    case 'g':
        out = {0, 255, 0};
        return true;
    case 'b':
        out = {0, 0, 255};
        return true;
    case 'y':
        out = {255, 255, 0};
        return true;
    case 'c':
        out = {0, 255, 255};
        return true;
    case 'm':
        out = {255, 0, 255};
        return true;
    case '0':
        out = {0, 0, 0};
        return true;
    case '1':
        out = {255, 255, 255};
        return true;
    default:
        return false;
    }
}

int clampChannel(float v)
{
    // the interpolated value always lies between two anchors; the clamp only guards QColor
    const int c = static_cast<int>(v);
    return c < 0 ? 0 : (c > 255 ? 255 : c);
}

} // namespace

ColorMap::ColorMap(const QString& colorString, int maxColors)
    : max_colors_(maxColors), range_string_(colorString)
{
    // Anchors bound the intervals, so four letters give three. A single letter gives 0, which has
    // to be refused before the division below.
    interval_count_ = static_cast<int>(colorString.size()) - 1;
    if (colorString.isEmpty())
        return; // a map without colours: every lookup gives none
    if (interval_count_ == 0)
        throw FormatError("colour string \"" + colorString.toStdString() +
                          "\" needs at least two colour letters");
    // the count comes from settings and project files; a ramp never needs more colours
    if (maxColors > MaxTableColors)
        throw FormatError("colour map of " + std::to_string(maxColors) + " colours; at most " +
                          std::to_string(MaxTableColors) + " allowed");
    std::vector<Rgb> anchors(colorString.size());
    for (qsizetype i = 0; i < colorString.size(); ++i) {
        if (!anchorColour(colorString[i], anchors[i]))
            throw FormatError("colour string \"" + colorString.toStdString() +
                              "\" holds a letter other than r g b y c m 0 1");
    }
    // A count of 0 or less leaves the table empty, while max_colors_ keeps the number as given.
    const int n = maxColors > 0 ? maxColors : 0;
    // The integer division can leave a rest, which the last interval takes: "0bgr" with 100
    // colours gives intervals of 33, 33 and 34 entries.
    interval_size_ = n / interval_count_;
    table_.resize(n);
    for (int i = 0; i < interval_count_; ++i) {
        const int start = i * interval_size_;
        const int end = (i == interval_count_ - 1) ? n : (i + 1) * interval_size_;
        const int len = end - start;
        // With fewer colours than intervals the size is 0, so the earlier intervals are skipped
        // and the last one fills the whole table.
        if (len <= 0)
            continue;
        const Rgb c0 = anchors[i];
        const Rgb c1 = anchors[i + 1];
        const auto step = [len](int a, int b) {
            // Dividing by len means that an interval stops one step short of its second anchor,
            // with which the next interval begins. In the 34 entries from green to red the last
            // one is (247, 7, 0).
            return a == b ? 0.0f : static_cast<float>(b - a) / static_cast<float>(len);
        };
        const float sr = step(c0.r, c1.r), sg = step(c0.g, c1.g), sb = step(c0.b, c1.b);
        for (int j = start; j < end; ++j) {
            const float k = static_cast<float>(j - start);
            table_[j] = qRgb(clampChannel(static_cast<float>(c0.r) + sr * k),
                             clampChannel(static_cast<float>(c0.g) + sg * k),
                             clampChannel(static_cast<float>(c0.b) + sb * k));
        }
    }
}

void ColorMap::setRange(float min, float max)
{
    min_ = min;
    max_ = max;
}

QColor ColorMap::getColorElement(int i) const
{
    if (table_.empty())
        return {};
    if (i < 0)
        return QColor(table_.front());
    if (i >= size())
        return QColor(table_.back());
    return QColor(table_[i]);
}

int ColorMap::indexFor(float v) const
{
    if (std::isnan(v))
        return 0;
    // This test and the one for min_ settle every number when both bounds are equal, so the
    // division below does not meet a zero width in that case. In a range of 0 to 100 with 100
    // colours, 37.5 gives index 37.
    if (v >= max_)
        return size() - 1;
    if (v < min_)
        return 0;
    const float raw = static_cast<float>(max_colors_) * (v - min_) / std::fabs(max_ - min_);
    // a value just below the maximum can round up to n in float arithmetic
    if (!(raw >= 0.0f))
        return 0;
    if (raw >= static_cast<float>(size()))
        return size() - 1;
    return static_cast<int>(raw);
}

QRgb ColorMap::rgbFor(float v, bool* ok) const
{
    // indexFor would return -1 for a high value on an empty table. The 0 returned here differs
    // from black, because qRgb sets the alpha byte of the entries.
    if (table_.empty()) {
        if (ok)
            *ok = false;
        return 0;
    }
    if (ok)
        *ok = true;
    return table_[indexFor(v)];
}

QColor ColorMap::getColor(float v) const
{
    bool ok = false;
    const QRgb c = rgbFor(v, &ok);
    return ok ? QColor(c) : QColor();
}

void ColorMap::displaySpectrum(QPainter& g, int x, int y, int w, int h) const
{
    const int q = static_cast<int>(std::sqrt(static_cast<double>(size())));
    if (q <= 0)
        return;
    // The 2 px come off the cell size and cells follow one another without a gap: 100 colours in
    // 200 px give 10 columns of 18 px.
    const int cw = w / q - 2;
    const int ch = h / q - 2;
    if (cw <= 0 || ch <= 0)
        return;
    for (int i = 0; i < size(); ++i)
        g.fillRect(QRect(x + (i % q) * cw, y + (i / q) * ch, cw, ch), QColor(table_[i]));
}

} // namespace spotrix
