/*
 * Builds a timeline over a run of local days. Step searches one day at a time with the builder's
 * own memo and sorts the day's events into phases, voids, stations, non-Moon ingresses, and aspect
 * or transit hits, which feed the orb finder's periods. The step after the last day runs Finish,
 * which adds the periods in orb at either end of the span, the shadows of retrograde loops and the
 * eclipses. It then merges each period's walked hits with the day searches' hits into rows ordered
 * by first entry. Build drives Step to the end, and a caller that wants progress can call Step and
 * Progress itself.
 */
#include "aspects/timeline.h"

#include "aspects/aspect_list.h"
#include "core/angles.h"
#include "core/datetime.h"
#include "core/julian.h"

#include <cstdio>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace sarvelo::aspects {

namespace {

using ephemeris::kBodyList;

/// The aspects' glyphs, index 1 to 9.
constexpr std::array<std::string_view, kClassicAspects + 1> kAspectGlyph{
    "", "\u260C", "\u26BA", "\u2220", "\u26B9", "\u25A1", "\u25B3", "\u26BC", "\u26BB", "\u260D"};

/// The last body of the aspects' rows: Pluto (the node and the added bodies
/// would only crowd the picture).
constexpr int kLastAspectRow = ephemeris::ListIndexOf(ephemeris::body::kPluto);

/// How far from the span the stations of a shadow are looked for, days: a
/// shadow of Pluto lasts most of a year.
constexpr double kShadowReach = 250.0;
/// The step of the stations' scan, days (no retrograde loop is shorter than
/// three weeks).
constexpr double kStationScanStep = 2.0;

/// Two hits this close are one, days.
constexpr double kSameHit = 120.0 / 86400.0;

// A begin or end of 0 marks an open side, which overlaps on that side whatever the window.
bool Overlaps(double begin, double end, const TimeWindow& w)
{
    return (end == 0 || end >= w.start) && (begin == 0 || begin <= w.end);
}

using RowKey = std::tuple<int, int, int, int>;

// The form is left out of the key, so the +angle and -angle forms of one pair and aspect share a
// row.
RowKey KeyOf(const OrbPair& p) { return {static_cast<int>(p.kind), p.first, p.second, p.aspect}; }

} // namespace

std::string AspectGlyph(int aspect, const SearchRequest& request)
{
    // Other aspects show their searched angle by %g and a degree sign, e.g. 22.5 gives "22.5°".
    if (aspect >= 1 && aspect <= kClassicAspects)
        return std::string(kAspectGlyph[static_cast<size_t>(aspect)]);
    const double angle = SearchedAngle(request, aspect);
    char text[32];
    std::snprintf(text, sizeof text, "%g\u00B0", angle);
    return text;
}

std::string AspectWord(int aspect, const SearchRequest& request)
{
    Event e;
    e.aspect = static_cast<int16_t>(aspect);
    // A special aspect reads specialAngles at aspect minus kClassicAspects, so the first special
    // aspect takes special angle 1; classic aspects pass 0.
    return AspectWords(e, aspect > kClassicAspects ? request.specialAngles[static_cast<size_t>(aspect - kClassicAspects)] : 0.0f);
}

std::string TimelineRow::GlyphLabel() const
{
    const auto glyph = [](int position) { return std::string(kBodyList[static_cast<size_t>(position)].glyph); };
    SearchRequest plain;
    std::string second;
    // A transit's second is a natal point: AC, MC or a body glyph, followed by " natal".
    if (pair.kind == EventKind::Transit)
        second = (pair.second == kNatalAsc ? std::string("AC") : pair.second == kNatalMc ? std::string("MC")
                                                                                         : glyph(pair.second))
               + " natal";
    else
        second = glyph(pair.second);
    // Beyond the classic aspects the label rounds the form's magnitude, so the forms 22.5 and
    // -22.5 both show as ∠23°.
    const std::string aspect = pair.aspect <= kClassicAspects
                                   ? std::string(kAspectGlyph[static_cast<size_t>(pair.aspect)])
                                   : "\u2220" + std::to_string(static_cast<int>(std::lround(std::fabs(pair.form)))) + "\u00B0";
    return glyph(pair.first) + " " + aspect + " " + second;
}

