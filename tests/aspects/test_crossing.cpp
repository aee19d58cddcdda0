// The crossing test that every search rests on, and the windows of time.

#include "aspects/aspect_events.h"
#include "aspects/search_context.h"
#include "core/arith.h"
#include "core/datetime.h"
#include "core/julian.h"

#include <gtest/gtest.h>

namespace {

using namespace sarvelo::aspects;
using sarvelo::core::DateTimeValue;
using sarvelo::core::InstantJulianDay;

// A one-hour window, 60 whole minutes.
const double kT1 = DateTimeValue(2026, 12, 12, 10, 0);
const double kT2 = DateTimeValue(2026, 12, 12, 11, 0);

struct CrossingCase {
    const char* name;
    float angle, a1, a2, b1, b2;
    bool want;
};

class CrossingRows : public ::testing::TestWithParam<CrossingCase> {};

TEST_P(CrossingRows, OverOneHour)
{
    const auto& c = GetParam();
    EXPECT_EQ(AspectCrossing(kT1, kT2, c.angle, c.a1, c.a2, c.b1, c.b2), c.want) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Crossing, CrossingRows, ::testing::Values(
    // 359 -> 1 is +2 degrees: it passes a body at 0.5 (conjunction at 45 min)...
    CrossingCase{"359 to 1 passes 0.5", 0, 359, 1, 0.5f, 0.5f, true},
    // ...but not one at 2 or at 180 (as it would moving -358 degrees)
    CrossingCase{"359 to 1 stops short of 2", 0, 359, 1, 2, 2, false},
    CrossingCase{"359 to 1 does not sweep back past 180", 0, 359, 1, 180, 180, false},
    // 1 -> 359 is -2 degrees
    CrossingCase{"1 to 359 passes 0.5", 0, 1, 359, 0.5f, 0.5f, true},
    CrossingCase{"1 to 359 does not sweep past 180", 0, 1, 359, 180, 180, false},
    CrossingCase{"second body across 0, trine", 120, 240.5f, 240.5f, 359.5f, 1.5f, true},
    CrossingCase{"square reached from below", 90, 10, 10, 99, 101, true},
    CrossingCase{"square reached from the other side", 90, 10, 10, 281, 279, true},
    CrossingCase{"square not yet reached", 90, 10, 10, 95, 99.5f, false},
    // An aspect exact at the first instant belongs to the window.
    CrossingCase{"exact at the start", 90, 10, 10, 100, 101, true},
    CrossingCase{"opposition across 180", 180, 0.2f, 0.2f, 179.5f, 180.5f, true},
    CrossingCase{"both moving, sextile closing", 60, 100, 101, 41.5f, 40.5f, true},
    CrossingCase{"both moving, sextile already passed", 60, 100, 101, 39.5f, 40.6f, false},
    // Equal rates: the separation itself within 0.00001 of the angle
    CrossingCase{"standing still 90.000005 apart", 90, 0, 0, 90.000005f, 90.000005f, true},
    CrossingCase{"standing still 90.0001 apart", 90, 0, 0, 90.0001f, 90.0001f, false},
    CrossingCase{"standing still 89.999995 apart, other way", 90, 100, 100, 10.000005f, 10.000005f, true},
    CrossingCase{"standing still, 360 less the separation", 90, 0, 0, 270, 270, true},
    CrossingCase{"same rate, not at the angle", 90, 10, 11, 50, 51, false}));

TEST(Crossing, SubMinuteWindowUsesTheStandingStillTest)
{
    // Both ends in one clock minute: no whole minute between them, so the
    // positions (which change only by the minute) are equal at both ends.
    const double t1 = DateTimeValue(2026, 12, 12, 10, 0, 10);
    const double t2 = DateTimeValue(2026, 12, 12, 10, 0, 50);
    EXPECT_TRUE(AspectCrossing(t1, t2, 60, 20, 20, 80, 80));
    EXPECT_FALSE(AspectCrossing(t1, t2, 60, 20, 20, 80.5f, 80.5f));
}

TEST(Crossing, MovingLongitudesInAnEmptyWindowAreAnArithmeticFault)
{
    const double t = DateTimeValue(2026, 12, 12, 10, 0, 10);
    EXPECT_THROW((void)AspectCrossing(t, t, 60, 20, 21, 80, 80), sarvelo::core::ArithmeticError);
}

TEST(Crossing, MinuteCountDropsSeconds)
{
    EXPECT_EQ(MinuteCount(DateTimeValue(2026, 12, 12, 10, 0, 59)) - MinuteCount(DateTimeValue(2026, 12, 12, 10, 0, 0)), 0);
    EXPECT_EQ(MinuteCount(DateTimeValue(2026, 12, 12, 10, 1, 0)) - MinuteCount(DateTimeValue(2026, 12, 12, 9, 59, 59)), 2);
    // Before 1899-12-30 the count goes on without a jump.
    EXPECT_EQ(MinuteCount(DateTimeValue(1899, 12, 30, 0, 0)) - MinuteCount(DateTimeValue(1899, 12, 29, 23, 59)), 1);
}

TEST(Crossing, InstantJulianDayKeepsTheSecond)
{
    // To the second, as the chart's moment (the hour is a single: a few
    // milliseconds).
    constexpr double kMs = 0.001 / 86400.0;
    EXPECT_NEAR(InstantJulianDay(DateTimeValue(2000, 1, 1, 12, 0, 59)), 2451545.0 + 59.0 / 86400.0, 5 * kMs);
    EXPECT_NEAR(InstantJulianDay(DateTimeValue(2000, 1, 1, 12, 30, 0)), 2451545.0 + 30.0 / 1440.0, 5 * kMs);
    EXPECT_NEAR(InstantJulianDay(DateTimeValue(2000, 1, 1, 23, 59, 59.6)), 2451545.5, 5 * kMs) << "rounded to the second";
}

struct WindowCase {
    const char* name;
    float gmt;
    int16_t summer;
    const char* interval;
    double hoursBefore, hoursAfter; // universal ends, hours from the moment's local midnight (or the moment)
    bool fromMidnight;
};

class WindowRows : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowRows, UniversalEnds)
{
    const auto& c = GetParam();
    SearchRequest s;
    s.zone = sarvelo::core::ClockZone::Fixed(c.gmt, c.summer);
    const double moment = DateTimeValue(2026, 12, 12, 14, 30);
    const double base = c.fromMidnight ? DateTimeValue(2026, 12, 12) : moment;
    const TimeWindow w = LineWindow(s, moment, s.zone.UtcOf(moment).utc, c.interval);
    EXPECT_NEAR((w.start - base) * 24.0, c.hoursBefore, 1e-9) << c.name;
    EXPECT_NEAR((w.end - base) * 24.0, c.hoursAfter, 1e-9) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowRows, ::testing::Values(
    // New York (stored -5) in summer time: local midnight is 04:00 universal.
    WindowCase{"day, New York, summer time", -5, 1, "D", 4, 28, true},
    WindowCase{"day, Tokyo", 9, 0, "D", -9, 15, true},
    WindowCase{"day, summer time stored as -1 counts one hour", 0, -1, "D", -1, 23, true},
    WindowCase{"1H is two hours wide", -5, 0, "1H", 4, 6, false},
    WindowCase{"5M is ten minutes wide", 0, 0, "5M", -5.0 / 60, 5.0 / 60, false},
    WindowCase{"5M with a zone", 2, 1, "5M", -3 - 5.0 / 60, -3 + 5.0 / 60, false},
    WindowCase{"other text: one day either side", 0, 0, "2H", -24, 24, false}));

TEST(Windows, DayWindowUsesOnlyTheWholeDay)
{
    SearchRequest s;
    s.zone = sarvelo::core::ClockZone::Fixed(5.5f, 0);
    const TimeWindow a = DayWindow(s, DateTimeValue(2026, 12, 12, 0, 0));
    const TimeWindow b = DayWindow(s, DateTimeValue(2026, 12, 12, 23, 59));
    EXPECT_DOUBLE_EQ(a.start, b.start);
    EXPECT_NEAR((a.start - DateTimeValue(2026, 12, 12)) * 24.0, -5.5, 1e-9);
    EXPECT_EQ(LocalClockText(s, a.start), "00:00");
}

} // namespace
