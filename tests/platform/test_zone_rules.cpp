// Named zones read from the system's time zone database, through the clock
// zone's conversions: offsets with their history, abbreviations, and clock
// times that the clock skips or shows twice.

#include "core/clock_zone.h"
#include "core/datetime.h"
#include "platform/zone_rules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using sarvelo::core::ClockTimeKind;
using sarvelo::core::ClockZone;
using sarvelo::core::DateTimeValue;

ClockZone Zone(const char* name)
{
    auto rules = sarvelo::platform::LoadZoneRules(name);
    EXPECT_NE(rules, nullptr) << name;
    return rules ? ClockZone::Named(rules) : ClockZone();
}

// Whole seconds between two date-time values.
long SecondsBetween(double a, double b)
{
    return std::lround((b - a) * 86400.0);
}

struct ClockTimeCase {
    const char* zone;
    int y, mo, d, h, mi;         // the clock time asked for
    int uy, umo, ud, uh, umi;    // the universal instant it means
    ClockTimeKind kind;
    int shiftMinutes;            // for a skipped time: the gap
    const char* abbreviation;    // in force at that instant
};

TEST(ZoneRules, ClockTimesBecomeTheInstantsTheDatabaseGives)
{
    const ClockTimeCase cases[] = {
        // Spring forward at New York: 02:00 EST becomes 03:00 EDT.
        {"America/New_York", 2027, 3, 14, 2, 30, 2027, 3, 14, 7, 30, ClockTimeKind::Skipped, 60, "EDT"},
        {"America/New_York", 2027, 3, 14, 1, 59, 2027, 3, 14, 6, 59, ClockTimeKind::Unique, 0, "EST"},
        {"America/New_York", 2027, 3, 14, 3, 0, 2027, 3, 14, 7, 0, ClockTimeKind::Unique, 0, "EDT"},
        // Fall back: 01:30 is shown twice, the first time in EDT.
        {"America/New_York", 2027, 11, 7, 1, 30, 2027, 11, 7, 5, 30, ClockTimeKind::Repeated, 0, "EDT"},
        {"America/New_York", 2027, 11, 7, 2, 0, 2027, 11, 7, 7, 0, ClockTimeKind::Unique, 0, "EST"},
        // Lord Howe Island changes by half an hour (+10:30 / +11).
        {"Australia/Lord_Howe", 2027, 4, 4, 1, 45, 2027, 4, 3, 14, 45, ClockTimeKind::Repeated, 0, "+11"},
        {"Australia/Lord_Howe", 2027, 10, 3, 2, 15, 2027, 10, 2, 15, 45, ClockTimeKind::Skipped, 30, "+11"},
        {"Australia/Lord_Howe", 2027, 7, 1, 12, 0, 2027, 7, 1, 1, 30, ClockTimeKind::Unique, 0, "+1030"},
        // The southern hemisphere: summer time from October to April.
        {"Australia/Sydney", 2027, 10, 3, 2, 30, 2027, 10, 2, 16, 30, ClockTimeKind::Skipped, 60, "AEDT"},
        {"Australia/Sydney", 2027, 4, 4, 2, 30, 2027, 4, 3, 15, 30, ClockTimeKind::Repeated, 0, "AEDT"},
        {"Australia/Sydney", 2027, 1, 15, 12, 0, 2027, 1, 15, 1, 0, ClockTimeKind::Unique, 0, "AEDT"},
        // History: Portugal kept Central European Time all year around 1970;
        // Britain kept double summer time in the war's summers and summer
        // time through its winters.
        {"Europe/Lisbon", 1970, 1, 15, 12, 0, 1970, 1, 15, 11, 0, ClockTimeKind::Unique, 0, "CET"},
        {"Europe/Lisbon", 1978, 1, 15, 12, 0, 1978, 1, 15, 12, 0, ClockTimeKind::Unique, 0, "WET"},
        {"Europe/London", 1944, 6, 6, 12, 0, 1944, 6, 6, 10, 0, ClockTimeKind::Unique, 0, "BDST"},
        {"Europe/London", 1944, 1, 15, 12, 0, 1944, 1, 15, 11, 0, ClockTimeKind::Unique, 0, "BST"},
        {"Europe/London", 1946, 1, 15, 12, 0, 1946, 1, 15, 12, 0, ClockTimeKind::Unique, 0, "GMT"},
    };
    for (const ClockTimeCase& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.y) + "-" + std::to_string(c.mo) + "-"
                     + std::to_string(c.d) + " " + std::to_string(c.h) + ":" + std::to_string(c.mi));
        const ClockZone zone = Zone(c.zone);
        const double local = DateTimeValue(c.y, c.mo, c.d, c.h, c.mi, 0);
        const auto instant = zone.UtcOf(local);
        EXPECT_EQ(SecondsBetween(DateTimeValue(c.uy, c.umo, c.ud, c.uh, c.umi, 0), instant.utc), 0);
        EXPECT_EQ(instant.kind, c.kind);
        EXPECT_EQ(instant.shiftSeconds, c.shiftMinutes * 60);
        EXPECT_EQ(zone.AbbreviationAt(instant.utc), c.abbreviation);
        // Back to the clock: the same time, or moved forward by the gap.
        EXPECT_EQ(SecondsBetween(local, zone.LocalOf(instant.utc)), c.shiftMinutes * 60);
    }
}

