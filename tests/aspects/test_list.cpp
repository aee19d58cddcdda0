// The aspect list's lines: shapes, filters and order.

#include "aspects/aspect_list.h"
#include "aspects/calendar/calendar_export.h"
#include "core/datetime.h"
#include "events_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace sarvelo::aspects;

std::vector<std::string> Texts(const std::vector<ListItem>& items)
{
    std::vector<std::string> out;
    for (const auto& i : items)
        out.push_back(i.text);
    return out;
}

// A day with one of each kind, out of clock order in the results.
DayEvents SampleDay()
{
    using namespace sarvelo::testing;
    // Every sample instant falls on 2026-12-12; only the clock time varies, and seconds default to
    // 0.
    const auto at = [](int h, int m, double s = 0) { return sarvelo::core::DateTimeValue(2026, 12, 12, h, m, s); };
    DayEvents d;
    // The input order is deliberately not the clock order. The tests below expect the builder to
    // sort the events, so this vector must stay unsorted to keep that check meaningful.
    d.events = {
        PairAt(6, 1, 2, at(14, 5, 10)),   // Sun trine Moon
        PairAt(9, 3, 6, at(14, 5, 2)),    // Mercury opposition Jupiter, same minute, 8 s earlier
        PairAt(14, 5, 10, at(9, 41, 3)),  // Mars special angle 5 Pluto
        PairAt(4, 4, 8, at(23, 59, 59)),  // Venus sextile Uranus
        StationAt(3, -1, at(3, 12)),
        StationAt(7, 1, at(14, 5)),
        IngressAt(4, 3, at(22, 57)),
        IngressAt(11, 12, at(0, 0)),
    };
    return d;
}

// Settings under which all eight sample events produce a line, as the first test's eight expected
// lines confirm. The filter tests start from these and override only the masks and heliocentric
// mode.
sarvelo::settings::ClockSettings AllShown()
{
    sarvelo::settings::ClockSettings s;
    s.AspectMask = 131071;
    s.EventMask = 131071;
    // The Mars–Pluto special-angle line reads "72.00 Degrees" from this table. Changing the 72
    // changes that expected text in several tests.
    s.SpecialAngles = {0, 0, 0, 0, 0, 72, 0};
    return s;
}

// In order of the instant, also within one minute (14:05:00, :02, :10).
TEST(AspectList, ShapesAndOrderOfTheInstant)
{
    // Three events share 14:05. They come out as the station (:00), then the opposition (:02),
    // then the trine (:10). This shows the sort uses the full instant, not the input order or the
    // event kind.
    EXPECT_EQ(Texts(BuildAspectListItems(SampleDay(), AllShown())), (std::vector<std::string>{
        "00:00 NORTH T.N. Ingress Pisces",
        "03:12 MERCURY Retrogade",
        "09:41 MARS 72.00 Degrees PLUTO",
        "14:05 SATURN Direct",
        "14:05 MERCURY Opposition JUPITER",
        "14:05 SUN Trine MOON",
        "22:57 VENUS Ingress Gemini",
        "23:59 VENUS Sextile URANUS",
    }));
}

TEST(AspectList, ItemsCarryTheirEvent)
{
    // Each item keeps a copy of its source event that compares equal to the input. That lets the
    // indices below map list positions back to SampleDay's vector, for example list position 0 to
    // the 00:00 ingress at index 7.
    const auto items = BuildAspectListItems(SampleDay(), AllShown());
    ASSERT_EQ(items.size(), 8u);
    const DayEvents day = SampleDay();
    EXPECT_EQ(items[0].event, day.events[7]);
    EXPECT_EQ(items[1].event, day.events[4]);
    EXPECT_EQ(items[2].event, day.events[2]);
    EXPECT_FLOAT_EQ(items[2].angle, 72.0f);
    EXPECT_EQ(items[5].event, day.events[0]);
    EXPECT_EQ(items[5].time, "14:05");
}

TEST(AspectList, Filters)
{
    struct Row {
        const char* name;
        int32_t aspectMask, eventMask;
        bool heliocentric;
        std::vector<std::string> want;
    } rows[] = {
        {"Moon bit cleared: the Moon trine goes, the special angle stays", 0x1FF, 0, false,
         {"09:41 MARS 72.00 Degrees PLUTO", "14:05 MERCURY Opposition JUPITER", "23:59 VENUS Sextile URANUS"}},
        {"only trines and the Moon", (1 << 5) | (1 << 9), 0, false,
         {"09:41 MARS 72.00 Degrees PLUTO", "14:05 SUN Trine MOON"}},
        {"stations only", 0, 1, false,
         {"03:12 MERCURY Retrogade", "09:41 MARS 72.00 Degrees PLUTO", "14:05 SATURN Direct"}},
        {"ingresses only, heliocentric names", 0, 2, true,
         {"00:00 NORTH T.N. Ingress Pisces", "09:41 MARS 72.00 Degrees PLUTO", "22:57 VENUS Ingress Gemini"}},
        {"Earth in heliocentric mode", 1 << 5 | 1 << 9, 0, true,
         {"09:41 MARS 72.00 Degrees PLUTO", "14:05 EARTH Trine MOON"}},
    };
    for (const Row& r : rows) {
        auto s = AllShown();
        s.AspectMask = r.aspectMask;
        s.EventMask = r.eventMask;
        // The setting is an integer flag, with -1 for on and 0 for off. In heliocentric mode, SUN
        // in the trine line reads EARTH, while ingress lines keep their body names.
        s.Heliocentric = r.heliocentric ? -1 : 0;
        EXPECT_EQ(Texts(BuildAspectListItems(SampleDay(), s)), r.want) << r.name;
    }
}

