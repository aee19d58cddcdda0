// The day searches and the aspect lines on a made-up sky whose events are
// known exactly.

#include "fake_sky.h"

#include "aspects/aspect_events.h"
#include "aspects/day_search.h"
#include "aspects/ingresses.h"
#include "aspects/stations.h"
#include "core/datetime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using namespace sarvelo::aspects;
using sarvelo::aspects::testing::FakeSky;
using sarvelo::aspects::testing::Linear;
using sarvelo::aspects::testing::Still;
using sarvelo::aspects::testing::Turning;
using sarvelo::core::DateTimeValue;

const double kDay = DateTimeValue(2026, 12, 12);

// Universal date-time value of a universal clock time on kDay.
double Ut(double hour, double minute = 0, double second = 0) { return DateTimeValue(2026, 12, 12, hour, minute, second); }

// Minutes of an "HH:MM" text.
int Minutes(const std::string& hhmm) { return std::stoi(hhmm.substr(0, 2)) * 60 + std::stoi(hhmm.substr(3, 2)); }

// A shown time lies within one minute of the exact local time `hour`:`minute`:`second`.
void ExpectNear(const std::string& shown, int hour, int minute, int second)
{
    const double exact = hour * 60 + minute + second / 60.0;
    EXPECT_LE(std::abs(Minutes(shown) - exact), 1.0) << shown << " vs " << hour << ":" << minute << ":" << second;
}

// The aspects and special angles of one pair.
EventList EventsOf(const EventList& all, int first, int second)
{
    EventList out;
    std::copy_if(all.begin(), all.end(), std::back_inserter(out), [&](const Event& e) {
        return (e.kind == EventKind::Aspect || e.kind == EventKind::Special) && e.first == first && e.second == second;
    });
    return out;
}

// The events of one kind.
EventList Only(const EventList& all, EventKind kind)
{
    EventList out;
    std::copy_if(all.begin(), all.end(), std::back_inserter(out), [&](const Event& e) { return e.kind == kind; });
    return out;
}

// The station or ingress of one body; an empty record (utc, sign and
// direction 0) when there is none.
Event Of(const EventList& all, EventKind kind, int body)
{
    const auto it = std::find_if(all.begin(), all.end(), [&](const Event& e) { return e.kind == kind && e.first == body; });
    return it == all.end() ? Event{} : *it;
}

class Search : public ::testing::Test {
protected:
    // The local clock time of an event's instant ("" for none).
    [[nodiscard]] std::string Clock(const Event& e) const { return e.utc == 0 ? std::string() : LocalClockText(request, e.utc); }

    FakeSky sky;
    SearchRequest request;
    SearchContext ctx{sky, request};
};

TEST_F(Search, NothingMovingFindsNothing)
{
    EventList events(1, Event{EventKind::Aspect, Ut(1), 1, 3, 5});
    FindAspectEvents(ctx, kDay, true, events);
    ASSERT_EQ(events.size(), 1u) << "the search appends; the events before it stay";
    EXPECT_TRUE(SearchDay(ctx, kDay).events.empty());
}

TEST_F(Search, SquareTimedInLocalClockTime)
{
    // New York in summer time: local = universal - 4 h. Mars passes 90 from
    // the Sun at 18:20:30 universal, 14:20:30 local.
    request.zone = sarvelo::core::ClockZone::Fixed(-5, 1);
    sky.Set(1, Still(0));
    sky.Set(5, Linear(90, Ut(18, 20, 30), 24));
    EventList events;
    FindAspectEvents(ctx, kDay, true, events);
    const auto sunMars = EventsOf(events, 1, 5);
    ASSERT_EQ(sunMars.size(), 1u);
    EXPECT_EQ(sunMars[0].aspect, 5);
    ExpectNear(Clock(sunMars[0]), 14, 20, 30);
}

