/*
 * Finds, a month at a time, the intervals of a span during which every condition of a request
 * holds at a place, and when none is found, names a condition that never holds. The Evaluator
 * turns one condition into intervals: it collects edges from event searches (ingresses, stations,
 * lunar phases, void periods, risings and settings) or from sampled crossings of a separation,
 * angle or cusp, cuts the given intervals at them, and keeps the pieces whose middle holds.
 * ElectionSearch::State sorts the conditions by Cost and gives each one only the intervals where
 * the earlier ones held, so costly sampling covers little time; a negated condition takes the
 * complement within those intervals. An interval that reaches a month's end waits in `pending` so
 * it can be joined to the next month's first interval, and intervals under the least length are
 * dropped. The caller builds a search and calls Step until Done; FindTimes does this and checks
 * for a stop before each step.
 */
#include "election/election_search.h"

#include "almanac/planetary_hours.h"
#include "almanac/sun_times.h"
#include "aspects/ingresses.h"
#include "aspects/sampling.h"
#include "aspects/stations.h"
#include "aspects/aspect_table.h"
#include "aspects/lunar.h"
#include "core/angles.h"
#include "core/datetime.h"
#include "core/julian.h"
#include "ephemeris/body_list.h"
#include "ephemeris/chart.h"
#include "settings/chart_request.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <unordered_map>

namespace sarvelo::election {

namespace {

using aspects::CrossingValue;
using aspects::TimeWindow;
using core::SignedDiffDeg;
using ephemeris::kBodyList;
namespace body = ephemeris::body;

// Times are days, so one second is 1/86400 of a value; it is used for the least length and for
// showing an exclusive end as the last day.
constexpr double kSecond = 1.0 / 86400.0;
constexpr double kChunkDays = 31.0; // the span is searched a month at a time

// Rows in kBodyList, the index that conditions, memos and charts use for a body; this is not the
// body's ephemeris number.
constexpr int kMoonRow = ephemeris::ListIndexOf(body::kMoon);
constexpr int kSunRow = ephemeris::ListIndexOf(body::kSun);

// Sampling steps of the crossing finder, seconds: short enough that an edge
// is passed at most once between samples and an offset moves well under 90
// degrees. The Moon outruns every body, so a separation from it only grows;
// the others' separations turn, and a step is as long as the least time
// they stay within an orb that matters.
constexpr int64_t kMoonPairStep = 12 * 3600;
constexpr int64_t kPairStep = 6 * 3600;
// The Midheaven's sign edges use this fixed hourly step at any latitude; the Ascendant and the
// cusps use AngleStep.
constexpr int64_t kMidheavenStep = 3600;

// The Ascendant and the cusps run fastest near the polar circles.
int64_t AngleStep(double latitudeDeg)
{
    // The absolute value makes southern latitudes get the same step as northern ones: 45° or -45°
    // gives 900 s, 55° gives 360 s, and 70° gives 60 s.
    const double lat = std::fabs(latitudeDeg);
    if (lat <= 50.0)
        return 15 * 60;
    if (lat <= 60.0)
        return 6 * 60;
    return 60;
}

// Beyond the polar circles (|latitude| above 90 less the obliquity) some
// degrees of the ecliptic never rise: the Ascendant jumps and the houses
// counted from it are not defined.
constexpr double kPolarCircleDeg = 90.0 - 23.44;

// The comparison is strict, so a latitude of exactly 66.56° still counts as outside the polar
// circle.
bool IsPolar(double latitudeDeg) { return std::fabs(latitudeDeg) > kPolarCircleDeg; }

// Whether the houses of `system` hang on the Ascendant (all but the two
// counted from the meridian alone).
bool HousesNeedAscendant(ephemeris::HouseSystem system)
{
    return system != ephemeris::HouseSystem::Morinus && system != ephemeris::HouseSystem::Meridian;
}

// Needs `within` to be non-empty and sorted. The hull also covers the gaps between intervals, so
// event searches over it run through those gaps too.
Interval Hull(const Intervals& within) { return {within.front().begin, within.back().end}; }

// Cuts each interval of `within` at the `edges` (sorted) inside it and keeps
// the pieces whose middle `holds`; touching pieces are joined.
template <class Holds>
Intervals FromEdges(const Intervals& within, const std::vector<double>& edges, Holds holds)
{
    Intervals out;
    auto next = edges.begin();
    for (const Interval& w : within) {
        double from = w.begin;
        // upper_bound skips edges at or before the interval's begin, so an edge that equals the
        // begin does not make an empty first piece.
        next = std::upper_bound(edges.begin(), edges.end(), from);
        for (;;) {
            const double to = (next != edges.end() && *next < w.end) ? *next : w.end;
            // to > from drops the empty piece made by duplicate edges. Example: within [0,10],
            // edges {3,7}, holding only at 5 gives [3,7]; if it also holds at 1.5, the result is
            // [0,7].
            if (to > from && holds(from + (to - from) / 2.0)) {
                // A kept piece that starts where the last kept one ended is merged into it, even
                // across two intervals of `within` that touch.
                if (!out.empty() && out.back().end == from)
                    out.back().end = to;
                else
                    out.push_back({from, to});
            }
            if (to >= w.end)
                break;
            from = to;
            ++next;
        }
    }
    return out;
}

bool Holds(const std::vector<int>& values, int value)
{
    // binary_search needs `values` sorted in ascending order; an unsorted list gives wrong answers
    // without any error.
    return std::binary_search(values.begin(), values.end(), value);
}

// The edges between values in and out of `values` (1 to 12, cyclic): value
// k's start where k and the value before it differ.
std::vector<int> BoundaryStarts(const std::vector<int>& values)
{
    // Example: {3,4,5} gives starts {3,6}; {12,1} wraps round and gives {2,12}. An empty list, or
    // all twelve values, gives no starts, so there are no edges.
    std::vector<int> starts;
    for (int k = 1; k <= 12; ++k)
        if (Holds(values, k) != Holds(values, k == 1 ? 12 : k - 1))
            starts.push_back(k);
    return starts;
}

// Mod360D brings the longitude into range before dividing, and % 12 keeps the result in 1..12.
// Example: -10° becomes 350°, floor gives 11, so the sign is 12.
int SignOf(double lonDeg) { return static_cast<int>(std::floor(core::Mod360D(lonDeg) / 30.0)) % 12 + 1; }

// One search's positions and what they have found so far.
class Evaluator {
public:
    Evaluator(ephemeris::Ephemeris& eph, std::string& dir, const ElectionRequest& request)
        : m_eph(eph), m_dir(dir), m_request(request), m_source(eph, dir), m_sun{eph, dir},
          m_place{request.latitudeDeg, request.longitudeDeg}
    {
        m_search.bodies.reset();
    }

