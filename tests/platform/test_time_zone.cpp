// The system's time zone: the zone tables' coordinates and lines, and the
// zone of a process whose TZ names one.

#include "platform/time_zone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using namespace sarvelo::platform;

// Each row pairs a coordinate field with its expected parse. In "+404251-0740023", "+" marks north
// and "-" marks west, giving 40°42'51" N and 74°00'23" W; the shorter ±DDMM±DDDMM form leaves
// seconds zero.
TEST(TimeZone, CoordinatesOfTheTables)
{
    struct Row {
        const char* text;
        std::optional<ZonePlace> place;
    };
    const Row rows[] = {
        {"+404251-0740023", ZonePlace{40, 42, 51, false, 74, 0, 23, false}},
        {"+2232+08822", ZonePlace{22, 32, 0, false, 88, 22, 0, true}},
        {"-3352+15113", ZonePlace{33, 52, 0, true, 151, 13, 0, true}},
        {"-0010-17900", ZonePlace{0, 10, 0, true, 179, 0, 0, false}},
        {"+4042-074", std::nullopt},      // longitude cut short
        {"4042-07400", std::nullopt},     // no sign
        {"+4062-07400", std::nullopt},    // 62 minutes
        {"+9500-07400", std::nullopt},    // beyond the pole
        {"", std::nullopt},
    };
    // Compares all eight fields, so a parse that differs in any part (including a hemisphere flag)
    // fails.
    const auto same = [](const ZonePlace& a, const ZonePlace& b) {
        return a.latitudeDegrees == b.latitudeDegrees && a.latitudeMinutes == b.latitudeMinutes
            && a.latitudeSeconds == b.latitudeSeconds && a.south == b.south
            && a.longitudeDegrees == b.longitudeDegrees && a.longitudeMinutes == b.longitudeMinutes
            && a.longitudeSeconds == b.longitudeSeconds && a.east == b.east;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const std::optional<ZonePlace> place = ParseZoneCoordinates(row.text);
        // ASSERT ends the test on a mismatch, so row.place is known to hold a value before it is
        // dereferenced below.
        ASSERT_EQ(place.has_value(), row.place.has_value());
        if (place) {
            EXPECT_TRUE(same(*place, *row.place));
        }
    }
}

TEST(TimeZone, FindsTheZonesLine)
{
    // The table is tab-separated, with coordinates in the second field and the zone name in the
    // third. The "#" header line names the column "TZ", so finding nothing for "TZ" shows that
    // comment lines are skipped.
    const std::string table = "# tzdb timezone descriptions\n"
                              "#codes\tcoordinates\tTZ\tcomments\n"
                              "AU\t-3352+15113\tAustralia/Sydney\tNew South Wales (most areas)\n"
                              "IN\t+2232+08822\tAsia/Kolkata\n"
                              "US\t+404251-0740023\tAmerica/New_York\tEastern (most areas)\n";
    const auto ny = FindZonePlace(table, "America/New_York");
    ASSERT_TRUE(ny);
    // 23 seconds can only come from the seven-digit longitude, so this shows the long form was
    // read.
    EXPECT_EQ(ny->longitudeSeconds, 23);
    const auto kolkata = FindZonePlace(table, "Asia/Kolkata"); // a line without comment
    ASSERT_TRUE(kolkata);
    EXPECT_TRUE(kolkata->east);
    // A prefix of a zone name matches no line; only the whole field does.
    EXPECT_FALSE(FindZonePlace(table, "America/New"));
    EXPECT_FALSE(FindZonePlace(table, "TZ"));
}

// The process's own zone from TZ, with the system's database.
TEST(TimeZone, ZoneOfTheProcess)
{
    // TZ is saved because setenv changes it for the whole process; it is restored, and tzset
    // called, after the loop.
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    struct Row {
        const char* tz;
        bool known;
        double standard;
        bool hasPlace;
    };
    // "Etc/GMT+5" gives -5 hours, and "UTC" counts as not known.
    const Row rows[] = {
        {"Asia/Kolkata", true, 5.5, true},
        {":Australia/Sydney", true, 10, true},
        {"US/Eastern", true, -5, true}, // a link, found by the zone it names
        {"UTC", false, 0, false},
        {"Etc/GMT+5", true, -5, false}, // a zone without a place
        {"Nowhere/Land", false, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tz);
        ::setenv("TZ", row.tz, 1);
        const SystemZone zone = CurrentSystemZone(std::time(nullptr));
        EXPECT_EQ(zone.known, row.known);
        EXPECT_EQ(zone.place.has_value(), row.hasPlace);
        // The offset is compared only for known zones, since unknown rows list zero without it
        // being checked.
        if (row.known) {
            EXPECT_DOUBLE_EQ(zone.standardOffsetHours, row.standard);
        }
    }
    if (old)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

} // namespace