TEST_F(Search, ExactAtASampledInstant)
{
    // Mars stands exactly 40 degrees from the Sun at noon, the first midpoint
    // of the bisection, and at 18:00, a later one.
    request.specialAngles[1] = 40;
    sky.Set(1, Still(0));
    sky.Set(5, Linear(40, Ut(12), 6));
    sky.Set(6, Linear(90, Ut(18), 6));
    EventList events;
    FindAspectEvents(ctx, kDay, true, events);
    const auto sunMars = EventsOf(events, 1, 5);
    ASSERT_EQ(sunMars.size(), 1u);
    ExpectNear(Clock(sunMars[0]), 12, 0, 0);
    const auto sunJupiter = EventsOf(events, 1, 6);
    ASSERT_EQ(sunJupiter.size(), 1u);
    ExpectNear(Clock(sunJupiter[0]), 18, 0, 0);
}

TEST_F(Search, ExactInstantsToTheSecond)
{
    // Mars against the Sun standing at 0: each row one square or one
    // ingress, at a known second; UtcMoment carries it to within a second.
    struct Row {
        const char* name;
        sarvelo::aspects::testing::Motion mars;
        double exact; // universal date-time value
        bool ingress; // Mars enters a sign instead
    };
    const Row rows[] = {
        {"fast, separation passing +90", Linear(270, Ut(18, 20, 30), -24), Ut(18, 20, 30), false},
        {"fast, separation passing -90", Linear(90, Ut(3, 7, 41), 24), Ut(3, 7, 41), false},
        {"slow", Linear(90, Ut(9, 59, 13), 0.6), Ut(9, 59, 13), false},
        {"curving: turns at 06:00 and reaches 90 at 18:00", Turning(89, Ut(6), 4), Ut(18), false},
        {"backward across 0 into Pisces", Linear(0, Ut(13, 44, 4), -2), Ut(13, 44, 4), true},
        {"forward into Cancer", Linear(90, Ut(21, 2, 58), 1.2), Ut(21, 2, 58), true},
    };
    for (const Row& r : rows) {
        sky.Set(1, Still(0));
        sky.Set(5, r.mars);
        const DayEvents d = SearchDay(ctx, kDay);
        double found = 0;
        if (r.ingress) {
            found = Of(d.events, EventKind::Ingress, 5).utc;
        } else {
            const auto sunMars = EventsOf(d.events, 1, 5);
            ASSERT_EQ(sunMars.size(), 1u) << r.name;
            found = sunMars[0].utc;
        }
        EXPECT_NEAR((found - r.exact) * 86400.0, 0.0, 1.0) << r.name;
    }
}

TEST_F(Search, EachEndOfTheDaySampledOnce)
{
    // The three searches share the two ends of the day; on a run of days
    // with a memo, one day's end is the next day's start. (Counted by the
    // Moon, which only those samples compute here: the station search
    // samples the apparent motion around each end on its own, without it.)
    sky.Set(1, Still(0));
    const auto endSamples = [&] {
        return std::count_if(sky.requested.begin(), sky.requested.end(),
                             [](const auto& r) { return r.body == sarvelo::ephemeris::body::kMoon; });
    };
    (void)SearchDay(ctx, kDay);
    EXPECT_EQ(endSamples(), 2);

    sky.requested.clear();
    SampleMemo memo;
    ctx.memo = &memo;
    (void)SearchDay(ctx, kDay);
    (void)SearchDay(ctx, kDay + 1);
    EXPECT_EQ(endSamples(), 3);
}

TEST_F(Search, EventsAtTheEdgesOfTheDayKeepTheirDay)
{
    sky.Set(1, Still(0));
    sky.Set(5, Linear(90, Ut(23, 59, 40), 24));  // square 20 s before midnight
    sky.Set(4, Linear(60, Ut(23, 59, 50), 24));  // into Gemini 10 s before midnight
    sky.Set(3, Turning(200, Ut(0, 0, 30), 0.2)); // station 30 s after midnight
    const DayEvents d = SearchDay(ctx, kDay);
    const auto sunMars = EventsOf(d.events, 1, 5);
    ASSERT_EQ(sunMars.size(), 1u);
    EXPECT_EQ(Clock(sunMars[0]), "23:59");
    EXPECT_EQ(Of(d.events, EventKind::Ingress, 4).sign, 3);
    EXPECT_EQ(Clock(Of(d.events, EventKind::Ingress, 4)), "23:59");
    EXPECT_EQ(Of(d.events, EventKind::Station, 3).direction, 1);
    EXPECT_EQ(Clock(Of(d.events, EventKind::Station, 3)), "00:00");
}

