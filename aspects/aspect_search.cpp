#include "aspects/aspect_search.h"

#include "aspects/lunar.h"

#include "core/angles.h"
#include "core/arith.h"
#include "core/datetime.h"
#include "core/julian.h"
#include "core/vector_state.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace sarvelo::aspects {

using core::HmsToDays;
using core::InstantJulianDay;

namespace {

constexpr int kNodes = 10; // daily longitudes of the station refinement, days -4 to 5
constexpr int kFirstNode = -4;

int Sgn(double x) { return (x > 0) - (x < 0); }

bool IsHeliocentric(const SearchRequest& r) { return r.heliocentric; }

using ephemeris::kBodyList;

// Whether position p takes part in the searches of the mode: heliocentric
// mode has no Moon and no node.
bool Searched(int p, bool heliocentric) { return !heliocentric || kBodyList[p].heliocentric; }

constexpr int kSunPosition = ephemeris::ListIndexOf(ephemeris::body::kSun);

// Whether the request's bodies hold position p.
bool Chosen(const SearchRequest& r, int p) { return r.bodies[static_cast<size_t>(p)]; }

// Longitude the searches use for a body: geocentric or heliocentric by mode.
float SearchLongitude(const ephemeris::BodyTable& t, int16_t body, bool heliocentric)
{
    return heliocentric ? t.HelLon[body] : t.GeoLon[body];
}

using Sample = PositionSample;

// The daily motion that goes with the longitude the searches use, in
// degrees per second; NaN for a body without one (the node has none).
double RatePerSecond(const ephemeris::BodyTable& t, int16_t body, bool heliocentric)
{
    const float perDay = heliocentric ? t.HelSpeed[body] : t.GeoSpeed[body];
    return perDay == 0.0f ? std::nan("") : static_cast<double>(perDay) / 86400.0;
}

// Position p has a position at both ends of a window.
bool AvailableAtBoth(const PositionSample& a, const PositionSample& b, int p)
{
    return a.available[p] && b.available[p];
}

// Body 0 and then the bodies of positions 1 to 11 in order, the Sun first;
// taken from the context's memo when it holds the same instant and mode.
PositionSample SampleAll(SearchContext& ctx, double instant)
{
    const double jd = InstantJulianDay(instant);
    const bool helio = IsHeliocentric(ctx.request);
    if (ctx.memo != nullptr)
        if (const PositionSample* kept = ctx.memo->Find(jd, helio))
            return *kept;
    ctx.positions.Compute(ephemeris::body::kNutation, jd);
    for (int p = 1; p <= kPositions; ++p)
        if (Chosen(ctx.request, p) || p == kSunPosition) // the Sun always: the Earth of the file bodies
            ctx.positions.Compute(kBodyList[p].number, jd);
    const ephemeris::BodyTable& t = ctx.positions.Table();
    PositionSample s;
    s.jd = jd;
    s.heliocentric = helio;
    for (int p = 1; p <= kPositions; ++p) {
        if (!Chosen(ctx.request, p))
            continue; // not available: in no event
        s.lon[p] = SearchLongitude(t, kBodyList[p].number, helio);
        s.speed[p] = t.GeoSpeed[kBodyList[p].number];
        s.rate[p] = RatePerSecond(t, kBodyList[p].number, helio);
        s.available[p] = t.Available(kBodyList[p].number);
    }
    if (ctx.memo != nullptr)
        ctx.memo->Keep(s);
    return s;
}

// Body 0, the Sun, then the given bodies at jd (the Sun is not computed twice:
// a second computation at the same jd gives the same values).
void ComputeAfterSun(SearchContext& ctx, double jd, std::initializer_list<int16_t> bodies)
{
    ctx.positions.Compute(ephemeris::body::kNutation, jd);
    ctx.positions.Compute(ephemeris::body::kSun, jd);
    for (int16_t b : bodies)
        if (b != ephemeris::body::kSun)
            ctx.positions.Compute(b, jd);
}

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

// Derivative at x (days from J) of the polynomial through the ten daily
// longitudes y[k] at x = k - 4, Lagrange form.
double LagrangeDerivative(const std::array<double, kNodes>& y, double x)
{
    double sum = 0.0;
    for (int k = 0; k < kNodes; ++k) {
        const double xk = kFirstNode + k;
        double dk = 0.0;
        for (int m = 0; m < kNodes; ++m) {
            if (m == k)
                continue;
            const double xm = kFirstNode + m;
            double term = 1.0 / (xk - xm);
            for (int l = 0; l < kNodes; ++l) {
                if (l == k || l == m)
                    continue;
                const double xl = kFirstNode + l;
                term *= (x - xl) / (xk - xl);
            }
            dk += term;
        }
        sum += y[k] * dk;
    }
    return sum;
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

// Sign index 0 (Aries) to 11 (Pisces) of a longitude, single precision; a
// longitude of exactly 360 is the start of Aries. -1 for the unavailable marker.
int SignIndex(float lon)
{
    const auto idx = static_cast<int>(std::floor(lon / 30.0f));
    return idx >= 12 ? idx % 12 : idx;
}

// Ingress instant (universal) of position i, whose longitude moves from
// startLon to endLon over w into sign index endIndex: the root of the
// longitude less the sign boundary it passes (the start of the new sign
// going forward, the start of the old one going back).
double RefineIngress(SearchContext& ctx, const TimeWindow& w, int i, const PositionSample& atStart,
                     const PositionSample& atEnd, int endIndex)
{
    const float startLon = atStart.lon[i], endLon = atEnd.lon[i];
    const bool helio = IsHeliocentric(ctx.request);
    const int16_t body = kBodyList[i].number;
    const bool forward = core::SignedDiffDeg(endLon, startLon) > 0.0;
    const double boundary = 30.0 * (forward ? endIndex : SignIndex(startLon));
    const auto offsetAt = [&](int64_t second) {
        ComputeAfterSun(ctx, InstantJulianDay(w.start + static_cast<double>(second) / 86400.0), {body});
        const ephemeris::BodyTable& t = ctx.positions.Table();
        return CrossingValue{core::SignedDiffDeg(ctx.positions.Longitude(body, helio), boundary), RatePerSecond(t, body, helio)};
    };
    return CrossingInstant(w, offsetAt, {core::SignedDiffDeg(startLon, boundary), atStart.rate[i]},
                           {core::SignedDiffDeg(endLon, boundary), atEnd.rate[i]});
}

// A refined time kept inside its day: a crossing found at the very end of
// the window, or a station estimate (one minute before its own) at the start,
// would otherwise show the clock time of the neighbouring day in this day's
// list.
double ClampToWindow(double t, const TimeWindow& w)
{
    return std::clamp(t, w.start, w.end - HmsToDays(0, 0, 1));
}

// Calls found(i, j) for each pair of positions i < j that the aspect
// searches test and that perfects `angle` over the window w: positions 1 to
// 11 (1 to 10 heliocentric), the Moon left out when includeMoon is false or
// in heliocentric mode, bodies without a position left out; in the order
// first position, then second.
template <class Found>
void ForEachCrossingPair(const SearchContext& ctx, bool includeMoon, const TimeWindow& w, float angle,
                         const Sample& atStart, const Sample& atEnd, Found found)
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

// Stations. The turn the list shows is that of the apparent longitude
// (GeoLon, with light time and nutation): its derivative, the apparent
// motion, decides the day and is the function whose zero is the station.
// The geometric daily motion GeoSpeed turns one light time earlier, 40
// minutes for Jupiter and hours for the outer planets. The longitudes are
// double where the source keeps them, so the turn of a slow planet is not
// lost in single-precision noise.

constexpr double kMotionHalfSpan = 0.1; // days either side of the instant

// Positions whose turns are stations (the body list's canStation): not the
// Moon, and not the node, which has no daily motion in this program (it
// turns back and forth every few days, and those turns are not listed).
bool CanTurn(int p) { return kBodyList[p].canStation; }

// A zero motion counts with the forward ones, so that a turn exactly at a
// midnight belongs to one day only.
int MotionSign(double degPerDay) { return degPerDay < 0.0 ? -1 : 1; }

// Degrees a day from the apparent longitudes at t - kMotionHalfSpan and
// t + kMotionHalfSpan, the short way round.
double MotionFrom(double lonBefore, double lonAfter)
{
    return core::SignedDiffDeg(lonAfter, lonBefore) / (2.0 * kMotionHalfSpan);
}

// Apparent motion of every position that can turn at the universal value t.
struct Motions {
    std::array<double, kPositions + 1> degPerDay{};
    std::array<bool, kPositions + 1> available{};
};

Motions ApparentMotions(SearchContext& ctx, double t)
{
    std::array<std::array<double, kPositions + 1>, 2> lon{};
    Motions m;
    m.available.fill(true);
    for (int side = 0; side < 2; ++side) {
        const double jd = InstantJulianDay(t + (side == 0 ? -kMotionHalfSpan : kMotionHalfSpan));
        ctx.positions.Compute(ephemeris::body::kNutation, jd);
        for (int p = 1; p <= kPositions; ++p) { // the Sun first
            if (!CanTurn(p))
                continue;
            if (!Chosen(ctx.request, p)) {
                m.available[p] = false;
                if (p != kSunPosition)
                    continue; // the Sun all the same: the Earth of the file bodies
            }
            ctx.positions.Compute(kBodyList[p].number, jd);
            lon[side][p] = ctx.positions.GeoLongitude(kBodyList[p].number);
            m.available[p] = m.available[p] && ctx.positions.Table().Available(kBodyList[p].number);
        }
    }
    for (int p = 1; p <= kPositions; ++p)
        m.degPerDay[p] = MotionFrom(lon[0][p], lon[1][p]);
    return m;
}

// Apparent motion of one body at the universal value t.
double ApparentMotion(SearchContext& ctx, int16_t body, double t)
{
    std::array<double, 2> lon{};
    for (int side = 0; side < 2; ++side) {
        ComputeAfterSun(ctx, InstantJulianDay(t + (side == 0 ? -kMotionHalfSpan : kMotionHalfSpan)), {body});
        lon[side] = ctx.positions.GeoLongitude(body);
    }
    return MotionFrom(lon[0], lon[1]);
}

} // namespace

TimeWindow DayWindow(const SearchRequest& request, double day)
{
    const core::ClockZone& zone = request.zone;
    const double d = std::floor(day);
    if (zone.IsNamed())
        return {zone.UtcOf(d).utc, zone.UtcOf(d + 1.0).utc};
    const double tz = zone.FixedZoneDays();
    const double ds = zone.FixedSummerDays();
    return {d - tz - ds, d - tz + 1.0 - ds};
}

TimeWindow LineWindow(const SearchRequest& request, double moment, double utc, const std::string& interval)
{
    if (interval == "D")
        return DayWindow(request, moment);
    double half = 1.0;
    if (interval == "1H")
        half = 1.0 / 24.0;
    else if (interval == "5M")
        half = 5.0 / 1440.0;
    return {utc - half, utc + half};
}

std::string LocalClockText(const SearchRequest& request, double universal)
{
    return core::FormatHhMm(request.zone.LocalOf(universal));
}

int64_t MinuteCount(double value)
{
    // Whole days * 1440 + hour * 60 + minute of the value rounded to the
    // second, as the civil fields give it.
    const double seconds = std::round(core::CheckFinite(value, "MinuteCount") * 86400.0);
    return static_cast<int64_t>(std::floor(seconds / 60.0));
}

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
    const Sample atStart = SampleAll(ctx, w.start);
    const Sample atEnd = SampleAll(ctx, w.end);

