#include "aspects/aspect_events.h"

#include "aspects/sampling.h"

#include "core/angles.h"
#include "core/arith.h"
#include "core/julian.h"
#include "core/vector_state.h"

#include <algorithm>
#include <cmath>

namespace sarvelo::aspects {

using core::InstantJulianDay;

namespace {

using ephemeris::kBodyList;

// Rate of one body per minute over a window of L whole minutes, the short way
// round across 0/360; x1 or x2 gains 360 when the step crosses the seam.
float RatePerMinute(float& x1, float& x2, int64_t minutes)
{
    const auto perMinute = [minutes](float to, float from) {
        const auto r = static_cast<float>((to - from) / static_cast<float>(minutes));
        return static_cast<float>(core::CheckFinite(r, "AspectCrossing rate"));
    };
    float r = 0.0f;
    if (x2 > x1) {
        r = perMinute(x2, x1);
    } else if (x2 < 90.0f && x1 > 270.0f) { // forward across 0
        x2 += 360.0f;
        r = perMinute(x2, x1);
    }
    if (x2 < x1) {
        r = perMinute(x2, x1);
    } else if (x1 < 90.0f && x2 > 270.0f) { // backward across 0
        x1 += 360.0f;
        r = perMinute(x2, x1);
    }
    return r;
}

// Whether s lies strictly within 0.00001 degrees of the angle.
bool WithinTolerance(float s, float angle)
{
    constexpr double kTolerance = 0.00001;
    return angle - kTolerance < s && s < angle + kTolerance;
}

// Rate of a pair's separation from the two bodies' rates; NaN when unknown.
double SeparationRate(double rateA, double rateB)
{
    return rateA - rateB;
}

// Separation of two longitudes less the form of an angle, wrapped into
// [-180, 180): zero where the aspect is exact.
double AspectOffset(double a, double b, double form)
{
    return core::SignedDiffDeg(a - b, form);
}

// Exact instant (universal) of the aspect `angle` that positions i and j
// perfect in the window w, from their longitudes at the window's ends: the
// root of the separation less the angle, taken for the side (+angle or
// -angle) whose sign changes over the window.
double RefineAspect(SearchContext& ctx, const TimeWindow& w, float angle, int i, int j,
                    const PositionSample& atStart, const PositionSample& atEnd)
{
    const bool helio = IsHeliocentric(ctx.request);
    const int16_t bodyA = kBodyList[i].number;
    const int16_t bodyB = kBodyList[j].number;
    double form = angle;
    double f0 = AspectOffset(atStart.lon[i], atStart.lon[j], form);
    double f1 = AspectOffset(atEnd.lon[i], atEnd.lon[j], form);
    const double g0 = AspectOffset(atStart.lon[i], atStart.lon[j], -form);
    const double g1 = AspectOffset(atEnd.lon[i], atEnd.lon[j], -form);
    if (!Brackets(f0, f1) && (Brackets(g0, g1) || std::min(std::fabs(g0), std::fabs(g1)) < std::min(std::fabs(f0), std::fabs(f1)))) {
        form = -form;
        f0 = g0;
        f1 = g1;
    }
    const auto offsetAt = [&](int64_t second) {
        ComputeAfterSun(ctx, InstantJulianDay(w.start + static_cast<double>(second) / 86400.0), {bodyA, bodyB});
        const ephemeris::BodyTable& t = ctx.positions.Table();
        return CrossingValue{AspectOffset(ctx.positions.Longitude(bodyA, helio), ctx.positions.Longitude(bodyB, helio), form),
                             SeparationRate(RatePerSecond(t, bodyA, helio), RatePerSecond(t, bodyB, helio))};
    };
    return CrossingInstant(w, offsetAt, {f0, SeparationRate(atStart.rate[i], atStart.rate[j])},
                           {f1, SeparationRate(atEnd.rate[i], atEnd.rate[j])});
}

// Calls found(i, j) for each pair of positions i < j that the aspect
// searches test and that perfects `angle` over the window w: positions 1 to
// 11 (1 to 10 heliocentric), the Moon left out when includeMoon is false or
// in heliocentric mode, bodies without a position left out; in the order
// first position, then second.
template <class Found>
void ForEachCrossingPair(const SearchContext& ctx, bool includeMoon, const TimeWindow& w, float angle,
                         const PositionSample& atStart, const PositionSample& atEnd, Found found)
{
    const bool helio = IsHeliocentric(ctx.request);
    for (int i = 1; i <= kPositions; ++i) {
        if (!Searched(i, helio) || (!includeMoon && i == kMoonPosition))
            continue;
        for (int j = i + 1; j <= kPositions; ++j) {
            if (!Searched(j, helio) || (!includeMoon && j == kMoonPosition))
                continue;
            if (!AvailableAtBoth(atStart, atEnd, i) || !AvailableAtBoth(atStart, atEnd, j))
                continue;
            if (AspectCrossing(w.start, w.end, angle, atStart.lon[i], atEnd.lon[i], atStart.lon[j], atEnd.lon[j]))
                found(i, j);
        }
    }
}

} // namespace

bool AspectCrossing(double t1, double t2, float angle, float a1, float a2, float b1, float b2)
{
    const int64_t minutes = MinuteCount(t2) - MinuteCount(t1);
    const float ra = RatePerMinute(a1, a2, minutes);
    const float rb = RatePerMinute(b1, b2, minutes);

    // First body into (-180, 180] where it passes 180.
    if (a1 > 360.0f || a2 > 360.0f) {
        a1 -= 360.0f;
        a2 -= 360.0f;
    }
    if (a1 > 180.0f || a2 > 180.0f) {
        a1 -= 360.0f;
        a2 -= 360.0f;
    }
    // Second body: only its start value takes part below.
    if (b1 > 360.0f || b2 > 360.0f) {
        b1 -= 360.0f;
        b2 -= 360.0f;
    }
    if ((b1 > 180.0f || b2 > 180.0f) && (a1 < 0.0f || a2 < 0.0f))
        b1 -= 360.0f;

    if (ra != rb) {
        // T, minutes after t1, at which the separation reaches each form of
        // the angle. The window counts from its start up to, not including,
        // its end: an aspect exact at a sampled whole minute then belongs to
        // the half that starts there, so the bisection keeps it; with both
        // ends left out it would drop out of both halves.
        const float candidates[4] = {angle, -angle, -(360.0f - angle), 360.0f - angle};
        for (float x : candidates) {
            const auto t = static_cast<float>((static_cast<double>(x) - a1 + b1) / (static_cast<double>(ra) - rb));
            if (t >= 0.0f && t < static_cast<float>(minutes))
                return true;
        }
        return false;
    }
    const float s = std::fabs(a1 - b1);
    return WithinTolerance(s, angle) || WithinTolerance(std::fabs(360.0f - s), angle);
}

void FindAspectEvents(SearchContext& ctx, double day, bool includeMoon, EventList& events)
{
    core::CleanVectorState();
    const auto angles = BuildAngleList(ctx.request.specialAngles);
    const TimeWindow w = DayWindow(ctx.request, day);
    const PositionSample atStart = SampleAll(ctx, w.start);
    const PositionSample atEnd = SampleAll(ctx, w.end);

    for (int k = 1; k <= kAllAspects; ++k) {
        const float angle = SearchedAngle(angles, k);
        if (angle < 0.0f)
            continue;
        ForEachCrossingPair(ctx, includeMoon, w, angle, atStart, atEnd, [&](int i, int j) {
            Event e;
            e.kind = k > kClassicAspects ? EventKind::Special : EventKind::Aspect;
            e.utc = ClampToWindow(RefineAspect(ctx, w, angle, i, j, atStart, atEnd), w);
            e.first = static_cast<int16_t>(i);
            e.second = static_cast<int16_t>(j);
            e.aspect = static_cast<int16_t>(k);
            events.push_back(e);
        });
    }
}

EventList FindAspectLines(SearchContext& ctx, double moment, double utc, bool includeMoon, int32_t aspectMask,
                          const std::string& interval)
{
    core::CleanVectorState();
    const TimeWindow w = LineWindow(ctx.request, moment, utc, interval);
    const PositionSample atStart = SampleAll(ctx, w.start);
    const PositionSample atEnd = SampleAll(ctx, w.end);
    EventList lines;
    for (int k = 1; k <= kClassicAspects; ++k) {
        if ((aspectMask & (1 << (k - 1))) == 0)
            continue;
        const auto angle = static_cast<float>(kAspectAngle[k]);
        ForEachCrossingPair(ctx, includeMoon, w, angle, atStart, atEnd, [&](int i, int j) {
            Event e;
            e.first = static_cast<int16_t>(i);
            e.second = static_cast<int16_t>(j);
            e.aspect = static_cast<int16_t>(k);
            lines.push_back(e);
        });
    }
    return lines;
}

AspectLineMatrix LineMatrix(const EventList& lines)
{
    AspectLineMatrix matrix{};
    for (const Event& e : lines)
        if (e.first >= 1 && e.first <= kPositions && e.second >= 1 && e.second <= kPositions)
            matrix[static_cast<size_t>(e.first)][static_cast<size_t>(e.second)] =
                std::max(matrix[static_cast<size_t>(e.first)][static_cast<size_t>(e.second)], e.aspect);
    return matrix;
}

} // namespace sarvelo::aspects
