#pragma once
// The aspects between bodies: every exact aspect and special angle of a day,
// and the wheel's aspect lines (the aspects the bodies perfect within a
// window around the shown moment).

#include "aspects/search_context.h"

#include <array>
#include <cstdint>
#include <string>

namespace sarvelo::aspects {

/// Aspect-line matrix, index (i, j) both 1 to 11; for i < j the aspect number
/// (1 to 9) that positions i and j perfect in the window.
using AspectLineMatrix = std::array<std::array<int16_t, kPositions + 1>, kPositions + 1>;

/// Whether `angle` (degrees) between two bodies becomes exact between the
/// instants t1 < t2 (date-time values), judged from the first body's
/// longitudes a1, a2 and the second's b1, b2 at t1 and t2 (degrees, 0 to 360).
/// Both bodies are taken as moving linearly over the window, whose length
/// is counted in whole minutes; a step across 0/360 counts as the short way
/// round. Bodies with equal rates count when their separation (or 360 less
/// it) lies within 0.00001 degrees of the angle. Throws
/// core::ArithmeticError when the window holds no whole minute yet the
/// longitudes differ (a caller error: the searches test only windows of
/// whole minutes).
[[nodiscard]] bool AspectCrossing(double t1, double t2, float angle, float a1, float a2, float b1,
                                  float b2);

/// Appends every exact aspect (1 to 9) and special angle (10 to 15) between
/// two shown bodies during the local day holding `day`, in the order aspect
/// number, first position, second position. Heliocentric mode leaves out
/// the Moon and the node; with includeMoon false the Moon is left out too.
void FindAspectEvents(SearchContext& ctx, double day, bool includeMoon, EventList& events);

/// The aspect lines: an Aspect event (without its instant, utc 0) for each
/// pair of positions i < j that perfects the classic aspect k (1 to 9, bit
/// k - 1 of aspectMask set) within the window of `interval` around the
/// clock time `moment` standing for the instant `utc` (see LineWindow), by
/// aspect number, then pair.
[[nodiscard]] EventList FindAspectLines(SearchContext& ctx, double moment, double utc, bool includeMoon, int32_t aspectMask,
                                        const std::string& interval);

/// The wheel's matrix of aspect lines: (first, second) is the aspect of each
/// line; a pair with several keeps the highest number.
[[nodiscard]] AspectLineMatrix LineMatrix(const EventList& lines);

} // namespace sarvelo::aspects
