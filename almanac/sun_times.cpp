#include "almanac/sun_times.h"

#include "aspects/search_context.h"
#include "core/angles.h"
#include "ephemeris/chart.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sarvelo::almanac {

using aspects::CrossingValue;
using aspects::TimeWindow;
using core::CosDegD;
using core::SinDegD;

namespace {

constexpr double kSecondsPerDay = 86400.0;
// The Sun's hour angle turns about 360 degrees a solar day.
constexpr double kHourAngleDegPerDay = 360.0;

double WholeSecond(double utc) { return std::round(utc * kSecondsPerDay) / kSecondsPerDay; }

// The rising and setting offset: sin(altitude) less sin(-0°50'), zero at the
// crossing and rising with the altitude. The sine keeps it far from the
// wrap the crossing finder looks for in angles, even with the Sun overhead.
struct Sample {
    double utc = 0;
    SunSky sky;
    CrossingValue value;
};

Sample SampleAt(SunContext& ctx, const Place& place, double utc)
{
    Sample s;
    s.utc = utc;
    s.sky = SunSkyAt(ctx, place, utc);
    const double cosLat = CosDegD(place.latitudeDeg);
    s.value.offset = SinDegD(s.sky.altitudeDeg) - SinDegD(kSunriseAltitudeDeg);
    // d sin(h) / dt = -cos(lat) cos(dec) sin(H) dH/dt, per second.
    s.value.rate = -cosLat * CosDegD(s.sky.decDeg) * SinDegD(s.sky.hourAngleDeg)
        * (kHourAngleDegPerDay / kSecondsPerDay) * std::numbers::pi / 180.0;
    return s;
}

// A meridian passage of the Sun: upper (hour angle 0) or lower (180).
struct Passage {
    Sample at;
    bool upper = false;
};

// The passage nearest the estimate `estimate`, from one correction of the
// hour angle there (the estimate must lie within a few hours of it); to
// about a second, which is all a bracket needs.
Passage RefinePassage(SunContext& ctx, const Place& place, double estimate, bool upper)
{
    const double target = upper ? 0.0 : 180.0;
    const SunSky sky = SunSkyAt(ctx, place, WholeSecond(estimate));
    const double off = core::SignedDiffDeg(sky.hourAngleDeg, target);
    const double utc = WholeSecond(WholeSecond(estimate) - off / kHourAngleDegPerDay);
    return {SampleAt(ctx, place, utc), upper};
}

// The last passage at or before `utc` (about: within a second).
Passage PassageAtOrBefore(SunContext& ctx, const Place& place, double utc)
{
    const double h = SunSkyAt(ctx, place, WholeSecond(utc)).hourAngleDeg; // [-180, 180)
    const bool upper = h >= 0.0;
    const double since = upper ? h : h + 180.0; // degrees since that passage
    Passage p = RefinePassage(ctx, place, utc - since / kHourAngleDegPerDay, upper);
    if (p.at.utc > utc) // the correction stepped over utc: the passage before
        p = RefinePassage(ctx, place, p.at.utc - 0.5, !upper);
    return p;
}

Passage NextPassage(SunContext& ctx, const Place& place, const Passage& p)
{
    return RefinePassage(ctx, place, p.at.utc + 0.5, !p.upper);
}

Passage PreviousPassage(SunContext& ctx, const Place& place, const Passage& p)
{
    return RefinePassage(ctx, place, p.at.utc - 0.5, !p.upper);
}

// The rising (lower to upper passage) or setting (upper to lower) between
// two passages, when the altitude passes -0°50' between them.
std::optional<SunEvent> EventBetween(SunContext& ctx, const Place& place, const Passage& a, const Passage& b)
{
    // "Up" is an offset of 0 or more: a rising goes from below to up, a
    // setting from up to below.
    const bool upA = a.at.value.offset >= 0.0, upB = b.at.value.offset >= 0.0;
    if (upA == upB)
        return std::nullopt;
    const bool rise = upB;
    const TimeWindow w{a.at.utc, b.at.utc};
    const auto offsetAt = [&](int64_t second) {
        return SampleAt(ctx, place, w.start + static_cast<double>(second) / kSecondsPerDay).value;
    };
    return SunEvent{aspects::CrossingInstant(w, offsetAt, a.at.value, b.at.value), rise};
}

struct Walked {
    std::vector<SunEvent> events;
    bool upAtStart = false; ///< the Sun above -0°50' at the window's start
};

Walked Walk(SunContext& ctx, const Place& place, const TimeWindow& w)
{
    Walked out;
    Passage a = PassageAtOrBefore(ctx, place, w.start);
    bool first = true;
    while (a.at.utc < w.end) {
        const Passage b = NextPassage(ctx, place, a);
        if (first) {
            // Up at the start: above the line at the first passage and no
            // crossing before the start, or below it and a crossing before.
            const std::optional<SunEvent> e = EventBetween(ctx, place, a, b);
            const bool crossedBefore = e && e->utc < w.start;
            out.upAtStart = (a.at.value.offset >= 0.0) != crossedBefore;
            if (e && e->utc >= w.start && e->utc < w.end)
                out.events.push_back(*e);
            first = false;
        } else if (const std::optional<SunEvent> e = EventBetween(ctx, place, a, b);
                   e && e->utc >= w.start && e->utc < w.end) {
            out.events.push_back(*e);
        }
        a = b;
    }
    return out;
}

} // namespace

