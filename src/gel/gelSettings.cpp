/*
 * Holds either an explicit mass range or a two-marker calibration and passes both to the gel
 * through the same call. Not-a-number in both explicit masses marks the calibration form.
 */
#include "gel/gelSettings.h"

#include "gel/GelView.h"

#include <cmath>
#include <limits>

namespace spotrix {

namespace {
constexpr float NotANumber = std::numeric_limits<float>::quiet_NaN();
}

gelSettings::gelSettings(float cmass1, float cmass2, float dist1, float dist2, float real_length,
                         float ph1, float ph2)
    : mass1_(NotANumber), mass2_(NotANumber), cmass1_(cmass1), cmass2_(cmass2), dist1_(dist1),
      dist2_(dist2), real_length_(real_length), ph1_(ph1), ph2_(ph2)
{
}

gelSettings::gelSettings(float cmass1, float cmass2, float dist1, float dist2, float real_length)
    : gelSettings(cmass1, cmass2, dist1, dist2, real_length, 3.0f, 10.0f)
{
}

gelSettings::gelSettings(float mass1, float mass2, float ph1, float ph2)
    : mass1_(mass1), mass2_(mass2), ph1_(ph1), ph2_(ph2)
{
}

gelSettings::gelSettings(float mass1, float mass2) : gelSettings(mass1, mass2, 3.0f, 10.0f) {}

bool gelSettings::isCalibration() const
{
    // The test needs isnan(), because not-a-number compares unequal even to itself.
    return std::isnan(mass1_) && std::isnan(mass2_);
}

void gelSettings::setGel(GelView& g) const
{
    if (!isCalibration()) {
        const float m1 = mass1_;
        // Rows are placed by the logarithm of the mass, which has no finite value at 0.
        const float m2 = mass2_ == 0.0f ? 0.1f : mass2_;
        // Distance and running length are equal, which puts the bottom mass at the very end of the
        // gel.
        g.setGel(m1, m2, 0.0f, 177.0f, 177.0f);
    } else {
        g.setGel(cmass1_, cmass2_, dist1_, dist2_, real_length_);
    }
    g.setPhRange(ph1_, ph2_);
    g.refresh();
}

} // namespace spotrix