TEST(AspectList, EmptyDayGivesNoLines)
{
    // An empty day gives an empty vector, not a placeholder line.
    EXPECT_TRUE(BuildAspectListItems(DayEvents{}, AllShown()).empty());
}

TEST(AspectList, HeadingStemAndAngleFormat)
{
    // The heading zero-pads the day ("04"), and the file stem is YYYYMMDD.
    EXPECT_EQ(AspectListHeading(2026, 12, 12), "Aspects for Dec 12, 2026");
    EXPECT_EQ(AspectListHeading(2026, 12, 4), "Aspects for Dec 04, 2026");
    EXPECT_EQ(AspectListFileStem(2026, 12, 4), "20261204");
    EXPECT_EQ(FormatSpecialAngle(72.0f), "72.00");
    // Angles are not reduced modulo 360. The test expects 0.125 to round up to "0.13" at two
    // decimals.
    EXPECT_EQ(FormatSpecialAngle(400.0f), "400.00");
    EXPECT_EQ(FormatSpecialAngle(22.5f), "22.50");
    EXPECT_EQ(FormatSpecialAngle(0.125f), "0.13");
    EXPECT_EQ(FormatSpecialAngle(51.428571f), "51.43");
}

} // namespace

namespace {

using namespace sarvelo::aspects;

TEST(Listing, TextAndJsonHoldTheSameLines)
{
    using namespace sarvelo::testing;
    const auto at = [](int h, int m, double s = 0) { return sarvelo::core::DateTimeValue(2026, 12, 12, h, m, s); };
    DayEvents d;
    d.events = {PairAt(6, 1, 2, at(19, 5, 37.4)), PairAt(14, 5, 10, at(9, 41)), StationAt(3, -1, at(3, 12)),
                IngressAt(4, 3, at(22, 57))};
    auto s = AllShown();
    // With a zero offset, the listed clock time equals the "utc" field. 19:05:37.4 lists as 19:05,
    // and its utc field shows the whole second, 19:05:37Z.
    s.GmtOffset = 0; // clock time is universal time
    const std::vector<DayListing> days{{2026, 12, 12, BuildAspectListItems(d, s)},
                                       {2026, 12, 13, BuildAspectListItems(DayEvents{}, s)}};

    // A blank line separates days. A day with no items still prints its heading.
    EXPECT_EQ(FormatListing(ExportFormat::Text, days, s, 0),
              "Aspects for Dec 12, 2026\n"
              "03:12 MERCURY Retrogade\n"
              "09:41 MARS 72.00 Degrees PLUTO\n"
              "19:05 SUN Trine MOON\n"
              "22:57 VENUS Ingress Gemini\n"
              "\n"
              "Aspects for Dec 13, 2026\n");
    // The JSON "lines" array repeats the text lines, and "events" gives one object per line in the
    // same order. Its fields depend on the kind. Under these settings the zodiac is tropical and
    // ayanamsa is null.
    EXPECT_EQ(FormatListing(ExportFormat::Json, days, s, 0),
              "{\"days\": [\n"
              "  {\"day\": \"2026-12-12\", \"heading\": \"Aspects for Dec 12, 2026\", \"lines\": ["
              "\"03:12 MERCURY Retrogade\", \"09:41 MARS 72.00 Degrees PLUTO\", \"19:05 SUN Trine MOON\", "
              "\"22:57 VENUS Ingress Gemini\"], \"events\": ["
              "{\"time\": \"03:12\", \"utc\": \"2026-12-12T03:12:00Z\", \"kind\": \"station\", \"body\": \"MERCURY\", \"direction\": \"retrograde\"}, "
              "{\"time\": \"09:41\", \"utc\": \"2026-12-12T09:41:00Z\", \"kind\": \"special\", \"angle\": 72.0, \"first\": \"MARS\", \"second\": \"PLUTO\"}, "
              "{\"time\": \"19:05\", \"utc\": \"2026-12-12T19:05:37Z\", \"kind\": \"aspect\", \"aspect\": 6, \"name\": \"Trine\", \"first\": \"SUN\", "
              "\"second\": \"MOON\"}, "
              "{\"time\": \"22:57\", \"utc\": \"2026-12-12T22:57:00Z\", \"kind\": \"ingress\", \"body\": \"VENUS\", \"sign\": \"Gemini\"}]},\n"
              "  {\"day\": \"2026-12-13\", \"heading\": \"Aspects for Dec 13, 2026\", \"lines\": [], \"events\": []}\n"
              "], \"zodiac\": \"tropical\", \"ayanamsa\": null}\n");
}

TEST(Listing, JsonAngleKeepsItsDigits)
{
    DayEvents d;
    d.events = {sarvelo::testing::PairAt(10, 1, 3, sarvelo::core::DateTimeValue(2026, 1, 2, 1, 0))};
    auto s = AllShown();
    s.SpecialAngles[1] = 22.5f;
    const std::string json = FormatListing(ExportFormat::Json, {{2026, 1, 2, BuildAspectListItems(d, s)}}, s, 0);
    // JSON writes the angle as 22.5 (and 72 as 72.0), while the text line always uses two
    // decimals.
    EXPECT_NE(json.find("\"angle\": 22.5,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"01:00 SUN 22.50 Degrees MERCURY\""), std::string::npos) << json;
}

} // namespace
