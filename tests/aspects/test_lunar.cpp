// The Moon's phases and void-of-course periods: a month against the
// reference, the periods across midnights and past the end of a run of days,
// the almanac's queries and the list's lines.

#include "aspects/aspect_list.h"
#include "aspects/day_search.h"
#include "aspects/lunar.h"
#include "core/datetime.h"
#include "tests/aspects/lunar_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace sarvelo::aspects;
using sarvelo::core::DateTimeValue;

using namespace sarvelo::testing::lunar;

double Utc(const std::string& t)
{
    return DateTimeValue(std::stoi(t.substr(0, 4)), std::stoi(t.substr(5, 2)), std::stoi(t.substr(8, 2)),
                         std::stoi(t.substr(11, 2)), std::stoi(t.substr(14, 2)), std::stoi(t.substr(17, 2)));
}

double Minutes(double a, double b) { return std::fabs(a - b) * 1440.0; }

bool HaveEphemeris()
{
    return static_cast<bool>(std::ifstream(std::string(SARVELO_BUILD_EPHEM_DIR) + "JUPITER"));
}

class RealLunar : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveEphemeris())
            GTEST_SKIP() << "no ephemeris data (build the ephem-data target)";
        request.phases = true;
        request.voidMoon = true;
    }
    sarvelo::ephemeris::Ephemeris ephem;
    std::string dir = SARVELO_BUILD_EPHEM_DIR;
    EphemerisSource source{ephem, dir};
    SearchRequest request;
    SearchContext ctx{source, request};

    // The events of one kind over December 2026, searched as one run of days.
    EventList December(EventKind kind)
    {
        SampleMemo run;
        SearchContext inRun{source, request, &run};
        EventList out;
        for (int d = 1; d <= 31; ++d)
            for (const Event& e : SearchDay(inRun, DateTimeValue(2026, 12, d)).events)
                if (e.kind == kind)
                    out.push_back(e);
        return out;
    }
};

TEST_F(RealLunar, AMonthOfPhasesMatchesTheReference)
{
    const EventList found = December(EventKind::Phase);
    ASSERT_EQ(found.size(), std::size(kPhases));
    for (size_t k = 0; k < found.size(); ++k) {
        EXPECT_EQ(found[k].phase, kPhases[k].phase) << kPhases[k].utc;
        EXPECT_LE(Minutes(found[k].utc, Utc(kPhases[k].utc)), kPhases[k].toleranceMin) << kPhases[k].utc;
    }
}

// The run lists the period running on December 1 first (the reference
// starts with the month), then each period once, on the day it starts.
TEST_F(RealLunar, AMonthOfVoidPeriodsMatchesTheReference)
{
    EventList found = December(EventKind::Void);
    ASSERT_FALSE(found.empty());
    if (found.front().running != 0) {
        EXPECT_LT(found.front().utc, DateTimeValue(2026, 12, 1));
        EXPECT_GT(found.front().end, DateTimeValue(2026, 12, 1));
        found.erase(found.begin());
    }
    ASSERT_EQ(found.size(), std::size(kVoids));
    for (size_t k = 0; k < found.size(); ++k) {
        const VoidRow& r = kVoids[k];
        EXPECT_EQ(found[k].running, 0) << r.start;
        EXPECT_EQ(found[k].second, r.planet) << r.start;
        EXPECT_EQ(found[k].aspect, r.aspect) << r.start;
        EXPECT_LE(Minutes(found[k].utc, Utc(r.start)), r.startToleranceMin) << r.start;
        EXPECT_LE(Minutes(found[k].end, Utc(r.end)), r.endToleranceMin) << r.end;
    }
}

// A period begins and ends at the very instants the list gives the Moon's
// last aspect and its ingress, so the two never read a minute apart, in
// universal days and in a zone's.
TEST_F(RealLunar, PeriodsBeginAndEndAtTheListedInstants)
{
    for (const int offsetHours : {0, -5}) {
        SCOPED_TRACE(offsetHours);
        request.zone = sarvelo::core::ClockZone::Fixed(offsetHours, 0);
        SampleMemo run;
        SearchContext inRun{source, request, &run};
        EventList all;
        for (int d = 1; d <= 31; ++d)
            for (const Event& e : SearchDay(inRun, DateTimeValue(2026, 12, d)).events)
                all.push_back(e);
        const auto listed = [&all](EventKind kind, double utc) {
            return std::any_of(all.begin(), all.end(), [&](const Event& e) {
                return e.kind == kind && (e.first == kMoonPosition || e.second == kMoonPosition) && e.utc == utc;
            });
        };
        int checked = 0;
        for (const Event& v : all) {
            if (v.kind != EventKind::Void || v.running != 0 || v.end >= all.back().utc)
                continue;
            EXPECT_TRUE(listed(EventKind::Aspect, v.utc)) << v.utc;
            EXPECT_TRUE(listed(EventKind::Ingress, v.end)) << v.end;
            ++checked;
        }
        EXPECT_GE(checked, 10);
    }
}