    // Where `c` (not negated) holds within `within` (not empty).
    Intervals Evaluate(const Condition& c, const Intervals& within)
    {
        // The Ascendant and Midheaven points have no ingress search, so their signs are sampled
        // from charts; other bodies take their edges from ingresses.
        switch (c.relation) {
        case Relation::InSign:
            if (c.body == kAscendantPoint || c.body == kMidheavenPoint)
                return AngleSign(c, within);
            return BodySign(c, within);
        case Relation::InHouse: return House(c, within);
        case Relation::Aspect: return Aspect(c, within);
        case Relation::Retrograde: return Retrograde(c, within);
        case Relation::Waxing: return Waxing(within);
        case Relation::Void: return Void(within);
        case Relation::Hour:
        case Relation::Day: return Planetary(c, within);
        case Relation::Above: return Above(c, within);
        }
        // A relation not handled above gives no intervals, so it never holds; if negated, it holds
        // everywhere.
        return {};
    }

private:
    // The searches' context for one body (each its own memo: a memo's
    // samples hold the bodies of the search that made them).
    aspects::SearchContext Search(int row)
    {
        // Only this row's bit is set, so each search computes one body; the memo chosen by row
        // keeps samples from different bodies apart.
        m_search.bodies.reset();
        m_search.bodies.set(static_cast<size_t>(row));
        // m_memos has kListedBodies + 1 entries, so `row` must not exceed kListedBodies.
        return aspects::SearchContext{m_source, m_search, &m_memos[static_cast<size_t>(row)]};
    }

    // A body's apparent geocentric longitude, degrees, and its rate per second.
    CrossingValue Longitude(int row, double utc)
    {
        const int16_t number = kBodyList[static_cast<size_t>(row)].number;
        aspects::SearchContext ctx = Search(row);
        aspects::ComputeAfterSun(ctx, core::InstantJulianDay(utc), {number});
        const float speed = m_source.Table().GeoSpeed[number];
        // The table's speed is per day and is divided by 86400 to give a rate per second. A speed
        // of exactly zero is passed as NaN, not as a rate of zero.
        return {m_source.GeoLongitude(number), speed == 0.0f ? std::nan("") : static_cast<double>(speed) / 86400.0};
    }

