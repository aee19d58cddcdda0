#include "aspects/lunar.h"

#include "aspects/sampling.h"

#include "core/angles.h"
#include "core/julian.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sarvelo::aspects {

namespace {

using core::InstantJulianDay;
using core::SignedDiffDeg;
namespace body = ephemeris::body;

constexpr double kSecond = 1.0 / 86400.0;
// Sampling steps, short enough that a function crosses its value at most
// once between two samples: the Moon gains at most 16.8 degrees a day on any
// planet (15.4 of its own, 1.4 of Mercury's backward motion).
constexpr double kPhaseStep = 2.0;      // days: under 34 degrees of elongation, phases are 90 apart
constexpr double kIngressStep = 2.6;    // days: under 40 degrees of the Moon, which starts under 30 short of the sign
                                        // boundary, so it ends under 90 past it, where the offset still brackets
constexpr double kAspectStep = 0.25;    // days: under 4.2 degrees, a planet's aspect points are 30 or more apart
constexpr double kAspectBound = 4.0;    // days searched back from an ingress for the last aspect
constexpr double kMaxGain = 17.0;       // degrees a day, the most the Moon gains on a planet, with a margin

// The planets whose aspects end the Moon's course: the Sun, Mercury to Pluto.
constexpr std::array<int16_t, 9> kAspectPlanets{1, 3, 4, 5, 6, 7, 8, 9, 10};

// The Ptolemaic aspects as forms of the Moon's longitude less a planet's
// (0 to 360), with their aspect numbers.
struct Form {
    double angle;
    int16_t aspect;
};
constexpr std::array<Form, 8> kForms{{{0, 1}, {60, 4}, {90, 5}, {120, 6}, {180, 9}, {240, 6}, {270, 5}, {300, 4}}};

// The Sun and the Moon (with nutation before them) at an instant.
struct SunMoon {
    double sun = 0, moon = 0;     // apparent longitudes, degrees
    double sunRate = 0, moonRate = 0; // degrees per second
};

double GeoRate(const SearchContext& ctx, int16_t b)
{
    return static_cast<double>(ctx.positions.Table().GeoSpeed[b]) / 86400.0;
}

SunMoon SunMoonAt(SearchContext& ctx, double utc)
{
    ComputeAfterSun(ctx, InstantJulianDay(utc), {body::kMoon});
    return {ctx.positions.GeoLongitude(body::kSun), ctx.positions.GeoLongitude(body::kMoon),
            GeoRate(ctx, body::kSun), GeoRate(ctx, body::kMoon)};
}

// The same at a window's end: from the sample of the day's other searches
// when the context keeps one (geocentric mode), else computed.
SunMoon SunMoonAtEnd(SearchContext& ctx, double utc)
{
    if (ctx.memo != nullptr && !ctx.request.heliocentric)
        if (const PositionSample* s = ctx.memo->Find(InstantJulianDay(utc), false))
            if (s->available[1] && s->available[kMoonPosition])
                return {s->lon[1], s->lon[kMoonPosition], s->rate[1], s->rate[kMoonPosition]};
    return SunMoonAt(ctx, utc);
}

double Elongation(const SunMoon& s) { return core::Mod360D(s.moon - s.sun); }

// The crossing function of the elongation less `target`, in whole seconds from `start`.
auto ElongationOffset(SearchContext& ctx, double start, double target)
{
    return [&ctx, start, target](int64_t second) {
        const SunMoon s = SunMoonAt(ctx, start + static_cast<double>(second) * kSecond);
        return CrossingValue{SignedDiffDeg(s.moon - s.sun, target), s.moonRate - s.sunRate};
    };
}

int16_t MoonSignAt(SearchContext& ctx, double utc)
{
    ComputeAfterSun(ctx, InstantJulianDay(utc), {body::kMoon});
    return static_cast<int16_t>(static_cast<int>(std::floor(core::Mod360D(ctx.positions.GeoLongitude(body::kMoon)) / 30.0)) % 12 + 1);
}

// The instant in (lo, hi] at which the elongation reaches `target`, given
// that it does.
double PhaseCrossing(SearchContext& ctx, double lo, const SunMoon& atLo, double hi, const SunMoon& atHi, double target)
{
    const TimeWindow w{lo, hi};
    return CrossingInstant(w, ElongationOffset(ctx, lo, target),
                           {SignedDiffDeg(atLo.moon - atLo.sun, target), atLo.moonRate - atLo.sunRate},
                           {SignedDiffDeg(atHi.moon - atHi.sun, target), atHi.moonRate - atHi.sunRate});
}

// The Moon's first sign ingress strictly after `utc` and the sign it enters.
struct MoonIngress {
    double utc = 0;
    int16_t sign = 0; // 1 Aries to 12 Pisces
};

MoonIngress NextIngress(SearchContext& ctx, double utc)
{
    const auto moonAt = [&ctx](double t) {
        ComputeAfterSun(ctx, InstantJulianDay(t), {body::kMoon});
        return CrossingValue{ctx.positions.GeoLongitude(body::kMoon), GeoRate(ctx, body::kMoon)};
    };
    CrossingValue atLo = moonAt(utc);
    const double boundary = 30.0 * (std::floor(core::Mod360D(atLo.offset) / 30.0) + 1.0);
    const auto entered = static_cast<int16_t>(static_cast<int>(boundary / 30.0) % 12 + 1);
    for (double lo = utc;;) {
        // A step to where the Moon's present motion reaches the boundary, a
        // few minutes beyond; never longer than kIngressStep.
        const double ahead = -SignedDiffDeg(atLo.offset, boundary) / (atLo.rate * 86400.0);
        const double hi = lo + std::clamp(ahead + 5.0 / 1440.0, 1.0 / 1440.0, kIngressStep);
        const CrossingValue atHi = moonAt(hi);
        const double f1 = SignedDiffDeg(atHi.offset, boundary);
        if (f1 >= 0.0) {
            // The instant the day's list has found already, if it has.
            if (ctx.memo != nullptr)
                if (const std::optional<double> known = ctx.memo->FindMoonIngress(lo, hi); known && *known > utc)
                    return {*known, entered};
            const auto offsetAt = [&](int64_t second) {
                CrossingValue v = moonAt(lo + static_cast<double>(second) * kSecond);
                v.offset = SignedDiffDeg(v.offset, boundary);
                return v;
            };
            const double found = CrossingInstant({lo, hi}, offsetAt, {SignedDiffDeg(atLo.offset, boundary), atLo.rate},
                                                 {f1, atHi.rate});
            if (ctx.memo != nullptr)
                ctx.memo->KeepMoonIngress(found);
            return {found, entered};
        }
        lo = hi;
        atLo = atHi;
    }
}

// The Moon and the aspect planets at one instant of the backward scan, each
// planet computed only once the scan asks for it.
struct ScanPlaces {
    double t = 0;
    double moon = 0, moonRate = 0;
    std::array<double, kAspectPlanets.size()> lon{}, rate{};
    std::array<bool, kAspectPlanets.size()> available{}, known{};
};

// Fills in `p` (the instant p.t) the Moon and every planet of `wanted` not
// known yet. The nutation and the Sun come first at each instant, as every
// position needs them, so a place computed again is the same to the bit.
void ComputePlaces(SearchContext& ctx, ScanPlaces& p, const std::array<bool, kAspectPlanets.size()>& wanted)
{
    ComputeAfterSun(ctx, InstantJulianDay(p.t), {body::kMoon});
    p.moon = ctx.positions.GeoLongitude(body::kMoon);
    p.moonRate = GeoRate(ctx, body::kMoon);
    for (size_t k = 0; k < kAspectPlanets.size(); ++k) {
        if (!wanted[k] || p.known[k])
            continue;
        const int16_t b = ephemeris::kBodyList[kAspectPlanets[k]].number;
        if (b != body::kSun)
            ctx.positions.Compute(b, InstantJulianDay(p.t));
        p.lon[k] = ctx.positions.GeoLongitude(b);
        p.rate[k] = GeoRate(ctx, b);
        p.available[k] = ctx.positions.Table().Available(b);
        p.known[k] = true;
    }
}

// The last exact Ptolemaic aspect of the Moon to a planet before `ingress`.
//
// The scan steps back from the ingress kAspectStep at a time and stops at the
// first step in which some separation passes a form. The Moon's separation
// from each planet only grows, by at most kMaxGain a day: a planet whose
// separation at the ingress lies d degrees past its last form passed it at
// least d / kMaxGain days earlier. So a step computes only the planets that
// can have passed a form within it, and a step none can is not computed at
// all; the steps and their ends are those of a scan that computes every
// planet at every step, and so is the aspect found.
VoidPeriod LastAspectBefore(SearchContext& ctx, double ingress)
{
    constexpr size_t kPlanets = kAspectPlanets.size();
    constexpr std::array<bool, kPlanets> kAll{true, true, true, true, true, true, true, true, true};
    VoidPeriod v;
    v.end = ingress;
    ScanPlaces atHi;
    atHi.t = ingress;
    ComputePlaces(ctx, atHi, kAll);
    // The least time back, days, at which each planet can have passed a form
    // (0 for a planet without a place at the ingress: it is looked at in
    // every step, as its place may begin within the scan).
    std::array<double, kPlanets> earliestBack{};
    for (size_t k = 0; k < kPlanets; ++k) {
        if (!atHi.available[k])
            continue;
        double past = 360.0;
        for (const Form& form : kForms)
            past = std::min(past, core::Mod360D(atHi.moon - atHi.lon[k] - form.angle));
        earliestBack[k] = past / kMaxGain;
    }
    const int steps = static_cast<int>(std::lround(kAspectBound / kAspectStep));
    for (int n = 1; n <= steps; ++n) {
        const double back = n * kAspectStep;
        std::array<bool, kPlanets> wanted{};
        bool any = false;
        for (size_t k = 0; k < kPlanets; ++k) {
            wanted[k] = earliestBack[k] <= back + kSecond;
            any = any || wanted[k];
        }
        if (!any)
            continue;
        const double lo = ingress - back, hi = ingress - (n - 1) * kAspectStep;
        if (atHi.t != hi) {
            atHi = ScanPlaces{};
            atHi.t = hi;
        }
        ComputePlaces(ctx, atHi, wanted);
        ScanPlaces atLo;
        atLo.t = lo;
        ComputePlaces(ctx, atLo, wanted);
        // The Moon outruns every planet, so each separation grows over the
        // step and passes at most one form: the last crossing in the step
        // is the last aspect.
        bool found = false;
        for (size_t k = 0; k < kPlanets; ++k) {
            if (!wanted[k] || !atLo.available[k] || !atHi.available[k])
                continue;
            for (const Form& form : kForms) {
                const double f0 = SignedDiffDeg(atLo.moon - atLo.lon[k], form.angle);
                const double f1 = SignedDiffDeg(atHi.moon - atHi.lon[k], form.angle);
                if (!(f0 < 0.0 && f1 >= 0.0 && Brackets(f0, f1)))
                    continue;
                const int16_t b = ephemeris::kBodyList[kAspectPlanets[k]].number;
                const auto offsetAt = [&](int64_t second) {
                    const double t = lo + static_cast<double>(second) * kSecond;
                    ComputeAfterSun(ctx, InstantJulianDay(t), {body::kMoon, b});
                    return CrossingValue{SignedDiffDeg(ctx.positions.GeoLongitude(body::kMoon) - ctx.positions.GeoLongitude(b), form.angle),
                                         GeoRate(ctx, body::kMoon) - GeoRate(ctx, b)};
                };
                const double t = CrossingInstant({lo, hi}, offsetAt, {f0, atLo.moonRate - atLo.rate[k]},
                                                 {f1, atHi.moonRate - atHi.rate[k]});
                if (!found || t > v.start) {
                    v.start = std::min(t, ingress);
                    v.planet = kAspectPlanets[k];
                    v.aspect = form.aspect;
                }
                found = true;
            }
        }
        if (found)
            return v;
        atHi = atLo;
    }
    v.start = ingress - kAspectBound;
    return v;
}

// The void period that ends at the Moon's first ingress after `from`.
VoidPeriod VoidEndingAfter(SearchContext& ctx, double from)
{
    if (ctx.memo != nullptr)
        if (const VoidPeriod* kept = ctx.memo->FindVoid(from))
            return *kept;
    const MoonIngress ingress = NextIngress(ctx, from);
    VoidPeriod v = LastAspectBefore(ctx, ingress.utc);
    v.sign = ingress.sign;
    if (ctx.memo != nullptr)
        ctx.memo->KeepVoid(from, v);
    return v;
}

} // namespace