TEST_F(Search, EventsOutsideTheLocalDayAreNotFound)
{
    request.zone = sarvelo::core::ClockZone::Fixed(-5, 0); // the local day is 05:00 to 05:00 universal
    sky.Set(1, Still(0));
    sky.Set(5, Linear(90, Ut(4, 30), 6));  // 23:30 the day before, local
    sky.Set(4, Linear(120, Ut(5, 30), 6)); // 00:30 local
    EventList events;
    FindAspectEvents(ctx, kDay, true, events);
    EXPECT_TRUE(EventsOf(events, 1, 5).empty());
    const auto sunVenus = EventsOf(events, 1, 4);
    ASSERT_EQ(sunVenus.size(), 1u);
    ExpectNear(Clock(sunVenus[0]), 0, 30, 0);
}

TEST_F(Search, EventsComeByAspectNumberThenPositions)
{
    sky.Set(1, Still(0));
    sky.Set(3, Linear(60, Ut(20), 10));  // Sun-Mercury sextile late
    sky.Set(6, Linear(90, Ut(2), 10));   // Sun-Jupiter square early
    sky.Set(7, Linear(60, Ut(4), 10));   // Sun-Saturn sextile early
    EventList events;
    FindAspectEvents(ctx, kDay, true, events);
    EventList withSun;
    std::copy_if(events.begin(), events.end(), std::back_inserter(withSun),
                 [](const Event& e) { return e.first == 1; });
    ASSERT_EQ(withSun.size(), 3u);
    EXPECT_EQ(withSun[0].aspect, 4);
    EXPECT_EQ(withSun[0].second, 3);
    EXPECT_EQ(withSun[1].aspect, 4);
    EXPECT_EQ(withSun[1].second, 7);
    EXPECT_EQ(withSun[2].aspect, 5);
    EXPECT_EQ(withSun[2].second, 6);
}

TEST_F(Search, SpecialAnglesOfZeroAreSkippedAndLargeOnesReduced)
{
    request.specialAngles = {0, 0, 400, -30, 72, 0, 0};
    sky.Set(1, Still(0));
    sky.Set(4, Linear(0, Ut(6), 10));   // conjunction with the Sun: classic 1 only
    sky.Set(5, Linear(40, Ut(12), 6));  // 40 degrees: special angle 2 (400)
    sky.Set(8, Linear(72, Ut(18), 10)); // 72 degrees: special angle 4
    EventList events;
    FindAspectEvents(ctx, kDay, true, events);

    const auto sunVenus = EventsOf(events, 1, 4);
    ASSERT_EQ(sunVenus.size(), 1u);
    EXPECT_EQ(sunVenus[0].aspect, 1);
    const auto sunMars = EventsOf(events, 1, 5);
    ASSERT_EQ(sunMars.size(), 1u);
    EXPECT_EQ(sunMars[0].aspect, 11);
    ExpectNear(Clock(sunMars[0]), 12, 0, 0);
    const auto sunUranus = EventsOf(events, 1, 8);
    ASSERT_EQ(sunUranus.size(), 1u);
    EXPECT_EQ(sunUranus[0].aspect, 13);
    for (const auto& e : events) {
        EXPECT_NE(e.aspect, 10) << "angle 0 searched";
        EXPECT_NE(e.aspect, 12) << "angle -30 searched";
    }
}

