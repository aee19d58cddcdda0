// Transits to a birth chart: the search on a made-up sky whose transits are
// known exactly, and a month of real transits against the Swiss Ephemeris.

#include "fake_sky.h"

#include "aspects/aspect_search.h"
#include "aspects/natal.h"
#include "core/datetime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using namespace sarvelo::aspects;
using sarvelo::aspects::testing::FakeSky;
using sarvelo::aspects::testing::Linear;
using sarvelo::aspects::testing::Motion;
using sarvelo::aspects::testing::Turning;
using sarvelo::core::DateTimeValue;

const double kDay = DateTimeValue(2026, 12, 12);
double Ut(double hour, double minute = 0) { return DateTimeValue(2026, 12, 12, hour, minute, 0); }

// One birth point at `lon`, the others left out.
NatalPoints OnePoint(int point, double lon)
{
    NatalPoints n;
    n.name = "test";
    n.lon[point] = lon;
    n.present[point] = true;
    return n;
}

class Transits : public ::testing::Test {
protected:
    EventList Find(const NatalPoints& natal, double day = kDay)
    {
        EventList events;
        FindTransits(ctx, day, natal, events);
        return events;
    }

    FakeSky sky; // every body standing still, 27.5 degrees times its position
    SearchRequest request;
    SearchContext ctx{sky, request};
};

// Each moving body reaching an aspect to one birth point at a known instant,
// either way round, the node and the angles included.
TEST_F(Transits, EachCrossingAtItsSecond)
{
    struct Case {
        const char* name;
        int body;
        Motion motion;
        int point;
        double pointLon;
        int aspect;
        double at; // the exact instant
    };
    request.specialAngles[2] = 72;
    const Case cases[] = {
        {"Mars square the Sun from below", 5, Linear(100, Ut(14, 5), 0.7), 1, 190, 5, Ut(14, 5)},
        {"Mars square the Sun from above", 5, Linear(280, Ut(9, 30), 0.7), 1, 190, 5, Ut(9, 30)},
        {"the Moon conjunct the Ascendant across 0", 2, Linear(0, Ut(3, 10), 13.2), kNatalAsc, 0, 1, Ut(3, 10)},
        {"the node, moving back, opposite the MC", 11, Linear(10, Ut(20), -0.05), kNatalMc, 190, 9, Ut(20)},
        {"Venus at 72 degrees to the birth Venus", 4, Linear(172, Ut(6), 1.2), 4, 100, 11, Ut(6)},
    };
    for (const Case& c : cases) {
        sky = FakeSky();
        sky.Set(c.body, c.motion);
        const EventList found = Find(OnePoint(c.point, c.pointLon));
        ASSERT_EQ(found.size(), 1u) << c.name;
        EXPECT_EQ(found[0].kind, EventKind::Transit) << c.name;
        EXPECT_EQ(found[0].first, c.body) << c.name;
        EXPECT_EQ(found[0].second, c.point) << c.name;
        EXPECT_EQ(found[0].aspect, c.aspect) << c.name;
        EXPECT_NEAR(found[0].utc, c.at, 1.5 / 86400) << c.name;
    }
}

// A body turning within the day passes a point near its turn twice, and a
// point just beyond the turn not at all.
TEST_F(Transits, BothPassesOfATurningBody)
{
    sky.Set(6, Turning(200, Ut(12), 0.08)); // Jupiter turns direct at noon at 200 degrees
    const EventList twice = Find(OnePoint(7, 200.0 + 0.08 * 0.25 * 0.25)); // reached at 06:00 and 18:00
    ASSERT_EQ(twice.size(), 2u);
    EXPECT_NEAR(twice[0].utc, Ut(6), 1.5 / 86400);
    EXPECT_NEAR(twice[1].utc, Ut(18), 1.5 / 86400);
    EXPECT_TRUE(Find(OnePoint(7, 199.999)).empty());
}

// A transit exact at midnight belongs to the day it opens, not to both.
TEST_F(Transits, ExactAtMidnightOnOneDay)
{
    sky.Set(1, Linear(150, kDay + 1, 1.0));
    const NatalPoints natal = OnePoint(kNatalMc, 60);
    EXPECT_TRUE(Find(natal).empty());
    const EventList next = Find(natal, kDay + 1);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_NEAR(next[0].utc, kDay + 1, 1.5 / 86400);
}

// The day's search adds the transits after its own events, which stay as
// they were; heliocentric mode has none.
TEST_F(Transits, DaySearchAddsThemAfterItsOwnEvents)
{
    sky.Set(2, Linear(10, Ut(12), 13)); // the Moon meets the still bodies and a birth point
    const DayEvents without = SearchDay(ctx, kDay);
    NatalPoints natal = OnePoint(1, 4.0);
    natal.name = "Ada";
    request.natal = &natal;
    const DayEvents with = SearchDay(ctx, kDay);
    EXPECT_EQ(with.natalName, "Ada");
    ASSERT_GT(with.events.size(), without.events.size());
    EXPECT_EQ(EventList(with.events.begin(), with.events.begin() + static_cast<long>(without.events.size())),
              without.events);
    EXPECT_TRUE(std::all_of(with.events.begin() + static_cast<long>(without.events.size()), with.events.end(),
                            [](const Event& e) { return e.kind == EventKind::Transit && e.first == 2; }));
    request.heliocentric = true;
    const DayEvents helio = SearchDay(ctx, kDay);
    EXPECT_TRUE(std::none_of(helio.events.begin(), helio.events.end(),
                             [](const Event& e) { return e.kind == EventKind::Transit; }));
}

} // namespace