TEST(ZoneRules, TheCivilDayOfAChangeHasTwentyThreeOrTwentyFiveHours)
{
    struct DayCase {
        const char* zone;
        int y, mo, d;
        double hours;
    } cases[] = {
        {"America/New_York", 2027, 3, 14, 23},   {"America/New_York", 2027, 11, 7, 25},
        {"Australia/Sydney", 2027, 10, 3, 23},   {"Australia/Sydney", 2027, 4, 4, 25},
        {"Australia/Lord_Howe", 2027, 10, 3, 23.5}, {"America/New_York", 2027, 7, 1, 24},
    };
    for (const DayCase& c : cases) {
        const ClockZone zone = Zone(c.zone);
        const double day = DateTimeValue(c.y, c.mo, c.d, 0, 0, 0);
        EXPECT_EQ(SecondsBetween(zone.UtcOf(day).utc, zone.UtcOf(day + 1).utc), std::lround(c.hours * 3600))
            << c.zone << " " << c.mo << "/" << c.d;
    }
}

TEST(ZoneRules, UnknownAndUnsafeNamesAreRefused)
{
    std::string why;
    // Not in the database, among them POSIX rules that GLib would read
    // ("UTC+3" is three hours west there).
    for (const char* name : {"Mars/Olympus_Mons", "UTC+3", "EST5", "America"}) {
        why.clear();
        EXPECT_EQ(sarvelo::platform::LoadZoneRules(name, &why), nullptr) << name;
        EXPECT_EQ(why, "is not in the time zone database") << name;
    }
    // Asked again, the remembered answer says the same.
    why.clear();
    EXPECT_EQ(sarvelo::platform::LoadZoneRules("Mars/Olympus_Mons", &why), nullptr);
    EXPECT_EQ(why, "is not in the time zone database");
    for (const char* name : {"", "../../etc/passwd", "/etc/localtime", "Europe/Lis bon", "America//New_York"}) {
        why.clear();
        EXPECT_EQ(sarvelo::platform::LoadZoneRules(name, &why), nullptr) << name;
        EXPECT_EQ(why, "is not a time zone name") << name;
    }
    // Loaded once and shared.
    EXPECT_EQ(sarvelo::platform::LoadZoneRules("Europe/Paris"), sarvelo::platform::LoadZoneRules("Europe/Paris"));
}

// Before a zone's standard time its rules give the mean time of the city the
// zone is named after; a place keeps its own instead, and the zone's later
// times (Rome's own mean time of 1866-1893 included) as they are.
TEST(ZoneRules, APlaceKeepsItsOwnMeanTimeBeforeStandardTime)
{
    struct MeanTimeCase {
        const char* zone;
        double eastLongitudeDeg;
        int year;
        long offsetSeconds;
        const char* abbreviation;
    } cases[] = {
        {"Europe/Rome", 11.25, 1500, 45 * 60, "LMT"},          // Florence
        {"Europe/Rome", 11.25, 1880, 49 * 60 + 56, "RMT"},
        {"Europe/Rome", 11.25, 1900, 3600, "CET"},
        {"America/New_York", -87.65, 1850, -(5 * 3600 + 50 * 60 + 36), "LMT"}, // Chicago's longitude
        {"America/New_York", -87.65, 1950, -5 * 3600, "EST"},
    };
    for (const MeanTimeCase& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.year));
        const ClockZone zone = ClockZone::Named(
            sarvelo::platform::AtPlace(sarvelo::platform::LoadZoneRules(c.zone), c.eastLongitudeDeg));
        const double utc = DateTimeValue(c.year, 1, 15, 12, 0, 0);
        EXPECT_EQ(std::lround(zone.OffsetHoursAt(utc) * 3600), c.offsetSeconds);
        EXPECT_EQ(zone.AbbreviationAt(utc), c.abbreviation);
        EXPECT_EQ(SecondsBetween(zone.UtcOf(zone.LocalOf(utc)).utc, utc), 0);
        EXPECT_EQ(zone.Name(), c.zone);
    }
}

TEST(ClockZoneText, OffsetsReadAsAClockShowsThem)
{
    EXPECT_EQ(sarvelo::core::OffsetText(-5), "-05:00");
    EXPECT_EQ(sarvelo::core::OffsetText(5.75), "+05:45");
    EXPECT_EQ(sarvelo::core::OffsetText(-9.5), "-09:30");
    EXPECT_EQ(sarvelo::core::OffsetText(0), "+00:00");
}

// The night Lisbon's clocks go back (02:00 WEST becomes 01:00 WET) the hour
// from 01:00 is shown twice: its times carry the zone's abbreviation, the
// times around it do not, nor does a fixed offset ever.
TEST(ClockZoneText, TheRepeatedHourCarriesTheZone)
{
    const ClockZone lisbon = Zone("Europe/Lisbon");
    const struct {
        int d, h, mi; // universal time, October 2027
        const char* want;
    } rows[] = {
        {30, 23, 59, "00:59"},    {31, 0, 1, "01:01 WEST"}, {31, 0, 21, "01:21 WEST"},
        {31, 1, 21, "01:21 WET"}, {31, 1, 59, "01:59 WET"}, {31, 2, 0, "02:00"},
        {31, 12, 0, "12:00"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(sarvelo::core::ClockTimeText(lisbon, DateTimeValue(2027, 10, r.d, r.h, r.mi, 0)), r.want)
            << r.d << " " << r.h << ":" << r.mi;
    EXPECT_EQ(sarvelo::core::ClockTimeText(ClockZone::Fixed(0, 1), DateTimeValue(2027, 10, 31, 0, 21, 0)),
              "01:21");
}

} // namespace
