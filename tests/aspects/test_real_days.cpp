// Four real days (zone 0) against event times found independently from the
// Swiss Ephemeris: for each day, every exact aspect (the nine classic angles
// and 72 degrees as special angle 1), sign ingress and station of the eleven
// shown bodies, found by root-finding on swe_calc's apparent geocentric
// longitudes of date (SEFLG_SWIEPH | SEFLG_SPEED, the library behind
// swetest; several rows checked with swetest -b... -t... -fPl) sampled every
// 20 minutes and refined by bisection to 0.01 s, in universal time
// (swe_calc_ut). Produced by `bench/events --table DAY...`.
//
// Tolerance: 2 minutes plus the time 5" of position takes at the bodies'
// relative speed, the node included (both sides give the osculating node);
// for stations (the turn of the apparent longitude, from the sign change of
// its derivative) the accuracy target of the body's station times.

#include "aspects/day_search.h"
#include "aspects/ingresses.h"
#include "aspects/stations.h"
#include "core/datetime.h"
#include "core/julian.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace sarvelo::aspects;
using sarvelo::core::DateTimeValue;

enum class Kind { Aspect, Ingress, Station };

struct RefRow {
    const char* day;
    Kind kind;
    int number; // aspect number, sign entered, or station direction
    int first, second;
    const char* time; // universal, HH:MM:SS
    double toleranceMin;
};

// clang-format off
const RefRow kRows[] = {
    {"2026-12-12", Kind::Aspect, 1, 2, 10, "23:53:08", 2.2}, // MOON Conjunction PLUTO
    {"2026-12-12", Kind::Aspect, 2, 2, 11, "00:28:06", 2.2}, // MOON Semisextile NORTH T.N.
    {"2026-12-12", Kind::Aspect, 3, 2, 3, "03:32:45", 2.2}, // MOON Semisquare MERCURY
    {"2026-12-12", Kind::Aspect, 4, 2, 9, "19:22:29", 2.2}, // MOON Sextile NEPTUNE
    {"2026-12-12", Kind::Aspect, 4, 4, 5, "09:14:47", 6.1}, // VENUS Sextile MARS
    {"2026-12-12", Kind::Aspect, 6, 2, 8, "22:08:54", 2.2}, // MOON Trine URANUS
    {"2026-12-12", Kind::Aspect, 8, 2, 6, "10:02:14", 2.2}, // MOON Quincunx JUPITER
    {"2026-12-12", Kind::Aspect, 10, 2, 7, "07:48:58", 2.2}, // MOON 72deg SATURN
    {"2026-12-12", Kind::Ingress, 11, 2, 0, "16:05:37", 2.2}, // MOON Ingress Aquarius
    {"2026-12-12", Kind::Station, 1, 9, 0, "22:18:03", 60.0}, // NEPTUNE Direct
    {"1969-07-20", Kind::Aspect, 1, 2, 6, "06:35:43", 2.2}, // MOON Conjunction JUPITER
    {"1969-07-20", Kind::Aspect, 1, 2, 8, "06:36:25", 2.2}, // MOON Conjunction URANUS
    {"1969-07-20", Kind::Aspect, 1, 6, 8, "07:57:08", 20.3}, // JUPITER Conjunction URANUS
    {"1969-07-20", Kind::Aspect, 4, 2, 5, "10:29:29", 2.2}, // MOON Sextile MARS
    {"1969-07-20", Kind::Aspect, 6, 3, 9, "22:17:55", 2.9}, // MERCURY Trine NEPTUNE
    {"1969-07-20", Kind::Aspect, 8, 2, 7, "20:42:28", 2.2}, // MOON Quincunx SATURN
    {"1969-07-20", Kind::Aspect, 10, 2, 3, "20:12:48", 2.2}, // MOON 72deg MERCURY
    {"1969-07-20", Kind::Ingress, 7, 2, 0, "05:19:38", 2.2}, // MOON Ingress Libra
    {"2000-01-01", Kind::Aspect, 2, 2, 10, "08:15:41", 2.2}, // MOON Semisextile PLUTO
    {"2000-01-01", Kind::Aspect, 3, 2, 3, "20:11:48", 2.2}, // MOON Semisquare MERCURY
    {"2000-01-01", Kind::Aspect, 4, 1, 2, "05:33:58", 2.2}, // SUN Sextile MOON
    {"2000-01-01", Kind::Aspect, 5, 2, 8, "14:58:49", 2.2}, // MOON Square URANUS
    {"2000-01-01", Kind::Aspect, 6, 1, 7, "12:37:03", 3.9}, // SUN Trine SATURN
    {"2000-01-01", Kind::Aspect, 9, 2, 7, "06:10:23", 2.2}, // MOON Opposition SATURN
    {"1987-08-17", Kind::Aspect, 4, 2, 11, "04:08:32", 2.2}, // MOON Sextile NORTH T.N.
    {"1987-08-17", Kind::Aspect, 6, 4, 8, "18:35:20", 3.6}, // VENUS Trine URANUS
    {"1987-08-17", Kind::Aspect, 7, 3, 9, "03:51:07", 3.0}, // MERCURY Sesquisquare NEPTUNE
    {"1987-08-17", Kind::Aspect, 8, 2, 9, "08:38:17", 2.2}, // MOON Quincunx NEPTUNE
    {"1987-08-17", Kind::Aspect, 8, 2, 10, "12:24:44", 2.2}, // MOON Quincunx PLUTO
    {"1987-08-17", Kind::Aspect, 10, 1, 2, "22:22:16", 2.2}, // SUN 72deg MOON
    {"1987-08-17", Kind::Aspect, 10, 2, 3, "16:39:04", 2.2}, // MOON 72deg MERCURY
    {"1987-08-17", Kind::Aspect, 10, 2, 4, "19:09:11", 2.2}, // MOON 72deg VENUS
};
// clang-format on

