/*
 * For each pair of points at one instant, finds the searched aspect whose angle their separation
 * is nearest, when it lies within that aspect's orb. OrbAnglesFor builds the angle list once from
 * the mask and the request. AspectsWithinOrb pairs one list with itself, and TransitsWithinOrb
 * pairs moving points with fixed ones. Each pair goes to Nearest with its own orb rule and yields
 * at most one aspect.
 */
#include "aspects/orb_aspects.h"

#include "aspects/aspect_table.h"
#include "aspects/orb_period.h"

#include <cmath>
#include <optional>

namespace sarvelo::aspects {

namespace {

// The aspect nearest the separation of `a` and `b` within its orb (orbOf
// gives an aspect's orb), if any.
template <class OrbOf>
std::optional<OrbAspect> Nearest(const OrbPoint& a, const OrbPoint& b, const OrbAngles& angles, OrbOf orbOf)
{
    // Signed difference in (-180, 180]; the separation is its size.
    double diff = std::fmod(a.lon - b.lon, 360.0);
    // Folding gives the short way round: lon 350 and 10 give fmod 340, then -20, so the separation
    // is 20.
    if (diff > 180)
        diff -= 360;
    else if (diff <= -180)
        diff += 360;
    const double separation = std::fabs(diff);
    std::optional<OrbAspect> best;
    for (const auto& [aspect, angle] : angles.angles) {
        const double deviation = separation - angle;
        const double orb = std::fabs(deviation);
        // A later angle must be strictly closer to replace the best, so on a tie the earlier angle
        // in the list is kept.
        if (orb > orbOf(aspect) || (best && orb >= best->orb))
            continue;
        OrbAspect found;
        found.first = a.id;
        found.second = b.id;
        found.aspect = aspect;
        found.angle = angle;
        found.orb = orb;
        found.limit = orbOf(aspect);
        found.motionKnown = !std::isnan(a.speed) && !std::isnan(b.speed);
        if (found.motionKnown) {
            // The separation's rate: the difference's, signed as the difference.
            const double rate = (diff >= 0 ? 1 : -1) * (a.speed - b.speed);
            // The aspect is applying when the deviation and the separation's rate have opposite
            // signs. At separation 85 to a 90 square, the deviation is -5, so a growing separation
            // is applying.
            found.applying = deviation * rate < 0;
        }
        best = found;
    }
    return best;
}

} // namespace

OrbAngles OrbAnglesFor(const SearchRequest& request, int32_t aspectMask)
{
    OrbAngles out;
    for (int k = 1; k <= kAllAspects; ++k) {
        // Only classic aspects are filtered by the mask bit. Special angles are kept whenever
        // SearchedAngle gives one that is not negative.
        if (k <= kClassicAspects && (aspectMask & (1 << (k - 1))) == 0)
            continue;
        double angle = SearchedAngle(request, k);
        if (angle < 0)
            continue;
        angle = std::fmod(angle, 360.0);
        // Separation never exceeds 180, so an angle of 300 is measured as 60.
        if (angle > 180)
            angle = 360 - angle;
        out.angles.emplace_back(static_cast<int16_t>(k), angle);
    }
    return out;
}

std::vector<OrbAspect> AspectsWithinOrb(const std::vector<OrbPoint>& points, const OrbAngles& angles,
                                        const settings::OrbTable& orbs)
{
    std::vector<OrbAspect> out;
    for (size_t i = 0; i < points.size(); ++i)
        for (size_t j = i + 1; j < points.size(); ++j)
            if (auto found = Nearest(points[i], points[j], angles, [&](int k) { return orbs.For(k); }))
                out.push_back(*found);
    return out;
}

std::vector<OrbAspect> TransitsWithinOrb(const std::vector<OrbPoint>& moving, const std::vector<OrbPoint>& fixed,
                                         const OrbAngles& angles, const settings::OrbTable& orbs)
{
    std::vector<OrbAspect> out;
    for (const OrbPoint& a : moving)
        for (OrbPoint b : fixed) {
            // Setting speed on the copy makes motion known whenever the moving point's speed is
            // known, and leaves `fixed` untouched.
            b.speed = 0; // a birth chart's points stand still
            if (auto found = Nearest(a, b, angles, [&](int) { return orbs.Transit(); }))
                out.push_back(*found);
        }
    return out;
}

} // namespace sarvelo::aspects
