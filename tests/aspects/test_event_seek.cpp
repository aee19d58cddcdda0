// The next and the previous event against the list itself: for each kind
// (and all kinds together), the event found from an instant is the first
// (last) of the list's own lines over the days after (before) it, the end of
// a void period counted as a moment of its own; so is the answer across days
// without an event of the kind, where the search passes stretches of time
// over without searching their days. New York's zone, the build's data.

#include "aspects/event_seek.h"
#include "aspects/natal.h"
#include "core/datetime.h"
#include "settings/chart_request.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <string>

namespace {

using namespace sarvelo::aspects;
using sarvelo::core::DateTimeValue;
namespace eph = sarvelo::ephemeris;
namespace set = sarvelo::settings;

constexpr double kSecond = 1.0 / 86400.0;

struct Sky {
    Sky()
    {
        settings.TimeZoneName = "America/New_York";
        settings.AspectMask = 1023; // the nine aspects and the Moon's
        settings.EventMask = 3;
        settings.SpecialAngles[1] = 72;
    }
    eph::Ephemeris ephem;
    std::string dir = SARVELO_BUILD_EPHEM_DIR;
    EphemerisSource source{ephem, dir};
    set::ClockSettings settings;
    std::optional<NatalPoints> natal;

    [[nodiscard]] SearchRequest Request() const
    {
        SearchRequest r = SearchRequestFor(settings);
        r.natal = natal ? &*natal : nullptr;
        return r;
    }
    // A clock time of New York as a universal instant.
    [[nodiscard]] double Utc(int y, int m, int d, int hh, int mm) const
    {
        return set::ClockZoneOf(settings).UtcOf(DateTimeValue(y, m, d, hh, mm)).utc;
    }
    [[nodiscard]] SeekResult Seek(double fromUtc, bool forward, int32_t kinds)
    {
        const SearchRequest r = Request();
        SearchContext ctx{source, r};
        return SeekEvent(ctx, settings, fromUtc, forward, kinds, {fromUtc - 3650, fromUtc + 3650});
    }
    // The list's answer: going forward, the days from the one holding the
    // instant listed in a run as --events lists them; going back, each day
    // listed alone as the list window lists it. The first (last) moment of
    // the kinds more than a second after (before) the instant.
    [[nodiscard]] std::optional<ListedMoment> Listed(double fromUtc, bool forward, int32_t kinds, int days)
    {
        const SearchRequest r = Request();
        SampleMemo run;
        const double first = std::floor(r.zone.LocalOf(fromUtc));
        std::optional<ListedMoment> best;
        for (int i = 0; i < days; ++i) {
            SampleMemo alone;
            SearchContext ctx{source, r, forward ? &run : &alone};
            const sarvelo::core::CivilDateTime c = sarvelo::core::CivilFromValue(first + (forward ? i : -i));
            for (const ListedMoment& m : ListedMoments(ListDay(ctx, settings, c.year, c.month, c.day).items, kinds)) {
                const bool beyond = forward ? m.utc > fromUtc + kSecond : m.utc < fromUtc - kSecond;
                if (beyond && (!best || (forward ? m.utc < best->utc : m.utc > best->utc)))
                    best = m;
            }
        }
        return best;
    }
};

bool HaveData()
{
    return std::ifstream(std::string(SARVELO_BUILD_EPHEM_DIR) + "JUPITER").good();
}

struct SeekCase {
    const char* name;
    const char* bodies; ///< the bodies shown ("" the classic eleven)
    int32_t kinds;
    bool forward;
    int days; ///< the days the list is read over for the answer
};

const SeekCase kCases[] = {
    {"every kind, next", "", kSeekKinds, true, 2},
    {"every kind, previous", "", kSeekKinds, false, 2},
    {"aspects of the Sun and Saturn, next", "sun,saturn", set::kRemindAspect, true, 40},
    {"aspects of the Sun and Saturn, previous", "sun,saturn", set::kRemindAspect, false, 40},
    {"phases over days without one, next", "", set::kRemindPhase, true, 9},
    {"phases over days without one, previous", "", set::kRemindPhase, false, 9},
    {"ingresses of the Sun and Mars, next", "sun,mars", set::kRemindIngress, true, 45},
    {"ingresses of the Sun and Mars, previous", "sun,mars", set::kRemindIngress, false, 45},
    {"Mercury's stations, next", "mercury", set::kRemindStation, true, 130},
    {"Mercury's stations, previous", "mercury", set::kRemindStation, false, 130},
    {"void periods, next", "", set::kRemindVoid, true, 4},
    {"void periods, previous", "", set::kRemindVoid, false, 4},
};

TEST(EventSeek, TheEventFoundIsTheListsFirstBeyondTheInstant)
{
    if (!HaveData())
        GTEST_SKIP() << "no ephemeris data (build the ephem-data target)";
    for (const SeekCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Sky sky;
        if (*c.bodies != '\0')
            sky.settings.Bodies = *eph::ParseBodyKeys(c.bodies);
        const double from = sky.Utc(2026, 12, 13, 15, 20);
        const SeekResult found = sky.Seek(from, c.forward, c.kinds);
        const std::optional<ListedMoment> want = sky.Listed(from, c.forward, c.kinds, c.days);
        ASSERT_TRUE(want) << "none listed within " << c.days << " days";
        ASSERT_EQ(found.status, SeekStatus::Found);
        EXPECT_EQ(found.moment.utc, want->utc) << FormatUtcInstant(found.moment.utc) << " against "
                                               << FormatUtcInstant(want->utc);
        EXPECT_EQ(found.moment.item.text, want->item.text);
        EXPECT_EQ(found.moment.voidEnd, want->voidEnd);
    }
}

// Inside a void period the next void moment is its end; going back from
// just after the end, it is that end again.
TEST(EventSeek, AVoidPeriodsEndIsAMomentOfItsOwn)
{
    if (!HaveData())
        GTEST_SKIP() << "no ephemeris data (build the ephem-data target)";
    Sky sky;
    const SearchRequest r = sky.Request();
    SearchContext ctx{sky.source, r};
    const DayListing day = ListDay(ctx, sky.settings, 2026, 12, 14);
    const auto v = std::find_if(day.items.begin(), day.items.end(),
                                [](const ListItem& i) { return i.event.kind == EventKind::Void; });
    ASSERT_NE(v, day.items.end());
    const Event period = v->event;
    ASSERT_GT(period.end - period.utc, 10 * kSecond);

    const SeekResult next = sky.Seek(period.utc + 5 * kSecond, true, set::kRemindVoid);
    ASSERT_EQ(next.status, SeekStatus::Found);
    EXPECT_TRUE(next.moment.voidEnd);
    EXPECT_EQ(next.moment.utc, period.end);
    const SeekResult back = sky.Seek(period.end + 60 * kSecond, false, set::kRemindVoid);
    ASSERT_EQ(back.status, SeekStatus::Found);
    EXPECT_TRUE(back.moment.voidEnd);
    EXPECT_NEAR((back.moment.utc - period.end) / kSecond, 0.0, 1.0);
    EXPECT_EQ(ListedMomentText(next.moment, r.zone).substr(5),
              " Moon void of course ends, since " + LocalDateTimeText(r.zone, period.utc));
}

// Transits to a birth chart are found like the rest, from the list's lines.
TEST(EventSeek, TransitsToTheBirthChart)
{
    if (!HaveData())
        GTEST_SKIP() << "no ephemeris data (build the ephem-data target)";
    Sky sky;
    sky.settings.Bodies = *eph::ParseBodyKeys("sun,venus,mars,jupiter");
    eph::ChartRequest birth;
    birth.utc = DateTimeValue(1990, 6, 15, 14, 30, 0);
    birth.latitudeDeg = 40.7128f;
    birth.longitudeDeg = 74.006f;
    sky.natal = NatalPointsOf(eph::ComputeChart(sky.ephem, birth, sky.dir), "Birth");
    const double from = sky.Utc(2026, 12, 13, 15, 20);
    for (const bool forward : {true, false}) {
        const SeekResult found = sky.Seek(from, forward, set::kRemindTransit);
        const std::optional<ListedMoment> want = sky.Listed(from, forward, set::kRemindTransit, 10);
        ASSERT_TRUE(want);
        ASSERT_EQ(found.status, SeekStatus::Found);
        EXPECT_EQ(found.moment.utc, want->utc);
        EXPECT_EQ(found.moment.item.event.kind, EventKind::Transit);
    }
}

// Kinds no body shown can make, or the list does not show, come never; a
// kind that can come but not before the edge of the data stops there.
TEST(EventSeek, NoneCanComeAndTheEdgeOfTheData)
{
    if (!HaveData())
        GTEST_SKIP() << "no ephemeris data (build the ephem-data target)";
    struct Never {
        const char* name;
        const char* bodies;
        int32_t kinds;
        int32_t eventMask;
    };
    for (const Never& c : {Never{"the Sun and the Moon never turn", "sun,moon", set::kRemindStation, 3},
                           Never{"one body makes no aspect", "mars", set::kRemindAspect, 3},
                           Never{"the list shows no ingresses", "", set::kRemindIngress, 1},
                           Never{"no birth chart, no transits", "", set::kRemindTransit, 3}}) {
        Sky sky;
        sky.settings.Bodies = *c.bodies != '\0' ? *eph::ParseBodyKeys(c.bodies) : eph::kDefaultBodies;
        sky.settings.EventMask = c.eventMask;
        EXPECT_EQ(sky.Seek(sky.Utc(2026, 12, 13, 15, 20), true, c.kinds).status, SeekStatus::NoneCanCome) << c.name;
    }

    Sky sky;
    const double from = sky.Utc(2026, 12, 13, 15, 20);
    const std::optional<ListedMoment> phase = sky.Listed(from, true, set::kRemindPhase, 9);
    ASSERT_TRUE(phase);
    const SearchRequest r = sky.Request();
    SearchContext ctx{sky.source, r};
    const TimeWindow limits{from - 30, phase->utc - 1};
    const SeekResult found = SeekEvent(ctx, sky.settings, from, true, set::kRemindPhase, limits);
    EXPECT_EQ(found.status, SeekStatus::DataEnd);
    EXPECT_EQ(found.searchedTo, limits.end);
}

TEST(EventSeek, KindsByName)
{
    std::string unknown;
    EXPECT_EQ(ParseSeekKinds(" Station,void "), set::kRemindStation | set::kRemindVoid);
    EXPECT_EQ(ParseSeekKinds("aspect,transit,ingress,station,phase,void"), kSeekKinds);
    for (const auto& [text, word] : {std::pair{"aspect,eclipse", "eclipse"}, std::pair{"hour", "hour"},
                                     std::pair{"aspect,,phase", ""}, std::pair{"", ""}}) {
        unknown = "?";
        EXPECT_FALSE(ParseSeekKinds(text, &unknown)) << text;
        EXPECT_EQ(unknown, word) << text;
    }
}

} // namespace
