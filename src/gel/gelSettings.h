#pragma once

#include <QColor>

namespace spotrix {

class GelView;

/// The range/calibration record the gel panel hands to the gel: either an explicit MW range
/// (mass1 = the MW at the top edge, mass2 = the MW at the bottom edge, Da) or two marker bands
/// (mass in Da and running distance from the top) with the running length of the gel, from
/// which the gel derives its range; in both cases a pH range (3.0-10.0 unless given) and the
/// gel and spot colours. Plain value type.
class gelSettings {
public:
    /// Colours only; every number 0.
    gelSettings() = default;
    /// Calibration record: the explicit masses are not-a-number.
    gelSettings(float cmass1, float cmass2, float dist1, float dist2, float real_length, float ph1,
                float ph2);
    gelSettings(float cmass1, float cmass2, float dist1, float dist2, float real_length);
    /// Explicit range (top MW, bottom MW); the calibration fields stay 0.
    gelSettings(float mass1, float mass2, float ph1, float ph2);
    gelSettings(float mass1, float mass2);

    void setMW1(float m) { mass1_ = m; }
    void setMW2(float m) { mass2_ = m; }
    [[nodiscard]] float getMW1() const { return mass1_; }
    [[nodiscard]] float getMW2() const { return mass2_; }
    [[nodiscard]] float getPh1() const { return ph1_; }
    [[nodiscard]] float getPh2() const { return ph2_; }
    [[nodiscard]] bool isCalibration() const;
    [[nodiscard]] float getCMass1() const { return cmass1_; }
    [[nodiscard]] float getCMass2() const { return cmass2_; }
    [[nodiscard]] float getDist1() const { return dist1_; }
    [[nodiscard]] float getDist2() const { return dist2_; }
    [[nodiscard]] float getRealLength() const { return real_length_; }

    void setGelColor(const QColor& c) { gel_color_ = c; }
    [[nodiscard]] const QColor& getGelColor() const { return gel_color_; }
    void setSpotColor(const QColor& c) { spot_color_ = c; }
    [[nodiscard]] const QColor& getSpotColor() const { return spot_color_; }

    /// Applies the record to g: an explicit range becomes a calibration with the top mass at
    /// distance 0 and the bottom mass (0 replaced by 0.1 Da) at 177 over a length of 177;
    /// then the pH range is set and the gel repainted.
    void setGel(GelView& g) const;

private:
    float mass1_ = 0.0f;
    float mass2_ = 0.0f;
    float cmass1_ = 0.0f;
    float cmass2_ = 0.0f;
    float dist1_ = 0.0f;
    float dist2_ = 0.0f;
    float real_length_ = 0.0f;
    float ph1_ = 0.0f;
    float ph2_ = 0.0f;
    QColor gel_color_ = QColor(236, 233, 178);
    QColor spot_color_ = Qt::black;
};

} // namespace spotrix
