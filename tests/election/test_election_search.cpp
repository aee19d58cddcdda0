// The search for times: single conditions against the searches whose
// events bound them, conditions together against a scan of every minute,
// the polar place and the conditions that never hold.

#include "almanac/planetary_hours.h"
#include "almanac/sun_times.h"
#include "aspects/aspect_search.h"
#include "aspects/aspect_table.h"
#include "aspects/lunar.h"
#include "core/angles.h"
#include "core/datetime.h"
#include "core/julian.h"
#include "election/election_search.h"
#include "ephemeris/body_list.h"
#include "ephemeris/chart.h"
#include "settings/clock_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace {

using namespace sarvelo::election;
using sarvelo::aspects::TimeWindow;
using sarvelo::core::DateTimeValue;
namespace alm = sarvelo::almanac;
namespace asp = sarvelo::aspects;
namespace eph = sarvelo::ephemeris;
namespace body = sarvelo::ephemeris::body;

constexpr double kSecond = 1.0 / 86400.0;
const alm::Place kNewYork{40.7128, 74.0060};

bool HaveEphemeris()
{
    return static_cast<bool>(std::ifstream(std::string(SARVELO_BUILD_EPHEM_DIR) + "DELTAT"));
}

class Search : public ::testing::Test {
public:
    void SetUp() override
    {
        if (!HaveEphemeris())
            GTEST_SKIP() << "no ephemeris data (build the ephem-data target)";
        zone = sarvelo::core::ClockZone::Fixed(-5, 0);
    }

    ElectionResult Run(const std::string& text, const TimeWindow& span, double leastSeconds = 0,
                       double latitudeDeg = kNewYork.latitudeDeg)
    {
        const ParsedConditions parsed = ParseConditions(text);
        EXPECT_FALSE(parsed.error) << parsed.error->message;
        ElectionRequest request;
        request.conditions = parsed.conditions;
        request.span = span;
        request.latitudeDeg = latitudeDeg;
        request.longitudeDeg = kNewYork.longitudeDeg;
        request.zone = zone;
        request.leastSeconds = leastSeconds;
        return FindTimes(ephem, dir, request);
    }

    // The searches' context as the day searches take it (universal days).
    asp::SearchContext Context()
    {
        return asp::SearchContext{source, request};
    }

    eph::Ephemeris ephem;
    std::string dir = SARVELO_BUILD_EPHEM_DIR;
    asp::EphemerisSource source{ephem, dir};
    asp::SearchRequest request;
    alm::SunContext sun{ephem, dir};
    sarvelo::core::ClockZone zone;
};

// Keeps the part of [from, to) inside the span, joined to the last when they touch.
void Add(Intervals& out, double from, double to, const TimeWindow& span)
{
    from = std::max(from, span.start);
    to = std::min(to, span.end);
    if (to <= from)
        return;
    if (!out.empty() && std::fabs(out.back().end - from) < kSecond / 2)
        out.back().end = to;
    else
        out.push_back({from, to});
}

void ExpectSame(const Intervals& found, const Intervals& expected)
{
    ASSERT_FALSE(expected.empty()) << "the span holds no such time: the test shows nothing";
    ASSERT_EQ(found.size(), expected.size());
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_NEAR(found[i].begin, expected[i].begin, 1.0 * kSecond) << "interval " << i << " begins";
        EXPECT_NEAR(found[i].end, expected[i].end, 1.0 * kSecond) << "interval " << i << " ends";
    }
}

// The Moon's apparent longitude less the Sun's, and the Moon's own.
struct MoonPlace {
    double elongation = 0;
    double lon = 0;
};

MoonPlace MoonAt(asp::SearchContext& ctx, double utc)
{
    const double jd = sarvelo::core::InstantJulianDay(utc);
    for (int16_t b : {body::kNutation, body::kSun, body::kMoon})
        ctx.positions.Compute(b, jd);
    const double moon = ctx.positions.GeoLongitude(body::kMoon);
    return {sarvelo::core::Mod360D(moon - ctx.positions.GeoLongitude(body::kSun)), moon};
}

// Two months and a half across the search's months.
const TimeWindow kSpan{DateTimeValue(2027, 1, 20), DateTimeValue(2027, 4, 5)};

struct Single {
    const char* name;
    const char* text;
    std::function<Intervals(Search&)> expected;
};

class SingleCondition : public Search, public ::testing::WithParamInterface<Single> {};

TEST_P(SingleCondition, IsBoundedByItsSearchsEvents)
{
    ExpectSame(Run(GetParam().text, kSpan).intervals, GetParam().expected(*this));
}