    ephemeris::Chart ChartAt(double utc, int row)
    {
        ephemeris::ChartRequest r;
        r.utc = utc;
        r.latitudeDeg = static_cast<float>(m_request.latitudeDeg);
        r.longitudeDeg = static_cast<float>(m_request.longitudeDeg);
        r.houseSystem = m_request.houses;
        // The request starts with no body asked for and none shown. Row 0 leaves it so, which
        // AngleSign uses when it needs only the angles.
        r.bodies.fill(false);
        r.shown.reset();
        if (row != 0) {
            const int16_t number = kBodyList[static_cast<size_t>(row)].number;
            // Bodies are indexed by ephemeris number, so a number past the array's size is only
            // marked as shown.
            if (number < static_cast<int16_t>(r.bodies.size()))
                r.bodies[static_cast<size_t>(number)] = true;
            r.shown.set(static_cast<size_t>(row));
        }
        return ephemeris::ComputeChart(m_eph, r, m_dir);
    }

    // The edges of one crossing function over each interval of `within`.
    void Crossings(const Intervals& within, const aspects::CrossingFunction& f, int64_t step,
                   std::vector<double>& edges)
    {
        for (const Interval& w : within) {
            // Edges from all crossing functions and all intervals are appended unsorted; each
            // caller sorts them before FromEdges.
            const std::vector<double> found = aspects::FindCrossings({w.begin, w.end}, f, step);
            edges.insert(edges.end(), found.begin(), found.end());
        }
    }

    static void SortEdges(std::vector<double>& edges) { std::sort(edges.begin(), edges.end()); }

    Intervals BodySign(const Condition& c, const Intervals& within)
    {
        const Interval hull = Hull(within);
        aspects::SearchContext ctx = Search(c.body);
        aspects::EventList events;
        // Ingresses are searched one day at a time, starting from the whole day at or before the
        // hull's begin.
        for (double day = std::floor(hull.begin); day < hull.end; day += 1.0)
            aspects::FindIngresses(ctx, day, events);
        std::vector<double> edges;
        for (const aspects::Event& e : events)
            if (e.first == c.body)
                edges.push_back(e.utc);
        SortEdges(edges);
        return FromEdges(within, edges, [&](double t) { return Holds(c.values, SignOf(Longitude(c.body, t).offset)); });
    }

    Intervals AngleSign(const Condition& c, const Intervals& within)
    {
        const bool asc = c.body == kAscendantPoint;
        // Charts are cached by exact instant, so when the crossing finder or the midpoint test
        // asks again for the same t, no new chart is computed.
        std::unordered_map<double, CrossingValue> seen;
        const auto angleAt = [&](double t) {
            const auto known = seen.find(t);
            if (known != seen.end())
                return known->second;
            const ephemeris::Chart chart = ChartAt(t, 0);
            // The angle's value carries no rate.
            const CrossingValue v{chart.Body(asc ? body::kAscendant : body::kMidheaven).lon};
            seen.emplace(t, v);
            return v;
        };
        std::vector<double> edges;
        for (const int sign : BoundaryStarts(c.values)) {
            // Only signs where membership changes need an edge. Example: {3,4,5} makes crossing
            // functions only at 60° (sign 3) and 150° (sign 6).
            const double boundary = 30.0 * (sign - 1);
            Crossings(within, [&](double t) { return CrossingValue{SignedDiffDeg(angleAt(t).offset, boundary)}; },
                      asc ? AngleStep(m_request.latitudeDeg) : kMidheavenStep, edges);
        }
        SortEdges(edges);
        return FromEdges(within, edges, [&](double t) { return Holds(c.values, SignOf(angleAt(t).offset)); });
    }

    Intervals House(const Condition& c, const Intervals& within)
    {
        struct Seen {
            double lon = 0;
            // Cusps are indexed from 1 to 12, which matches the cusp numbers that BoundaryStarts
            // returns.
            std::array<float, 13> cusps{};
        };
        std::unordered_map<double, Seen> seen;
        const int16_t number = kBodyList[static_cast<size_t>(c.body)].number;
        const auto at = [&](double t) {
            const auto known = seen.find(t);
            if (known != seen.end())
                return known->second;
            const ephemeris::Chart chart = ChartAt(t, c.body);
            const Seen s{chart.Body(number).lon, chart.cusps};
            seen.emplace(t, s);
            return s;
        };
        std::vector<double> edges;
        for (const int cusp : BoundaryStarts(c.values))
            Crossings(within,
                      [&](double t) {
                          const Seen s = at(t);
                          // This crosses zero when the body's longitude passes cusp `cusp`, which
                          // is where houses `cusp - 1` and `cusp` meet.
                          return CrossingValue{SignedDiffDeg(s.lon, s.cusps[static_cast<size_t>(cusp)])};
                      },
                      AngleStep(m_request.latitudeDeg), edges);
        SortEdges(edges);
        return FromEdges(within, edges, [&](double t) {
            const Seen s = at(t);
            return Holds(c.values, ephemeris::HouseOfLongitude(s.cusps, s.lon));
        });
    }