TEST_F(Search, HeliocentricLeavesOutMoonNodeAndStations)
{
    request.heliocentric = true;
    sky.Set(1, Still(0));
    sky.Set(2, Linear(90, Ut(12), 13));     // Moon square the Earth point, and into Cancer
    sky.Set(11, Linear(180, Ut(12), -1));   // node opposite, into Virgo
    sky.Set(5, Turning(150.2, Ut(12), 0.1)); // Mars turns direct
    sky.Set(6, Linear(120, Ut(12), 1));     // Jupiter trine: found
    const DayEvents d = SearchDay(ctx, kDay);
    for (const EventKind kind : {EventKind::Aspect, EventKind::Special}) {
        for (const auto& e : Only(d.events, kind)) {
            EXPECT_NE(e.first, 2);
            EXPECT_NE(e.second, 2);
            EXPECT_NE(e.second, 11);
        }
    }
    EXPECT_EQ(EventsOf(d.events, 1, 6).size(), 1u);
    EXPECT_TRUE(Only(d.events, EventKind::Station).empty());
    EXPECT_EQ(Of(d.events, EventKind::Ingress, 2).sign, 4) << "the Moon's ingress is searched in both modes";
    EXPECT_EQ(Of(d.events, EventKind::Ingress, 11).sign, 0);

    request.heliocentric = false;
    const DayEvents geo = SearchDay(ctx, kDay);
    EXPECT_EQ(EventsOf(geo.events, 1, 2).size(), 1u);
    EXPECT_EQ(EventsOf(geo.events, 1, 11).size(), 1u);
    EXPECT_EQ(Of(geo.events, EventKind::Station, 5).direction, 1);
    EXPECT_EQ(Of(geo.events, EventKind::Ingress, 11).sign, 6);
}

TEST_F(Search, BodiesWithoutPositionTakePartInNothing)
{
    // Pluto's file is missing: the unavailable marker (-1) at both ends would
    // read as 359 degrees, square the Sun at 269 and so on.
    sky.Set(1, Linear(269, Ut(12), 1));
    struct MissingPluto final : PositionSource {
        FakeSky& inner;
        explicit MissingPluto(FakeSky& s) : inner(s) {}
        void Compute(int16_t body, double jd) override
        {
            if (body == sarvelo::ephemeris::kBodyList[10].number)
                inner.table.MarkUnavailable(body);
            else
                inner.Compute(body, jd);
        }
        [[nodiscard]] const sarvelo::ephemeris::BodyTable& Table() const override { return inner.Table(); }
    } missing(sky);
    SearchContext c{missing, request};
    const DayEvents d = SearchDay(c, kDay);
    for (const auto& e : d.events)
        EXPECT_NE(e.second, 10);
    const AspectLineMatrix lines = LineMatrix(FindAspectLines(c, Ut(12), Ut(12), true, 0x3FF, "D"));
    EXPECT_EQ(lines[1][10], 0);
}

TEST_F(Search, MoonSwitchLeavesOutMoonPairs)
{
    sky.Set(1, Still(0));
    sky.Set(2, Linear(90, Ut(12), 13));
    EventList events;
    FindAspectEvents(ctx, kDay, false, events);
    EXPECT_TRUE(EventsOf(events, 1, 2).empty());
    FindAspectEvents(ctx, kDay, true, events);
    EXPECT_EQ(EventsOf(events, 1, 2).size(), 1u);
}

TEST_F(Search, IngressesForwardBackwardAndAcrossAries)
{
    request.zone = sarvelo::core::ClockZone::Fixed(2, 0);
    sky.Set(4, Linear(60, Ut(9, 15), 1.2));   // Venus into Gemini at 11:15 local
    sky.Set(3, Linear(30, Ut(3), -1.5));      // Mercury back into Aries at 05:00 local
    sky.Set(2, Linear(360, Ut(20), 13));      // Moon into Aries at 22:00 local
    EventList in;
    FindIngresses(ctx, kDay, in);
    EXPECT_EQ(Of(in, EventKind::Ingress, 4).sign, 3);
    ExpectNear(Clock(Of(in, EventKind::Ingress, 4)), 11, 15, 0);
    EXPECT_EQ(Of(in, EventKind::Ingress, 3).sign, 1);
    ExpectNear(Clock(Of(in, EventKind::Ingress, 3)), 5, 0, 0);
    EXPECT_EQ(Of(in, EventKind::Ingress, 2).sign, 1);
    ExpectNear(Clock(Of(in, EventKind::Ingress, 2)), 22, 0, 0);
    EXPECT_EQ(Of(in, EventKind::Ingress, 1).sign, 0);
    EXPECT_EQ(in.size(), 3u);
}

