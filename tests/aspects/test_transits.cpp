// Transits to a birth chart: the search on a made-up sky whose transits are
// known exactly, and a month of real transits against the Swiss Ephemeris.

#include "fake_sky.h"

#include "aspects/aspect_list.h"
#include "aspects/day_search.h"
#include "aspects/natal.h"
#include "aspects/transits.h"
#include "core/angles.h"
#include "core/datetime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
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

// A month of transits to one birth chart against the Swiss Ephemeris:
// produced by `tools/transitref "1990-06-15 14:30:00" 40.7128 -74.0060 2026 12`
// (Swiss Ephemeris 2.10.03 of Debian's libswe, apparent geocentric longitudes
// of date from swe_calc_ut, the angles from swe_houses; every instant at
// which a moving body less a birth point passes +A or -A, A the nine classic
// angles and 72 degrees, sampled every 20 minutes and refined by bisection).
// The birth points are the reference's own, so the rows time the transit
// search alone; the program's own birth chart is checked against them apart.
// Tolerance: 2 minutes plus the time 5" takes at the moving body's speed.

// Birth points of 1990-06-15 14:30 UT at 40.7128 N 74.0060 W, degrees.
// clang-format off
const double kBirthPoints[kNatalPoints + 1] = {
    0,
    84.2290447, // SUN
    346.7518338, // MOON
    65.8696941, // MERCURY
    48.9001012, // VENUS
    11.1161938, // MARS
    105.9120562, // JUPITER
    294.0258212, // SATURN
    278.1611557, // URANUS
    283.7144689, // NEPTUNE
    225.3994024, // PLUTO
    308.1232342, // NORTH T.N.
    146.1429471, // ASC
    49.5585656, // MC
};

struct TransitRow {
    const char* day;
    int aspect; // 1 to 9, 10 the special angle of 72 degrees
    int body, point;
    const char* utc; // HH:MM:SS
    double toleranceMin;
};