    Intervals Aspect(const Condition& c, const Intervals& within)
    {
        const double angle = aspects::kAspectAngle[static_cast<size_t>(c.aspect)];
        // An orb named in the condition comes first; otherwise a natal aspect uses transitOrb, and
        // an aspect between two bodies uses the orb for its aspect.
        const double orb = c.orb         ? *c.orb
                           : c.natal     ? m_request.transitOrb
                                         : m_request.orbs[static_cast<size_t>(c.aspect)];
        // The natal point stays fixed, so in that case the separation's rate is the moving body's
        // rate alone.
        const double point = c.natal ? m_request.natal->lon[static_cast<size_t>(c.other)] : 0.0;
        std::unordered_map<double, CrossingValue> seen;
        // The first body's longitude less the second's, and its rate.
        const auto separation = [&](double t) {
            const auto known = seen.find(t);
            if (known != seen.end())
                return known->second;
            const CrossingValue a = Longitude(c.body, t);
            CrossingValue v{a.offset - point, a.rate};
            if (!c.natal) {
                const CrossingValue b = Longitude(c.other, t);
                v = {a.offset - b.offset, a.rate - b.rate};
            }
            seen.emplace(t, v);
            return v;
        };
        // The forms +angle and -angle (one for 0 and 180), each with its two
        // orb edges.
        std::vector<double> forms{angle};
        // Example: a square with orb 1 gives forms 90 and -90 and edges at 89, 91, -91 and -89, so
        // four crossing runs. A conjunction needs only -1 and 1.
        if (angle != 0.0 && angle != 180.0)
            forms.push_back(-angle);
        // Any pair that includes the Moon uses the 12-hour step from above; other pairs use the
        // 6-hour step.
        const bool moon = c.body == kMoonRow || (!c.natal && c.other == kMoonRow);
        std::vector<double> edges;
        for (const double form : forms)
            for (const double edge : {form - orb, form + orb})
                Crossings(within,
                          [&](double t) {
                              const CrossingValue s = separation(t);
                              return CrossingValue{SignedDiffDeg(s.offset, edge), s.rate};
                          },
                          moon ? kMoonPairStep : kPairStep, edges);
        SortEdges(edges);
        return FromEdges(within, edges, [&](double t) {
            const double s = separation(t).offset;
            // Example: a separation of -90.5 with orb 1 is 0.5 from the form -90, so the condition
            // holds.
            return std::any_of(forms.begin(), forms.end(),
                               [&](double form) { return std::fabs(SignedDiffDeg(s, form)) <= orb; });
        });
    }

    // The apparent motion's sign, as the stations judge it.
    bool MovesBackward(int row, double t)
    {
        aspects::SearchContext ctx = Search(row);
        // Motion is judged with the same ApparentMotion the stations use, so the midpoint test
        // agrees with the station edges.
        return aspects::ApparentMotion(ctx, kBodyList[static_cast<size_t>(row)].number, t) < 0.0;
    }

    Intervals Retrograde(const Condition& c, const Intervals& within)
    {
        if (!kBodyList[static_cast<size_t>(c.body)].canStation)
            return {}; // the Sun, the Moon and the apogee always move forward
        const Interval hull = Hull(within);
        aspects::SearchContext ctx = Search(c.body);
        aspects::EventList events;
        for (double day = std::floor(hull.begin); day < hull.end; day += 1.0)
            aspects::FindStations(ctx, day, events);
        std::vector<double> edges;
        for (const aspects::Event& e : events)
            edges.push_back(e.utc);
        SortEdges(edges);
        return FromEdges(within, edges, [&](double t) { return MovesBackward(c.body, t); });
    }

    double Elongation(double t)
    {
        const double moon = Longitude(kMoonRow, t).offset;
        // The Sun's longitude is read from the source right after Longitude has computed at t, so
        // this line must come after that call. The result is 0..360, and under 180 counts as
        // waxing.
        return core::Mod360D(moon - m_source.GeoLongitude(body::kSun));
    }

