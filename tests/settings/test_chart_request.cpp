// The settings record as the computation takes it: a local clock moment
// under a zone and summer time becomes a universal instant, the classic
// place fields a signed place and the chart header.

#include "core/datetime.h"
#include "core/julian.h"
#include "settings/chart_request.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace sarvelo::settings {
namespace {

// A zone and place in the settings' form, New York's place by default; no
// ephemeris directory (delta T from the formula, no file bodies).
ClockSettings Settings(float gmtOffset, int16_t summer, const char* lonDir = "W", const char* latDir = "N")
{
    ClockSettings s;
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

// Local clock moment -> standard time, universal time and the chart's
// Julian day.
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
    const ClockSettings s = Settings(r.gmtOffset, r.summer);
    const ephemeris::ChartRecord record = ChartRecordFor(s, when);
    ephemeris::Ephemeris eph;
    const ephemeris::Chart g = ephemeris::ComputeChart(eph, ChartRequestFor(s, when), s.EphemDirectory);

    EXPECT_EQ(record.year, r.year);
    EXPECT_EQ(record.month, r.month);
    EXPECT_EQ(record.day, r.day);
    EXPECT_EQ(record.hour, r.hour);
    EXPECT_EQ(record.minute, r.minute);
    EXPECT_EQ(record.second, r.second);
    EXPECT_FLOAT_EQ(record.zone, -r.gmtOffset);

    // Standard time is the clock less the summer hour; universal time is
    // standard time less the zone.
    const double standard = core::DateTimeValue(r.stdYear, r.stdMonth, r.stdDay, 0, 0, std::round(r.stdHour * 3600.0));
    EXPECT_NEAR((UtcOfLocal(s, when) - standard) * 24.0, -r.gmtOffset, 1e-6);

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

INSTANTIATE_TEST_SUITE_P(ChartRequest, ChartTime, ::testing::ValuesIn(kTimeRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Direction texts: trimmed, first letter upper-cased; the record keeps the
// settings text for east and south and writes "W" / "N" otherwise.
struct PlaceRow {
    const char* lonDir;
    const char* latDir;
    float signedLon, signedLat;
    const char* lonSide;
    const char* latSide;
};

TEST(ChartRequest, DirectionTexts)
{
    const PlaceRow rows[] = {
        {"W", "N", 74 + 1 / 60.0f, 40 + 43 / 60.0f, "W", "N"},
        {" e", " s", -(74 + 1 / 60.0f), -(40 + 43 / 60.0f), " e", " s"},
        {"East ", "South", -(74 + 1 / 60.0f), -(40 + 43 / 60.0f), "East ", "South"},
        {"", "x", 74 + 1 / 60.0f, 40 + 43 / 60.0f, "W", "N"},
        {" w", " n", 74 + 1 / 60.0f, 40 + 43 / 60.0f, "W", "N"},
    };
    for (const PlaceRow& r : rows) {
        const ClockSettings s = Settings(0, 0, r.lonDir, r.latDir);
        const ephemeris::ChartRequest request = ChartRequestFor(s, core::DateTimeValue(2026, 1, 1, 12));
        const ephemeris::ChartRecord record = ChartRecordFor(s, core::DateTimeValue(2026, 1, 1, 12));
        EXPECT_FLOAT_EQ(request.longitudeDeg, r.signedLon) << '"' << r.lonDir << '"';
        EXPECT_FLOAT_EQ(request.latitudeDeg, r.signedLat) << '"' << r.latDir << '"';
        EXPECT_EQ(record.longitudeSide, r.lonSide);
        EXPECT_EQ(record.latitudeSide, r.latSide);
        EXPECT_NEAR(record.longitude, 74 + 1 / 60.0, 1e-5);
        EXPECT_NEAR(record.latitude, 40 + 43 / 60.0, 1e-5);
    }
}

TEST(ChartRequest, ModeAndInterval)
{
    ClockSettings s = Settings(-5, 0);
    s.Heliocentric = -1;
    s.AspectInterval = "5M";
    EXPECT_TRUE(ChartRequestFor(s, 45000.5).heliocentric);
    EXPECT_EQ(ChartRecordFor(s, 45000.5).interval, "5M");
    s.Heliocentric = 0;
    EXPECT_FALSE(ChartRequestFor(s, 45000.5).heliocentric);
}

} // namespace
} // namespace sarvelo::settings