TEST_F(Search, StationsTimedAndDirected)
{
    sky.Set(3, Turning(200, Ut(7, 40), -0.2));  // Mercury turns retrograde 07:40
    sky.Set(5, Turning(359.9, Ut(16, 5), 0.2)); // Mars turns direct by the 0/360 seam, 16:05
    sky.Set(2, Turning(100, Ut(12), 1));        // the Moon is never searched
    sky.Set(11, Turning(30, Ut(12), 1));        // nor the node, whatever its longitudes do
    EventList st;
    FindStations(ctx, kDay, st);
    EXPECT_EQ(Of(st, EventKind::Station, 3).direction, -1);
    EXPECT_EQ(Clock(Of(st, EventKind::Station, 3)), "07:40");
    EXPECT_NEAR((Of(st, EventKind::Station, 3).utc - Ut(7, 40)) * 86400.0, 0.0, 1.0);
    EXPECT_EQ(Of(st, EventKind::Station, 5).direction, 1);
    EXPECT_EQ(Clock(Of(st, EventKind::Station, 5)), "16:05");
    EXPECT_NEAR((Of(st, EventKind::Station, 5).utc - Ut(16, 5)) * 86400.0, 0.0, 1.0);
    for (const int p : {2, 11}) {
        EXPECT_EQ(Of(st, EventKind::Station, p).direction, 0) << p;
        EXPECT_EQ(Of(st, EventKind::Station, p).utc, 0.0) << p;
    }
}

