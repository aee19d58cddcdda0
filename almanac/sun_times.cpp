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

// What rises and sets: a body (a position-service number), the altitude of
// its centre at rising and setting, and how fast its hour angle turns.
struct Watched {
    int16_t body = ephemeris::body::kSun;
    double altitudeDeg = kSunriseAltitudeDeg;
    double hourAngleDegPerDay = kHourAngleDegPerDay;
};

Watched WatchedBody(int16_t body)
{
    namespace b = ephemeris::body;
    if (body == b::kSun)
        return {};
    // The Moon's hour angle falls behind the Sun's by its own motion, 13.2
    // degrees a day; a planet's turns with the stars, about a degree ahead.
    if (body == b::kMoon)
        return {body, kMoonRiseAltitudeDeg, 347.8};
    return {body, kRiseAltitudeDeg, 360.9856};
}

// The rising and setting offset: sin(altitude) less sin(-0°50') (the
// watched body's altitude), zero at the crossing and rising with the
// altitude. The sine keeps it far from the wrap the crossing finder looks
// for in angles, even with the Sun overhead.
struct Sample {
    double utc = 0;
    SunSky sky;
    CrossingValue value;
};

Sample SampleAt(SunContext& ctx, const Place& place, const Watched& watched, double utc)
{
    Sample s;
    s.utc = utc;
    s.sky = BodySkyAt(ctx, place, utc, watched.body);
    const double cosLat = CosDegD(place.latitudeDeg);
    s.value.offset = SinDegD(s.sky.altitudeDeg) - SinDegD(watched.altitudeDeg);
    // d sin(h) / dt = -cos(lat) cos(dec) sin(H) dH/dt, per second.
    s.value.rate = -cosLat * CosDegD(s.sky.decDeg) * SinDegD(s.sky.hourAngleDeg)
        * (watched.hourAngleDegPerDay / kSecondsPerDay) * std::numbers::pi / 180.0;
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
Passage RefinePassage(SunContext& ctx, const Place& place, const Watched& watched, double estimate, bool upper)
{
    const double target = upper ? 0.0 : 180.0;
    const SunSky sky = BodySkyAt(ctx, place, WholeSecond(estimate), watched.body);
    const double off = core::SignedDiffDeg(sky.hourAngleDeg, target);
    const double utc = WholeSecond(WholeSecond(estimate) - off / watched.hourAngleDegPerDay);
    return {SampleAt(ctx, place, watched, utc), upper};
}

// The last passage at or before `utc` (about: within a second).
Passage PassageAtOrBefore(SunContext& ctx, const Place& place, const Watched& watched, double utc)
{
    const double h = BodySkyAt(ctx, place, WholeSecond(utc), watched.body).hourAngleDeg; // [-180, 180)
    const bool upper = h >= 0.0;
    const double since = upper ? h : h + 180.0; // degrees since that passage
    Passage p = RefinePassage(ctx, place, watched, utc - since / watched.hourAngleDegPerDay, upper);
    if (p.at.utc > utc) // the correction stepped over utc: the passage before
        p = RefinePassage(ctx, place, watched, p.at.utc - 0.5, !upper);
    return p;
}

Passage NextPassage(SunContext& ctx, const Place& place, const Watched& watched, const Passage& p)
{
    return RefinePassage(ctx, place, watched, p.at.utc + 180.0 / watched.hourAngleDegPerDay, !p.upper);
}

Passage PreviousPassage(SunContext& ctx, const Place& place, const Watched& watched, const Passage& p)
{
    return RefinePassage(ctx, place, watched, p.at.utc - 180.0 / watched.hourAngleDegPerDay, !p.upper);
}

// The rising (lower to upper passage) or setting (upper to lower) between
// two passages, when the altitude passes -0°50' between them.
std::optional<SunEvent> EventBetween(SunContext& ctx, const Place& place, const Watched& watched, const Passage& a,
                                     const Passage& b)
{
    // "Up" is an offset of 0 or more: a rising goes from below to up, a
    // setting from up to below.
    const bool upA = a.at.value.offset >= 0.0, upB = b.at.value.offset >= 0.0;
    if (upA == upB)
        return std::nullopt;
    const bool rise = upB;
    const TimeWindow w{a.at.utc, b.at.utc};
    const auto offsetAt = [&](int64_t second) {
        return SampleAt(ctx, place, watched, w.start + static_cast<double>(second) / kSecondsPerDay).value;
    };
    return SunEvent{aspects::CrossingInstant(w, offsetAt, a.at.value, b.at.value), rise};
}

struct Walked {
    std::vector<SunEvent> events;
    bool upAtStart = false; ///< the Sun above -0°50' at the window's start
};

Walked Walk(SunContext& ctx, const Place& place, const Watched& watched, const TimeWindow& w)
{
    Walked out;
    Passage a = PassageAtOrBefore(ctx, place, watched, w.start);
    bool first = true;
    while (a.at.utc < w.end) {
        const Passage b = NextPassage(ctx, place, watched, a);
        if (first) {
            // Up at the start: above the line at the first passage and no
            // crossing before the start, or below it and a crossing before.
            const std::optional<SunEvent> e = EventBetween(ctx, place, watched, a, b);
            const bool crossedBefore = e && e->utc < w.start;
            out.upAtStart = (a.at.value.offset >= 0.0) != crossedBefore;
            if (e && e->utc >= w.start && e->utc < w.end)
                out.events.push_back(*e);
            first = false;
        } else if (const std::optional<SunEvent> e = EventBetween(ctx, place, watched, a, b);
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
    return BodySkyAt(ctx, place, utc, ephemeris::body::kSun);
}

SunSky BodySkyAt(SunContext& ctx, const Place& place, double utc, int16_t body)
{
    ephemeris::ChartRequest request;
    request.utc = utc;
    request.latitudeDeg = static_cast<float>(place.latitudeDeg);
    request.longitudeDeg = static_cast<float>(place.longitudeDeg);
    request.bodies.fill(false); // the body alone (with the Sun, the Moon and the node, which the chart always has)
    if (body >= 0 && body < static_cast<int16_t>(request.bodies.size()))
        request.bodies[static_cast<size_t>(body)] = true;
    if (const int row = ephemeris::ListIndexOf(body); row != 0)
        request.shown.set(static_cast<size_t>(row));
    const ephemeris::TropicalScope tropical(ctx.eph); // right ascension from the equinox of date
    const ephemeris::Chart chart = ephemeris::ComputeChart(ctx.eph, request, ctx.ephemDir);
    const ephemeris::BodyPlace& seen = chart.Body(body);

    const double eps = chart.trueObliquity;
    const double lon = seen.lon, lat = seen.lat;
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
    return Walk(ctx, place, WatchedBody(ephemeris::body::kSun), w).events;
}

std::vector<SunEvent> RisingsAndSettings(SunContext& ctx, const Place& place, const TimeWindow& w, int16_t body)
{
    return Walk(ctx, place, WatchedBody(body), w).events;
}

std::optional<SunCycle> SunCycleAt(SunContext& ctx, const Place& place, double utc)
{
    // The lower and upper passages around the rising that starts the turn:
    // the last lower passage at or before utc, or the one a turn before when
    // the Sun has not yet risen after it.
    const Watched sun = WatchedBody(ephemeris::body::kSun);
    const Passage p = PassageAtOrBefore(ctx, place, sun, utc);
    Passage lower = p.upper ? PreviousPassage(ctx, place, sun, p) : p;
    Passage upper = p.upper ? p : NextPassage(ctx, place, sun, p);
    std::optional<SunEvent> rise = EventBetween(ctx, place, sun, lower, upper);
    if (!rise || !rise->rise || rise->utc > utc) {
        upper = PreviousPassage(ctx, place, sun, lower);
        lower = PreviousPassage(ctx, place, sun, upper);
        rise = EventBetween(ctx, place, sun, lower, upper);
        if (!rise || !rise->rise || rise->utc > utc)
            return std::nullopt;
    }
    const Passage nextLower = NextPassage(ctx, place, sun, upper);
    const std::optional<SunEvent> set = EventBetween(ctx, place, sun, upper, nextLower);
    if (!set || set->rise)
        return std::nullopt;
    const Passage nextUpper = NextPassage(ctx, place, sun, nextLower);
    const std::optional<SunEvent> nextRise = EventBetween(ctx, place, sun, nextLower, nextUpper);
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
    const Walked walked = Walk(ctx, place, WatchedBody(ephemeris::body::kSun), w);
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