    Intervals Waxing(const Intervals& within)
    {
        const Interval hull = Hull(within);
        aspects::SearchContext ctx = Search(kMoonRow);
        std::vector<double> edges;
        for (double t = hull.begin;;) {
            const aspects::PhaseInstant p = aspects::NextPhase(ctx, t);
            // The loop ends at the first phase at or past the hull's end, so the edges all lie
            // before the hull's end.
            if (p.utc >= hull.end)
                break;
            // Only phases 0 and 2 become edges; the other phases returned are used only to step
            // on.
            if (p.phase == 0 || p.phase == 2)
                edges.push_back(p.utc);
            t = p.utc;
        }
        return FromEdges(within, edges, [&](double t) { return Elongation(t) < 180.0; });
    }

    Intervals Void(const Intervals& within)
    {
        const Interval hull = Hull(within);
        aspects::SearchContext ctx = Search(kMoonRow);
        aspects::EventList events;
        aspects::FindVoidPeriods(ctx, {hull.begin, hull.end}, true, events);
        Intervals periods;
        for (const aspects::Event& e : events)
            if (e.kind == aspects::EventKind::Void && e.end > e.utc)
                periods.push_back({e.utc, e.end});
        return Intersect(within, periods);
    }

    // The Sun's risings and settings around the hull of `within`, enough
    // for the planetary days that overlap it; kept for the next condition.
    const std::vector<almanac::SunEvent>& SunEventsAround(const Interval& hull)
    {
        // Example: hull [100,131] gives window [98.5,132.5]. The list is recomputed only when this
        // window changes, and later conditions and the Sun case of Above reuse it.
        const TimeWindow w{hull.begin - 1.5, hull.end + 1.5};
        if (!m_sunEvents || m_sunWindow.start != w.start || m_sunWindow.end != w.end) {
            m_sunEvents = almanac::SunEvents(m_sun, m_place, w);
            m_sunWindow = w;
        }
        return *m_sunEvents;
    }

    Intervals Planetary(const Condition& c, const Intervals& within)
    {
        const std::vector<almanac::SunEvent>& events = SunEventsAround(Hull(within));
        Intervals ruled;
        const auto add = [&](double from, double to) {
            if (!ruled.empty() && ruled.back().end == from)
                ruled.back().end = to;
            else
                ruled.push_back({from, to});
        };
        for (size_t i = 0; i + 2 < events.size(); ++i) {
            // A planetary day is taken only from a rise, then a set, then the next rise; any other
            // triple of events is skipped.
            if (!events[i].rise || events[i + 1].rise || !events[i + 2].rise)
                continue;
            const almanac::PlanetaryDay day = almanac::PlanetaryDayOf(
                {events[i].utc, events[i + 1].utc, events[i + 2].utc}, m_request.zone);
            if (c.relation == Relation::Day) {
                if (Holds(c.values, day.ruler))
                    add(day.riseUtc, day.nextRiseUtc);
                continue;
            }
            // Hour k+1 runs from boundaryUtc[k] to boundaryUtc[k+1] and is numbered from 1, as
            // HourRuler expects. Ruled hours that follow one another are joined by `add`.
            for (int k = 0; k < 24; ++k)
                if (Holds(c.values, almanac::HourRuler(day.ruler, k + 1)))
                    add(day.boundaryUtc[static_cast<size_t>(k)], day.boundaryUtc[static_cast<size_t>(k + 1)]);
        }
        return Intersect(within, ruled);
    }

    Intervals Above(const Condition& c, const Intervals& within)
    {
        const int16_t number = kBodyList[static_cast<size_t>(c.body)].number;
        const Interval hull = Hull(within);
        std::vector<almanac::SunEvent> events;
        if (c.body == kSunRow) {
            const std::vector<almanac::SunEvent>& around = SunEventsAround(hull);
            // The cached list reaches 1.5 days beyond the hull, so only events strictly inside the
            // hull are kept as edges.
            std::copy_if(around.begin(), around.end(), std::back_inserter(events),
                         [&](const almanac::SunEvent& e) { return e.utc > hull.begin && e.utc < hull.end; });
        } else {
            events = almanac::RisingsAndSettings(m_sun, m_place, {hull.begin, hull.end}, number);
        }
        std::vector<double> edges;
        for (const almanac::SunEvent& e : events)
            edges.push_back(e.utc);
        // Each group has its own rising altitude: the Sun, the Moon, and every other body. The
        // midpoint counts as above when it is at or over that altitude.
        const double altitude = c.body == kSunRow    ? almanac::kSunriseAltitudeDeg
                                : c.body == kMoonRow ? almanac::kMoonRiseAltitudeDeg
                                                     : almanac::kRiseAltitudeDeg;
        return FromEdges(within, edges, [&](double t) {
            return almanac::BodySkyAt(m_sun, m_place, t, number).altitudeDeg >= altitude;
        });
    }

