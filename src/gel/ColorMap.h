#pragma once

#include <QColor>
#include <QString>

#include <vector>

class QPainter;

namespace spotrix {

/// Maps a number onto a colour ramp. The ramp is described by a string of anchor letters
/// (r g b y c m, upper or lower case, 0 = black, 1 = white; "0bgr" = black, blue, green, red)
/// and the number of colours of its interpolated table. The value range starts as 0..100.
/// Lookups return an invalid QColor when the table is empty (the empty colour string).
/// Plain value type; not thread-safe for concurrent writes.
class ColorMap {
public:
    /// Largest colour table a map may have.
    static constexpr int MaxTableColors = 1 << 20;

    /// @throws FormatError for a letter outside the anchor set, a one-letter string or more
    /// than MaxTableColors colours.
    ColorMap(const QString& colorString, int maxColors);

    [[nodiscard]] int size() const { return static_cast<int>(table_.size()); }
    void setRange(float min, float max);
    [[nodiscard]] float getMin() const { return min_; }
    [[nodiscard]] float getMax() const { return max_; }
    [[nodiscard]] int getMaxColors() const { return max_colors_; }
    [[nodiscard]] const QString& getColorString() const { return range_string_; }

    /// table[i]; the first colour for i < 0, the last for i beyond the table.
    [[nodiscard]] QColor getColorElement(int i) const;
    /// The colour for value v: the first colour below the range (and for not-a-number),
    /// the last one from the upper end on.
    [[nodiscard]] QColor getColor(float v) const;
    /// The same as packed RGB; 0 with ok = false when the table is empty.
    [[nodiscard]] QRgb rgbFor(float v, bool* ok = nullptr) const;

    /// Draws the table as a grid of trunc(sqrt(n)) columns, row by row.
    void displaySpectrum(QPainter& g, int x, int y, int w, int h) const;
    void displaySpectrum(QPainter& g, int w, int h) const { displaySpectrum(g, 0, 0, w, h); }

private:
    [[nodiscard]] int indexFor(float v) const;

    int max_colors_ = 0;
    QString range_string_;
    int interval_count_ = 0;
    int interval_size_ = 0;
    float min_ = 0.0f;
    float max_ = 100.0f;
    std::vector<QRgb> table_;
};

} // namespace spotrix
