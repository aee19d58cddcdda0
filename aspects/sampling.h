#pragma once
// What the search families share to read positions: which bodies a search
// takes part by mode and by the request, their longitudes and rates by mode,
// and the positions of them all at a window's end. For the searches' own
// files, not for their callers.

#include "aspects/search_context.h"
#include "core/angles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace sarvelo::aspects {

/// Whether the request searches heliocentric longitudes.
inline bool IsHeliocentric(const SearchRequest& r) { return r.heliocentric; }

/// Whether position p takes part in the searches of the mode: heliocentric
/// mode has no Moon and no node.
inline bool Searched(int p, bool heliocentric) { return !heliocentric || ephemeris::kBodyList[p].heliocentric; }

/// Search position of the Sun.
inline constexpr int kSunPosition = ephemeris::ListIndexOf(ephemeris::body::kSun);

/// Whether the request's bodies hold position p.
inline bool Chosen(const SearchRequest& r, int p) { return r.bodies[static_cast<size_t>(p)]; }

/// Longitude the searches use for a body: geocentric or heliocentric by mode.
inline float SearchLongitude(const ephemeris::BodyTable& t, int16_t body, bool heliocentric)
{
    return heliocentric ? t.HelLon[body] : t.GeoLon[body];
}

/// The daily motion that goes with the longitude the searches use, in
/// degrees per second; NaN for a body without one (the node has none).
inline double RatePerSecond(const ephemeris::BodyTable& t, int16_t body, bool heliocentric)
{
    const float perDay = heliocentric ? t.HelSpeed[body] : t.GeoSpeed[body];
    return perDay == 0.0f ? std::nan("") : static_cast<double>(perDay) / 86400.0;
}

/// Position p has a position at both ends of a window.
inline bool AvailableAtBoth(const PositionSample& a, const PositionSample& b, int p)
{
    return a.available[p] && b.available[p];
}

/// The angle aspect number k (1 to 15) is searched as, degrees, from the
/// list of BuildAngleList: a classic aspect's own angle, a special angle as
/// SearchedSpecialAngle gives it (negative: not searched).
inline float SearchedAngle(const std::array<float, kAllAspects + 1>& angles, int k)
{
    return k > kClassicAspects ? SearchedSpecialAngle(angles[k]) : angles[k];
}

/// Body 0 and then the bodies of positions 1 to 11 in order, the Sun first;
/// taken from the context's memo when it holds the same instant and mode.
[[nodiscard]] PositionSample SampleAll(SearchContext& ctx, double instant);

/// Body 0, the Sun, then the given bodies at jd (the Sun is not computed twice:
/// a second computation at the same jd gives the same values).
inline void ComputeAfterSun(SearchContext& ctx, double jd, std::initializer_list<int16_t> bodies)
{
    ctx.positions.Compute(ephemeris::body::kNutation, jd);
    ctx.positions.Compute(ephemeris::body::kSun, jd);
    for (int16_t b : bodies)
        if (b != ephemeris::body::kSun)
            ctx.positions.Compute(b, jd);
}

/// A refined time kept inside its day: a crossing found at the very end of
/// the window, or a station estimate (one minute before its own) at the start,
/// would otherwise show the clock time of the neighbouring day in this day's
/// list.
inline double ClampToWindow(double t, const TimeWindow& w)
{
    return std::clamp(t, w.start, w.end - core::HmsToDays(0, 0, 1));
}

} // namespace sarvelo::aspects