TEST_F(RealLunar, QueriesOfTheAlmanac)
{
    const PhaseInstant full = NextPhase(ctx, Utc("2026-12-20 00:00:00"));
    EXPECT_EQ(full.phase, 2);
    EXPECT_LE(Minutes(full.utc, Utc("2026-12-24 01:28:14")), 2.1);
    // Strictly after: from the instant of a phase, the next one.
    EXPECT_EQ(NextPhase(ctx, full.utc + 1.0 / 86400.0).phase, 3);

    // Running: the period from Dec 10 19:12 to the ingress of Dec 12.
    const VoidPeriod running = VoidAround(ctx, Utc("2026-12-11 12:00:00"));
    EXPECT_LE(Minutes(running.start, Utc("2026-12-10 19:12:23")), 2.2);
    EXPECT_LE(Minutes(running.end, Utc("2026-12-12 16:05:37")), 2.2);
    // Between two periods: the next one.
    const VoidPeriod next = VoidAround(ctx, Utc("2026-12-12 17:00:00"));
    EXPECT_LE(Minutes(next.start, Utc("2026-12-14 22:39:34")), 2.2);
    EXPECT_LE(Minutes(next.end, Utc("2026-12-15 04:35:38")), 2.2);
    EXPECT_LE(Minutes(NextMoonIngress(ctx, Utc("2026-12-12 17:00:00")), Utc("2026-12-15 04:35:38")), 2.2);
}

std::vector<std::string> VoidLines(const DayListing& day)
{
    std::vector<std::string> out;
    for (const ListItem& item : day.items)
        if (item.event.kind == EventKind::Void || item.event.kind == EventKind::Phase)
            out.push_back(item.text);
    return out;
}

// A period across two midnights: listed on the day it starts with its end's
// date; on a later day searched alone (the window's list) as running; in a
// run of days on the first day only; a run that ends before the period
// still gives its end.
TEST_F(RealLunar, PeriodsAcrossMidnightAndRuns)
{
    const sarvelo::settings::ClockSettings settings; // universal time, everything shown
    SearchRequest r = SearchRequestFor(settings);
    SearchContext alone{source, r};
    EXPECT_EQ(VoidLines(ListDay(alone, settings, 2026, 12, 10)),
              (std::vector<std::string>{"00:00 Moon void of course since Dec 09 21:06 until Dec 10 03:08",
                                        "19:12 Moon void of course until Dec 12 16:05"}));
    EXPECT_EQ(VoidLines(ListDay(alone, settings, 2026, 12, 11)),
              (std::vector<std::string>{"00:00 Moon void of course since Dec 10 19:12 until Dec 12 16:05"}));

    SampleMemo memo;
    SearchContext run{source, r, &memo};
    std::vector<std::vector<std::string>> days;
    for (int d = 11; d <= 12; ++d)
        days.push_back(VoidLines(ListDay(run, settings, 2026, 12, d)));
    EXPECT_EQ(days, (std::vector<std::vector<std::string>>{
                        {"00:00 Moon void of course since Dec 10 19:12 until Dec 12 16:05"}, {}}));

    // A one-day run whose period ends the next day.
    SampleMemo last;
    SearchContext oneDay{source, r, &last};
    const DayListing dec29 = ListDay(oneDay, settings, 2026, 12, 29);
    EXPECT_EQ(VoidLines(dec29), (std::vector<std::string>{"10:17 Moon void of course until Dec 30 02:26"}));
    const std::string json = FormatDayJson(dec29);
    EXPECT_NE(json.find("\"kind\": \"void\", \"end_utc\": \"2026-12-30T02:2"), std::string::npos) << json;
}

// Times, the end's included, in the zone's clock time (an hour east here).
TEST_F(RealLunar, EndInTheZonesClockTime)
{
    sarvelo::settings::ClockSettings settings;
    settings.GmtOffset = 1; // an hour east
    SearchRequest r = SearchRequestFor(settings);
    SearchContext c{source, r};
    EXPECT_EQ(VoidLines(ListDay(c, settings, 2026, 12, 10)),
              (std::vector<std::string>{"00:00 Moon void of course since Dec 09 22:06 until Dec 10 04:08",
                                        "20:12 Moon void of course until Dec 12 17:05"}));
    EXPECT_EQ(VoidLines(ListDay(c, settings, 2026, 12, 24)),
              (std::vector<std::string>{"02:28 Full Moon in Cancer"}));
}

// Off, the day's search is what it was; on, the other events are unchanged.
TEST_F(RealLunar, SwitchesOffChangeNothing)
{
    SearchRequest off;
    SearchContext plain{source, off};
    const EventList before = SearchDay(plain, DateTimeValue(2026, 12, 24)).events;
    EXPECT_TRUE(std::none_of(before.begin(), before.end(), [](const Event& e) {
        return e.kind == EventKind::Phase || e.kind == EventKind::Void;
    }));
    EventList with = SearchDay(ctx, DateTimeValue(2026, 12, 24)).events;
    std::erase_if(with, [](const Event& e) { return e.kind == EventKind::Phase || e.kind == EventKind::Void; });
    EXPECT_EQ(with, before);
}

} // namespace