std::string TimelineRow::WordLabel(const SearchRequest& request) const
{
    const std::string first(ephemeris::ListedName(pair.first, request.heliocentric));
    if (pair.kind == EventKind::Transit)
        return first + " " + AspectWord(pair.aspect, request) + " " + std::string(NatalPointName(pair.second))
             + " (natal)";
    return first + " " + AspectWord(pair.aspect, request) + " "
         + std::string(ephemeris::ListedName(pair.second, request.heliocentric));
}

namespace {

/// "Jan 03" or "Jan 21 14:05" of a universal instant, local in the request's zone.
std::string LocalText(const SearchRequest& request, double universal, bool withTime)
{
    // The civil fields come after the shift to local time, so a hit at 23:30 universal in a zone
    // one hour ahead shows on the next day.
    const core::CivilDateTime c = core::CivilFromValue(request.zone.LocalOf(universal));
    static constexpr const char* kMonth[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[32];
    if (withTime)
        std::snprintf(text, sizeof text, "%s %02d %02d:%02d", kMonth[c.month - 1], c.day, c.hour, c.minute);
    else
        std::snprintf(text, sizeof text, "%s %02d", kMonth[c.month - 1], c.day);
    return text;
}

} // namespace

std::string PeriodText(const TimelineRow& row, const OrbPeriod& period, const SearchRequest& request)
{
    std::string text = row.WordLabel(request) + ": in orb ";
    // An open begin reads "until Jan 05", an open end "since Jan 05", otherwise both dates with a
    // dash.
    if (period.begin == 0)
        text += "until " + LocalText(request, period.end, false);
    else if (period.end == 0)
        text += "since " + LocalText(request, period.begin, false);
    else
        text += LocalText(request, period.begin, false) + " \u2013 " + LocalText(request, period.end, false);
    // Hits follow in the period's order, the first after ", exact ".
    for (size_t k = 0; k < period.hits.size(); ++k)
        text += (k == 0 ? ", exact " : ", ") + LocalText(request, period.hits[k], true);
    return text;
}

TimelineBuilder::TimelineBuilder(SearchContext& ctx, const settings::ClockSettings& settings,
                                 const TimelineRequest& request)
    : m_ctx(ctx), m_settings(settings), m_request(request), m_orbs(ctx, settings.Orbs, true)
{
    // The span runs from local midnight of the first day to the end of the last; a day count below
    // 1 counts as one day.
    m_timeline.span = {DayWindow(ctx.request, request.firstDay).start,
                       DayWindow(ctx.request, request.firstDay + std::max(1, request.days) - 1).end};
    if (ctx.request.natal != nullptr)
        m_timeline.natalName = ctx.request.natal->name;
}

double TimelineBuilder::Progress() const
{
    // The steps number days + 1, the last of them running Finish: with 3 days, progress is 0.75
    // after the third day and 1.0 once Finish is done.
    return m_done ? 1.0 : static_cast<double>(m_day) / (std::max(1, m_request.days) + 1);
}

bool TimelineBuilder::Step()
{
    if (m_done)
        return true;
    // The step after the last day finishes the timeline and reports done.
    if (m_day >= std::max(1, m_request.days)) {
        Finish();
        m_done = true;
        return true;
    }
    // The day search runs on the builder's memo; the caller's memo is put back on return and when
    // the search throws.
    SampleMemo* const before = m_ctx.memo;
    m_ctx.memo = &m_memo;
    DayEvents day;
    try {
        day = SearchDay(m_ctx, m_request.firstDay + m_day);
    } catch (...) {
        m_ctx.memo = before;
        throw;
    }
    m_ctx.memo = before;
    ++m_day;
    // With a natal chart only transits become hits; without one, only aspects and specials.
    const bool transits = m_ctx.request.natal != nullptr;
    const auto shownAspect = [&](const Event& e) {
        // Special aspects always show; classic aspect k needs bit k - 1 of AspectMask, e.g. aspect
        // 4 needs the value 8.
        return e.aspect > kClassicAspects || (m_settings.AspectMask & (1 << (e.aspect - 1))) != 0;
    };
    // A Moon row is left out unless the request asks for the Moon.
    const auto moonRow = [&](int position) { return position == kMoonPosition && !m_request.moon; };
    EventList hits;
    for (const Event& e : day.events) {
        switch (e.kind) {
        case EventKind::Phase: m_timeline.phases.push_back(e); break;
        case EventKind::Void: m_timeline.voids.push_back(e); break;
        case EventKind::Nakshatra: break;
        case EventKind::Station: m_timeline.stations.push_back(e); break;
        case EventKind::Ingress:
            // The Moon's ingresses are left out of the ingress list.
            if (e.first != kMoonPosition)
                m_timeline.ingresses.push_back(e);
            break;
        case EventKind::Transit:
            if (transits && shownAspect(e) && !moonRow(e.first))
                hits.push_back(e);
            break;
        case EventKind::Aspect:
        case EventKind::Special:
            // A pair whose second position lies past Pluto's row gets no hit.
            if (!transits && shownAspect(e) && !moonRow(e.first) && !moonRow(e.second) && e.second <= kLastAspectRow)
                hits.push_back(e);
            break;
        }
    }
    // The hits are kept as well for Finish, which merges them into the periods' hits.
    m_orbs.AddPeriods(hits);
    m_hits.insert(m_hits.end(), hits.begin(), hits.end());
    return false;
}

void TimelineBuilder::AddEdgePeriods(double t)
{
    // Every pair within orb at one end of the span has a period that
    // reaches past it, though its hits may all lie outside the span.
    const SearchRequest& r = m_ctx.request;
    const bool transits = r.natal != nullptr;
    m_orbs.Invalidate();
    for (int k = 1; k <= kAllAspects; ++k) {
        const double angle = SearchedAngle(r, k);
        // A negative angle is an aspect not searched; a classic aspect off in the mask is skipped
        // too.
        if (angle < 0 || (k <= kClassicAspects && (m_settings.AspectMask & (1 << (k - 1))) == 0))
            continue;
        // Angles of 0 and 180 have one form; any other is tried at +angle and at -angle.
        const bool oneForm = angle == 0 || angle == 180;
        for (int i = 1; i <= kPositions; ++i) {
            if (!r.bodies[static_cast<size_t>(i)] || (i == kMoonPosition && !m_request.moon)
                || (!transits && i > kLastAspectRow))
                continue;
            // Transits pair each body with every present natal point; aspects pair each body only
            // with later rows up to Pluto, so each pair of bodies is tried once.
            const int seconds = transits ? kNatalPoints : kLastAspectRow;
            for (int j = transits ? 1 : i + 1; j <= seconds; ++j) {
                if (transits ? !r.natal->present[static_cast<size_t>(j)]
                             : (!r.bodies[static_cast<size_t>(j)] || (j == kMoonPosition && !m_request.moon)))
                    continue;
                for (int f = 0; f < (oneForm ? 1 : 2); ++f) {
                    OrbPair pair;
                    pair.kind = transits ? EventKind::Transit : k > kClassicAspects ? EventKind::Special : EventKind::Aspect;
                    pair.first = static_cast<int16_t>(i);
                    pair.second = static_cast<int16_t>(j);
                    pair.aspect = static_cast<int16_t>(k);
                    pair.form = f == 0 ? angle : -angle;
                    pair.orb = m_orbs.OrbOf(pair.kind, k);
                    const double d = m_orbs.Deviation(pair, t);
                    // A period is walked only for a pair with a positive orb that is within it at
                    // t.
                    if (pair.orb > 0 && std::fabs(d) <= pair.orb)
                        (void)m_orbs.PeriodAround(pair, t, false);
                }
            }
        }
    }
}

namespace {

/// The stations of search position p in the window w: the sign changes of
/// its daily motion, each timed by StationTime. Pairs of (instant, direction).
std::vector<std::pair<double, int>> ScanStations(SearchContext& ctx, OrbFinder& orbs, int p, const TimeWindow& w)
{
    std::vector<std::pair<double, int>> found;
    double rate = 0;
    orbs.Invalidate();
    (void)orbs.Longitude(static_cast<int16_t>(p), w.start, &rate);
    double previous = w.start;
    double before = rate;
    for (double t = w.start + kStationScanStep; t <= w.end; t += kStationScanStep) {
        (void)orbs.Longitude(static_cast<int16_t>(p), t, &rate);
        // A NaN rate on either side skips the comparison, and the scan resumes from this sample.
        if (std::isnan(rate) || std::isnan(before)) {
            before = rate;
            previous = t;
            continue;
        }
        if ((rate < 0) != (before < 0)) {
            // The day of the turn within the two.
            double mid = 0;
            (void)orbs.Longitude(static_cast<int16_t>(p), previous + 1.0, &mid);
            // The rate one day after the previous sample decides which of the two days holds the
            // turn: before +0.1 at day 10 and -0.02 at day 11 gives day 10; still positive at day
            // 11 gives day 11.
            const double day = (mid < 0) != (before < 0) ? previous : previous + 1.0;
            const double at = StationTime(ctx, day, kBodyList[static_cast<size_t>(p)].number);
            orbs.Invalidate();
            // Direction -1 for a turn retrograde, 1 for one direct.
            found.emplace_back(at, rate < 0 ? -1 : 1);
        }
        before = rate;
        previous = t;
    }
    return found;
}

/// The instant nearest to `from` (before it when `backward`) within
/// kShadowReach days at which position p's longitude passes `lon`; 0 when none.
double Passing(OrbFinder& orbs, int p, double lon, double from, bool backward)
{
    const TimeWindow w = backward ? TimeWindow{from - kShadowReach, from} : TimeWindow{from, from + kShadowReach};
    const CrossingFunction offset = [&](double t) {
        double rate = 0;
        const double at = orbs.Longitude(static_cast<int16_t>(p), t, &rate);
        // An unavailable longitude counts as 180 degrees away from `lon`.
        return CrossingValue{std::isnan(at) ? 180.0 : core::SignedDiffDeg(at, lon), rate};
    };
    const std::vector<double> crossings = FindCrossings(w, offset, 86400);
    if (crossings.empty())
        return 0;
    // Backward takes the last crossing, the one nearest before `from`; forward takes the first.
    return backward ? crossings.back() : crossings.front();
}

} // namespace

void TimelineBuilder::FindShadows()
{
    const TimeWindow& span = m_timeline.span;
    // The reach reaches kShadowReach days past each end of the span, so loops whose shadows reach
    // into the span are found.
    const TimeWindow reach{span.start - kShadowReach, span.end + kShadowReach};
    for (int p = 1; p <= kPositions; ++p) {
        if (!kBodyList[static_cast<size_t>(p)].canStation || !m_ctx.request.bodies[static_cast<size_t>(p)]
            || p == ephemeris::ListIndexOf(ephemeris::body::kSun))
            continue;
        const auto stations = ScanStations(m_ctx, m_orbs, p, reach);
        for (size_t k = 0; k + 1 < stations.size(); ++k) {
            // Only a retrograde station followed by a direct one makes a loop.
            if (stations[k].second != -1 || stations[k + 1].second != 1)
                continue;
            Shadow s;
            s.body = static_cast<int16_t>(p);
            s.retrograde = stations[k].first;
            s.direct = stations[k + 1].first;
            double rate = 0;
            m_orbs.Invalidate();
            const double atRetrograde = m_orbs.Longitude(static_cast<int16_t>(p), s.retrograde, &rate);
            const double atDirect = m_orbs.Longitude(static_cast<int16_t>(p), s.direct, &rate);
            // The shadow begins where the body last passed the direct station's longitude before
            // turning retrograde, and ends where it first passes the retrograde station's
            // longitude after turning direct.
            s.begin = Passing(m_orbs, p, atDirect, s.retrograde, true);
            s.end = Passing(m_orbs, p, atRetrograde, s.direct, false);
            // A passage not found (0) is replaced by its station for the overlap test only; the
            // shadow keeps the 0.
            if (Overlaps(s.begin == 0 ? s.retrograde : s.begin, s.end == 0 ? s.direct : s.end, span))
                m_timeline.shadows.push_back(s);
        }
    }
}

void TimelineBuilder::Finish()
{
    const TimeWindow& span = m_timeline.span;
    AddEdgePeriods(span.start);
    AddEdgePeriods(span.end);
    FindShadows();
    m_timeline.eclipses = FindEclipses(m_ctx, span);

    // Rows by pair and aspect, their periods from the walks, the hits of the
    // span from the day searches (the list's instants).
    std::map<std::tuple<int, int, int, int, double, double>, std::vector<double>> listed;
    // The key includes the event's begin and end, so a hit from the day searches joins only the
    // walked period with the same bounds.
    for (const Event& e : m_hits)
        listed[{static_cast<int>(e.kind), e.first, e.second, e.aspect, e.begin, e.end}].push_back(e.utc);
    std::map<RowKey, TimelineRow> rows;
    for (const auto& [pair, period] : m_orbs.Periods()) {
        if (!Overlaps(period.begin, period.end, span))
            continue;
        TimelineRow& row = rows[KeyOf(pair)];
        if (row.periods.empty())
            row.pair = pair;
        OrbPeriod shown = period;
        const auto known = listed.find({static_cast<int>(pair.kind), pair.first, pair.second, pair.aspect,
                                        period.begin, period.end});
        std::vector<double> hits = known == listed.end() ? std::vector<double>() : known->second;
        const size_t fromList = hits.size();
        // A walked hit within kSameHit (120 seconds) of a list hit is dropped: a list hit at t
        // drops a walked one at t + 60 s but keeps one at t + 180 s. Walked hits are not compared
        // with each other.
        for (double walked : period.hits)
            if (std::none_of(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(fromList),
                             [walked](double h) { return std::fabs(h - walked) < kSameHit; }))
                hits.push_back(walked);
        std::sort(hits.begin(), hits.end());
        shown.hits = std::move(hits);
        row.periods.push_back(std::move(shown));
    }
    for (auto& [key, row] : rows) {
        // A period begun beyond the walk's reach comes first.
        std::sort(row.periods.begin(), row.periods.end(),
                  [](const OrbPeriod& a, const OrbPeriod& b) { return a.begin < b.begin; });
        const OrbPeriod& first = row.periods.front();
        // An open begin enters at the span's start; otherwise the later of the begin and the
        // span's start.
        row.firstEntry = first.begin == 0 ? span.start : std::max(first.begin, span.start);
        m_timeline.rows.push_back(std::move(row));
    }
    // The stable sort keeps the map's key order among rows with equal first entries.
    std::stable_sort(m_timeline.rows.begin(), m_timeline.rows.end(), [](const TimelineRow& a, const TimelineRow& b) {
        return a.firstEntry < b.firstEntry;
    });
    // Stations outside [start, end) of the span are dropped.
    const auto outside = [&span](const Event& e) { return e.utc < span.start || e.utc >= span.end; };
    std::erase_if(m_timeline.stations, outside);
}

Timeline TimelineBuilder::Build(SearchContext& ctx, const settings::ClockSettings& settings,
                                const TimelineRequest& request)
{
    TimelineBuilder builder(ctx, settings, request);
    // Steps until Step reports the timeline done.
    while (!builder.Step()) {
    }
    return builder.Result();
}

} // namespace sarvelo::aspects
