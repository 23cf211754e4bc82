#pragma once

#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>

namespace spotrix {

class BigEndianReader;
class BigEndianWriter;
class ColorMap;
class CombiList;

/// The complete, storable description of a gel view: pH and MW limits (mass1 = the smaller MW
/// at the bottom edge, mass2 = the larger at the top, in Da), the running-time correction,
/// gel and spot colours (packed ARGB), spot size (px), the parameters of the value-to-colour
/// map, the component size (px, absent until set) and three display switches.
/// It travels as a fixed big-endian block of 57 + L bytes (L = length of the colour string)
/// inside project files. Plain value type.
class GelSetting {
public:
    /// Empty record: colour string "", numbers 0, switches off, no size.
    GelSetting() = default;
    /// Fills the fields of the same names; the colour-map parameters come from map (none
    /// leaves 0 and ""). The protein list is accepted for the callers' convenience and ignored.
    GelSetting(float mass1, float mass2, float ph1, float ph2, float correction,
               std::int32_t gel_color, std::int32_t spot_color, const ColorMap* map,
               bool color_membrane, bool color_signal, const CombiList* list, bool AAon, QSize size,
               std::int32_t spot_size);

    /// A fresh record with the factory defaults (2000-300000 Da, pH 3-12, "0bgr" with 100
    /// colours over 0..100, 400 x 300 px, spot size 5, anti-aliasing on).
    [[nodiscard]] static GelSetting getInstance();

    /// Writes the binary block.
    void writeSettings(BigEndianWriter& out) const;
    /// Reads the binary block into this record. Fields read before a failure keep their new
    /// values.
    /// @throws FormatError when the data ends early or the string length is negative.
    void readSettings(BigEndianReader& in);

    /// A new colour map from the stored parameters; none for "" or a string that cannot make
    /// a map. Never throws.
    [[nodiscard]] std::optional<ColorMap> getMap() const;

    void setWidth(double w);
    void setHeight(double h);
    [[nodiscard]] double getWidth() const { return size_ ? size_->width() : 0.0; }
    [[nodiscard]] double getHeight() const { return size_ ? size_->height() : 0.0; }
    void setSize(QSize s) { size_ = s; }
    [[nodiscard]] std::optional<QSize> getSize() const { return size_; }

    void setpH1(float v) { ph1_ = v; }
    [[nodiscard]] float getpH1() const { return ph1_; }
    void setpH2(float v) { ph2_ = v; }
    [[nodiscard]] float getpH2() const { return ph2_; }
    void setMW1(float v) { mass1_ = v; }
    [[nodiscard]] float getMW1() const { return mass1_; }
    void setMW2(float v) { mass2_ = v; }
    [[nodiscard]] float getMW2() const { return mass2_; }
    void setCorrection(float v) { correction_ = v; }
    [[nodiscard]] float getCorrection() const { return correction_; }
    void setGelColor(std::int32_t argb) { gel_color_ = argb; }
    [[nodiscard]] std::int32_t getGelColor() const { return gel_color_; }
    void setSpotColor(std::int32_t argb) { spot_color_ = argb; }
    [[nodiscard]] std::int32_t getSpotColor() const { return spot_color_; }
    void setSpotSize(std::int32_t v) { spot_size_ = v; }
    [[nodiscard]] std::int32_t getSpotSize() const { return spot_size_; }
    void setMax(float v) { max_ = v; }
    [[nodiscard]] float getMax() const { return max_; }
    void setMin(float v) { min_ = v; }
    [[nodiscard]] float getMin() const { return min_; }
    void setMaxColors(std::int32_t v) { max_colors_ = v; }
    [[nodiscard]] std::int32_t getMaxColors() const { return max_colors_; }
    void setColorString(const QString& s) { color_range_ = s; }
    [[nodiscard]] const QString& getColorString() const { return color_range_; }
    void setColorSignalStatus(bool b) { color_signal_ = b; }
    [[nodiscard]] bool getColorSignalStatus() const { return color_signal_; }
    void setColorMembraneStatus(bool b) { color_membrane_ = b; }
    [[nodiscard]] bool getColorMembraneStatus() const { return color_membrane_; }
    void setAAStatus(bool b) { AAon_ = b; }
    [[nodiscard]] bool getAAStatus() const { return AAon_; }

    friend bool operator==(const GelSetting&, const GelSetting&) = default;

private:
    float correction_ = 0.0f;
    std::int32_t gel_color_ = 0;
    std::int32_t spot_color_ = 0;
    float mass1_ = 0.0f;
    float mass2_ = 0.0f;
    float ph1_ = 0.0f;
    float ph2_ = 0.0f;
    std::optional<QSize> size_;
    std::int32_t spot_size_ = 0;
    float max_ = 0.0f;
    float min_ = 0.0f;
    std::int32_t max_colors_ = 0;
    QString color_range_;
    bool color_membrane_ = false;
    bool color_signal_ = false;
    bool AAon_ = false;
};

} // namespace spotrix