    ephemeris::Ephemeris& m_eph;
    std::string& m_dir;
    const ElectionRequest& m_request;
    aspects::EphemerisSource m_source;
    aspects::SearchRequest m_search; ///< geocentric, universal days, the one body of each search
    // One memo per body row, matching the one body that Search sets.
    std::array<aspects::SampleMemo, ephemeris::kListedBodies + 1> m_memos{};
    almanac::SunContext m_sun;
    almanac::Place m_place;
    // Empty until the first planetary or Sun-above condition; after that, the list for
    // m_sunWindow.
    std::optional<std::vector<almanac::SunEvent>> m_sunEvents;
    TimeWindow m_sunWindow;
};

// How much a condition costs to search, cheapest first: the event searches
// over the whole month, then the sampled ones, which run only where the
// cheaper conditions hold.
int Cost(const Condition& c)
{
    // A lower cost runs earlier. Equal costs keep the request's order, because the search uses
    // stable_sort.
    switch (c.relation) {
    case Relation::Void: return 0;
    case Relation::InSign: return c.body == kAscendantPoint ? 7 : c.body == kMidheavenPoint ? 6 : 1;
    case Relation::Waxing: return 1;
    case Relation::Retrograde: return 2;
    case Relation::Hour:
    case Relation::Day: return 3;
    case Relation::Above: return c.body == kSunRow ? 3 : 5;
    case Relation::Aspect: return 4;
    case Relation::InHouse: return 8;
    }
    return 9;
}

// Whether the condition cannot be searched at the place: the Ascendant, or
// houses that hang on it, beyond the polar circle.
bool Undefined(const Condition& c, const ElectionRequest& request)
{
    // Outside the polar circle every condition is defined. Example: at 70° a Placidus house
    // condition is undefined, but a Morinus one is not.
    if (!IsPolar(request.latitudeDeg))
        return false;
    if (c.relation == Relation::InSign)
        return c.body == kAscendantPoint;
    return c.relation == Relation::InHouse && HousesNeedAscendant(request.houses);
}

std::string LatitudeText(double latitudeDeg)
{
    char text[32];
    // Example: -70.4 gives "70°S". Zero and positive latitudes get 'N'.
    std::snprintf(text, sizeof text, "%.0f°%c", std::fabs(latitudeDeg), latitudeDeg < 0 ? 'S' : 'N');
    return text;
}

// Where one condition holds within `within`, negation included.
Intervals Where(Evaluator& evaluator, const Condition& c, const ElectionRequest& request, const Intervals& within)
{
    if (within.empty())
        return {};
    // An undefined condition holds nowhere, so once negated it holds on all of `within`.
    const Intervals holds = Undefined(c, request) ? Intervals{} : evaluator.Evaluate(c, within);
    return c.negated ? Without(within, holds) : holds;
}

} // namespace

ElectionRequest ElectionRequestFor(const settings::ClockSettings& settings, const TimeWindow& span)
{
    ElectionRequest request;
    request.span = span;
    request.latitudeDeg = settings::SignedLatitude(settings);
    request.longitudeDeg = settings::SignedLongitude(settings);
    request.zone = settings::ClockZoneOf(settings);
    request.houses = settings.Houses;
    // Index 0 is left at its default, and the orbs are read from index 1 up.
    for (size_t a = 1; a < request.orbs.size(); ++a)
        request.orbs[a] = settings.Orbs.For(static_cast<int>(a));
    request.transitOrb = settings.Orbs.Transit();
    return request;
}

Intervals Intersect(const Intervals& within, const Intervals& inside)
{
    Intervals out;
    size_t j = 0;
    for (const Interval& a : within) {
        // j skips only `inside` intervals that end before this one begins; k starts again from j
        // each time, so an `inside` interval spanning several `within` intervals is used for each.
        // Example: [0,5],[7,10] with [3,8] gives [3,5],[7,8].
        while (j < inside.size() && inside[j].end <= a.begin)
            ++j;
        for (size_t k = j; k < inside.size() && inside[k].begin < a.end; ++k) {
            const Interval piece{std::max(a.begin, inside[k].begin), std::min(a.end, inside[k].end)};
            if (piece.end > piece.begin)
                out.push_back(piece);
        }
    }
    return out;
}

Intervals Without(const Intervals& within, const Intervals& cut)
{
    Intervals out;
    size_t j = 0;
    for (const Interval& a : within) {
        while (j < cut.size() && cut[j].end <= a.begin)
            ++j;
        double from = a.begin;
        for (size_t k = j; k < cut.size() && cut[k].begin < a.end; ++k) {
            if (cut[k].begin > from)
                out.push_back({from, cut[k].begin});
            // Taking the max keeps `from` moving forward when cuts overlap. Example: [0,10]
            // without [2,3],[5,12] gives [0,2],[3,5].
            from = std::max(from, cut[k].end);
        }
        if (from < a.end)
            out.push_back({from, a.end});
    }
    return out;
}

CutSpan CutToYears(const TimeWindow& span, const std::vector<ephemeris::YearRange>& years)
{
    const auto yearStart = [](int year) { return core::DateTimeValue(year, 1, 1); };
    for (const ephemeris::YearRange& run : years) {
        const double from = yearStart(run.first), to = yearStart(run.last + 1);
        // Runs that end at or before the span's start are skipped; the first run reaching past it
        // decides the result, and later runs are ignored.
        if (to <= span.start)
            continue;
        const TimeWindow cut{std::max(span.start, from), std::min(span.end, to)};
        // That run begins at or after the span's end, so no year of the span is served.
        if (cut.start >= cut.end)
            break;
        if (cut.start == span.start && cut.end == span.end)
            return {span, ""};
        // The end is exclusive, so one second before it shows the last day searched; a cut ending
        // on 1 January is shown as 31 December.
        const core::CivilDateTime a = core::CivilFromValue(cut.start), b = core::CivilFromValue(cut.end - kSecond);
        char line[160];
        std::snprintf(line, sizeof line, "the data serve the years %s: searching %04d-%02d-%02d to %04d-%02d-%02d only",
                      ephemeris::YearsText(years).c_str(), static_cast<int>(a.year), a.month, a.day,
                      static_cast<int>(b.year), b.month, b.day);
        return {cut, line};
    }
    // The window is empty and sits at the span's start.
    return {{span.start, span.start},
            "the data serve the years " + ephemeris::YearsText(years) + ": none of the span"};
}

struct ElectionSearch::State {
    State(ephemeris::Ephemeris& eph, std::string& ephemDir, const ElectionRequest& r)
        : request(r), evaluator(eph, ephemDir, r), start(r.span.start)
    {
    }