SunSky SunSkyAt(SunContext& ctx, const Place& place, double utc)
{
    ephemeris::ChartRequest request;
    request.utc = utc;
    request.latitudeDeg = static_cast<float>(place.latitudeDeg);
    request.longitudeDeg = static_cast<float>(place.longitudeDeg);
    request.bodies.fill(false); // the Sun alone (with the Moon and the node, which the chart always has)
    const ephemeris::Chart chart = ephemeris::ComputeChart(ctx.eph, request, ctx.ephemDir);
    const ephemeris::BodyPlace& sun = chart.Body(ephemeris::body::kSun);

    const double eps = chart.trueObliquity;
    const double lon = sun.lon, lat = sun.lat;
    SunSky s;
    s.raDeg = core::Mod360D(std::atan2(SinDegD(lon) * CosDegD(eps) - std::tan(lat * std::numbers::pi / 180.0) * SinDegD(eps),
                                       CosDegD(lon))
                            * 180.0 / std::numbers::pi);
    s.decDeg = std::asin(std::clamp(SinDegD(lat) * CosDegD(eps) + CosDegD(lat) * SinDegD(eps) * SinDegD(lon), -1.0, 1.0))
        * 180.0 / std::numbers::pi;
    s.hourAngleDeg = core::SignedDiffDeg(static_cast<double>(chart.localSiderealTime) * 15.0, s.raDeg);
    const double sinAlt = SinDegD(place.latitudeDeg) * SinDegD(s.decDeg)
        + CosDegD(place.latitudeDeg) * CosDegD(s.decDeg) * CosDegD(s.hourAngleDeg);
    s.altitudeDeg = std::asin(std::clamp(sinAlt, -1.0, 1.0)) * 180.0 / std::numbers::pi;
    return s;
}

std::vector<SunEvent> SunEvents(SunContext& ctx, const Place& place, const TimeWindow& w)
{
    return Walk(ctx, place, w).events;
}

std::optional<SunCycle> SunCycleAt(SunContext& ctx, const Place& place, double utc)
{
    // The lower and upper passages around the rising that starts the turn:
    // the last lower passage at or before utc, or the one a turn before when
    // the Sun has not yet risen after it.
    const Passage p = PassageAtOrBefore(ctx, place, utc);
    Passage lower = p.upper ? PreviousPassage(ctx, place, p) : p;
    Passage upper = p.upper ? p : NextPassage(ctx, place, p);
    std::optional<SunEvent> rise = EventBetween(ctx, place, lower, upper);
    if (!rise || !rise->rise || rise->utc > utc) {
        upper = PreviousPassage(ctx, place, lower);
        lower = PreviousPassage(ctx, place, upper);
        rise = EventBetween(ctx, place, lower, upper);
        if (!rise || !rise->rise || rise->utc > utc)
            return std::nullopt;
    }
    const Passage nextLower = NextPassage(ctx, place, upper);
    const std::optional<SunEvent> set = EventBetween(ctx, place, upper, nextLower);
    if (!set || set->rise)
        return std::nullopt;
    const Passage nextUpper = NextPassage(ctx, place, nextLower);
    const std::optional<SunEvent> nextRise = EventBetween(ctx, place, nextLower, nextUpper);
    if (nextRise && nextRise->rise) {
        if (nextRise->utc <= utc)
            return std::nullopt;
        return SunCycle{rise->utc, set->utc, nextRise->utc};
    }
    // The Sun rose and set, and stays down (a polar night begins): the
    // turn holds its daylight only.
    if (utc >= set->utc)
        return std::nullopt;
    return SunCycle{rise->utc, set->utc, std::nullopt};
}

SunDay SunTimes(SunContext& ctx, const Place& place, const core::ClockZone& zone, double day)
{
    aspects::SearchRequest request;
    request.zone = zone;
    const TimeWindow w = aspects::DayWindow(request, day);
    const Walked walked = Walk(ctx, place, w);
    SunDay out;
    for (const SunEvent& e : walked.events) {
        std::optional<double>& slot = e.rise ? out.riseUtc : out.setUtc;
        if (!slot)
            slot = e.utc;
    }
    if (walked.events.empty())
        out.kind = walked.upAtStart ? SunDayKind::PolarDay : SunDayKind::PolarNight;
    if (out.riseUtc) {
        // The setting that follows the rising: later the same day, or after
        // midnight (near the polar circles in summer).
        const auto later = [&](const std::vector<SunEvent>& events) {
            const auto set = std::find_if(events.begin(), events.end(),
                                          [&](const SunEvent& e) { return !e.rise && e.utc > *out.riseUtc; });
            return set == events.end() ? std::nullopt : std::optional<double>(set->utc);
        };
        out.setUtc = later(walked.events);
        if (!out.setUtc)
            out.setUtc = later(SunEvents(ctx, place, {w.end, *out.riseUtc + 1.0}));
    }
    return out;
}

} // namespace sarvelo::almanac