    for (int k = 1; k <= kAllAspects; ++k) {
        float angle = angles[k];
        if (k > kClassicAspects) {
            angle = SearchedSpecialAngle(angle);
            if (angle < 0.0f)
                continue;
        }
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

void FindIngresses(SearchContext& ctx, double day, EventList& events)
{
    core::CleanVectorState();
    const TimeWindow w = DayWindow(ctx.request, day);
    const Sample atStart = SampleAll(ctx, w.start);
    const Sample atEnd = SampleAll(ctx, w.end);
    const bool helio = IsHeliocentric(ctx.request);
    for (int i = 1; i <= kPositions; ++i) {
        // The Moon's sign changes are listed in heliocentric mode too, by
        // its heliocentric longitude; the node has none.
        if ((!Searched(i, helio) && i != kMoonPosition) || !AvailableAtBoth(atStart, atEnd, i))
            continue;
        const int endIndex = SignIndex(atEnd.lon[i]);
        if (SignIndex(atStart.lon[i]) == endIndex)
            continue;
        Event e;
        e.kind = EventKind::Ingress;
        // The Moon's geocentric ingress is shared with the void periods.
        const bool sharedMoon = i == kMoonPosition && !helio && ctx.memo != nullptr;
        std::optional<double> known = sharedMoon ? ctx.memo->FindMoonIngress(w.start, w.end) : std::nullopt;
        if (!known) {
            known = RefineIngress(ctx, w, i, atStart, atEnd, endIndex);
            if (sharedMoon)
                ctx.memo->KeepMoonIngress(*known);
        }
        e.utc = ClampToWindow(*known, w);
        e.first = static_cast<int16_t>(i);
        e.sign = static_cast<int16_t>(endIndex + 1);
        events.push_back(e);
    }
}

void FindStations(SearchContext& ctx, double day, EventList& events)
{
    if (IsHeliocentric(ctx.request))
        return;
    core::CleanVectorState();
    const TimeWindow w = DayWindow(ctx.request, day);
    const Motions atStart = ApparentMotions(ctx, w.start);
    const Motions atEnd = ApparentMotions(ctx, w.end);
    for (int i = 1; i <= kPositions; ++i) {
        if (!CanTurn(i) || !atStart.available[i] || !atEnd.available[i])
            continue;
        const int before = MotionSign(atStart.degPerDay[i]);
        const int after = MotionSign(atEnd.degPerDay[i]);
        if (before == after)
            continue;
        Event e;
        e.kind = EventKind::Station;
        e.utc = ClampToWindow(StationTime(ctx, w.start, kBodyList[i].number), w);
        e.first = static_cast<int16_t>(i);
        e.direction = static_cast<int16_t>(before < after ? 1 : -1);
        events.push_back(e);
    }
}

namespace {

// A stretch of a day over which one body moves one way only, with the
// body's longitude and rate at its ends.
struct OneWay {
    TimeWindow w;
    CrossingValue start, end; ///< offset: the longitude, degrees; rate per second
};

// Whether a body's motion may change sign within the day, judged from its
// daily motions at the ends (GeoSpeed, the geometric motion, which turns up
// to a light time, a quarter of a day for Pluto, before the apparent one):
// when the two differ in sign, or when the nearer to zero is within a whole
// day's change of it. A body without a daily motion (the node) may always
// turn.
bool MayTurn(float speedStart, float speedEnd)
{
    if (speedStart == 0.0f || speedEnd == 0.0f || (speedStart < 0.0f) != (speedEnd < 0.0f))
        return true;
    return std::min(std::fabs(speedStart), std::fabs(speedEnd)) <= std::fabs(speedEnd - speedStart);
}

// The stretches of the window w over which position p's apparent longitude
// moves one way: w itself, or w cut at the turn of the apparent motion.
std::vector<OneWay> OneWayStretches(SearchContext& ctx, const TimeWindow& w, int p, const PositionSample& atStart,
                                    const PositionSample& atEnd)
{
    const CrossingValue s{atStart.lon[p], atStart.rate[p]};
    const CrossingValue e{atEnd.lon[p], atEnd.rate[p]};
    const int16_t body = kBodyList[p].number;
    if (p == kMoonPosition || body == ephemeris::body::kSun || !MayTurn(atStart.speed[p], atEnd.speed[p]))
        return {{w, s, e}};
    const auto motion = [&](int64_t second) {
        return ApparentMotion(ctx, body, w.start + static_cast<double>(second) / 86400.0);
    };
    const int64_t n = WindowSeconds(w);
    const double atLo = motion(0), atHi = motion(n);
    if (MotionSign(atLo) == MotionSign(atHi))
        return {{w, s, e}};
    const auto turnSecond = static_cast<int64_t>(std::llround(CrossingRoot(motion, 0, atLo, n, atHi)));
    if (turnSecond <= 0 || turnSecond >= n)
        return {{w, s, e}};
    const double turn = w.start + static_cast<double>(turnSecond) / 86400.0;
    ComputeAfterSun(ctx, InstantJulianDay(turn), {body});
    const CrossingValue t{ctx.positions.GeoLongitude(body), RatePerSecond(ctx.positions.Table(), body, false)};
    return {{{w.start, turn}, s, t}, {{turn, w.end}, t, e}};
}

} // namespace

void FindTransits(SearchContext& ctx, double day, const NatalPoints& natal, EventList& events)
{
    FindTransitsIn(ctx, DayWindow(ctx.request, day), natal, events);
}

void FindTransitsIn(SearchContext& ctx, const TimeWindow& w, const NatalPoints& natal, EventList& events)
{
    if (IsHeliocentric(ctx.request))
        return;
    core::CleanVectorState();
    const auto angles = BuildAngleList(ctx.request.specialAngles);
    const Sample atStart = SampleAll(ctx, w.start);
    const Sample atEnd = SampleAll(ctx, w.end);

    std::array<std::vector<OneWay>, kPositions + 1> stretches;
    for (int i = 1; i <= kPositions; ++i)
        if (AvailableAtBoth(atStart, atEnd, i))
            stretches[i] = OneWayStretches(ctx, w, i, atStart, atEnd);

    // The offset of a stretch's end from a form of the aspect to a point.
    const auto offset = [](double lon, double point, double form) {
        return core::SignedDiffDeg(lon - point, form);
    };
    for (int k = 1; k <= kAllAspects; ++k) {
        float angle = angles[k];
        if (k > kClassicAspects) {
            angle = SearchedSpecialAngle(angle);
            if (angle < 0.0f)
                continue;
        }
        // The separation passes +angle or -angle; 0 and 180 are one form each.
        const bool oneForm = angle == 0.0f || angle == 180.0f;
        const double forms[2] = {angle, -static_cast<double>(angle)};
        for (int i = 1; i <= kPositions; ++i) {
            const int16_t body = kBodyList[i].number;
            for (int p = 1; p <= kNatalPoints; ++p) {
                if (!natal.present[p])
                    continue;
                const double point = natal.lon[p];
                std::vector<double> found;
                for (size_t part = 0; part < stretches[i].size(); ++part) {
                    const OneWay& s = stretches[i][part];
                    for (int f = 0; f < (oneForm ? 1 : 2); ++f) {
                        const double form = forms[f];
                        const double f0 = offset(s.start.offset, point, form);
                        const double f1 = offset(s.end.offset, point, form);
                        // A crossing in [start, end): one exact at a window's
                        // end is the next day's, one exact at a turn only
                        // touches the point.
                        if (!Brackets(f0, f1) || f1 == 0.0 || (f0 == 0.0 && part > 0))
                            continue;
                        const auto offsetAt = [&](int64_t second) {
                            ComputeAfterSun(ctx, InstantJulianDay(s.w.start + static_cast<double>(second) / 86400.0),
                                            {body});
                            return CrossingValue{offset(ctx.positions.GeoLongitude(body), point, form),
                                                 RatePerSecond(ctx.positions.Table(), body, false)};
                        };
                        found.push_back(ClampToWindow(
                            CrossingInstant(s.w, offsetAt, {f0, s.start.rate}, {f1, s.end.rate}), w));
                    }
                }
                std::sort(found.begin(), found.end());
                for (double t : found) {
                    Event e;
                    e.kind = EventKind::Transit;
                    e.utc = t;
                    e.first = static_cast<int16_t>(i);
                    e.second = static_cast<int16_t>(p);
                    e.aspect = static_cast<int16_t>(k);
                    events.push_back(e);
                }
            }
        }
    }
}

double StationTime(SearchContext& ctx, double start, int16_t body)
{
    const double J = InstantJulianDay(start);
    std::array<double, kNodes> y{};
    for (int k = 0; k < kNodes; ++k) {
        ComputeAfterSun(ctx, J + kFirstNode + k, {body});
        y[k] = ctx.positions.GeoLongitude(body);
    }
    // Continuous across the 0/360 seam.
    bool seam = false;
    for (int k = 1; k < kNodes; ++k)
        seam = seam || std::fabs(y[k] - y[k - 1]) > 180.0;
    if (seam)
        for (double& v : y)
            if (v < 180.0)
                v += 360.0;

    // Bessel's interpolation on the values at J - 1 to J + 2: the rate at
    // fraction n of the day from J, and bisection for its zero.
    const double y0 = y[3], y1 = y[4], y2 = y[5], y3 = y[6];
    const double d1 = y2 - y1;
    const double d2 = (y3 - y2) - (y1 - y0);
    const double d3 = y3 - 3.0 * y2 + 3.0 * y1 - y0;
    const auto rate = [&](double n) { return d1 + (2.0 * n - 1.0) / 4.0 * d2 + (3.0 * n * n - 3.0 * n + 0.5) / 6.0 * d3; };
    double n = 0.5;
    const int endSign = Sgn(rate(1.0));
    if (Sgn(rate(0.0)) == endSign && endSign != 0) {
        // No zero of the interpolated rate within the day: the turn lies a
        // little beyond one end of the day. Take that end (where the rate is
        // smaller); bisecting would always run to the start, a whole day off
        // when the turn is at the end.
        n = std::fabs(rate(0.0)) <= std::fabs(rate(1.0)) ? 0.0 : 1.0;
    } else {
        double step = 0.5;
        for (;;) {
            const double v = rate(n);
            if (v == 0.0)
                break;
            step /= 2.0;
            if (step < 0.00001)
                break;
            n += Sgn(v) != endSign ? step : -step;
        }
    }

    // Refinement with the derivative of the ten-point polynomial.
    const double f0 = LagrangeDerivative(y, 0.0);
    const double f1 = LagrangeDerivative(y, 1.0);
    if (Sgn(f0) != Sgn(f1)) {
        const double slope = (std::fabs(f0) + std::fabs(f1)) * Sgn(f1);
        double x = n;
        for (int steps = 0;; ++steps) {
            const double fx = LagrangeDerivative(y, x);
            if (fx == 0.0)
                break;
            const double dx = fx / slope;
            if (std::fabs(dx) < 0.000001 || std::fabs(fx) < 1e-14 || steps == 20)
                break;
            x -= dx;
            if (x < 0.0 || x > 1.0)
                x = 0.5;
        }
        n = x;
    }

    // That estimate rests on daily values; the turn itself is where the
    // apparent motion changes sign, found to a second between the ends of
    // the day, the estimate splitting the bracket first.
    const auto motion = [&](int64_t second) {
        return ApparentMotion(ctx, body, start + static_cast<double>(second) / 86400.0);
    };
    int64_t lo = 0;
    int64_t hi = WindowSeconds({start, start + 1.0});
    double atLo = motion(lo);
    double atHi = motion(hi);
    if (MotionSign(atLo) == MotionSign(atHi))
        return start + n;
    const int64_t guess = std::llround(n * 86400.0);
    if (guess > lo && guess < hi) {
        const double atGuess = motion(guess);
        if (MotionSign(atGuess) == MotionSign(atLo)) {
            lo = guess;
            atLo = atGuess;
        } else {
            hi = guess;
            atHi = atGuess;
        }
    }
    return start + CrossingRoot(motion, lo, atLo, hi, atHi) / 86400.0;
}

namespace {

// A void period begins at the Moon's last aspect, found apart from the
// day's own list and so to the second on its own; where the day lists the
// same aspect, the period takes its instant, so that the list never shows
// the two a second (and so perhaps a minute) apart.
void TakeListedInstants(EventList& events)
{
    constexpr double kSame = 3.0 / 86400.0; // three seconds
    for (Event& v : events) {
        if (v.kind != EventKind::Void)
            continue;
        for (const Event& e : events) {
            const bool moon = e.first == kMoonPosition || e.second == kMoonPosition;
            if (!moon)
                continue;
            if (e.kind == EventKind::Aspect && std::fabs(e.utc - v.utc) <= kSame)
                v.utc = e.utc;
        }
    }
}

} // namespace

DayEvents SearchDay(SearchContext& ctx, double day)
{
    // Whatever ran before (a library, the window system) may have left the
    // vector registers in a state that slows every legacy-SSE instruction.
    core::CleanVectorState();
    // The three searches sample the same two ends of the day: once is enough.
    SampleMemo local;
    SampleMemo* const before = ctx.memo;
    if (before == nullptr)
        ctx.memo = &local;
    DayEvents d;
    const TimeWindow w = DayWindow(ctx.request, day);
    // A run of days lists a running void period on its first day only.
    const bool continues = before != nullptr && before->lastDayEnd == w.start;
    d.window = w;
    try {
        FindAspectEvents(ctx, day, true, d.events);
        FindStations(ctx, day, d.events);
        FindIngresses(ctx, day, d.events);
        if (ctx.request.natal != nullptr) {
            FindTransits(ctx, day, *ctx.request.natal, d.events);
            d.natalName = ctx.request.natal->name;
        }
        if (ctx.request.phases)
            FindPhases(ctx, w, d.events);
        if (ctx.request.voidMoon) {
            FindVoidPeriods(ctx, w, !continues, d.events);
            TakeListedInstants(d.events);
        }
    } catch (...) {
        ctx.memo = before;
        throw;
    }
    ctx.memo = before;
    if (before != nullptr)
        before->lastDayEnd = w.end;
    return d;
}

const PositionSample* SampleMemo::Find(double jd, bool heliocentric) const
{
    for (size_t k = 0; k < m_count; ++k)
        if (m_kept[k].jd == jd && m_kept[k].heliocentric == heliocentric)
            return &m_kept[k];
    return nullptr;
}

void SampleMemo::Keep(const PositionSample& sample)
{
    m_kept[m_next] = sample;
    m_next = (m_next + 1) % m_kept.size();
    m_count = std::min(m_count + 1, m_kept.size());
}

const VoidPeriod* SampleMemo::FindVoid(double from) const
{
    for (size_t k = 0; k < m_voidCount; ++k)
        if (m_voids[k].from <= from && from < m_voids[k].period.end)
            return &m_voids[k].period;
    return nullptr;
}

void SampleMemo::KeepVoid(double from, const VoidPeriod& period)
{
    m_voids[m_nextVoid] = {from, period};
    m_nextVoid = (m_nextVoid + 1) % m_voids.size();
    m_voidCount = std::min(m_voidCount + 1, m_voids.size());
}

std::optional<double> SampleMemo::FindMoonIngress(double start, double end) const
{
    for (size_t k = 0; k < m_ingressCount; ++k)
        if (start <= m_moonIngresses[k] && m_moonIngresses[k] <= end)
            return m_moonIngresses[k];
    return std::nullopt;
}

void SampleMemo::KeepMoonIngress(double utc)
{
    m_moonIngresses[m_nextIngress] = utc;
    m_nextIngress = (m_nextIngress + 1) % m_moonIngresses.size();
    m_ingressCount = std::min(m_ingressCount + 1, m_moonIngresses.size());
}

EventList FindAspectLines(SearchContext& ctx, double moment, double utc, bool includeMoon, int32_t aspectMask,
                          const std::string& interval)
{
    core::CleanVectorState();
    const TimeWindow w = LineWindow(ctx.request, moment, utc, interval);
    const Sample atStart = SampleAll(ctx, w.start);
    const Sample atEnd = SampleAll(ctx, w.end);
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
