// The almanac of an instant: its parts agree with the searches they come
// from, and it stays the same until the boundary it names.

#include "almanac/almanac.h"
#include "core/datetime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

namespace {

using namespace sarvelo::almanac;
using sarvelo::core::ClockZone;
using sarvelo::core::DateTimeValue;

class AlmanacAtAnInstant : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::ifstream(std::string(SARVELO_BUILD_EPHEM_DIR) + "DELTAT"))
            GTEST_SKIP() << "no ephemeris data (build the ephem-data target)";
        request.zone = ClockZone::Fixed(-5, 0);
    }
    AlmanacView At(double utc) { return At(utc, kNewYork); }
    AlmanacView At(double utc, const Place& place)
    {
        sarvelo::aspects::EphemerisSource source(eph, dir);
        sarvelo::aspects::SearchContext search{source, request};
        SunContext sun{eph, dir};
        return ComputeAlmanac(search, sun, place, utc);
    }
    sarvelo::ephemeris::Ephemeris eph;
    std::string dir = SARVELO_BUILD_EPHEM_DIR;
    sarvelo::aspects::SearchRequest request;
    const Place kNewYork{40.7128, 74.0060};
};

TEST_F(AlmanacAtAnInstant, PartsAgreeAndHoldUntilTheFirstBoundary)
{
    const double utc = DateTimeValue(2026, 12, 13, 14, 0, 0);
    const AlmanacView v = At(utc);
    EXPECT_GT(v.nextPhase.utc, utc);
    EXPECT_GT(v.nextIngressUtc, utc);
    EXPECT_NEAR(v.illumination, (1 - std::cos(v.elongationDeg * std::numbers::pi / 180)) / 2, 1e-12);
    ASSERT_TRUE(v.hour.has_value());
    EXPECT_LE(v.hour->startUtc, utc);
    EXPECT_GT(v.hour->endUtc, utc);
    EXPECT_GT(v.validUntil, utc);
    for (double boundary : {v.nextPhase.utc, v.nextIngressUtc, v.hour->endUtc})
        EXPECT_LE(v.validUntil, boundary);

    // The same lines one second before it holds no longer, and something
    // new just after the first of the searches' boundaries.
    const std::vector<std::string> lines = AlmanacLines(v, request);
    ASSERT_EQ(lines.size(), static_cast<size_t>(kAlmanacLines));
    EXPECT_EQ(AlmanacLines(At(v.validUntil - 1.0 / 86400), request), lines);
    const double boundary = std::min({v.nextPhase.utc, v.nextIngressUtc, v.hour->endUtc,
                                      v.voidNow ? v.voidPeriod.end : v.voidPeriod.start});
    EXPECT_NE(AlmanacLines(At(boundary + 1.0 / 86400), request), lines);

    // Heliocentric charts have the same almanac: the Moon's cycle is seen
    // from the Earth.
    request.heliocentric = true;
    EXPECT_EQ(AlmanacLines(At(utc), request), lines);
    request.heliocentric = false;

    const std::string json = AlmanacJson(v);
    for (const char* key : {"\"moon\"", "\"phase\"", "\"illumination\"", "\"sign\"", "\"next_phase\"",
                            "\"next_ingress_utc\"", "\"void\"", "\"sun\"", "\"rise_utc\"", "\"set_utc\"",
                            "\"planetary_day\"", "\"planetary_hour\"", "\"ruler\"", "\"number\""})
        EXPECT_NE(json.find(key), std::string::npos) << key;
}

// The Sun's lines of the panel near the polar circles (times as
// tools/sunref gives them, tests/almanac/sun_reference.inc).
TEST_F(AlmanacAtAnInstant, SunLinesNearThePolarCircles)
{
    const struct {
        const char* what;
        Place place; // west positive
        float zoneHours;
        double utc;
        size_t line;
        const char* want;
    } rows[] = {
        // The Sun rises at 02:55 and sets after midnight, at 00:04 on the
        // 22nd: that setting, not the one of the night before (00:03).
        {"Reykjavik at midsummer", {64.1466, 21.9426}, 0, DateTimeValue(2026, 6, 21, 12, 0, 0), 5,
         "Sunrise 02:55, sunset Jun 22 00:04"},
        // The last day before the polar night: up from 11:20:35 to 11:42, twelve
        // hours of 1 min 48 s (the sixth of Friday's, Mars's, at 11:30), and
        // no night hours after it, as no sunrise ends that night.
        {"Tromso, day hours", {69.6492, -18.9553}, 1, DateTimeValue(2026, 11, 27, 10, 30, 0), 4,
         "Hour of \u2642 Mars until 11:31"},
        // To the nearest minute: 11:20:35 is 11:21, 11:42:14 is 11:42.
        {"Tromso, its Sun", {69.6492, -18.9553}, 1, DateTimeValue(2026, 11, 27, 10, 30, 0), 5,
         "Sunrise 11:21, sunset 11:42"},
        {"Tromso, the night after", {69.6492, -18.9553}, 1, DateTimeValue(2026, 11, 27, 12, 0, 0), 4,
         "No planetary hours tonight"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        request.zone = ClockZone::Fixed(row.zoneHours, 0);
        const std::vector<std::string> lines = AlmanacLines(At(row.utc, row.place), request);
        ASSERT_EQ(lines.size(), static_cast<size_t>(kAlmanacLines));
        EXPECT_EQ(lines[row.line], row.want);
    }
}

TEST(CyclePhase, NamesByElongation)
{
    struct Row {
        double e;
        const char* name;
    } rows[] = {{0, "New Moon"},        {359, "New Moon"},       {30, "Waxing Crescent"}, {90, "First Quarter"},
                {120, "Waxing Gibbous"}, {180, "Full Moon"},      {200, "Waning Gibbous"}, {270, "Last Quarter"},
                {300, "Waning Crescent"}};
    for (const Row& r : rows)
        EXPECT_EQ(CyclePhaseName(r.e), r.name) << r.e;
}

} // namespace