// The Moon's sign from one ingress to the next (NextMoonIngress).
Intervals MoonInTaurus(Search& s)
{
    asp::SearchContext ctx = s.Context();
    Intervals out;
    double t = kSpan.start;
    int sign = static_cast<int>(MoonAt(ctx, t).lon / 30.0) + 1;
    while (t < kSpan.end) {
        const double next = asp::NextMoonIngress(ctx, t);
        if (sign == 2)
            Add(out, t == kSpan.start ? t : t - 60 * kSecond, next, kSpan);
        sign = sign % 12 + 1;
        t = next + 60 * kSecond; // the Moon well in its new sign
    }
    return out;
}

// The void periods (VoidAround), one after another.
Intervals MoonVoid(Search& s)
{
    asp::SearchContext ctx = s.Context();
    Intervals out;
    for (double t = kSpan.start; t < kSpan.end;) {
        const asp::VoidPeriod v = asp::VoidAround(ctx, t);
        Add(out, v.start, v.end, kSpan);
        t = v.end + 60 * kSecond;
    }
    return out;
}

// From each New Moon to the Full Moon (NextPhase).
Intervals MoonWaxing(Search& s)
{
    asp::SearchContext ctx = s.Context();
    Intervals out;
    double from = MoonAt(ctx, kSpan.start).elongation < 180.0 ? kSpan.start : -1;
    for (double t = kSpan.start; t < kSpan.end;) {
        const asp::PhaseInstant p = asp::NextPhase(ctx, t);
        if (p.phase == 0)
            from = p.utc;
        if (p.phase == 2 && from >= 0) {
            Add(out, from, p.utc, kSpan);
            from = -1;
        }
        t = p.utc;
    }
    if (from >= 0)
        Add(out, from, kSpan.end, kSpan);
    return out;
}

// Between Mercury's stations (FindStations, day by day).
Intervals MercuryRetrograde(Search& s)
{
    asp::SearchContext ctx = s.Context();
    asp::EventList stations;
    for (double day = kSpan.start; day < kSpan.end; day += 1)
        asp::FindStations(ctx, day, stations);
    Intervals out;
    double from = -1;
    for (const asp::Event& e : stations) {
        if (e.first != eph::ListIndexOf(body::kMercury))
            continue;
        if (e.direction == -1) {
            from = e.utc;
        } else {
            Add(out, from < 0 ? kSpan.start : from, e.utc, kSpan);
            from = -1;
        }
    }
    if (from >= 0)
        Add(out, from, kSpan.end, kSpan);
    return out;
}

// The planetary days at New York (PlanetaryDayAt), their hours of Venus or
// the whole day of Saturn.
Intervals Planetary(Search& s, bool hours)
{
    Intervals out;
    const int16_t venus = static_cast<int16_t>(eph::ListIndexOf(body::kVenus));
    const int16_t saturn = static_cast<int16_t>(eph::ListIndexOf(body::kSaturn));
    for (double t = kSpan.start - 1; t < kSpan.end;) {
        const std::optional<alm::PlanetaryDay> day = alm::PlanetaryDayAt(s.sun, kNewYork, s.zone, t);
        if (!day)
            return {};
        for (int k = 0; k < 24; ++k)
            if (hours ? alm::HourRuler(day->ruler, k + 1) == venus : day->ruler == saturn)
                Add(out, day->boundaryUtc[static_cast<size_t>(k)], day->boundaryUtc[static_cast<size_t>(k + 1)], kSpan);
        t = day->nextRiseUtc + kSecond;
    }
    return out;
}