const TransitRow kMonth[] = {
    {"2026-12-01", 5, 2, 3, "00:30:43", 2.1}, // MOON Square MERCURY
    {"2026-12-01", 10, 2, 1, "01:08:47", 2.1}, // MOON 72deg SUN
    {"2026-12-01", 8, 2, 11, "04:29:53", 2.1}, // MOON Quincunx NORTH T.N.
    {"2026-12-01", 6, 2, 8, "04:33:55", 2.1}, // MOON Trine URANUS
    {"2026-12-01", 3, 1, 7, "05:32:38", 4.0}, // SUN Semisquare SATURN
    {"2026-12-01", 7, 2, 7, "06:05:58", 2.1}, // MOON Sesquisquare SATURN
    {"2026-12-01", 8, 2, 5, "09:49:07", 2.1}, // MOON Quincunx MARS
    {"2026-12-01", 6, 2, 9, "14:27:43", 2.1}, // MOON Trine NEPTUNE
    {"2026-12-01", 4, 2, 10, "17:29:07", 2.1}, // MOON Sextile PLUTO
    {"2026-12-01", 3, 3, 8, "18:23:30", 3.4}, // MERCURY Semisquare URANUS
    {"2026-12-01", 4, 2, 6, "18:24:25", 2.1}, // MOON Sextile JUPITER
    {"2026-12-01", 9, 2, 2, "19:55:07", 2.2}, // MOON Opposition MOON
    {"2026-12-01", 6, 2, 4, "23:47:46", 2.2}, // MOON Trine VENUS
    {"2026-12-02", 6, 2, 13, "00:59:16", 2.2}, // MOON Trine MC
    {"2026-12-02", 7, 2, 11, "07:27:44", 2.2}, // MOON Sesquisquare NORTH T.N.
    {"2026-12-02", 4, 3, 7, "08:32:17", 3.4}, // MERCURY Sextile SATURN
    {"2026-12-02", 6, 2, 7, "09:06:29", 2.2}, // MOON Trine SATURN
    {"2026-12-02", 5, 2, 1, "09:28:44", 2.2}, // MOON Square SUN
    {"2026-12-02", 8, 3, 1, "11:51:05", 3.4}, // MERCURY Quincunx SUN
    {"2026-12-02", 2, 2, 12, "12:58:42", 2.2}, // MOON Semisextile ASC
    {"2026-12-02", 10, 2, 6, "16:13:23", 2.2}, // MOON 72deg JUPITER
    {"2026-12-02", 3, 2, 10, "20:48:04", 2.2}, // MOON Semisquare PLUTO
    {"2026-12-03", 7, 2, 4, "03:16:33", 2.2}, // MOON Sesquisquare VENUS
    {"2026-12-03", 7, 2, 13, "04:29:51", 2.2}, // MOON Sesquisquare MC
    {"2026-12-03", 6, 2, 3, "06:56:03", 2.2}, // MOON Trine MERCURY
    {"2026-12-03", 6, 1, 5, "07:01:54", 4.0}, // SUN Trine MARS
    {"2026-12-03", 6, 2, 11, "11:08:00", 2.2}, // MOON Trine NORTH T.N.
    {"2026-12-03", 5, 2, 8, "11:12:15", 2.2}, // MOON Square URANUS
    {"2026-12-03", 9, 2, 5, "16:43:56", 2.2}, // MOON Opposition MARS
    {"2026-12-03", 3, 2, 12, "16:46:56", 2.2}, // MOON Semisquare ASC
    {"2026-12-03", 7, 3, 5, "18:26:00", 3.3}, // MERCURY Sesquisquare MARS
    {"2026-12-03", 10, 3, 11, "18:32:48", 3.3}, // MERCURY 72deg NORTH T.N.
    {"2026-12-03", 5, 3, 12, "18:51:52", 3.3}, // MERCURY Square ASC
    {"2026-12-03", 5, 2, 9, "21:36:44", 2.2}, // MOON Square NEPTUNE
    {"2026-12-04", 2, 2, 10, "00:47:11", 2.2}, // MOON Semisextile PLUTO
    {"2026-12-04", 5, 2, 6, "01:45:13", 2.2}, // MOON Square JUPITER
    {"2026-12-04", 8, 2, 2, "03:20:22", 2.2}, // MOON Quincunx MOON
    {"2026-12-04", 8, 2, 4, "07:24:16", 2.2}, // MOON Quincunx VENUS
    {"2026-12-04", 8, 2, 13, "08:39:09", 2.2}, // MOON Quincunx MC
    {"2026-12-04", 7, 2, 3, "11:08:29", 2.2}, // MOON Sesquisquare MERCURY
    {"2026-12-04", 5, 2, 7, "17:08:56", 2.2}, // MOON Square SATURN
    {"2026-12-04", 6, 2, 1, "17:32:12", 2.2}, // MOON Trine SUN
    {"2026-12-04", 4, 2, 12, "21:11:31", 2.2}, // MOON Sextile ASC
    {"2026-12-04", 10, 2, 8, "21:13:37", 2.2}, // MOON 72deg URANUS
    {"2026-12-05", 10, 5, 10, "02:00:17", 7.8}, // MARS 72deg PLUTO
    {"2026-12-05", 10, 2, 9, "07:52:50", 2.2}, // MOON 72deg NEPTUNE
    {"2026-12-05", 7, 2, 2, "07:57:09", 2.2}, // MOON Sesquisquare MOON
    {"2026-12-05", 3, 3, 9, "12:05:34", 3.3}, // MERCURY Semisquare NEPTUNE
    {"2026-12-05", 8, 2, 3, "15:53:45", 2.2}, // MOON Quincunx MERCURY
    {"2026-12-05", 5, 2, 11, "20:15:29", 2.2}, // MOON Square NORTH T.N.
    {"2026-12-05", 10, 2, 12, "20:17:46", 2.2}, // MOON 72deg ASC
    {"2026-12-05", 4, 2, 8, "20:19:53", 2.2}, // MOON Sextile URANUS
    {"2026-12-05", 2, 1, 9, "20:29:21", 4.0}, // SUN Semisextile NEPTUNE
    {"2026-12-05", 7, 2, 1, "22:24:08", 2.2}, // MOON Sesquisquare SUN
    {"2026-12-06", 8, 2, 5, "02:04:02", 2.2}, // MOON Quincunx MARS
    {"2026-12-06", 10, 2, 7, "03:50:11", 2.2}, // MOON 72deg SATURN
    {"2026-12-06", 4, 2, 9, "07:07:29", 2.2}, // MOON Sextile NEPTUNE
    {"2026-12-06", 1, 2, 10, "10:24:41", 2.2}, // MOON Conjunction PLUTO
    {"2026-12-06", 6, 2, 6, "11:24:45", 2.2}, // MOON Trine JUPITER
    {"2026-12-06", 6, 2, 2, "13:03:12", 2.2}, // MOON Trine MOON
    {"2026-12-06", 9, 2, 4, "17:15:26", 2.2}, // MOON Opposition VENUS
    {"2026-12-06", 9, 2, 13, "18:32:51", 2.2}, // MOON Opposition MC
    {"2026-12-06", 10, 4, 9, "22:15:22", 4.9}, // VENUS 72deg NEPTUNE
    {"2026-12-06", 7, 3, 6, "23:01:30", 3.3}, // MERCURY Sesquisquare JUPITER
    {"2026-12-06", 7, 4, 2, "23:33:23", 4.9}, // VENUS Sesquisquare MOON
    {"2026-12-07", 3, 2, 8, "01:37:13", 2.2}, // MOON Semisquare URANUS
    {"2026-12-07", 4, 2, 7, "03:19:16", 2.2}, // MOON Sextile SATURN
    {"2026-12-07", 8, 2, 1, "03:43:16", 2.2}, // MOON Quincunx SUN
    {"2026-12-07", 7, 2, 5, "07:26:20", 2.2}, // MOON Sesquisquare MARS
    {"2026-12-07", 10, 2, 11, "07:27:10", 2.2}, // MOON 72deg NORTH T.N.
    {"2026-12-07", 5, 2, 12, "07:29:30", 2.2}, // MOON Square ASC
    {"2026-12-07", 3, 11, 8, "10:29:48", 11.0}, // NORTH T.N. Semisquare URANUS
    {"2026-12-07", 2, 1, 10, "12:18:49", 4.0}, // SUN Semisextile PLUTO
    {"2026-12-07", 3, 2, 9, "12:34:04", 2.2}, // MOON Semisquare NEPTUNE
    {"2026-12-07", 7, 2, 6, "16:54:52", 2.2}, // MOON Sesquisquare JUPITER
    {"2026-12-08", 8, 1, 6, "00:25:36", 4.0}, // SUN Quincunx JUPITER
    {"2026-12-08", 9, 2, 3, "02:45:00", 2.2}, // MOON Opposition MERCURY
    {"2026-12-08", 4, 2, 11, "07:14:02", 2.2}, // MOON Sextile NORTH T.N.
    {"2026-12-08", 2, 2, 8, "07:18:33", 2.2}, // MOON Semisextile URANUS
    {"2026-12-08", 3, 2, 7, "09:01:55", 2.2}, // MOON Semisquare SATURN
    {"2026-12-08", 6, 2, 5, "13:12:04", 2.2}, // MOON Trine MARS
    {"2026-12-08", 2, 2, 9, "18:23:33", 2.2}, // MOON Semisextile NEPTUNE
    {"2026-12-08", 5, 1, 2, "20:15:53", 4.0}, // SUN Square MOON
    {"2026-12-08", 2, 2, 10, "21:45:52", 2.2}, // MOON Semisextile PLUTO
    {"2026-12-08", 8, 2, 6, "22:47:28", 2.2}, // MOON Quincunx JUPITER
    {"2026-12-09", 5, 2, 2, "00:28:26", 2.2}, // MOON Square MOON
    {"2026-12-09", 8, 2, 4, "04:46:59", 2.2}, // MOON Quincunx VENUS
    {"2026-12-09", 8, 2, 13, "06:06:19", 2.2}, // MOON Quincunx MC
    {"2026-12-09", 3, 2, 11, "13:16:21", 2.2}, // MOON Semisquare NORTH T.N.
    {"2026-12-09", 2, 2, 7, "15:05:24", 2.2}, // MOON Semisextile SATURN
    {"2026-12-09", 9, 2, 1, "15:29:58", 2.2}, // MOON Opposition SUN
    {"2026-12-09", 6, 2, 12, "19:21:25", 2.2}, // MOON Trine ASC
    {"2026-12-10", 3, 2, 10, "03:57:06", 2.2}, // MOON Semisquare PLUTO
    {"2026-12-10", 9, 3, 3, "05:08:21", 3.3}, // MERCURY Opposition MERCURY
    {"2026-12-10", 7, 2, 4, "11:02:07", 2.2}, // MOON Sesquisquare VENUS
    {"2026-12-10", 7, 2, 13, "12:22:09", 2.2}, // MOON Sesquisquare MC
    {"2026-12-10", 10, 2, 2, "12:45:38", 2.2}, // MOON 72deg MOON
    {"2026-12-10", 8, 2, 3, "15:01:34", 2.2}, // MOON Quincunx MERCURY
    {"2026-12-10", 2, 2, 11, "19:35:47", 2.2}, // MOON Semisextile NORTH T.N.
    {"2026-12-10", 1, 2, 8, "19:40:24", 2.2}, // MOON Conjunction URANUS
    {"2026-12-10", 8, 1, 4, "22:59:39", 4.0}, // SUN Quincunx VENUS
    {"2026-12-11", 5, 2, 5, "01:40:21", 2.2}, // MOON Square MARS
    {"2026-12-11", 7, 2, 12, "01:43:37", 2.2}, // MOON Sesquisquare ASC
    {"2026-12-11", 1, 2, 9, "06:57:09", 2.2}, // MOON Conjunction NEPTUNE
    {"2026-12-11", 4, 2, 10, "10:22:42", 2.2}, // MOON Sextile PLUTO
    {"2026-12-11", 9, 2, 6, "11:25:16", 2.2}, // MOON Opposition JUPITER
    {"2026-12-11", 4, 2, 2, "13:07:45", 2.2}, // MOON Sextile MOON
    {"2026-12-11", 8, 1, 13, "14:32:18", 4.0}, // SUN Quincunx MC
    {"2026-12-11", 4, 3, 11, "16:25:23", 3.3}, // MERCURY Sextile NORTH T.N.
    {"2026-12-11", 2, 3, 8, "17:00:57", 3.3}, // MERCURY Semisextile URANUS
    {"2026-12-11", 6, 2, 4, "17:30:01", 2.2}, // MOON Trine VENUS
    {"2026-12-11", 6, 2, 13, "18:50:26", 2.2}, // MOON Trine MC
    {"2026-12-11", 7, 2, 3, "21:30:33", 2.2}, // MOON Sesquisquare MERCURY
    {"2026-12-12", 1, 2, 7, "03:56:03", 2.2}, // MOON Conjunction SATURN
    {"2026-12-12", 8, 2, 1, "04:20:52", 2.2}, // MOON Quincunx SUN
    {"2026-12-12", 3, 3, 7, "06:31:30", 3.3}, // MERCURY Semisquare SATURN
    {"2026-12-12", 8, 2, 12, "08:14:38", 2.2}, // MOON Quincunx ASC
    {"2026-12-12", 10, 2, 10, "10:48:05", 2.2}, // MOON 72deg PLUTO
    {"2026-12-12", 8, 4, 3, "13:05:25", 4.5}, // VENUS Quincunx MERCURY
    {"2026-12-12", 10, 2, 5, "14:17:44", 2.2}, // MOON 72deg MARS
    {"2026-12-12", 5, 5, 3, "19:32:27", 8.9}, // MARS Square MERCURY
    {"2026-12-12", 3, 2, 2, "19:39:26", 2.2}, // MOON Semisquare MOON
    {"2026-12-13", 6, 2, 3, "04:01:35", 2.2}, // MOON Trine MERCURY
    {"2026-12-13", 1, 2, 11, "08:36:02", 2.2}, // MOON Conjunction NORTH T.N.
    {"2026-12-13", 2, 2, 8, "08:40:39", 2.2}, // MOON Semisextile URANUS
    {"2026-12-13", 7, 2, 1, "10:50:36", 2.2}, // MOON Sesquisquare SUN
    {"2026-12-13", 4, 2, 5, "14:40:04", 2.2}, // MOON Sextile MARS
    {"2026-12-13", 6, 3, 5, "15:07:37", 3.3}, // MERCURY Trine MARS
    {"2026-12-13", 2, 2, 9, "19:55:32", 2.2}, // MOON Semisextile NEPTUNE
    {"2026-12-13", 5, 2, 10, "23:19:48", 2.2}, // MOON Square PLUTO
    {"2026-12-14", 8, 2, 6, "00:21:53", 2.2}, // MOON Quincunx JUPITER
    {"2026-12-14", 10, 5, 1, "01:37:12", 9.1}, // MARS 72deg SUN
    {"2026-12-14", 2, 2, 2, "02:03:33", 2.2}, // MOON Semisextile MOON
    {"2026-12-14", 5, 2, 4, "06:23:16", 2.2}, // MOON Square VENUS
    {"2026-12-14", 5, 2, 13, "07:42:46", 2.2}, // MOON Square MC
    {"2026-12-14", 3, 2, 8, "14:56:48", 2.2}, // MOON Semisquare URANUS
    {"2026-12-14", 2, 2, 7, "16:40:43", 2.2}, // MOON Semisextile SATURN
    {"2026-12-14", 6, 2, 1, "17:05:07", 2.2}, // MOON Trine SUN
    {"2026-12-14", 3, 2, 5, "20:51:30", 2.2}, // MOON Semisquare MARS
    {"2026-12-14", 9, 2, 12, "20:54:42", 2.2}, // MOON Opposition ASC
    {"2026-12-15", 3, 2, 9, "02:02:17", 2.2}, // MOON Semisquare NEPTUNE
    {"2026-12-15", 3, 1, 11, "02:39:29", 4.0}, // SUN Semisquare NORTH T.N.
    {"2026-12-15", 7, 2, 6, "06:24:16", 2.2}, // MOON Sesquisquare JUPITER
    {"2026-12-15", 2, 3, 9, "07:32:56", 3.3}, // MERCURY Semisextile NEPTUNE
    {"2026-12-15", 5, 4, 11, "08:05:47", 4.4}, // VENUS Square NORTH T.N.
    {"2026-12-15", 10, 4, 12, "08:40:06", 4.4}, // VENUS 72deg ASC
    {"2026-12-15", 4, 4, 8, "09:11:47", 4.4}, // VENUS Sextile URANUS
    {"2026-12-15", 5, 2, 3, "16:12:07", 2.2}, // MOON Square MERCURY
    {"2026-12-15", 10, 2, 4, "18:13:42", 2.2}, // MOON 72deg VENUS
    {"2026-12-15", 10, 2, 13, "19:31:17", 2.2}, // MOON 72deg MC
    {"2026-12-15", 2, 2, 11, "20:37:45", 2.2}, // MOON Semisextile NORTH T.N.
    {"2026-12-15", 4, 2, 8, "20:42:12", 2.2}, // MOON Sextile URANUS
    {"2026-12-15", 3, 2, 7, "22:23:50", 2.2}, // MOON Semisquare SATURN
    {"2026-12-15", 2, 1, 7, "23:57:03", 4.0}, // SUN Semisextile SATURN
    {"2026-12-16", 2, 2, 5, "02:28:52", 2.2}, // MOON Semisextile MARS
    {"2026-12-16", 9, 1, 1, "04:44:42", 4.0}, // SUN Opposition SUN
    {"2026-12-16", 4, 2, 9, "07:32:05", 2.2}, // MOON Sextile NEPTUNE
    {"2026-12-16", 2, 3, 10, "09:42:20", 3.3}, // MERCURY Semisextile PLUTO
    {"2026-12-16", 6, 2, 10, "10:47:53", 2.2}, // MOON Trine PLUTO
    {"2026-12-16", 6, 2, 6, "11:47:19", 2.2}, // MOON Trine JUPITER
    {"2026-12-16", 1, 2, 2, "13:24:33", 2.2}, // MOON Conjunction MOON
    {"2026-12-16", 7, 4, 1, "15:50:08", 4.4}, // VENUS Sesquisquare SUN
    {"2026-12-16", 4, 2, 4, "17:32:29", 2.2}, // MOON Sextile VENUS
    {"2026-12-16", 8, 3, 6, "17:39:20", 3.3}, // MERCURY Quincunx JUPITER
    {"2026-12-16", 4, 2, 13, "18:48:15", 2.2}, // MOON Sextile MC
    {"2026-12-16", 10, 2, 8, "19:57:29", 2.2}, // MOON 72deg URANUS
    {"2026-12-17", 3, 2, 11, "01:36:28", 2.2}, // MOON Semisquare NORTH T.N.
    {"2026-12-17", 10, 2, 3, "03:01:31", 2.2}, // MOON 72deg MERCURY
    {"2026-12-17", 4, 2, 7, "03:19:18", 2.2}, // MOON Sextile SATURN
    {"2026-12-17", 5, 2, 1, "03:42:25", 2.2}, // MOON Square SUN
    {"2026-12-17", 10, 2, 9, "06:31:06", 2.2}, // MOON 72deg NEPTUNE
    {"2026-12-17", 5, 3, 2, "06:40:11", 3.3}, // MERCURY Square MOON
    {"2026-12-17", 8, 2, 12, "07:19:39", 2.2}, // MOON Quincunx ASC
    {"2026-12-17", 7, 2, 10, "15:19:09", 2.2}, // MOON Sesquisquare PLUTO
    {"2026-12-17", 3, 2, 4, "21:49:42", 2.2}, // MOON Semisquare VENUS
    {"2026-12-17", 3, 2, 13, "23:02:46", 2.2}, // MOON Semisquare MC
    {"2026-12-18", 4, 2, 3, "01:27:54", 2.2}, // MOON Sextile MERCURY
    {"2026-12-18", 10, 2, 7, "01:45:09", 2.2}, // MOON 72deg SATURN
    {"2026-12-18", 6, 1, 12, "01:53:16", 4.0}, // SUN Trine ASC
    {"2026-12-18", 4, 2, 11, "05:36:10", 2.2}, // MOON Sextile NORTH T.N.
    {"2026-12-18", 5, 2, 8, "05:40:20", 2.2}, // MOON Square URANUS
    {"2026-12-18", 1, 2, 5, "11:03:37", 2.2}, // MOON Conjunction MARS
    {"2026-12-18", 7, 2, 12, "11:06:32", 2.2}, // MOON Sesquisquare ASC
    {"2026-12-18", 10, 2, 1, "13:04:43", 2.2}, // MOON 72deg SUN
    {"2026-12-18", 5, 2, 9, "15:45:46", 2.2}, // MOON Square NEPTUNE
    {"2026-12-18", 8, 3, 4, "15:54:44", 3.3}, // MERCURY Quincunx VENUS
    {"2026-12-18", 8, 2, 10, "18:47:41", 2.1}, // MOON Quincunx PLUTO
    {"2026-12-18", 5, 2, 6, "19:42:52", 2.1}, // MOON Square JUPITER
    {"2026-12-18", 8, 4, 5, "20:33:21", 4.3}, // VENUS Quincunx MARS
    {"2026-12-18", 2, 2, 2, "21:13:06", 2.1}, // MOON Semisextile MOON
    {"2026-12-19", 2, 2, 4, "01:02:59", 2.1}, // MOON Semisextile VENUS
    {"2026-12-19", 8, 3, 13, "02:05:13", 3.3}, // MERCURY Quincunx MC
    {"2026-12-19", 2, 2, 13, "02:13:10", 2.1}, // MOON Semisextile MC
    {"2026-12-19", 10, 2, 11, "03:13:16", 2.1}, // MOON 72deg NORTH T.N.
    {"2026-12-19", 3, 2, 3, "04:32:34", 2.1}, // MOON Semisquare MERCURY
    {"2026-12-19", 5, 2, 7, "10:06:05", 2.1}, // MOON Square SATURN
    {"2026-12-19", 4, 2, 1, "10:27:28", 2.1}, // MOON Sextile SUN
    {"2026-12-19", 6, 2, 12, "13:48:13", 2.1}, // MOON Trine ASC
    {"2026-12-19", 10, 4, 7, "21:23:33", 4.3}, // VENUS 72deg SATURN
    {"2026-12-19", 3, 2, 2, "23:30:42", 2.1}, // MOON Semisquare MOON
    {"2026-12-20", 10, 2, 6, "03:12:46", 2.1}, // MOON 72deg JUPITER
    {"2026-12-20", 2, 2, 3, "06:32:56", 2.1}, // MOON Semisextile MERCURY
    {"2026-12-20", 5, 2, 11, "10:22:09", 2.1}, // MOON Square NORTH T.N.
    {"2026-12-20", 6, 2, 8, "10:26:00", 2.1}, // MOON Trine URANUS
    {"2026-12-20", 3, 2, 1, "12:14:09", 2.1}, // MOON Semisquare SUN
    {"2026-12-20", 2, 2, 5, "15:24:36", 2.1}, // MOON Semisextile MARS
    {"2026-12-20", 6, 2, 9, "19:45:25", 2.1}, // MOON Trine NEPTUNE
    {"2026-12-20", 9, 2, 10, "22:33:42", 2.1}, // MOON Opposition PLUTO
    {"2026-12-20", 4, 2, 6, "23:24:47", 2.1}, // MOON Sextile JUPITER
    {"2026-12-21", 4, 2, 2, "00:48:19", 2.1}, // MOON Sextile MOON
    {"2026-12-21", 1, 2, 4, "04:21:19", 2.1}, // MOON Conjunction VENUS
    {"2026-12-21", 1, 2, 13, "05:26:24", 2.1}, // MOON Conjunction MC
    {"2026-12-21", 3, 3, 11, "09:02:36", 3.3}, // MERCURY Semisquare NORTH T.N.
    {"2026-12-21", 7, 2, 8, "11:20:56", 2.1}, // MOON Sesquisquare URANUS
    {"2026-12-21", 6, 2, 7, "12:45:38", 2.1}, // MOON Trine SATURN
    {"2026-12-21", 2, 2, 1, "13:05:31", 2.1}, // MOON Semisextile SUN
    {"2026-12-21", 8, 5, 11, "14:47:56", 11.2}, // MARS Quincunx NORTH T.N.
    {"2026-12-21", 3, 2, 5, "16:09:49", 2.1}, // MOON Semisquare MARS
    {"2026-12-21", 5, 2, 12, "16:12:26", 2.1}, // MOON Square ASC
    {"2026-12-21", 4, 4, 9, "18:37:43", 4.2}, // VENUS Sextile NEPTUNE
    {"2026-12-21", 6, 5, 8, "18:58:43", 11.2}, // MARS Trine URANUS
    {"2026-12-21", 7, 2, 9, "20:22:31", 2.1}, // MOON Sesquisquare NEPTUNE
    {"2026-12-21", 10, 2, 2, "20:26:08", 2.1}, // MOON 72deg MOON
    {"2026-12-21", 2, 3, 7, "22:55:22", 3.3}, // MERCURY Semisextile SATURN
    {"2026-12-21", 3, 2, 6, "23:55:20", 2.1}, // MOON Semisquare JUPITER
    {"2026-12-22", 9, 3, 1, "02:02:44", 3.3}, // MERCURY Opposition SUN
    {"2026-12-22", 3, 1, 10, "06:15:12", 4.0}, // SUN Semisquare PLUTO
    {"2026-12-22", 1, 2, 3, "07:52:39", 2.1}, // MOON Conjunction MERCURY
    {"2026-12-22", 6, 2, 11, "11:28:28", 2.1}, // MOON Trine NORTH T.N.
    {"2026-12-22", 8, 2, 8, "11:32:06", 2.1}, // MOON Quincunx URANUS
    {"2026-12-22", 7, 2, 7, "12:54:43", 2.1}, // MOON Sesquisquare SATURN
    {"2026-12-22", 4, 2, 5, "16:14:06", 2.1}, // MOON Sextile MARS
    {"2026-12-22", 8, 2, 9, "20:21:14", 2.1}, // MOON Quincunx NEPTUNE
    {"2026-12-22", 10, 2, 12, "21:01:56", 2.1}, // MOON 72deg ASC
    {"2026-12-22", 8, 2, 10, "23:01:08", 2.1}, // MOON Quincunx PLUTO
    {"2026-12-22", 2, 2, 6, "23:49:44", 2.1}, // MOON Semisextile JUPITER
    {"2026-12-23", 5, 2, 2, "01:09:18", 2.1}, // MOON Square MOON
    {"2026-12-23", 2, 2, 4, "04:32:33", 2.1}, // MOON Semisextile VENUS
    {"2026-12-23", 2, 2, 13, "05:34:47", 2.1}, // MOON Semisextile MC
    {"2026-12-23", 6, 3, 12, "07:25:02", 3.3}, // MERCURY Trine ASC
    {"2026-12-23", 10, 2, 5, "11:10:30", 2.1}, // MOON 72deg MARS
    {"2026-12-23", 7, 2, 11, "11:11:09", 2.1}, // MOON Sesquisquare NORTH T.N.
    {"2026-12-23", 8, 2, 7, "12:36:13", 2.1}, // MOON Quincunx SATURN
    {"2026-12-23", 1, 2, 1, "12:55:21", 2.1}, // MOON Conjunction SUN
    {"2026-12-23", 1, 4, 10, "14:45:33", 4.2}, // VENUS Conjunction PLUTO
    {"2026-12-23", 4, 2, 12, "15:55:34", 2.1}, // MOON Sextile ASC
    {"2026-12-23", 7, 2, 10, "22:35:55", 2.1}, // MOON Sesquisquare PLUTO
    {"2026-12-24", 6, 4, 6, "04:00:22", 4.1}, // VENUS Trine JUPITER
    {"2026-12-24", 3, 2, 4, "04:04:56", 2.1}, // MOON Semisquare VENUS
    {"2026-12-24", 3, 2, 13, "05:06:49", 2.1}, // MOON Semisquare MC
    {"2026-12-24", 2, 2, 3, "07:10:02", 2.1}, // MOON Semisextile MERCURY
    {"2026-12-24", 8, 2, 11, "10:41:53", 2.1}, // MOON Quincunx NORTH T.N.
    {"2026-12-24", 9, 2, 8, "10:45:26", 2.1}, // MOON Opposition URANUS
    {"2026-12-24", 5, 2, 5, "15:23:24", 2.1}, // MOON Square MARS
    {"2026-12-24", 3, 2, 12, "15:25:55", 2.1}, // MOON Semisquare ASC
    {"2026-12-24", 9, 2, 9, "19:28:04", 2.1}, // MOON Opposition NEPTUNE
    {"2026-12-24", 6, 2, 10, "22:06:53", 2.1}, // MOON Trine PLUTO
    {"2026-12-24", 1, 2, 6, "22:55:15", 2.1}, // MOON Conjunction JUPITER
    {"2026-12-25", 6, 2, 2, "00:14:29", 2.1}, // MOON Trine MOON
    {"2026-12-25", 6, 4, 2, "01:32:15", 4.1}, // VENUS Trine MOON
    {"2026-12-25", 4, 2, 4, "03:37:25", 2.1}, // MOON Sextile VENUS
    {"2026-12-25", 4, 2, 13, "04:39:41", 2.1}, // MOON Sextile MC
    {"2026-12-25", 3, 2, 3, "06:43:45", 2.1}, // MOON Semisquare MERCURY
    {"2026-12-25", 9, 2, 7, "11:43:02", 2.1}, // MOON Opposition SATURN
    {"2026-12-25", 4, 7, 11, "11:44:52", 77.8}, // SATURN Sextile NORTH T.N.
    {"2026-12-25", 2, 2, 1, "12:02:20", 2.1}, // MOON Semisextile SUN
    {"2026-12-25", 2, 2, 12, "15:04:19", 2.1}, // MOON Semisextile ASC
    {"2026-12-25", 7, 1, 4, "16:45:53", 4.0}, // SUN Sesquisquare VENUS
    {"2026-12-25", 10, 2, 4, "22:38:23", 2.1}, // MOON 72deg VENUS
    {"2026-12-25", 10, 2, 13, "23:41:27", 2.1}, // MOON 72deg MC
    {"2026-12-25", 7, 2, 2, "23:59:58", 2.1}, // MOON Sesquisquare MOON
    {"2026-12-26", 3, 3, 10, "00:27:39", 3.3}, // MERCURY Semisquare PLUTO
    {"2026-12-26", 7, 5, 7, "04:34:05", 13.4}, // MARS Sesquisquare SATURN
    {"2026-12-26", 4, 2, 3, "06:35:47", 2.1}, // MOON Sextile MERCURY
    {"2026-12-26", 7, 1, 13, "08:16:52", 4.0}, // SUN Sesquisquare MC
    {"2026-12-26", 9, 2, 11, "10:13:25", 2.1}, // MOON Opposition NORTH T.N.
    {"2026-12-26", 8, 2, 8, "10:17:05", 2.1}, // MOON Quincunx URANUS
    {"2026-12-26", 3, 2, 1, "12:00:30", 2.1}, // MOON Semisquare SUN
    {"2026-12-26", 10, 1, 2, "12:50:07", 4.0}, // SUN 72deg MOON
    {"2026-12-26", 6, 2, 5, "15:03:41", 2.1}, // MOON Trine MARS
    {"2026-12-26", 8, 2, 9, "19:16:52", 2.1}, // MOON Quincunx NEPTUNE
    {"2026-12-26", 5, 7, 8, "20:44:22", 71.5}, // SATURN Square URANUS
    {"2026-12-26", 5, 2, 10, "22:01:41", 2.1}, // MOON Square PLUTO
    {"2026-12-26", 2, 2, 6, "22:51:56", 2.1}, // MOON Semisextile JUPITER
    {"2026-12-27", 8, 2, 2, "00:14:20", 2.1}, // MOON Quincunx MOON
    {"2026-12-27", 10, 2, 3, "02:04:15", 2.1}, // MOON 72deg MERCURY
    {"2026-12-27", 5, 2, 4, "03:45:46", 2.1}, // MOON Square VENUS
    {"2026-12-27", 5, 2, 13, "04:50:44", 2.1}, // MOON Square MC
    {"2026-12-27", 9, 4, 4, "07:44:33", 4.1}, // VENUS Opposition VENUS
    {"2026-12-27", 7, 2, 8, "10:47:45", 2.1}, // MOON Sesquisquare URANUS
    {"2026-12-27", 8, 2, 7, "12:13:50", 2.1}, // MOON Quincunx SATURN
    {"2026-12-27", 4, 2, 1, "12:34:05", 2.1}, // MOON Sextile SUN
    {"2026-12-27", 8, 1, 3, "15:10:26", 4.0}, // SUN Quincunx MERCURY
    {"2026-12-27", 7, 2, 5, "15:42:34", 2.1}, // MOON Sesquisquare MARS
    {"2026-12-27", 1, 2, 12, "15:45:14", 2.1}, // MOON Conjunction ASC
    {"2026-12-27", 7, 2, 9, "20:03:18", 2.1}, // MOON Sesquisquare NEPTUNE
    {"2026-12-27", 3, 2, 6, "23:44:59", 2.1}, // MOON Semisquare JUPITER
    {"2026-12-28", 9, 4, 13, "00:07:32", 4.1}, // VENUS Opposition MC
    {"2026-12-28", 10, 2, 10, "03:57:12", 2.1}, // MOON 72deg PLUTO
    {"2026-12-28", 7, 3, 4, "05:37:54", 3.3}, // MERCURY Sesquisquare VENUS
    {"2026-12-28", 5, 2, 3, "08:09:04", 2.1}, // MOON Square MERCURY
    {"2026-12-28", 10, 2, 1, "08:45:50", 2.1}, // MOON 72deg SUN
    {"2026-12-28", 8, 2, 11, "12:00:05", 2.1}, // MOON Quincunx NORTH T.N.
    {"2026-12-28", 6, 2, 8, "12:03:59", 2.1}, // MOON Trine URANUS
    {"2026-12-28", 7, 2, 7, "13:32:57", 2.1}, // MOON Sesquisquare SATURN
    {"2026-12-28", 7, 3, 13, "15:35:48", 3.3}, // MERCURY Sesquisquare MC
    {"2026-12-28", 8, 2, 5, "17:08:45", 2.1}, // MOON Quincunx MARS
    {"2026-12-28", 10, 3, 2, "18:31:10", 3.3}, // MERCURY 72deg MOON
    {"2026-12-28", 6, 2, 9, "21:38:28", 2.1}, // MOON Trine NEPTUNE
    {"2026-12-29", 4, 2, 10, "00:34:14", 2.1}, // MOON Sextile PLUTO
    {"2026-12-29", 4, 2, 6, "01:27:51", 2.1}, // MOON Sextile JUPITER
    {"2026-12-29", 9, 2, 2, "02:55:50", 2.1}, // MOON Opposition MOON
    {"2026-12-29", 6, 2, 4, "06:41:39", 2.1}, // MOON Trine VENUS
    {"2026-12-29", 6, 2, 13, "07:51:06", 2.1}, // MOON Trine MC
    {"2026-12-29", 8, 3, 3, "11:24:12", 3.3}, // MERCURY Quincunx MERCURY
    {"2026-12-29", 7, 2, 11, "14:08:55", 2.1}, // MOON Sesquisquare NORTH T.N.
    {"2026-12-29", 6, 2, 7, "15:45:05", 2.1}, // MOON Trine SATURN
    {"2026-12-29", 5, 2, 1, "16:06:46", 2.1}, // MOON Square SUN
    {"2026-12-29", 2, 2, 12, "19:31:27", 2.1}, // MOON Semisextile ASC
    {"2026-12-29", 2, 1, 11, "20:15:33", 4.0}, // SUN Semisextile NORTH T.N.
    {"2026-12-29", 1, 1, 8, "21:09:09", 4.0}, // SUN Conjunction URANUS
    {"2026-12-29", 10, 2, 6, "22:41:27", 2.1}, // MOON 72deg JUPITER
    {"2026-12-30", 3, 2, 10, "03:09:53", 2.2}, // MOON Semisquare PLUTO
    {"2026-12-30", 7, 2, 4, "09:30:16", 2.2}, // MOON Sesquisquare VENUS
    {"2026-12-30", 7, 2, 13, "10:42:09", 2.2}, // MOON Sesquisquare MC
    {"2026-12-30", 6, 2, 3, "13:05:36", 2.2}, // MOON Trine MERCURY
    {"2026-12-30", 6, 2, 11, "17:13:07", 2.2}, // MOON Trine NORTH T.N.
    {"2026-12-30", 5, 2, 8, "17:17:17", 2.2}, // MOON Square URANUS
    {"2026-12-30", 2, 3, 11, "21:19:48", 3.3}, // MERCURY Semisextile NORTH T.N.
    {"2026-12-30", 1, 3, 8, "21:53:59", 3.3}, // MERCURY Conjunction URANUS
    {"2026-12-30", 9, 2, 5, "22:43:43", 2.2}, // MOON Opposition MARS
    {"2026-12-30", 3, 2, 12, "22:46:41", 2.2}, // MOON Semisquare ASC
    {"2026-12-31", 5, 2, 9, "03:32:25", 2.2}, // MOON Square NEPTUNE
    {"2026-12-31", 2, 2, 10, "06:40:28", 2.2}, // MOON Semisextile PLUTO
    {"2026-12-31", 5, 2, 6, "07:37:48", 2.2}, // MOON Square JUPITER
    {"2026-12-31", 8, 2, 2, "09:11:52", 2.2}, // MOON Quincunx MOON
    {"2026-12-31", 8, 2, 4, "13:13:13", 2.2}, // MOON Quincunx VENUS
    {"2026-12-31", 8, 2, 13, "14:27:23", 2.2}, // MOON Quincunx MC
    {"2026-12-31", 3, 4, 8, "16:05:37", 4.0}, // VENUS Semisquare URANUS
    {"2026-12-31", 7, 2, 3, "16:55:22", 2.2}, // MOON Sesquisquare MERCURY
    {"2026-12-31", 5, 2, 7, "22:53:07", 2.2}, // MOON Square SATURN
    {"2026-12-31", 6, 2, 1, "23:16:13", 2.2}, // MOON Trine SUN
};
// clang-format on

