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

// A place and zone in the settings form; no ephemeris directory, so the file
// bodies are unavailable and delta T comes from the formula (there is no one
// to ask).
settings::ClockSettings Settings(float gmtOffset, int16_t summer, const char* lonDir = "W",
                                 const char* latDir = "N")
{
    settings::ClockSettings s;
    s.EphemDirectory = "/nonexistent-ephemeris/";
    s.GmtOffset = gmtOffset;
    s.DaylightSaving = summer;
    s.LongitudeDegrees = 74;
    s.LongitudeMinutes = 1;
    s.LongitudeDirection = lonDir;
    s.LatitudeDegrees = 40;
    s.LatitudeMinutes = 43;
    s.LatitudeDirection = latDir;
    s.AspectInterval = "1H";
    return s;
}

BodyFlags NoBodies()
{
    BodyFlags f;
    f.fill(false);
    return f;
}

struct Chart {
    std::unique_ptr<Ephemeris> eph = std::make_unique<Ephemeris>();
    ChartRecord record;
    ChartGlobals globals;
};

Chart Compute(const settings::ClockSettings& s, double when, const BodyFlags& flags = NoBodies())
{
    Chart c;
    ComputeChart(*c.eph, s, flags, c.record, c.globals, when);
    return c;
}

// Local clock moment -> standard time, universal time and its Julian day.
struct TimeRow {
    const char* name;
    float gmtOffset;
    int16_t summer;
    int year, month, day, hour, minute, second; // the local clock
    int stdYear, stdMonth, stdDay;
    double stdHour;
    int utYear, utMonth, utDay;
    double utHour;
};

const TimeRow kTimeRows[] = {
    // Summer time: the standard hour is one less; the record keeps the clock.
    {"SummerTime", -5, 1, 2026, 7, 1, 14, 30, 15, 2026, 7, 1, 13 + 30 / 60.0 + 15 / 3600.0, 2026, 7, 1,
     18 + 30 / 60.0 + 15 / 3600.0},
    // Summer time across midnight: standard time is still the day before.
    {"SummerTimeMidnight", 0, 1, 2026, 7, 1, 0, 20, 0, 2026, 6, 30, 23 + 20 / 60.0, 2026, 6, 30, 23 + 20 / 60.0},
    // Zone +5 at 21:30 standard: 02:30 UT of the next day (and of the next year).
    {"NextDayAndYear", -5, 0, 2026, 12, 31, 21, 30, 0, 2026, 12, 31, 21.5, 2027, 1, 1, 2.5},
    // East of Greenwich: the universal date is the day before.
    {"PreviousDay", 9, 0, 2024, 3, 1, 3, 0, 0, 2024, 3, 1, 3.0, 2024, 2, 29, 18.0},
    {"SameDay", 0, 0, 2000, 1, 1, 12, 0, 0, 2000, 1, 1, 12.0, 2000, 1, 1, 12.0},
    // A local hour and a zone whose sum in single precision is not the
    // universal hour's own single.
    {"ZoneAddedInSingle", -5, 0, 1950, 6, 15, 12, 30, 15, 1950, 6, 15, 12 + 30 / 60.0 + 15 / 3600.0, 1950, 6, 15,
     17 + 30 / 60.0 + 15 / 3600.0},
};

class ChartTime : public ::testing::TestWithParam<TimeRow> {};