// Each local day's sunrise to its sunset (SunTimes).
Intervals SunUp(Search& s)
{
    Intervals out;
    for (double day = std::floor(s.zone.LocalOf(kSpan.start)) - 1; day <= s.zone.LocalOf(kSpan.end); day += 1) {
        const alm::SunDay d = alm::SunTimes(s.sun, kNewYork, s.zone, day);
        if (d.riseUtc && d.setUtc)
            Add(out, *d.riseUtc, *d.setUtc, kSpan);
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Events, SingleCondition,
    ::testing::Values(Single{"MoonInTaurus", "moon in taurus", MoonInTaurus},
                      Single{"MoonVoid", "moon void", MoonVoid},
                      Single{"MoonWaxing", "moon waxing", MoonWaxing},
                      Single{"MercuryRetrograde", "mercury retrograde", MercuryRetrograde},
                      Single{"HourOfVenus", "hour of venus", [](Search& s) { return Planetary(s, true); }},
                      Single{"DayOfSaturn", "day of saturn", [](Search& s) { return Planetary(s, false); }},
                      Single{"SunAboveHorizon", "sun above horizon", SunUp}),
    [](const ::testing::TestParamInfo<Single>& info) { return std::string(info.param.name); });

// Whether the conditions hold at an instant, each judged from a chart of
// that instant (or the almanac's hour and the void period holding it), not
// from the search's edges.
class Judge {
public:
    Judge(Search& s, std::vector<Condition> conditions) : m_s(s), m_conditions(std::move(conditions)) {}

    bool operator()(double utc)
    {
        const eph::Chart chart = ChartAt(utc);
        for (const Condition& c : m_conditions)
            if (Holds(c, chart, utc) == c.negated)
                return false;
        return true;
    }

private:
    eph::Chart ChartAt(double utc)
    {
        eph::ChartRequest r;
        r.utc = utc;
        r.latitudeDeg = static_cast<float>(kNewYork.latitudeDeg);
        r.longitudeDeg = static_cast<float>(kNewYork.longitudeDeg);
        return eph::ComputeChart(m_s.ephem, r, m_s.dir);
    }

    static double Lon(const eph::Chart& chart, int row) { return chart.Body(eph::kBodyList[static_cast<size_t>(row)].number).lon; }

    static bool In(const std::vector<int>& values, int v) { return std::find(values.begin(), values.end(), v) != values.end(); }

    bool Holds(const Condition& c, const eph::Chart& chart, double utc)
    {
        switch (c.relation) {
        case Relation::InSign: {
            const double lon = c.body == kAscendantPoint ? chart.Body(body::kAscendant).lon : Lon(chart, c.body);
            return In(c.values, static_cast<int>(lon / 30.0) + 1);
        }
        case Relation::InHouse: return In(c.values, eph::HouseOfLongitude(chart.cusps, Lon(chart, c.body)));
        case Relation::Aspect: {
            const double s = Lon(chart, c.body) - Lon(chart, c.other);
            const double angle = asp::kAspectAngle[static_cast<size_t>(c.aspect)];
            return std::fabs(sarvelo::core::SignedDiffDeg(s, angle)) <= *c.orb
                || std::fabs(sarvelo::core::SignedDiffDeg(s, -angle)) <= *c.orb;
        }
        case Relation::Retrograde: {
            const double before = Lon(ChartAt(utc - 0.1), c.body), after = Lon(ChartAt(utc + 0.1), c.body);
            return sarvelo::core::SignedDiffDeg(after, before) < 0.0;
        }
        case Relation::Waxing: return sarvelo::core::Mod360D(Lon(chart, 2) - Lon(chart, 1)) < 180.0;
        case Relation::Void: {
            if (!m_void || utc >= m_void->end || utc < m_voidFrom) {
                asp::SearchContext ctx = m_s.Context();
                m_void = asp::VoidAround(ctx, utc);
                m_voidFrom = utc;
            }
            return m_void->start <= utc && utc < m_void->end;
        }
        case Relation::Hour: {
            if (!m_day || utc < m_day->riseUtc || utc >= m_day->nextRiseUtc)
                m_day = alm::PlanetaryDayAt(m_s.sun, kNewYork, m_s.zone, utc);
            return In(c.values, alm::HourOf(*m_day, utc).ruler);
        }
        case Relation::Above: return alm::SunSkyAt(m_s.sun, kNewYork, utc).altitudeDeg >= alm::kSunriseAltitudeDeg;
        case Relation::Day: break;
        }
        ADD_FAILURE() << "the judge does not know " << ConditionText(c);
        return false;
    }

    Search& m_s;
    std::vector<Condition> m_conditions;
    std::optional<asp::VoidPeriod> m_void;
    double m_voidFrom = 0;
    std::optional<alm::PlanetaryDay> m_day;
};

struct Together {
    const char* name;
    const char* text;
    TimeWindow span;
};

class ConditionsTogether : public Search, public ::testing::WithParamInterface<Together> {};

// Every minute of the span judged on its own: no time longer than two
// minutes is missed, none found is false, and each edge lies within a
// second of where the judgement changes.
TEST_P(ConditionsTogether, AgreeWithAScanOfEveryMinute)
{
    const TimeWindow span = GetParam().span;
    const ElectionResult result = Run(GetParam().text, span);
    ASSERT_FALSE(result.intervals.empty());
    Judge judge(*this, ParseConditions(GetParam().text).conditions);
    const auto found = [&](double t) {
        return std::any_of(result.intervals.begin(), result.intervals.end(),
                           [&](const Interval& i) { return i.begin <= t && t < i.end; });
    };
    const auto minutes = static_cast<int>(std::llround((span.end - span.start) * 1440));
    int run = 0;
    int missed = 0, extra = 0;
    for (int m = 0; m <= minutes; ++m) {
        const double t = span.start + m / 1440.0;
        const bool holds = m < minutes && judge(t);
        if (holds && !found(t))
            ++run;
        else {
            if (run > 2)
                ++missed;
            run = 0;
        }
        if (!holds && m < minutes && found(t) && found(t - 1.0 / 1440) && found(t + 1.0 / 1440))
            ++extra; // a minute found that holds not, away from an edge
    }
    EXPECT_EQ(missed, 0) << "runs of minutes longer than two minutes that the search missed";
    EXPECT_EQ(extra, 0) << "minutes found that do not hold";
    for (const Interval& i : result.intervals)
        for (const double edge : {i.begin, i.end})
            if (edge > span.start && edge < span.end) {
                EXPECT_NE(judge(edge - kSecond), judge(edge + kSecond))
                    << ConditionText(ParseConditions(GetParam().text).conditions[0]) << ": edge at "
                    << std::fixed << edge;
            }
}

INSTANTIATE_TEST_SUITE_P(
    Scans, ConditionsTogether,
    ::testing::Values(
        Together{"SignVoidSun", "moon in taurus|gemini|cancer, moon not void and sun above horizon",
                 {DateTimeValue(2027, 3, 10), DateTimeValue(2027, 3, 24)}},
        Together{"OrbHourMotion", "moon trine sun orb 8 and hour of venus|mars|jupiter and not mercury retrograde",
                 {DateTimeValue(2027, 5, 1), DateTimeValue(2027, 5, 15)}},
        Together{"AngleHouse", "asc in leo|virgo and moon in house 7|8|9|10 and not moon void",
                 {DateTimeValue(2027, 6, 2), DateTimeValue(2027, 6, 6)}}),
    [](const ::testing::TestParamInfo<Together>& info) { return std::string(info.param.name); });

TEST_F(Search, DropsTimesShorterThanTheLeastLength)
{
    // An Ascendant of the quick-rising signs cuts the hours into pieces of
    // every length.
    const TimeWindow span{DateTimeValue(2027, 3, 1), DateTimeValue(2027, 3, 8)};
    const char* const text = "asc in pisces|aries and hour of mars|venus|saturn";
    const Intervals all = Run(text, span).intervals;
    ASSERT_FALSE(all.empty());
    const double least = 30 * 60;
    const Intervals kept = Run(text, span, least).intervals;
    Intervals expected;
    std::copy_if(all.begin(), all.end(), std::back_inserter(expected),
                 [&](const Interval& i) { return i.end - i.begin >= least * kSecond - 0.5 * kSecond; });
    EXPECT_LT(kept.size(), all.size());
    EXPECT_FALSE(kept.empty());
    EXPECT_EQ(kept, expected);
}

TEST_F(Search, NamesTheConditionThatNeverHolds)
{
    const TimeWindow span{DateTimeValue(2027, 3, 1), DateTimeValue(2027, 3, 20)};
    // Saturn stays in one sign for years; a contradiction is no error.
    const ElectionResult never = Run("moon in aries and saturn in leo", span);
    EXPECT_TRUE(never.intervals.empty());
    EXPECT_TRUE(never.error.empty());
    EXPECT_EQ(never.neverTrue, 1u);
    const ElectionResult apart = Run("moon in aries, moon in taurus", span);
    EXPECT_TRUE(apart.intervals.empty());
    EXPECT_FALSE(apart.neverTrue);
}

TEST_F(Search, SaysTheAscendantIsUndefinedBeyondThePolarCircle)
{
    const TimeWindow span{DateTimeValue(2027, 6, 1), DateTimeValue(2027, 6, 3)};
    const ElectionResult polar = Run("asc in leo and moon in house 1", span, 60, 78.2);
    EXPECT_TRUE(polar.intervals.empty());
    ASSERT_EQ(polar.notes.size(), 2u);
    EXPECT_NE(polar.notes[0].find("Ascendant is not defined beyond the polar circle (78°N)"), std::string::npos)
        << polar.notes[0];
    // Not negated, it holds all the time: its complement is the whole span.
    const ElectionResult negated = Run("not asc in leo", span, 60, 78.2);
    ASSERT_EQ(negated.intervals.size(), 1u);
    EXPECT_EQ(negated.intervals[0], (Interval{span.start, span.end}));
}

TEST_F(Search, AStepwiseSearchGivesATimeWhenItEndsAndStoppedWhatHeldSoFar)
{
    // Saturn holds its signs the whole span: one time, running on from
    // month to month.
    const TimeWindow span{DateTimeValue(2027, 6, 1), DateTimeValue(2027, 9, 1)};
    ElectionRequest request;
    request.conditions = ParseConditions("saturn in pisces|aries|taurus").conditions;
    request.span = span;
    request.latitudeDeg = kNewYork.latitudeDeg;
    request.longitudeDeg = kNewYork.longitudeDeg;
    request.zone = zone;
    Intervals given;
    const auto give = [&](const Interval& i) { given.push_back(i); };

    ElectionSearch whole(ephem, dir, request);
    while (!whole.Step(give))
        EXPECT_TRUE(given.empty()) << "given before it ends";
    EXPECT_EQ(given, (Intervals{{span.start, span.end}}));
    EXPECT_FALSE(whole.Result().stopped);

    given.clear();
    ElectionSearch stopped(ephem, dir, request);
    ASSERT_FALSE(stopped.Step(give));
    ASSERT_FALSE(stopped.Step(give));
    const double searchedTo = span.start + stopped.Progress() * (span.end - span.start);
    EXPECT_TRUE(given.empty());
    stopped.Stop(give);
    EXPECT_TRUE(stopped.Done());
    EXPECT_TRUE(stopped.Result().stopped);
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0].begin, span.start);
    EXPECT_NEAR(given[0].end, searchedTo, kSecond);
    EXPECT_LT(given[0].end, span.end);
    EXPECT_EQ(stopped.Result().intervals, given);
}

