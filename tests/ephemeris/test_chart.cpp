// The chart driver: local clock time to universal and ephemeris time, the
// place, sidereal time, the order and selection of the bodies.

#include "core/angles.h"
#include "core/datetime.h"
#include "core/julian.h"
#include "ephemeris/chart.h"
#include "ephemeris/file_store.h"
#include "ephemeris/lunar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace sarvelo::ephemeris {
namespace {

// New York's place (74 W 01, 40 N 43), or the given one; no ephemeris
// directory, so the file bodies are unavailable and delta T comes from the
// formula (there is no one to ask).
constexpr const char* kNoData = "/nonexistent-ephemeris/";

ChartRequest Request(double utc, float lonWest = 74 + 1 / 60.0f, float latNorth = 40 + 43 / 60.0f)
{
    ChartRequest r;
    r.utc = utc;
    r.longitudeDeg = lonWest;
    r.latitudeDeg = latNorth;
    r.bodies.fill(false);
    return r;
}

struct Computed {
    std::unique_ptr<Ephemeris> eph = std::make_unique<Ephemeris>();
    Chart chart;
};

Computed Compute(const ChartRequest& request, const char* directory = kNoData)
{
    Computed c;
    c.chart = ComputeChart(*c.eph, request, directory);
    return c;
}

TEST(Chart, JulianDayOfKnownMoments)
{
    // 2000 January 1, 12:00 UT is JD 2451545.0.
    const Chart c = Compute(Request(core::DateTimeValue(2000, 1, 1, 12, 0, 0))).chart;
    EXPECT_DOUBLE_EQ(c.jd, 2451545.0);
    EXPECT_EQ(c.utYear, 2000);
    EXPECT_EQ(c.utDay, 1);
    EXPECT_FLOAT_EQ(c.utHour, 12.0f);
}

// Nutation in obliquity against Meeus, example 22.a (1987 April 10, 0h TD):
// +9.443" from the full series.
TEST(Chart, NutationInObliquity)
{
    EXPECT_NEAR(NutationInObliquity(2446895.5) * 3600.0, 9.443, 0.15);
}

TEST(Chart, DeltaTOfYear1400FromTheFormula)
{
    const Chart c = Compute(Request(core::DateTimeValue(1400, 6, 15, 12))).chart;
    const double year = 1400 + 5 / 12.0 + 14 / 366.0;
    const double t = (year - 1800) / 100 - 0.1;
    EXPECT_NEAR(c.deltaT, 32.5 * t * t - 15, 0.01); // about 531 seconds
    EXPECT_NEAR((c.jde - c.jd) * 86400.0, c.deltaT, 1e-3);
}

// Sidereal time against Meeus, Astronomical Algorithms, examples 12.a and
// 12.b (1987 April 10): mean 13h10m46.3668s at 0h UT, apparent
// 13h10m46.1351s; mean 8h34m57.0896s at 19h21m00s UT. The chart's sidereal
// time is apparent; at 19h21m the equation of the equinoxes (-0.23 s) is
// taken from example 12.a. Greenwich, zone 0.
TEST(Chart, SiderealTimeAtGreenwich)
{
    const double tolHours = 0.3 / 3600; // the short nutation formula and single precision
    Chart c = Compute(Request(core::DateTimeValue(1987, 4, 10, 0, 0, 0), 0)).chart;
    EXPECT_NEAR(c.localSiderealTime, 13 + 10 / 60.0 + 46.1351 / 3600, tolHours);
    c = Compute(Request(core::DateTimeValue(1987, 4, 10, 19, 21, 0), 0)).chart;
    EXPECT_NEAR(c.localSiderealTime, 8 + 34 / 60.0 + (57.0896 - 0.2317) / 3600, tolHours);
    // 74 degrees west is 74 / 15 hours earlier.
    c = Compute(Request(core::DateTimeValue(1987, 4, 10, 19, 21, 0), 74)).chart;
    EXPECT_NEAR(c.localSiderealTime, 8 + 34 / 60.0 + (57.0896 - 0.2317) / 3600 - 74 / 15.0, tolHours);
}

// The node shown on the wheel belongs to the chart's own moment, whatever a
// search left in the table before.
TEST(Chart, NodeOfTheChartsOwnMoment)
{
    Computed c;
    c.eph->table.GeoLon[body::kNorthNode] = 123.0f;
    c.eph->table.GeoLon[body::kSouthNode] = 303.0f;
    c.chart = ComputeChart(*c.eph, Request(core::DateTimeValue(2026, 12, 12, 19, 30, 0)), kNoData);

    BodyTable fresh;
    ComputeLunar(body::kNorthNode, c.eph->earth, c.chart.jde, c.eph->nutationLon, fresh);
    EXPECT_EQ(c.chart.Body(body::kNorthNode).lon, fresh.GeoLon[body::kNorthNode]);
    EXPECT_EQ(c.chart.Body(body::kSouthNode).lon, fresh.GeoLon[body::kSouthNode]);
    EXPECT_NEAR(core::SignedDiffDeg(c.chart.Body(body::kSouthNode).lon, c.chart.Body(body::kNorthNode).lon + 180.0),
                0.0, 1e-4);
}

// Bodies 18 to 21 and the cusps come from the chart's sidereal time, the
// true obliquity of the second pass (ephemeris time) and the signed latitude.
TEST(Chart, AnglesAndCuspsOfTheChart)
{
    const float south = -(40 + 43 / 60.0f);
    const Chart g = Compute(Request(core::DateTimeValue(2026, 3, 20, 14, 45, 0), 74 + 1 / 60.0f, south)).chart;
    EXPECT_FLOAT_EQ(g.obliquity, MeanObliquity(g.jde));
    EXPECT_FLOAT_EQ(g.trueObliquity, g.obliquity + NutationInObliquity(g.jde));
    const HouseAngles h = ComputeHouses(g.localSiderealTime, g.trueObliquity, south);
    EXPECT_EQ(g.Body(body::kAscendant).lon, h.ascendant);
    EXPECT_EQ(g.Body(body::kMidheaven).lon, h.midheaven);
    EXPECT_EQ(g.Body(body::kVertex).lon, h.vertex);
    EXPECT_EQ(g.Body(body::kEastPoint).lon, h.eastPoint);
    for (int house = 1; house <= 12; ++house)
        EXPECT_EQ(g.cusps[house], h.cusp[house]);
    EXPECT_EQ(g.cusps[1], g.Body(body::kAscendant).lon);
}

// The request's house system divides the chart's cusps; where it has no
// solution the chart says which division it used instead, and why.
TEST(Chart, HouseSystemOfTheRequest)
{
    struct Row {
        HouseSystem asked, used;
        float latNorth;
        HouseFallback why;
    };
    for (const Row& row : {Row{HouseSystem::Regiomontanus, HouseSystem::Regiomontanus, 40.7f, HouseFallback::None},
                           Row{HouseSystem::Koch, HouseSystem::Porphyry, 70.0f, HouseFallback::PolarCircle}}) {
        ChartRequest request = Request(core::DateTimeValue(2026, 3, 20, 14, 45, 0), -19.0f, row.latNorth);
        request.houseSystem = row.asked;
        const Chart g = Compute(request).chart;
        EXPECT_EQ(g.request.houseSystem, row.asked);
        EXPECT_EQ(g.houseSystem, row.used);
        EXPECT_EQ(g.houseFallback, row.why);
        const HouseAngles h = ComputeHouses(g.localSiderealTime, g.trueObliquity, row.latNorth, row.asked);
        for (int house = 1; house <= 12; ++house)
            EXPECT_EQ(g.cusps[house], h.cusp[house]) << "house " << house;
    }
}

// Selection: a flag off leaves the unavailable marker; flag 22 selects every
// body below 16; Ceres to Vesta and Chiron are never computed.
TEST(Chart, BodySelection)
{
    ChartRequest request = Request(core::DateTimeValue(2026, 12, 12, 19, 30, 0));
    request.bodies[body::kVenus] = true;
    Chart c = Compute(request).chart;
    EXPECT_TRUE(c.Body(body::kSun).Available());
    EXPECT_TRUE(c.Body(body::kMoon).Available());
    EXPECT_TRUE(c.Body(body::kVenus).Available());
    EXPECT_FALSE(c.Body(body::kMercury).Available());
    EXPECT_FALSE(c.Body(body::kMars).Available());
    EXPECT_EQ(c.Body(body::kMars).helLon, -1.0);
    EXPECT_EQ(c.Body(body::kMars).speed, 0.0);

    request.bodies.fill(false);
    request.bodies[body::kAllBodiesFlag] = true;
    c = Compute(request).chart;
    for (int16_t b : {body::kMercury, body::kVenus, body::kMars})
        EXPECT_TRUE(c.Body(b).Available()) << b;
    // Chiron, Lilith and the asteroids only once shown, even with their data.
    request.bodies = AllBodiesEnabled();
    c = Compute(request, SARVELO_BUILD_EPHEM_DIR).chart;
    const int16_t extras[] = {body::kCeres, body::kPallas, body::kJuno, body::kVesta, body::kChiron, body::kLilith};
    for (int16_t b : extras)
        EXPECT_FALSE(c.Body(b).Available()) << b;
    for (int16_t b : extras)
        request.shown.set(static_cast<size_t>(ListIndexOf(b)));
    c = Compute(request, SARVELO_BUILD_EPHEM_DIR).chart;
    for (int16_t b : extras)
        EXPECT_TRUE(c.Body(b).Available()) << b;
}

// Two charts of one program, at different instants and places, are each
// exactly what that chart gives alone, whichever is computed first: a
// chart holds its own values, whatever the position computations did since.
TEST(Chart, TwoChartsSideBySide)
{
    ChartRequest natal = Request(core::DateTimeValue(1969, 7, 20, 20, 17, 40), -151.2f, -33.87f);
    natal.bodies = AllBodiesEnabled();
    ChartRequest now = Request(core::DateTimeValue(2026, 12, 13, 5, 0, 59), 74.0f, 40.7f);
    now.bodies = AllBodiesEnabled();
    now.heliocentric = true;
    const char* data = SARVELO_BUILD_EPHEM_DIR;

    const Chart natalAlone = Compute(natal, data).chart;
    const Chart nowAlone = Compute(now, data).chart;
    ASSERT_TRUE(natalAlone.Body(body::kPluto).Available()) << "the ephemeris data is needed";

    const auto same = [](const Chart& a, const Chart& b, const char* what) {
        EXPECT_EQ(a.jd, b.jd) << what;
        EXPECT_EQ(a.localSiderealTime, b.localSiderealTime) << what;
        EXPECT_EQ(a.cusps, b.cusps) << what;
        for (int n = 0; n < kChartBodies; ++n) {
            EXPECT_EQ(a.bodies[n].lon, b.bodies[n].lon) << what << ", body " << n;
            EXPECT_EQ(a.bodies[n].speed, b.bodies[n].speed) << what << ", body " << n;
            EXPECT_EQ(a.bodies[n].helLon, b.bodies[n].helLon) << what << ", body " << n;
        }
    };
    for (const bool natalFirst : {true, false}) {
        Ephemeris shared;
        Chart first = ComputeChart(shared, natalFirst ? natal : now, data);
        Chart second = ComputeChart(shared, natalFirst ? now : natal, data);
        const Chart& n = natalFirst ? first : second;
        const Chart& m = natalFirst ? second : first;
        same(n, natalAlone, natalFirst ? "natal, computed first" : "natal, computed second");
        same(m, nowAlone, natalFirst ? "now, computed second" : "now, computed first");
    }
    EXPECT_NE(natalAlone.Body(body::kSun).lon, nowAlone.Body(body::kSun).lon);
}

} // namespace
} // namespace sarvelo::ephemeris