double Minutes(const std::string& t)
{
    return std::stoi(t.substr(0, 2)) * 60 + std::stoi(t.substr(3, 2)) + (t.size() > 5 ? std::stoi(t.substr(6, 2)) / 60.0 : 0.0);
}

TEST(RealDays, MatchTheReference)
{
    const std::string dir0 = SARVELO_BUILD_EPHEM_DIR;
    if (!std::ifstream(dir0 + "JUPITER"))
        GTEST_SKIP() << "no ephemeris data in " << dir0 << " (build the ephem-data target)";

    sarvelo::ephemeris::Ephemeris ephem;
    std::string dir = dir0;
    EphemerisSource source(ephem, dir);
    SearchRequest request;
    request.specialAngles[1] = 72;
    SearchContext ctx{source, request};

    std::string day;
    DayEvents found;
    int listed = 0; // events of the day the program lists
    int rowsOfDay = 0;
    const auto closeDay = [&] {
        if (!day.empty()) {
            EXPECT_EQ(listed, rowsOfDay) << day << ": the program finds events the reference does not";
        }
    };
    for (const RefRow& r : kRows) {
        if (r.day != day) {
            closeDay();
            day = r.day;
            found = SearchDay(ctx, DateTimeValue(std::stoi(day.substr(0, 4)), std::stoi(day.substr(5, 2)),
                                                 std::stoi(day.substr(8, 2))));
            listed = static_cast<int>(found.events.size());
            rowsOfDay = 0;
        }
        ++rowsOfDay;
        std::string shown;
        for (const Event& e : found.events) {
            const bool same = r.kind == Kind::Aspect
                ? (e.kind == EventKind::Aspect || e.kind == EventKind::Special) && e.aspect == r.number
                      && e.first == r.first && e.second == r.second
                : r.kind == Kind::Ingress ? e.kind == EventKind::Ingress && e.first == r.first && e.sign == r.number
                                          : e.kind == EventKind::Station && e.first == r.first && e.direction == r.number;
            if (same)
                shown = LocalClockText(request, e.utc);
        }
        ASSERT_FALSE(shown.empty()) << day << " row at " << r.time << " not found";
        EXPECT_LE(std::fabs(Minutes(shown) - Minutes(r.time)), r.toleranceMin) << day << " " << shown << " vs " << r.time;
    }
    closeDay();
}

// Real stations, one per body, and the three of 2026-2035 whose geometric
// turn (of GeoSpeed) falls on the day before the turn of the apparent
// longitude: each listed on the day of the reference's turn and not on the
// day before. Reference: the turn of the apparent longitude of swe_calc_ut
// (bench/events --table, universal time). Tolerance: the accuracy targets
// of the station times, 5 minutes for Mercury to Mars, 20 for Jupiter and
// Saturn, 60 for Uranus to Pluto.
struct StationRow {
    const char* day;
    int direction;
    int position;
    const char* time; // universal, HH:MM:SS
};

