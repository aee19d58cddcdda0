#include "aspects/aspect_table.h"

#include <cmath>

namespace sarvelo::aspects {

std::array<float, kAllAspects + 1> BuildAngleList(const settings::ClockSettings& settings)
{
    std::array<float, kAllAspects + 1> angles{};
    for (int k = 1; k <= kClassicAspects; ++k)
        angles[k] = kAspectAngle[k];
    for (int i = 1; i <= 6; ++i)
        angles[kClassicAspects + i] = settings.SpecialAngles[i];
    return angles;
}

float SearchedSpecialAngle(float angle)
{
    if (!(angle > 0.0f) || !std::isfinite(angle))
        return -1.0f;
    // The remainder of whole turns, exact in single precision: the same value
    // that subtracting 360 until below 360 gives, without a loop that would
    // never end for a huge typed-in angle.
    return angle >= 360.0f ? std::fmod(angle, 360.0f) : angle;
}

} // namespace sarvelo::aspects