TEST_F(Search, RefusesANatalPointWithoutABirthChart)
{
    const ElectionResult r = Run("mars trine natal sun", {DateTimeValue(2027, 3, 1), DateTimeValue(2027, 3, 2)});
    EXPECT_EQ(r.error, "\"mars trine natal sun\" needs a birth chart");
}

TEST(Intervals, IntersectAndCutLeaveNoSliver)
{
    const Intervals a{{0, 2}, {3, 5}, {6, 9}};
    const Intervals b{{1, 3.5}, {4, 7}, {9, 10}};
    EXPECT_EQ(Intersect(a, b), (Intervals{{1, 2}, {3, 3.5}, {4, 5}, {6, 7}}));
    EXPECT_EQ(Without(a, b), (Intervals{{0, 1}, {3.5, 4}, {7, 9}}));
    EXPECT_EQ(Without(a, {}), a);
    EXPECT_TRUE(Intersect(a, {}).empty());
}

TEST(Intervals, SpanIsCutToTheDataYears)
{
    const std::vector<eph::YearRange> years{{1900, 2100}};
    const CutSpan inside = CutToYears({DateTimeValue(2000, 1, 1), DateTimeValue(2001, 1, 1)}, years);
    EXPECT_TRUE(inside.line.empty());
    const CutSpan cut = CutToYears({DateTimeValue(2100, 6, 1), DateTimeValue(2101, 6, 1)}, years);
    EXPECT_EQ(cut.span.end, DateTimeValue(2101, 1, 1));
    EXPECT_EQ(cut.line, "the data serve the years 1900 to 2100: searching 2100-06-01 to 2100-12-31 only");
    const CutSpan none = CutToYears({DateTimeValue(2200, 1, 1), DateTimeValue(2201, 1, 1)}, years);
    EXPECT_GE(none.span.start, none.span.end);
}

// An aspect written without an orb takes the aspect options' orb: the
// same times as the orb written out, longer than a narrower one.
TEST_F(Search, AnAspectWithoutAnOrbTakesTheOptionsOrb)
{
    sarvelo::settings::ClockSettings settings;
    settings.Orbs.degrees[6] = 4.5; // the trine's
    const TimeWindow span{sarvelo::core::DateTimeValue(2027, 1, 1), sarvelo::core::DateTimeValue(2028, 1, 1)};
    ElectionRequest request = ElectionRequestFor(settings, span);
    const auto found = [&](const char* text) {
        request.conditions = ParseConditions(text).conditions;
        return FindTimes(ephem, dir, request).intervals;
    };
    const auto length = [](const Intervals& list) {
        double days = 0;
        for (const Interval& i : list)
            days += i.end - i.begin;
        return days;
    };
    const Intervals byOptions = found("venus trine jupiter");
    ExpectSame(byOptions, found("venus trine jupiter orb 4.5"));
    EXPECT_GT(length(byOptions), length(found("venus trine jupiter orb 1")) + 1.0);
}

} // namespace
