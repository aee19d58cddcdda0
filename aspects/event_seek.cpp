#include "aspects/event_seek.h"

#include "aspects/natal.h"
#include "aspects/sampling.h"
#include "core/angles.h"
#include "core/datetime.h"
#include "core/julian.h"
#include "core/text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

namespace sarvelo::aspects {

namespace {

using ephemeris::kBodyList;

constexpr double kInfinite = std::numeric_limits<double>::infinity();

// How fast each body can move and how fast its motion can change, with room
// to spare: the largest apparent daily motions seen from the Earth and from
// the Sun, degrees a day, and the largest change of the apparent daily
// motion from one day to the next, degrees a day per day, found in the
// program's own positions taken each day from 1800 to 2399 (the years every
// body has data; the motion over 0.1 day), each raised by half. The changes
// of the outer planets' motion are mostly the small steps between the
// pieces of their data files, and larger than the planets' own. A bound too
// low would pass an event over; one too high only makes the search look
// more often.
struct MotionBound {
    double geoDegPerDay = 0;
    double helDegPerDay = 0;
    double turnDegPerDay2 = 0;
};

constexpr std::array<MotionBound, kPositions + 1> kMotionBounds{{
    {},
    {1.55, 1.55, 0.017},    // Sun (heliocentric: the Earth)   measured 1.031, 1.030, 0.011
    {23.1, 1.6, 0.79},      // Moon                            15.400, 1.054, 0.523
    {3.3, 9.5, 0.30},       // Mercury                         2.203, 6.327, 0.198
    {1.9, 2.44, 0.064},     // Venus                           1.259, 1.626, 0.0425
    {1.19, 0.96, 0.023},    // Mars                            0.792, 0.636, 0.0152
    {0.365, 0.138, 0.0054}, // Jupiter                         0.243, 0.092, 0.0036
    {0.196, 0.057, 0.0032}, // Saturn                          0.130, 0.038, 0.0021
    {0.095, 0.023, 0.0047}, // Uranus                          0.063, 0.015, 0.0032
    {0.057, 0.0093, 0.0091}, // Neptune                        0.038, 0.0062, 0.0061
    {0.061, 0.024, 0.018},  // Pluto                           0.041, 0.016, 0.0121
    {0.384, 0.384, 0.084},  // true node (no heliocentric place) 0.256, -, 0.056
    {0.221, 0.071, 0.0031}, // Chiron                          0.147, 0.048, 0.0020
    {0.17, 0.17, 0.0018},   // Lilith (no heliocentric place)  0.113, -, 0.0012
    {0.69, 0.385, 0.012},   // Ceres                           0.461, 0.256, 0.0080
    {0.92, 0.624, 0.019},   // Pallas                          0.612, 0.416, 0.0126
    {0.9, 0.614, 0.0147},   // Juno                            0.599, 0.409, 0.0098
    {0.815, 0.49, 0.0126},  // Vesta                           0.543, 0.326, 0.0084
}};

// Longitudes are single precision: distances are taken short by this much.
constexpr double kLongitudeSlackDeg = 0.001;

// A stretch of time shorter than this is not passed over: the day holding
// it is searched.
constexpr double kLeastSkipDays = 2.0 / 24.0;

// A body without a position at the instant looked at may have one a little
// later (the edge of a data file's years): passed over no further than this.
constexpr double kUnavailableSkipDays = 10.0;

// Events within this of the instant searched from count as at it, neither
// after nor before (the same event may be timed a second apart when its
// day is searched again on its own).
constexpr double kSameInstant = 1.0 / 86400.0;

// The time over which the apparent daily motion is taken, days.
constexpr double kMotionSpan = 0.05;

// Degrees from `value` to the nearest multiple of `step`.
double DistanceToMultiple(double value, double step)
{
    const double r = std::fmod(std::fmod(value, step) + step, step);
    return std::min(r, step - r);
}

// The aspect angles the list shows: the classic ones ticked, the special
// angles set.
std::vector<double> ShownAngles(const SearchRequest& request, const settings::ClockSettings& settings)
{
    const auto angles = BuildAngleList(request.specialAngles);
    std::vector<double> shown;
    for (int k = 1; k <= kAllAspects; ++k) {
        if (k <= kClassicAspects) {
            if ((settings.AspectMask & (1 << (k - 1))) != 0)
                shown.push_back(angles[k]);
        } else if (const float a = SearchedSpecialAngle(angles[k]); a >= 0.0f) {
            shown.push_back(a);
        }
    }
    return shown;
}

// Degrees from the separation `sepDeg` to the nearest form (+angle or
// -angle) of an angle of `angles`.
double DistanceToAspect(double sepDeg, const std::vector<double>& angles)
{
    double d = kInfinite;
    for (double a : angles)
        d = std::min({d, std::fabs(core::SignedDiffDeg(sepDeg, a)), std::fabs(core::SignedDiffDeg(sepDeg, -a))});
    return d;
}

// What the stretches passed over must be free of.
struct Watch {
    int32_t kinds = 0;
    bool heliocentric = false;
    bool moonAspects = false;
    std::vector<double> angles;
    std::vector<int> bodies; ///< the bodies shown that take part in a kind watched
};

// The positions at one instant: the longitudes of the mode and the
// apparent geocentric ones, and whether each body has one.
struct Positions {
    std::array<double, kPositions + 1> lon{};
    std::array<double, kPositions + 1> geo{};
    std::array<bool, kPositions + 1> available{};
};

// The Sun, the bodies watched, and the Moon for the phases (body 0 first,
// then the Sun, as the searches compute them).
Positions PositionsAt(SearchContext& ctx, const Watch& watch, double utc)
{
    const double jd = core::InstantJulianDay(utc);
    ctx.positions.Compute(ephemeris::body::kNutation, jd);
    Positions at;
    const auto take = [&](int p) {
        const int16_t b = kBodyList[p].number;
        ctx.positions.Compute(b, jd);
        const ephemeris::BodyTable& t = ctx.positions.Table();
        at.available[p] = t.Available(b);
        at.geo[p] = ctx.positions.GeoLongitude(b);
        at.lon[p] = watch.heliocentric ? t.HelLon[b] : at.geo[p];
    };
    take(kSunPosition);
    for (int p : watch.bodies)
        if (p != kSunPosition)
            take(p);
    if ((watch.kinds & settings::kRemindPhase) != 0 && !at.available[kMoonPosition])
        take(kMoonPosition);
    return at;
}

double Speed(int p, bool heliocentric)
{
    return heliocentric ? kMotionBounds[p].helDegPerDay : kMotionBounds[p].geoDegPerDay;
}

// Days either side of `utc` in which no event of the watched kinds can
// fall (0 when one may fall at any time).
double QuietDays(SearchContext& ctx, const Watch& watch, double utc)
{
    using namespace settings;
    if ((watch.kinds & kRemindVoid) != 0)
        return 0; // a void period starts with an aspect of any planet, and the Moon is never far from one
    const Positions at = PositionsAt(ctx, watch, utc);
    const bool geocentric = !watch.heliocentric;
    double quiet = kInfinite;
    const auto within = [&quiet](double degrees, double degPerDay) {
        quiet = std::min(quiet, std::max(0.0, degrees - kLongitudeSlackDeg) / degPerDay);
    };
    for (int p : watch.bodies)
        if (!at.available[p])
            quiet = std::min(quiet, kUnavailableSkipDays);
    const auto available = [&at](int p) { return at.available[p]; };
    const auto moonShown = [&watch](int p) { return p != kMoonPosition || watch.moonAspects; };
    for (int i : watch.bodies) {
        if (!available(i))
            continue;
        const double v = Speed(i, watch.heliocentric);
        if ((watch.kinds & kRemindIngress) != 0 && (Searched(i, watch.heliocentric) || i == kMoonPosition))
            within(DistanceToMultiple(at.lon[i], 30.0), v);
        if ((watch.kinds & kRemindAspect) != 0 && Searched(i, watch.heliocentric) && moonShown(i))
            for (int j : watch.bodies)
                if (j > i && available(j) && Searched(j, watch.heliocentric) && moonShown(j))
                    within(DistanceToAspect(at.lon[i] - at.lon[j], watch.angles), v + Speed(j, watch.heliocentric));
        if ((watch.kinds & kRemindTransit) != 0 && geocentric && ctx.request.natal != nullptr && moonShown(i))
            for (int p = 1; p <= kNatalPoints; ++p)
                if (ctx.request.natal->present[p])
                    within(DistanceToAspect(at.geo[i] - ctx.request.natal->lon[p], watch.angles), v);
    }
    if ((watch.kinds & kRemindPhase) != 0 && available(kMoonPosition) && available(kSunPosition))
        within(DistanceToMultiple(at.geo[kMoonPosition] - at.geo[kSunPosition], 90.0),
               kMotionBounds[kMoonPosition].geoDegPerDay + kMotionBounds[kSunPosition].geoDegPerDay);
    if ((watch.kinds & kRemindStation) != 0 && geocentric) {
        // The apparent daily motion over a short span after the instant;
        // it cannot reach zero sooner than its size allows.
        const Positions later = PositionsAt(ctx, watch, utc + kMotionSpan);
        for (int i : watch.bodies) {
            if (!kBodyList[i].canStation || !available(i) || !later.available[i])
                continue;
            const double a = kMotionBounds[i].turnDegPerDay2;
            const double motion = std::fabs(core::SignedDiffDeg(later.geo[i], at.geo[i])) / kMotionSpan;
            quiet = std::min(quiet, std::max(0.0, (motion - a * kMotionSpan) / a - kMotionSpan));
        }
    }
    return quiet;
}

// The kinds that can come and the bodies they need: aspects need two
// bodies, stations a body that turns, transits an aspect shown; phases and
// void periods are the Moon's and the Sun's whatever the bodies shown.
Watch WatchFor(const SearchRequest& request, const settings::ClockSettings& settings, int32_t kinds)
{
    using namespace settings;
    Watch w;
    w.heliocentric = request.heliocentric;
    w.moonAspects = (settings.AspectMask & (1 << 9)) != 0;
    w.angles = ShownAngles(request, settings);
    const auto shown = [&](int p) { return Chosen(request, p); };
    const auto aspecting = [&](int p) {
        return shown(p) && Searched(p, w.heliocentric) && (p != kMoonPosition || w.moonAspects);
    };
    const auto turning = [&](int p) { return shown(p) && kBodyList[p].canStation && p != kSunPosition; };
    const auto entering = [&](int p) { return shown(p) && (Searched(p, w.heliocentric) || p == kMoonPosition); };
    const auto transiting = [&](int p) { return shown(p) && (p != kMoonPosition || w.moonAspects); };
    int aspectBodies = 0, turners = 0, enterers = 0, transiters = 0;
    for (int p = 1; p <= kPositions; ++p) {
        aspectBodies += aspecting(p);
        turners += turning(p);
        enterers += entering(p);
        transiters += transiting(p);
    }
    w.kinds = kinds;
    if (aspectBodies < 2 || w.angles.empty())
        w.kinds &= ~kRemindAspect;
    if (turners == 0)
        w.kinds &= ~kRemindStation;
    if (enterers == 0)
        w.kinds &= ~kRemindIngress;
    if (transiters == 0 || w.angles.empty())
        w.kinds &= ~kRemindTransit;
    for (int p = 1; p <= kPositions; ++p) {
        const bool needed = ((w.kinds & kRemindAspect) != 0 && aspecting(p))
            || ((w.kinds & kRemindStation) != 0 && turning(p)) || ((w.kinds & kRemindIngress) != 0 && entering(p))
            || ((w.kinds & kRemindTransit) != 0 && transiting(p));
        if (needed)
            w.bodies.push_back(p);
    }
    return w;
}

} // namespace

std::optional<int32_t> ParseSeekKinds(std::string_view text, std::string* unknown)
{
    int32_t kinds = 0;
    for (;;) {
        const size_t comma = text.find(',');
        std::string word(core::TrimBlanks(text.substr(0, comma)));
        for (char& c : word)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        int32_t bit = 0;
        for (size_t k = 0; k < settings::kRemindKindWords.size(); ++k)
            if (word == settings::kRemindKindWords[k])
                bit = int32_t{1} << k;
        if ((bit & kSeekKinds) == 0) {
            if (unknown != nullptr)
                *unknown = word;
            return std::nullopt;
        }
        kinds |= bit;
        if (comma == std::string_view::npos)
            return kinds;
        text.remove_prefix(comma + 1);
    }
}

int32_t SeekKindOf(EventKind kind)
{
    switch (kind) {
    case EventKind::Aspect:
    case EventKind::Special:
        return settings::kRemindAspect;
    case EventKind::Transit:
        return settings::kRemindTransit;
    case EventKind::Ingress:
    case EventKind::Nakshatra:
        return settings::kRemindIngress;
    case EventKind::Station:
        return settings::kRemindStation;
    case EventKind::Phase:
        return settings::kRemindPhase;
    case EventKind::Void:
        return settings::kRemindVoid;
    }
    return 0;
}

std::vector<ListedMoment> ListedMoments(const std::vector<ListItem>& items, int32_t kinds)
{
    std::vector<ListedMoment> moments;
    for (const ListItem& item : items) {
        if ((SeekKindOf(item.event.kind) & kinds) == 0)
            continue;
        moments.push_back({item, item.event.utc, false});
        if (item.event.kind == EventKind::Void)
            moments.push_back({item, item.event.end, true});
    }
    return moments;
}

std::string ListedMomentText(const ListedMoment& moment, const core::ClockZone& zone)
{
    if (!moment.voidEnd)
        return moment.item.text;
    return core::FormatHhMm(zone.LocalOf(moment.utc)) + " Moon void of course ends, since "
        + LocalDateTimeText(zone, moment.item.event.utc);
}

std::optional<TimeWindow> DataWindow(const std::vector<ephemeris::YearRange>& years, const core::ClockZone& zone,
                                    double utc)
{
    const int year = core::CivilFromValue(zone.LocalOf(utc)).year;
    for (const ephemeris::YearRange& run : years)
        if (run.first <= year && year <= run.last)
            return TimeWindow{zone.UtcOf(core::DateTimeValue(run.first, 1, 1)).utc,
                              zone.UtcOf(core::DateTimeValue(run.last + 1, 1, 1)).utc};
    return std::nullopt;
}

std::string ListedMomentName(const ListedMoment& moment, const core::ClockZone& zone)
{
    const Event& e = moment.item.event;
    if (e.kind == EventKind::Void) {
        return moment.voidEnd ? "Moon void of course ends"
                              : "Moon void of course begins, until " + LocalDateTimeText(zone, e.end);
    }
    // The line after its clock time ("HH:MM ").
    const std::string& text = moment.item.text;
    return (text.size() > 6 ? text.substr(6) : text) + ", exact";
}

int32_t ShownSeekKinds(const SearchRequest& request, const settings::ClockSettings& settings, int32_t kinds)
{
    using namespace settings;
    kinds &= kSeekKinds;
    if ((settings.EventMask & 1) == 0 || request.heliocentric)
        kinds &= ~kRemindStation;
    if ((settings.EventMask & 2) == 0)
        kinds &= ~kRemindIngress;
    if (settings.ShowPhases == 0 || !request.phases)
        kinds &= ~kRemindPhase;
    if (settings.ShowVoidMoon == 0 || !request.voidMoon)
        kinds &= ~kRemindVoid;
    if (request.natal == nullptr || request.heliocentric)
        kinds &= ~kRemindTransit;
    return kinds;
}

SeekResult SeekEvent(SearchContext& ctx, const settings::ClockSettings& settings, double fromUtc, bool forward,
                     int32_t kinds, const TimeWindow& limits)
{
    SeekResult result;
    const Watch watch = WatchFor(ctx.request, settings, ShownSeekKinds(ctx.request, settings, kinds));
    if (watch.kinds == 0)
        return result; // NoneCanCome
    const core::ClockZone& zone = ctx.request.zone;
    SampleMemo* const caller = ctx.memo;
    SampleMemo run;
    ctx.memo = &run;
    std::optional<ListedMoment> best;
    const auto better = [&](const ListedMoment& m) {
        if (forward ? m.utc <= fromUtc + kSameInstant : m.utc >= fromUtc - kSameInstant)
            return false;
        return !best || (forward ? m.utc < best->utc : m.utc > best->utc);
    };
    double at = fromUtc;
    try {
        for (;;) {
            if (forward ? at >= limits.end : at <= limits.start)
                break;
            const double quiet = QuietDays(ctx, watch, at);
            if (quiet >= kLeastSkipDays) {
                at = forward ? at + quiet : at - quiet;
                continue;
            }
            // The day holding the instant (going back, the one that ends
            // at it when it is a day's start).
            const double day = std::floor(zone.LocalOf(forward ? at : at - kSameInstant / 2));
            const TimeWindow w = DayWindow(ctx.request, day);
            if (w.start < limits.start || w.end > limits.end)
                break;
            // Going back, each day is searched as the list searches a day
            // alone: a void period running at its start is listed.
            if (!forward)
                run.lastDayEnd = 0;
            const DayEvents events = SearchDay(ctx, day);
            ++result.daysSearched;
            for (const ListedMoment& m : ListedMoments(BuildAspectListItems(events, settings), watch.kinds))
                if (better(m))
                    best = m;
            if (best && (forward ? best->utc < w.end : best->utc >= w.start)) {
                result.status = SeekStatus::Found;
                result.moment = *best;
                ctx.memo = caller;
                return result;
            }
            at = forward ? w.end : w.start;
        }
    } catch (...) {
        ctx.memo = caller;
        throw;
    }
    ctx.memo = caller;
    result.status = SeekStatus::DataEnd;
    result.searchedTo = forward ? limits.end : limits.start;
    return result;
}

} // namespace sarvelo::aspects
