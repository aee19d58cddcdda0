#pragma once
// The aspect table, the sign names and the eleven search positions.
//
// Aspect numbers 1 to 9 are the classic aspects (conjunction to opposition);
// 10 to 15 are the six special angles of the settings, number 9 + i being
// special angle i. Search positions 1 to 11 are the rows of the body list
// (ephemeris/body_list.h). Every table here is indexed from 1; entry 0 is
// unused.

#include "ephemeris/body_list.h"
#include "ephemeris/zodiac.h"
#include "settings/clock_settings.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace sarvelo::aspects {

/// Highest classic aspect number.
inline constexpr int kClassicAspects = 9;
/// Highest aspect number (the six special angles follow the classic nine).
inline constexpr int kAllAspects = 15;
/// Number of search positions: the rows of the body list.
inline constexpr int kPositions = ephemeris::kListedBodies;
/// Search position of the Moon, which the aspect options' Moon switch leaves out.
inline constexpr int kMoonPosition = ephemeris::ListIndexOf(ephemeris::body::kMoon);

/// Angles of the classic aspects in degrees, index 1 to 9.
inline constexpr std::array<int16_t, kClassicAspects + 1> kAspectAngle{
    0, 0, 30, 45, 60, 90, 120, 135, 150, 180};

/// Names of the classic aspects, index 1 to 9.
inline constexpr std::array<std::string_view, kClassicAspects + 1> kAspectName{
    "", "Conjunction", "Semisextile", "Semisquare", "Sextile", "Square",
    "Trine", "Sesquisquare", "Quincunx", "Opposition"};

/// Zodiac sign names, index 1 (Aries) to 12 (Pisces).
using ephemeris::kSignName;

/// The fifteen angles a day search works with, in degrees, index 1 to 15:
/// 1 to 9 from kAspectAngle, 10 to 15 from the special angles 1 to 6 of
/// `settings`, as singles. A working copy: the settings are not changed.
[[nodiscard]] std::array<float, kAllAspects + 1> BuildAngleList(const settings::ClockSettings& settings);

/// The angle a special angle is searched as, degrees: values of 360 and more
/// come down by whole turns (400 is searched as 40). Returns a negative
/// value for an angle of 0 or below, which is never searched.
[[nodiscard]] float SearchedSpecialAngle(float angle);

} // namespace sarvelo::aspects