std::string_view MoonPhaseName(int phase)
{
    static constexpr std::array<std::string_view, 4> kNames{"New Moon", "First Quarter", "Full Moon", "Last Quarter"};
    return phase >= 0 && phase < 4 ? kNames[static_cast<size_t>(phase)] : std::string_view{};
}

PhaseInstant NextPhase(SearchContext& ctx, double utc)
{
    SunMoon atLo = SunMoonAt(ctx, utc);
    const auto phase = static_cast<int16_t>((static_cast<int>(std::floor(Elongation(atLo) / 90.0)) + 1) % 4);
    const double target = 90.0 * phase;
    // The elongation only grows: step until it has passed the target.
    for (double lo = utc;;) {
        const double hi = lo + kPhaseStep;
        const SunMoon atHi = SunMoonAt(ctx, hi);
        if (SignedDiffDeg(atHi.moon - atHi.sun, target) >= 0.0)
            return {phase, PhaseCrossing(ctx, lo, atLo, hi, atHi, target)};
        lo = hi;
        atLo = atHi;
    }
}

double NextMoonIngress(SearchContext& ctx, double utc) { return NextIngress(ctx, utc).utc; }

VoidPeriod VoidAround(SearchContext& ctx, double utc)
{
    // The period running at utc ends at the next ingress; when the last
    // aspect before that ingress is still to come, it is the next period.
    return VoidEndingAfter(ctx, utc);
}