double RowInstant(const TransitRow& r)
{
    const std::string d = r.day, t = r.utc;
    return DateTimeValue(std::stoi(d.substr(0, 4)), std::stoi(d.substr(5, 2)), std::stoi(d.substr(8, 2)),
                         std::stoi(t.substr(0, 2)), std::stoi(t.substr(3, 2)), std::stoi(t.substr(6, 2)));
}

bool HaveEphemeris()
{
    return static_cast<bool>(std::ifstream(std::string(SARVELO_BUILD_EPHEM_DIR) + "JUPITER"));
}

// Every reference transit found once within its tolerance, and nothing else.
TEST(RealTransits, AMonthMatchesTheReference)
{
    if (!HaveEphemeris())
        GTEST_SKIP() << "no ephemeris data (build the ephem-data target)";
    sarvelo::ephemeris::Ephemeris ephem;
    std::string dir = SARVELO_BUILD_EPHEM_DIR;
    EphemerisSource source(ephem, dir);
    SearchRequest request;
    request.specialAngles[1] = 72;
    NatalPoints natal;
    for (int p = 1; p <= kNatalPoints; ++p) {
        natal.lon[p] = kBirthPoints[p];
        natal.present[p] = true;
    }
    SearchContext ctx{source, request};
    EventList found;
    for (int d = 1; d <= 31; ++d)
        FindTransits(ctx, DateTimeValue(2026, 12, d), natal, found);

    std::vector<bool> used(found.size(), false);
    for (const TransitRow& r : kMonth) {
        const double at = RowInstant(r);
        int best = -1;
        for (size_t q = 0; q < found.size(); ++q)
            if (!used[q] && found[q].aspect == r.aspect && found[q].first == r.body && found[q].second == r.point
                && (best < 0 || std::fabs(found[q].utc - at) < std::fabs(found[static_cast<size_t>(best)].utc - at)))
                best = static_cast<int>(q);
        ASSERT_GE(best, 0) << "missing: " << r.day << " " << r.utc << " " << r.aspect << " " << r.body << " " << r.point;
        used[static_cast<size_t>(best)] = true;
        // The moving node carries the node's own position error, up to a
        // minute of arc (see ChartBirthPointsMatchTheReference): 60" at its
        // speed instead of 5". Here it is 12", 22 minutes at 0.22 degrees a day.
        const double tolerance = r.body == 11 ? 2.0 + (r.toleranceMin - 2.0) * 12.0 : r.toleranceMin;
        EXPECT_LE(std::fabs(found[static_cast<size_t>(best)].utc - at) * 1440.0, tolerance)
            << r.day << " " << r.utc << " aspect " << r.aspect << " body " << r.body << " point " << r.point;
    }
    for (size_t q = 0; q < found.size(); ++q)
        EXPECT_TRUE(used[q]) << "extra: aspect " << found[q].aspect << " body " << found[q].first << " point "
                             << found[q].second << " at " << FormatUtcInstant(found[q].utc);
}

