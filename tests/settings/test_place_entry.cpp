// The place and zone as typed into the setup: whole-text numbers, minutes
// as minutes and seconds and back, and what no place or zone on Earth has.

#include "settings/place_entry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

using namespace sarvelo::settings;

TEST(PlaceEntry, DecimalMustBeTheWholeText)
{
    const std::pair<const char*, std::optional<double>> rows[] = {
        {" 5", 5.0}, {"-1", -1.0}, {"5.5", 5.5}, {"+.5", 0.5}, {"7.", 7.0}, {" 12 ", 12.0},
        {"", std::nullopt}, {"abc", std::nullopt}, {" 3h", std::nullopt}, {"5,5", std::nullopt},
        {"1e3", std::nullopt}, {"-", std::nullopt}, {".", std::nullopt}, {"1.2.3", std::nullopt},
        {"inf", std::nullopt}, {"--1", std::nullopt},
    };
    for (const auto& [text, want] : rows)
        EXPECT_EQ(ParseDecimal(text), want) << '"' << text << '"';
}

TEST(PlaceEntry, MinutesShowAsMinutesAndSeconds)
{
    const std::pair<double, const char*> rows[] = {
        {42.85, "42'51\""}, {0.3833333, "0'23\""}, {58.5, "58'30\""}, {0, "0'00\""},
        {59.999, "59'59\""}, // never 60'00" for a value under 60
        {75, "75'00\""},     // as stored, for the check to refuse
        {-1.5, "-1'30\""},
    };
    for (const auto& [minutes, text] : rows)
        EXPECT_EQ(FormatArcMinutes(minutes), text) << minutes;
}

TEST(PlaceEntry, MinutesReadInEveryTypedForm)
{
    const std::pair<const char*, std::optional<double>> rows[] = {
        {"42'51\"", 42.85}, {"42'51", 42.85}, {" 42' 51 \"", 42.85}, {"42'", 42.0}, {"42'51''", 42.85},
        {"42\xE2\x80\xB2" "51\xE2\x80\xB3", 42.85}, {"42\xE2\x80\x99" "51", 42.85},
        {"42'51.5\"", 42 + 51.5 / 60}, {"42.85", 42.85}, {" .3833333", 0.3833333}, {"", 0.0},
        {"42'60\"", std::nullopt}, {"42.5'10\"", std::nullopt}, {"-3", std::nullopt}, {"-3'00\"", std::nullopt},
        {"abc", std::nullopt}, {"42'x", std::nullopt}, {"'30", std::nullopt},
    };
    for (const auto& [text, want] : rows) {
        const std::optional<double> got = ParseArcMinutes(text);
        ASSERT_EQ(got.has_value(), want.has_value()) << '"' << text << '"';
        if (want) {
            EXPECT_NEAR(*got, *want, 1e-12) << '"' << text << '"';
        }
    }
}

TEST(PlaceEntry, EveryWholeSecondSurvivesTheRoundTrip)
{
    for (int seconds = 0; seconds < 3600; ++seconds) {
        const double minutes = seconds / 60.0;
        const std::string text = FormatArcMinutes(minutes);
        const std::optional<double> back = ParseArcMinutes(text);
        ASSERT_TRUE(back) << text;
        EXPECT_NEAR(*back, minutes, 1e-12) << text;
        // The settings file holds singles: the single read back shows the same.
        EXPECT_EQ(FormatArcMinutes(static_cast<float>(*back)), text);
    }
}

TEST(PlaceEntry, DecimalDegreesSplitToTheSecondTheFieldsShow)
{
    struct Row {
        double degrees;
        float whole;
        const char* minutes;
    } rows[] = {{38.71667, 38, "43'00\""}, {-9.13333, 9, "8'00\""}, {-23.5475, 23, "32'51\""},
                {59.99999, 60, "0'00\""}, {0.000138, 0, "0'00\""}};
    for (const Row& r : rows) {
        const DegreesMinutes split = SplitDegrees(r.degrees);
        EXPECT_EQ(split.degrees, r.whole) << r.degrees;
        EXPECT_EQ(FormatArcMinutes(split.minutes), r.minutes) << r.degrees;
    }
}

TEST(PlaceEntry, RefusesWhatNoPlaceOrZoneHas)
{
    EXPECT_EQ(ZoneProblem(5), "");
    EXPECT_EQ(ZoneProblem(-14), "");   // Kiribati
    EXPECT_EQ(ZoneProblem(12), "");    // Baker Island
    EXPECT_EQ(ZoneProblem(-5.75), ""); // Nepal
    EXPECT_EQ(ZoneProblem(3.5), "");
    for (double zone : {-14.25, 12.5, 99.0, 5.3})
        EXPECT_NE(ZoneProblem(zone), "") << zone;

    EXPECT_EQ(DegreesProblem(180, 180), "");
    EXPECT_EQ(DegreesProblem(0, 90), "");
    for (double degrees : {180.5, 400.0, -1.0})
        EXPECT_NE(DegreesProblem(degrees, 180), "") << degrees;
    EXPECT_NE(DegreesProblem(95, 90), "");

    EXPECT_EQ(MinutesProblem(59.99), "");
    EXPECT_NE(MinutesProblem(60), "");
    EXPECT_NE(MinutesProblem(75), "");
    EXPECT_NE(MinutesProblem(-0.5), "");

    EXPECT_EQ(PlaceProblem(90, 0, 90), "");
    EXPECT_EQ(PlaceProblem(179, 59.9, 180), "");
    EXPECT_NE(PlaceProblem(90, 30, 90), "");
    EXPECT_NE(PlaceProblem(180, 0.5, 180), "");

    for (const char* side : {"W", "e", " East", "west"})
        EXPECT_EQ(DirectionProblem(side, 'W', 'E'), "") << side;
    for (const char* side : {"", "N", "x", "  "})
        EXPECT_NE(DirectionProblem(side, 'W', 'E'), "") << side;
}

} // namespace
