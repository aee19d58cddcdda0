#pragma once
// A birth chart's points as the transit search takes them: the longitudes of
// the eleven listed bodies and of the Ascendant and Midheaven at birth, which
// stand still while the live bodies move over them.

#include "ephemeris/body_list.h"
#include "ephemeris/chart.h"

#include <array>
#include <string>
#include <string_view>

namespace sarvelo::aspects {

/// Birth points: rows 1 to 11 are the rows of the body list (the Sun to the
/// north true node), then the two angles.
inline constexpr int kNatalAsc = ephemeris::kClassicBodies + 1; ///< the Ascendant, 12
inline constexpr int kNatalMc = ephemeris::kClassicBodies + 2;  ///< the Midheaven, 13
inline constexpr int kNatalPoints = kNatalMc;                   ///< the highest birth point

/// The points of one birth chart, index 1 to kNatalPoints (entry 0 unused).
struct NatalPoints {
    std::string name;                               ///< the chart's name, as the exports give it
    std::array<double, kNatalPoints + 1> lon{};     ///< apparent geocentric longitude, degrees [0, 360)
    std::array<bool, kNatalPoints + 1> present{};   ///< whether the point takes part
};

/// The name of birth point `point`: the body list's name ("SUN" ...
/// "NORTH T.N."), "ASC" or "MC"; "" outside 1 to kNatalPoints.
[[nodiscard]] std::string_view NatalPointName(int point);

/// The birth points of a computed chart (its apparent geocentric longitudes,
/// whatever mode it is shown in): every classic body that has a position, the
/// Ascendant and the Midheaven (not when the birth time is unknown: a noon
/// chart has no angles to transit).
[[nodiscard]] NatalPoints NatalPointsOf(const ephemeris::Chart& chart, std::string name, bool timeKnown = true);

} // namespace sarvelo::aspects