// The day of a station is that of the turn of the longitudes, whatever the
// daily motion GeoSpeed says: for a real planet GeoSpeed turns one light time
// earlier (hours for Neptune and Pluto). Here it turns at 23:40 while the
// longitudes turn at 00:20 the next day: the station is listed on the next
// day only, at its own time. One turning at 00:00 exactly is listed once,
// on either day.
TEST_F(Search, StationBelongsToTheDayOfTheTurnOnly)
{
    struct Case {
        const char* name;
        double turn;
        double geometricTurn;
        const char* shown;
    };
    const Case cases[] = {
        {"after midnight", Ut(24, 20), Ut(23, 40), "00:20"},
        {"before midnight", Ut(23, 50), Ut(24, 30), "23:50"},
        {"at midnight", Ut(24), Ut(23, 0), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sky.Set(3, {[=](double t) { return 200 + 0.2 * (t - c.turn) * (t - c.turn); },
                    [=](double t) { return 0.4 * (t - c.geometricTurn); }});
        int listed = 0;
        for (const double day : {kDay, kDay + 1}) {
            EventList st;
            FindStations(ctx, day, st);
            if (Of(st, EventKind::Station, 3).direction == 0)
                continue;
            ++listed;
            EXPECT_EQ(Of(st, EventKind::Station, 3).direction, 1);
            if (c.shown == nullptr)
                continue;
            EXPECT_EQ(std::floor(Of(st, EventKind::Station, 3).utc), std::floor(c.turn)) << "listed on the wrong day";
            EXPECT_EQ(Clock(Of(st, EventKind::Station, 3)), c.shown);
        }
        EXPECT_EQ(listed, 1);
    }
}

TEST_F(Search, StationTimeIsTheTurnOfTheLongitude)
{
    // A quadratic path, and a fast sine whose daily values the first
    // estimate interpolates less well: the result is the turn to a second.
    struct Case {
        const char* name;
        sarvelo::aspects::testing::Motion motion;
        double turn;
    };
    const double t0 = Ut(13, 30);
    const Case cases[] = {
        {"quadratic", Turning(20, t0, 0.2), t0},
        // 100 + 20 sin(2 pi (t - t0) / 9 + pi / 2) turns at t0.
        {"sine", {[=](double t) { return 100 + 20 * std::cos(2 * 3.14159265358979 * (t - t0) / 9); }}, t0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sky.Set(6, c.motion);
        const double t = StationTime(ctx, Ut(0), sarvelo::ephemeris::kBodyList[6].number);
        EXPECT_NEAR((t - c.turn) * 86400.0, 0.0, 1.0);
    }
}

TEST_F(Search, SamplesAskForTheSunFirst)
{
    sky.Set(1, Still(0));
    sky.Set(8, Linear(90, Ut(12), 2));
    EventList events;
    FindAspectEvents(ctx, kDay, true, events);
    // At every instant: body 0, then the Sun, before any other body.
    double jd = -1;
    int seen = 0;
    for (const auto& r : sky.requested) {
        if (r.jd != jd) {
            jd = r.jd;
            seen = 0;
        }
        if (seen == 0) {
            EXPECT_EQ(r.body, 0);
        } else if (seen == 1) {
            EXPECT_EQ(r.body, 1);
        }
        ++seen;
    }
}

TEST_F(Search, LinesKeepTheHighestAspectOfAPair)
{
    sky.Set(1, Still(0));
    sky.Set(5, Linear(55, Ut(0), 40)); // 60 and 90 within the day
    const AspectLineMatrix lines = LineMatrix(FindAspectLines(ctx, kDay + 0.5, kDay + 0.5, true, 0x3FF, "D"));
    EXPECT_EQ(lines[1][5], 5);
    const AspectLineMatrix noSquare = LineMatrix(FindAspectLines(ctx, kDay + 0.5, kDay + 0.5, true, 0x3FF & ~(1 << 4), "D"));
    EXPECT_EQ(noSquare[1][5], 4);
}

TEST_F(Search, LineWindowsHoldOnlyNearbyAspects)
{
    // Venus squares the Sun 3 minutes after the moment; Mars 7 minutes
    // after, Jupiter 50 minutes after.
    const double moment = Ut(12);
    sky.Set(1, Still(0));
    sky.Set(4, Linear(90, Ut(12, 3), 24));
    sky.Set(5, Linear(90, Ut(12, 7), 24));
    sky.Set(6, Linear(90, Ut(12, 50), 24));
    struct Row {
        const char* interval;
        int venus, mars, jupiter;
    } rows[] = {{"5M", 5, 0, 0}, {"1H", 5, 5, 5}};
    for (const Row& r : rows) {
        sky.requested.clear();
        const AspectLineMatrix lines = LineMatrix(FindAspectLines(ctx, moment, moment, true, 1 << 4, r.interval));
        EXPECT_EQ(lines[1][4], r.venus) << r.interval;
        EXPECT_EQ(lines[1][5], r.mars) << r.interval;
        EXPECT_EQ(lines[1][6], r.jupiter) << r.interval;
    }
    // A line is an aspect event of its pair without an instant.
    EXPECT_EQ(FindAspectLines(ctx, moment, moment, true, 1 << 4, "5M"), (EventList{Event{EventKind::Aspect, 0, 1, 4, 5}}));
}

TEST_F(Search, LinesWithoutTheMoonSwitch)
{
    sky.Set(1, Still(0));
    sky.Set(2, Linear(90, Ut(12), 13));
    const AspectLineMatrix lines = LineMatrix(FindAspectLines(ctx, Ut(12), Ut(12), false, 0x1FF, "1H"));
    EXPECT_EQ(lines[1][2], 0);
    EXPECT_EQ(LineMatrix(FindAspectLines(ctx, Ut(12), Ut(12), true, 0x1FF, "1H"))[1][2], 5);
}

} // namespace
