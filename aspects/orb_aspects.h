#pragma once
// The aspects standing within their orbs at one instant: for each pair of
// points the aspect their separation is nearest to, when it lies within
// that aspect's orb, how far from exact, and whether it is applying.

#include "aspects/search_context.h"
#include "settings/orbs.h"

#include <cstdint>
#include <vector>

namespace sarvelo::aspects {

/// A point an aspect can be measured to: a body-list row (or a birth
/// chart's point) with its longitude and daily motion.
struct OrbPoint {
    int16_t id = 0;
    double lon = 0;   ///< degrees
    double speed = 0; ///< degrees per day; NaN when unknown
};

struct OrbAspect {
    int16_t first = 0;  ///< id of a point of the first list
    int16_t second = 0; ///< id of a point of the second list
    int16_t aspect = 0; ///< aspect number 1 to 15
    double angle = 0;   ///< the aspect's angle, degrees (0 to 180)
    double orb = 0;     ///< how far the separation is from the angle, degrees (0 exact)
    double limit = 0;   ///< the orb of the aspect it stands within, degrees
    /// The separation moving towards the angle; false when separating or
    /// when a speed is unknown.
    bool applying = false;
    bool motionKnown = true;
};

/// The angles taken: the classic aspects of `aspectMask` (bit n - 1 for
/// aspect n) and the special angles of the request that are searched.
struct OrbAngles {
    std::vector<std::pair<int16_t, double>> angles; ///< aspect number, angle 0 to 180
};
[[nodiscard]] OrbAngles OrbAnglesFor(const SearchRequest& request, int32_t aspectMask);

/// The aspects of the pairs of `points` (each pair once, the first in list
/// order), each within the orb of its aspect from `orbs`.
[[nodiscard]] std::vector<OrbAspect> AspectsWithinOrb(const std::vector<OrbPoint>& points, const OrbAngles& angles,
                                                      const settings::OrbTable& orbs);

/// The aspects of each point of `moving` to each point of `fixed` (a birth
/// chart's), within the transits' orb.
[[nodiscard]] std::vector<OrbAspect> TransitsWithinOrb(const std::vector<OrbPoint>& moving,
                                                       const std::vector<OrbPoint>& fixed, const OrbAngles& angles,
                                                       const settings::OrbTable& orbs);

} // namespace sarvelo::aspects