void FindPhases(SearchContext& ctx, const TimeWindow& w, EventList& events)
{
    const SunMoon atStart = SunMoonAtEnd(ctx, w.start);
    const SunMoon atEnd = SunMoonAtEnd(ctx, w.end);
    for (int16_t phase = 0; phase < 4; ++phase) {
        const double target = 90.0 * phase;
        const double f0 = SignedDiffDeg(atStart.moon - atStart.sun, target);
        const double f1 = SignedDiffDeg(atEnd.moon - atEnd.sun, target);
        // Exact at the window's end belongs to the next window.
        if (!(f0 <= 0.0 && f1 > 0.0 && Brackets(f0, f1)))
            continue;
        Event e;
        e.kind = EventKind::Phase;
        e.utc = std::clamp(PhaseCrossing(ctx, w.start, atStart, w.end, atEnd, target), w.start, w.end - kSecond);
        e.phase = phase;
        e.sign = MoonSignAt(ctx, e.utc);
        events.push_back(e);
    }
}

void FindVoidPeriods(SearchContext& ctx, const TimeWindow& w, bool withRunning, EventList& events)
{
    for (double from = w.start;;) {
        const VoidPeriod v = VoidEndingAfter(ctx, from);
        if (v.start >= w.end)
            return;
        if (v.start >= w.start || (withRunning && v.end > w.start)) {
            Event e;
            e.kind = EventKind::Void;
            e.utc = v.start;
            e.end = v.end;
            e.first = kMoonPosition;
            e.second = v.planet;
            e.aspect = v.aspect;
            e.sign = v.sign;
            e.running = static_cast<int16_t>(v.start < w.start ? 1 : 0);
            events.push_back(e);
        }
        if (v.end >= w.end)
            return;
        // The next period ends at the ingress after this one's (a minute on,
        // the Moon is safely in its new sign).
        from = v.end + 60.0 * kSecond;
    }
}

} // namespace sarvelo::aspects