TEST_P(ChartTime, StandardAndUniversalTime)
{
    const TimeRow& r = GetParam();
    const double when = core::DateTimeValue(r.year, r.month, r.day, r.hour, r.minute, r.second);
    const Chart c = Compute(Settings(r.gmtOffset, r.summer), when);
    const ChartGlobals& g = c.globals;

    EXPECT_EQ(c.record.year, r.year);
    EXPECT_EQ(c.record.month, r.month);
    EXPECT_EQ(c.record.day, r.day);
    EXPECT_EQ(c.record.hour, r.hour);
    EXPECT_EQ(c.record.minute, r.minute);
    EXPECT_EQ(c.record.second, r.second);
    EXPECT_FLOAT_EQ(c.record.zone, -r.gmtOffset);

    EXPECT_EQ(g.stdYear, r.stdYear);
    EXPECT_EQ(g.stdMonth, r.stdMonth);
    EXPECT_EQ(g.stdDay, r.stdDay);
    EXPECT_NEAR(g.stdHour, r.stdHour, 1e-5);

    EXPECT_EQ(g.utYear, r.utYear);
    EXPECT_EQ(g.utMonth, r.utMonth);
    EXPECT_EQ(g.utDay, r.utDay);
    EXPECT_NEAR(g.utHour, r.utHour, 1e-5);
    // The Julian day is that of the universal instant, exactly as the
    // searches take an instant, so the wheel at an event's second shows the
    // bodies where the search found them.
    const double ut = core::DateTimeValue(r.utYear, r.utMonth, r.utDay, 0, 0, std::round(r.utHour * 3600.0));
    EXPECT_DOUBLE_EQ(g.jd, core::InstantJulianDay(ut));
    EXPECT_NEAR(g.jde, g.jd + g.deltaT / 86400.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Chart, ChartTime, ::testing::ValuesIn(kTimeRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Chart, JulianDayOfKnownMoments)
{
    // 2000 January 1, 12:00 UT is JD 2451545.0; New York (zone +5) at 07:00.
    const Chart c = Compute(Settings(-5, 0), core::DateTimeValue(2000, 1, 1, 7, 0, 0));
    EXPECT_DOUBLE_EQ(c.globals.jd, 2451545.0);
}

// Direction texts: trimmed, first letter upper-cased; the record keeps the
// settings text for east and south and writes "W" / "N" otherwise.
struct PlaceRow {
    const char* lonDir;
    const char* latDir;
    float signedLon, signedLat;
    const char* lonSide;
    const char* latSide;
};

TEST(Chart, DirectionTexts)
{
    const PlaceRow rows[] = {
        {"W", "N", 74 + 1 / 60.0f, 40 + 43 / 60.0f, "W", "N"},
        {" e", " s", -(74 + 1 / 60.0f), -(40 + 43 / 60.0f), " e", " s"},
        {"East ", "South", -(74 + 1 / 60.0f), -(40 + 43 / 60.0f), "East ", "South"},
        {"", "x", 74 + 1 / 60.0f, 40 + 43 / 60.0f, "W", "N"},
        {" w", " n", 74 + 1 / 60.0f, 40 + 43 / 60.0f, "W", "N"},
    };
    for (const PlaceRow& r : rows) {
        const Chart c = Compute(Settings(0, 0, r.lonDir, r.latDir), core::DateTimeValue(2026, 1, 1, 12));
        EXPECT_FLOAT_EQ(c.globals.signedLongitude, r.signedLon) << '"' << r.lonDir << '"';
        EXPECT_FLOAT_EQ(c.globals.signedLatitude, r.signedLat) << '"' << r.latDir << '"';
        EXPECT_EQ(c.record.longitudeSide, r.lonSide);
        EXPECT_EQ(c.record.latitudeSide, r.latSide);
        EXPECT_NEAR(c.record.longitude, 74 + 1 / 60.0, 1e-5);
        EXPECT_NEAR(c.record.latitude, 40 + 43 / 60.0, 1e-5);
    }
}

// Nutation in obliquity against Meeus, example 22.a (1987 April 10, 0h TD):
// +9.443" from the full series.
TEST(Chart, NutationInObliquity)
{
    EXPECT_NEAR(NutationInObliquity(2446895.5) * 3600.0, 9.443, 0.15);
}

TEST(Chart, DeltaTOfYear1400FromTheFormula)
{
    const Chart c = Compute(Settings(0, 0), core::DateTimeValue(1400, 6, 15, 12));
    const double year = 1400 + 5 / 12.0 + 14 / 366.0;
    const double t = (year - 1800) / 100 - 0.1;
    EXPECT_NEAR(c.globals.deltaT, 32.5 * t * t - 15, 0.01); // about 531 seconds
    EXPECT_NEAR((c.globals.jde - c.globals.jd) * 86400.0, c.globals.deltaT, 1e-3);
}

// Sidereal time against Meeus, Astronomical Algorithms, examples 12.a and
// 12.b (1987 April 10): mean 13h10m46.3668s at 0h UT, apparent
// 13h10m46.1351s; mean 8h34m57.0896s at 19h21m00s UT. The chart's sidereal
// time is apparent; at 19h21m the equation of the equinoxes (-0.23 s) is
// taken from example 12.a. Greenwich, zone 0.
TEST(Chart, SiderealTimeAtGreenwich)
{
    settings::ClockSettings s = Settings(0, 0);
    s.LongitudeDegrees = 0;
    s.LongitudeMinutes = 0;
    const double tolHours = 0.3 / 3600; // the short nutation formula and single precision
    Chart c = Compute(s, core::DateTimeValue(1987, 4, 10, 0, 0, 0));
    EXPECT_NEAR(c.globals.localSiderealTime, 13 + 10 / 60.0 + 46.1351 / 3600, tolHours);
    c = Compute(s, core::DateTimeValue(1987, 4, 10, 19, 21, 0));
    EXPECT_NEAR(c.globals.localSiderealTime, 8 + 34 / 60.0 + (57.0896 - 0.2317) / 3600, tolHours);
    // 74 degrees west is 74 / 15 hours earlier.
    s.LongitudeDegrees = 74;
    c = Compute(s, core::DateTimeValue(1987, 4, 10, 19, 21, 0));
    EXPECT_NEAR(c.globals.localSiderealTime, 8 + 34 / 60.0 + (57.0896 - 0.2317) / 3600 - 74 / 15.0,
                tolHours);
}

// The node shown on the wheel belongs to the chart's own moment, whatever a
// search left in the table before.
TEST(Chart, NodeOfTheChartsOwnMoment)
{
    Chart c;
    c.eph->table.GeoLon[body::kNorthNode] = 123.0f;
    c.eph->table.GeoLon[body::kSouthNode] = 303.0f;
    ComputeChart(*c.eph, Settings(-5, 0), NoBodies(), c.record, c.globals,
                 core::DateTimeValue(2026, 12, 12, 14, 30, 0));

    BodyTable fresh;
    int16_t option = 0;
    ComputeLunar(body::kNorthNode, c.eph->earth, c.globals.jde, option, c.eph->nutationLon, fresh);
    EXPECT_EQ(c.eph->table.GeoLon[body::kNorthNode], fresh.GeoLon[body::kNorthNode]);
    EXPECT_EQ(c.eph->table.GeoLon[body::kSouthNode], fresh.GeoLon[body::kSouthNode]);
    EXPECT_NEAR(core::SignedDiffDeg(c.eph->table.GeoLon[body::kSouthNode],
                                    c.eph->table.GeoLon[body::kNorthNode] + 180.0),
                0.0, 1e-4);
}

// Bodies 18 to 21 and the cusps come from the chart's sidereal time, the
// true obliquity of the second pass (ephemeris time) and the signed latitude.
TEST(Chart, AnglesAndCuspsOfTheChart)
{
    const Chart c = Compute(Settings(-5, 0, "W", "S"), core::DateTimeValue(2026, 3, 20, 9, 45, 0));
    const ChartGlobals& g = c.globals;
    EXPECT_FLOAT_EQ(g.obliquity, MeanObliquity(g.jde));
    EXPECT_FLOAT_EQ(g.trueObliquity, g.obliquity + NutationInObliquity(g.jde));
    const HouseAngles h = ComputeHouses(g.localSiderealTime, g.trueObliquity, g.signedLatitude);
    const BodyTable& t = c.eph->table;
    EXPECT_EQ(t.GeoLon[body::kAscendant], h.ascendant);
    EXPECT_EQ(t.GeoLon[body::kMidheaven], h.midheaven);
    EXPECT_EQ(t.GeoLon[body::kVertex], h.vertex);
    EXPECT_EQ(t.GeoLon[body::kEastPoint], h.eastPoint);
    for (int house = 1; house <= 12; ++house)
        EXPECT_EQ(g.HouseCusp[house], h.cusp[house]);
    EXPECT_EQ(g.HouseCusp[1], t.GeoLon[body::kAscendant]);
}

// Selection: a flag off leaves the unavailable marker; flag 22 selects every
// body below 16; Ceres to Vesta and Chiron are never computed.
TEST(Chart, BodySelection)
{
    const double when = core::DateTimeValue(2026, 12, 12, 14, 30, 0);
    BodyFlags onlyVenus = NoBodies();
    onlyVenus[body::kVenus] = true;
    Chart c = Compute(Settings(-5, 0), when, onlyVenus);
    const BodyTable* t = &c.eph->table;
    EXPECT_TRUE(t->Available(body::kSun));
    EXPECT_TRUE(t->Available(body::kMoon));
    EXPECT_TRUE(t->Available(body::kVenus));
    EXPECT_FALSE(t->Available(body::kMercury));
    EXPECT_FALSE(t->Available(body::kMars));
    EXPECT_EQ(t->HelLon[body::kMars], -1.0f);
    EXPECT_EQ(t->GeoSpeed[body::kMars], 0.0f);

    BodyFlags every = NoBodies();
    every[body::kAllBodiesFlag] = true;
    c = Compute(Settings(-5, 0), when, every);
    t = &c.eph->table;
    for (int16_t b : {body::kMercury, body::kVenus, body::kMars})
        EXPECT_TRUE(t->Available(b)) << b;
    for (int16_t b : {body::kCeres, body::kPallas, body::kJuno, body::kVesta, body::kChiron})
        EXPECT_FALSE(t->Available(b)) << b;

    c = Compute(Settings(-5, 0), when, AllBodiesEnabled());
    for (int16_t b : {body::kCeres, body::kVesta, body::kChiron})
        EXPECT_FALSE(c.eph->table.Available(b)) << b;
}

} // namespace
} // namespace sarvelo::ephemeris