    // The month from `from`, cut at the span's end.
    [[nodiscard]] double MonthEnd(double from) const
    {
        // Months start on whole days after the first. Example: from 100.25, the month ends at 131,
        // or at the span's end if that comes first.
        return std::min(request.span.end, std::floor(from) + kChunkDays);
    }

    void Give(const Interval& i, const FoundInterval& found)
    {
        // Intervals shorter than `least` are dropped: they reach neither the result nor `found`.
        if (i.end - i.begin < least)
            return;
        result.intervals.push_back(i);
        if (found)
            found(i);
    }

    // One month of the search proper.
    void SearchMonth(const FoundInterval& found)
    {
        const double end = MonthEnd(start);
        Intervals holds{{start, end}};
        // Each condition narrows the intervals left by the ones before it, in `order`.
        for (const size_t i : order)
            holds = Where(evaluator, request.conditions[i], request, holds);
        for (const Interval& i : holds) {
            // The month's first interval begins at the previous month's end, so an interval that
            // ran on is extended here and not given twice.
            if (pending && pending->end == i.begin) {
                pending->end = i.end;
                continue;
            }
            if (pending)
                Give(*pending, found);
            pending = i;
        }
        // Only an interval that stops before the month's end is complete; one that reaches the end
        // stays pending.
        if (pending && pending->end < end) {
            Give(*pending, found);
            pending.reset();
        }
        start = end;
        if (start < request.span.end)
            return;
        if (pending)
            Give(*pending, found);
        pending.reset();
        searched = true;
        // Intervals dropped as too short count as nothing found, so they start the explanation
        // too.
        explaining = result.intervals.empty() && !request.conditions.empty();
        start = request.span.start;
    }