TEST(RealDays, StationsOnTheirDayWithinTheTargets)
{
    const std::string dir0 = SARVELO_BUILD_EPHEM_DIR;
    if (!std::ifstream(dir0 + "JUPITER"))
        GTEST_SKIP() << "no ephemeris data in " << dir0 << " (build the ephem-data target)";
    const StationRow rows[] = {
        {"2026-02-26", -1, 3, "06:48:10"},  // Mercury retrograde
        {"2026-10-03", -1, 4, "07:15:54"},  // Venus retrograde
        {"2027-01-10", -1, 5, "12:59:11"},  // Mars retrograde
        {"2026-03-11", 1, 6, "03:29:51"},   // Jupiter direct
        {"2026-07-26", -1, 7, "19:56:16"},  // Saturn retrograde
        {"2026-02-04", 1, 8, "02:33:14"},   // Uranus direct
        {"2026-07-07", -1, 9, "10:54:56"},  // Neptune retrograde
        {"2026-05-06", -1, 10, "15:34:30"}, // Pluto retrograde
        {"2029-05-11", -1, 10, "04:17:13"}, // Pluto retrograde; GeoSpeed turns on 2029-05-10
        {"2034-05-19", -1, 10, "06:59:33"}, // Pluto retrograde; GeoSpeed turns on 2034-05-18
        {"2031-10-03", -1, 8, "02:42:36"},  // Uranus retrograde; GeoSpeed turns on 2031-10-02
    };
    sarvelo::ephemeris::Ephemeris ephem;
    std::string dir = dir0;
    EphemerisSource source(ephem, dir);
    SearchRequest request;
    SearchContext ctx{source, request};
    for (const StationRow& r : rows) {
        SCOPED_TRACE(std::string(r.day) + " position " + std::to_string(r.position));
        const double day = DateTimeValue(std::stoi(std::string(r.day).substr(0, 4)),
                                         std::stoi(std::string(r.day).substr(5, 2)),
                                         std::stoi(std::string(r.day).substr(8, 2)));
        EventList before, on;
        FindStations(ctx, day - 1, before);
        FindStations(ctx, day, on);
        const auto of = [&](const EventList& list) {
            const auto it = std::find_if(list.begin(), list.end(), [&](const Event& e) { return e.first == r.position; });
            return it == list.end() ? Event{} : *it;
        };
        EXPECT_EQ(of(before).direction, 0) << "also listed on the day before";
        ASSERT_EQ(of(on).direction, r.direction);
        const double target = r.position <= 5 ? 5.0 : r.position <= 7 ? 20.0 : 60.0;
        EXPECT_NEAR((of(on).utc - day) * 1440.0, Minutes(r.time), target);
    }
}

} // namespace

namespace sarvelo_chiron_reference {
struct BodyReferenceRow {
    double jd;
    int16_t body;
    double lon;
};
#include "../ephemeris/body_reference.inc"
} // namespace sarvelo_chiron_reference

namespace {

// Chiron, once chosen, has its station and its sign ingress listed on their
// days, against tools/bodyref's turn and crossing of swe_calc_ut's apparent
// longitude: the station within the target of the slow planets (60
// minutes), the ingress within 2 minutes plus the time 5" takes. Not chosen,
// it has neither.
TEST(RealDays, ChironsStationAndIngressOnceChosen)
{
    namespace ref = sarvelo_chiron_reference;
    const std::string dir0 = SARVELO_BUILD_EPHEM_DIR;
    if (!std::ifstream(dir0 + "CHIRON"))
        GTEST_SKIP() << "no ephemeris data in " << dir0 << " (build the ephem-data target)";
    constexpr double kJdOfValueZero = sarvelo::core::kJdOfDateTimeZero;
    constexpr int kChiron = 12; // its row in the body list
    sarvelo::ephemeris::Ephemeris ephem;
    std::string dir = dir0;
    EphemerisSource source(ephem, dir);
    for (const bool chosen : {true, false}) {
        SCOPED_TRACE(chosen);
        SearchRequest request;
        if (chosen)
            request.bodies.set(kChiron);
        SearchContext ctx{source, request};
        const auto chirons = [&](const EventList& list) {
            std::vector<Event> out;
            std::copy_if(list.begin(), list.end(), std::back_inserter(out),
                         [&](const Event& e) { return e.first == kChiron; });
            return out;
        };

        const double stationAt = ref::kChironStationJd - kJdOfValueZero;
        EventList before, on;
        FindStations(ctx, std::floor(stationAt) - 1, before);
        FindStations(ctx, std::floor(stationAt), on);
        EXPECT_TRUE(chirons(before).empty());
        const std::vector<Event> stations = chirons(on);
        ASSERT_EQ(stations.size(), chosen ? 1u : 0u);
        if (chosen) {
            EXPECT_EQ(stations[0].direction, ref::kChironStationTurnsRetrograde ? -1 : 1);
            EXPECT_NEAR((stations[0].utc - stationAt) * 1440.0, 0.0, 60.0);
        }

        const double ingressAt = ref::kChironIngressJd - kJdOfValueZero;
        EventList ingresses;
        FindIngresses(ctx, std::floor(ingressAt), ingresses);
        const std::vector<Event> found = chirons(ingresses);
        ASSERT_EQ(found.size(), chosen ? 1u : 0u);
        if (chosen) {
            EXPECT_EQ(found[0].sign, ref::kChironIngressSign);
            // Chiron moves about 0.05 degrees a day here: 5" take 40 minutes.
            EXPECT_NEAR((found[0].utc - ingressAt) * 1440.0, 0.0, 2.0 + 40.0);
        }
    }
}

} // namespace