// The birth points of the program's own chart of the birth instant, as the
// clock fills them, lie where the reference puts them: within 2" for the
// Sun and the planets, 10" for the Moon and the angles and 1' for the node
// (the program's node is a series for the osculating node).
TEST(RealTransits, ChartBirthPointsMatchTheReference)
{
    if (!HaveEphemeris())
        GTEST_SKIP() << "no ephemeris data (build the ephem-data target)";
    sarvelo::ephemeris::Ephemeris ephem;
    sarvelo::ephemeris::ChartRequest birth;
    birth.utc = DateTimeValue(1990, 6, 15, 14, 30, 0);
    birth.latitudeDeg = 40.7128f;
    birth.longitudeDeg = 74.0060f; // west positive
    const NatalPoints natal =
        NatalPointsOf(sarvelo::ephemeris::ComputeChart(ephem, birth, SARVELO_BUILD_EPHEM_DIR), "Ada");
    EXPECT_EQ(natal.name, "Ada");
    for (int p = 1; p <= kNatalPoints; ++p) {
        const double limit = p == 11 ? 60.0 : (p == 2 || p >= kNatalAsc) ? 10.0 : 2.0;
        ASSERT_TRUE(natal.present[p]) << NatalPointName(p);
        EXPECT_LE(std::fabs(sarvelo::core::SignedDiffDeg(natal.lon[p], kBirthPoints[p])) * 3600.0, limit)
            << NatalPointName(p);
    }
}

} // namespace