    // With nothing found: one month of the next condition not yet seen to
    // hold. The first that holds at no time of the span is named.
    void ExplainMonth()
    {
        const double end = MonthEnd(start);
        // The condition is searched alone over one month, so it is not narrowed by the others.
        const bool ever = !Where(evaluator, request.conditions[explained], request, {{start, end}}).empty();
        start = end;
        if (!ever && start < request.span.end)
            return;
        // It held at no time of the whole span, so it is the one named; any conditions after it
        // are not checked.
        if (!ever) {
            result.neverTrue = explained;
            explaining = false;
            return;
        }
        // It holds somewhere, so the span is searched again from its start for the next condition.
        // If every condition holds somewhere, neverTrue stays empty.
        start = request.span.start;
        if (++explained == request.conditions.size())
            explaining = false;
    }

    const ElectionRequest& request;
    // Kept for the whole search, so its memos and Sun events carry over from month to month.
    Evaluator evaluator;
    ElectionResult result;
    std::vector<size_t> order; ///< the conditions, cheapest first
    double least = 0;          ///< the least length kept, days
    double start = 0;          ///< where the next month starts
    std::optional<Interval> pending; ///< the last interval found, while it may run on
    bool searched = false;   ///< every month searched (or stopped)
    bool explaining = false; ///< looking for the condition that never holds
    size_t explained = 0;    ///< the condition looked at
};

ElectionSearch::ElectionSearch(ephemeris::Ephemeris& eph, std::string& ephemDir, const ElectionRequest& request)
    : m_state(std::make_unique<State>(eph, ephemDir, request))
{
    State& s = *m_state;
    for (const Condition& c : request.conditions)
        if (c.relation == Relation::Aspect && c.natal
            && (request.natal == nullptr || !request.natal->present[static_cast<size_t>(c.other)])) {
            s.result.error = "\"" + ConditionText(c) + "\" needs a birth chart";
            // searched is true and explaining is false, so Done is already true and Step does
            // nothing.
            s.searched = true;
            return;
        }
    for (const Condition& c : request.conditions)
        if (Undefined(c, request))
            s.result.notes.push_back("\"" + ConditionText(c) + "\": the " + (c.relation == Relation::InSign ? "Ascendant is" : "houses are")
                                     + " not defined beyond the polar circle (" + LatitudeText(request.latitudeDeg)
                                     + "), so it never holds");
    s.order.resize(request.conditions.size());
    for (size_t i = 0; i < s.order.size(); ++i)
        s.order[i] = i;
    std::stable_sort(s.order.begin(), s.order.end(),
                     [&](size_t a, size_t b) { return Cost(request.conditions[a]) < Cost(request.conditions[b]); });
    // Half a second is taken off so that lengths are compared to the nearest second. Example: 60 s
    // is kept if it measures at least 59.5 s.
    s.least = request.leastSeconds * kSecond - 0.5 * kSecond; // to the second
    // An empty or reversed span counts as searched at once, and with nothing searched there is no
    // explanation.
    s.searched = request.span.start >= request.span.end;
}

ElectionSearch::~ElectionSearch() = default;

bool ElectionSearch::Step(const FoundInterval& found)
{
    State& s = *m_state;
    // Searching comes first, then any explanation; a step after Done changes nothing.
    if (!s.searched)
        s.SearchMonth(found);
    else if (s.explaining)
        s.ExplainMonth();
    return Done();
}

void ElectionSearch::Stop(const FoundInterval& found)
{
    State& s = *m_state;
    if (Done())
        return;
    // The pending interval ends at the last month searched, which is the searched part's end.
    // Stopping during the explanation leaves neverTrue empty and does not set stopped.
    if (!s.searched) {
        s.result.stopped = true;
        if (s.pending)
            s.Give(*s.pending, found);
        s.pending.reset();
    }
    s.searched = true;
    s.explaining = false;
}

bool ElectionSearch::Done() const { return m_state->searched && !m_state->explaining; }

double ElectionSearch::Progress() const
{
    const State& s = *m_state;
    const double length = s.request.span.end - s.request.span.start;
    // During the explanation `searched` is already true, so progress shows 1. Example: span
    // [0,365] with start 31 gives about 0.085.
    if (s.searched || length <= 0)
        return 1.0;
    return std::clamp((s.start - s.request.span.start) / length, 0.0, 1.0);
}

const ElectionResult& ElectionSearch::Result() const { return m_state->result; }

ElectionResult FindTimes(ephemeris::Ephemeris& eph, std::string& ephemDir, const ElectionRequest& request,
                         const FoundInterval& found, const StopAsked& stop)
{
    ElectionSearch search(eph, ephemDir, request);
    while (!search.Done()) {
        // stop is asked before each step, including before the first month.
        if (stop && stop()) {
            search.Stop(found);
            break;
        }
        search.Step(found);
    }
    return search.Result();
}

} // namespace sarvelo::election
