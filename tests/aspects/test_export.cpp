// Listed days as CSV and iCalendar, and the universal instant beside the
// clock time.

#include "fake_sky.h"
#include "aspects/aspect_list.h"
#include "aspects/natal.h"
#include "aspects/calendar/calendar_export.h"
#include "core/datetime.h"
#include "events_fixture.h"

#include <libical/ical.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace {

using namespace sarvelo::aspects;
using sarvelo::core::DateTimeValue;

// Settings for New York, zone -5 with no summer time. The masks 131071 have each of the low 17
// bits set; the calendar description checked below expects these coordinates rendered as "074W00
// 40N43, zone UTC-05:00".
sarvelo::settings::ClockSettings NewYork()
{
    sarvelo::settings::ClockSettings s;
    s.AspectMask = 131071;
    s.EventMask = 131071;
    // With these slots filled, the expected output lists aspect numbers 10 and 14 as "120.00
    // Degrees" and "72.00 Degrees".
    s.SpecialAngles = {0, 120, 0, 0, 0, 72, 0};
    s.GmtOffset = -5;
    s.LongitudeDegrees = 74;
    s.LongitudeMinutes = 0;
    s.LongitudeDirection = "W";
    s.LatitudeDegrees = 40;
    s.LatitudeMinutes = 43;
    s.LatitudeDirection = "N";
    return s;
}

// Two days in New York (zone -5, no summer time), one event of each kind, a
// trine and a 120-degree special angle of the same pair at the same second,
// and an aspect late in the local day, early on the next universal one.
std::vector<DayListing> TwoDays(const sarvelo::settings::ClockSettings& s)
{
    using namespace sarvelo::testing;
    DayEvents d1;
    // 19:05:37.4 UTC is 14:05 local. The tenths are dropped in the calendar's DTSTART (190537) and
    // in the UID.
    const double trine = DateTimeValue(2026, 12, 12, 19, 5, 37.4);
    // Two events of the same pair at the same instant, one a trine and one a special angle, check
    // that each becomes its own item. The sextile at 04:59 UTC on the 13th is 23:59 local on the
    // 12th, so it belongs to the first local day.
    d1.events = {PairAt(6, 1, 2, trine), PairAt(10, 1, 2, trine),
                 PairAt(14, 5, 10, DateTimeValue(2026, 12, 12, 14, 41, 2)),
                 PairAt(4, 4, 8, DateTimeValue(2026, 12, 13, 4, 59, 0)),
                 StationAt(3, -1, DateTimeValue(2026, 12, 12, 8, 12, 30))};
    DayEvents d2;
    // 03:57 UTC on Dec 14 is 22:57 local on Dec 13, the second listed day.
    d2.events = {IngressAt(4, 3, DateTimeValue(2026, 12, 14, 3, 57, 0))};
    // Each listing carries its local date. The items come from the same builder the list uses,
    // with the same settings.
    return {{2026, 12, 12, BuildAspectListItems(d1, s)}, {2026, 12, 13, BuildAspectListItems(d2, s)}};
}

// A property's value: text values unescaped, others as written.
std::string Text(icalcomponent* c, icalproperty_kind kind)
{
    icalproperty* p = icalcomponent_get_first_property(c, kind);
    if (p == nullptr)
        return "<none>";
    const icalvalue* v = icalproperty_get_value(p);
    // Text values come back unescaped, so commas and quotes in a summary read as written. Other
    // values such as DTSTART come back in their iCalendar form, for example 20261212T190537Z.
    return icalvalue_isa(v) == ICAL_TEXT_VALUE ? icalvalue_get_text(v) : icalproperty_get_value_as_string(p);
}

struct ParsedEvent {
    std::string summary, categories, description, dtstart, dtstamp, dtend;
    // Recorded so the tests can check that an event carries DTEND and not DURATION.
    bool hasDuration;
};

// The events of a calendar text by UID, after checking the calendar's own lines.
std::map<std::string, ParsedEvent> ParseCalendar(const std::string& text)
{
    // The function uses EXPECT rather than ASSERT because gtest's fatal assertions need a void
    // function. A failed parse returns an empty map, so the callers' size checks fail instead of
    // crashing.
    std::map<std::string, ParsedEvent> events;
    icalcomponent* calendar = icalparser_parse_string(text.c_str());
    EXPECT_NE(calendar, nullptr);
    if (calendar == nullptr)
        return events;
    EXPECT_EQ(icalcomponent_isa(calendar), ICAL_VCALENDAR_COMPONENT);
    EXPECT_EQ(Text(calendar, ICAL_VERSION_PROPERTY), "2.0");
    EXPECT_NE(Text(calendar, ICAL_PRODID_PROPERTY).find("Sarvelo 2.1"), std::string::npos);
    // The parser attaches error properties for lines it cannot read, so a count of zero means
    // every line was understood.
    EXPECT_EQ(icalcomponent_count_errors(calendar), 0);
    for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e != nullptr;
         e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        const std::string uid = Text(e, ICAL_UID_PROPERTY);
        // UIDs must be distinct in one calendar. Otherwise a later event would overwrite an
        // earlier one in the map.
        EXPECT_EQ(events.count(uid), 0u) << "UID twice: " << uid;
        events[uid] = {Text(e, ICAL_SUMMARY_PROPERTY), Text(e, ICAL_CATEGORIES_PROPERTY),
                       Text(e, ICAL_DESCRIPTION_PROPERTY), Text(e, ICAL_DTSTART_PROPERTY),
                       Text(e, ICAL_DTSTAMP_PROPERTY), Text(e, ICAL_DTEND_PROPERTY),
                       icalcomponent_get_first_property(e, ICAL_DURATION_PROPERTY) != nullptr};
    }
    // The map holds copies of the strings, so the parsed tree can be freed before returning.
    icalcomponent_free(calendar);
    return events;
}

TEST(Calendar, OneEventPerItemWithItsInstantAndAStableUid)
{
    const auto s = NewYork();
    const auto days = TwoDays(s);
    // The last argument is the creation instant. It appears as every event's DTSTAMP
    // (20261201T100000Z).
    const std::string first = FormatListing(ExportFormat::Ics, days, s, DateTimeValue(2026, 12, 1, 10, 0, 0));
    // The first '\n' must follow a '\r'. If there is no newline at all, npos + 1 is 0 and the
    // check fails.
    EXPECT_EQ(first.find('\n'), first.find("\r\n") + 1) << "CRLF line ends";
    const auto events = ParseCalendar(first);

    // Every item at its instant.
    struct Expected {
        const char* summary;
        const char* categories;
        const char* dtstart;
        const char* localTime;
    };
    // One event per item, six in all. Local time is UTC less five hours, so the sextile at 04:59
    // UTC on Dec 13 reads 23:59 on Dec 12. Minutes are truncated, so 19:05:37 reads 14:05.
    const Expected expected[] = {
        {"SUN Trine MOON", "Aspect", "20261212T190537Z", "14:05 local time on Dec 12, 2026"},
        {"SUN 120.00 Degrees MOON", "Special angle", "20261212T190537Z", "14:05 local time on Dec 12, 2026"},
        {"MARS 72.00 Degrees PLUTO", "Special angle", "20261212T144102Z", "09:41 local time on Dec 12, 2026"},
        {"MERCURY turns retrograde", "Station", "20261212T081230Z", "03:12 local time on Dec 12, 2026"},
        {"VENUS Ingress Gemini", "Ingress", "20261214T035700Z", "22:57 local time on Dec 13, 2026"},
        {"VENUS Sextile URANUS", "Aspect", "20261213T045900Z", "23:59 local time on Dec 12, 2026"},
    };
    ASSERT_EQ(events.size(), std::size(expected));
    for (const Expected& x : expected) {
        SCOPED_TRACE(x.summary);
        // Events are found by summary because the map is keyed by UID.
        const auto it = std::find_if(events.begin(), events.end(),
                                     [&](const auto& e) { return e.second.summary == x.summary; });
        ASSERT_NE(it, events.end());
        EXPECT_EQ(it->second.categories, x.categories);
        EXPECT_EQ(it->second.dtstart, x.dtstart);
        EXPECT_EQ(it->second.dtstamp, "20261201T100000Z");
        // A moment: the end is the start.
        EXPECT_EQ(it->second.dtend, x.dtstart);
        EXPECT_FALSE(it->second.hasDuration);
        EXPECT_EQ(it->second.description,
                  std::string(x.localTime) + " at 074W00 40N43, zone UTC-05:00, no summer time, geocentric.");
    }

    // A second run, made later: the same UIDs, a new stamp.
    const auto again = ParseCalendar(FormatListing(ExportFormat::Ics, days, s, DateTimeValue(2026, 12, 2)));
    ASSERT_EQ(again.size(), events.size());
    for (const auto& [uid, event] : events) {
        ASSERT_EQ(again.count(uid), 1u) << uid;
        EXPECT_EQ(again.at(uid).summary, event.summary);
        EXPECT_EQ(again.at(uid).dtstamp, "20261202T000000Z");
    }
    for (const DayListing& day : days) {
        for (const ListItem& item : day.items) {
            // Each item's UID in the mode passed as false matches one event. The UID test shows
            // this mode ends in "-geo".
            EXPECT_EQ(events.count(EventUid(item, false)), 1u) << item.text;
        }
    }
}

TEST(Calendar, UidNamesTheEventAndTheMode)
{
    ListItem trine;
    trine.event = sarvelo::testing::PairAt(6, 1, 11, DateTimeValue(2026, 12, 12, 19, 5, 37.4));
    trine.firstName = "SUN";
    trine.secondName = "NORTH T.N.";
    // The UID is made from the UTC second, the kind, the aspect's name, the two names lowercased
    // with each run of other characters turned into one dash ("NORTH T.N." becomes "north-t-n"),
    // and the mode.
    EXPECT_EQ(EventUid(trine, false), "20261212T190537Z-aspect-trine-sun-north-t-n-geo@sarvelo");
    EXPECT_NE(EventUid(trine, true), EventUid(trine, false));
    ListItem later = trine;
    // A shift of one second (1/86400 of a day) gives a new UID, so two events of one pair at
    // different instants stay apart.
    later.event.utc += 1.0 / 86400;
    EXPECT_NE(EventUid(later, false), EventUid(trine, false));
}

TEST(Csv, FieldsAreQuotedOnlyWhenTheyMustBe)
{
    // Pairs of field and expected output. A field is quoted only when it holds a comma, a quote or
    // a newline, and quotes inside are doubled. An empty field and a leading minus stay bare.
    const std::pair<const char*, const char*> rows[] = {
        {"", ""},
        {"SUN Trine MOON", "SUN Trine MOON"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"-5.00", "-5.00"},
    };
    for (const auto& [in, out] : rows)
        EXPECT_EQ(CsvField(in), out) << in;
}

TEST(Csv, HeaderAndOneRowPerItemWithEmptyFieldsEmpty)
{
    const auto s = NewYork();
    // The header has fifteen columns. Rows come in time order across the day, and a column a kind
    // does not use stays empty. The 23:59 row is dated 2026-12-12 while its utc column reads
    // 2026-12-13T04:59:00Z.
    EXPECT_EQ(FormatListing(ExportFormat::Csv, TwoDays(s), s, 0),
              "date,time,utc,kind,first,aspect,second,angle,body,sign,direction,line,natal,phase,end_utc\r\n"
              "2026-12-12,03:12,2026-12-12T08:12:30Z,Station,,,,,MERCURY,,retrograde,03:12 MERCURY Retrogade,,,\r\n"
              "2026-12-12,09:41,2026-12-12T14:41:02Z,Special angle,MARS,,PLUTO,72.00,,,,09:41 MARS 72.00 Degrees PLUTO,,,\r\n"
              "2026-12-12,14:05,2026-12-12T19:05:37Z,Aspect,SUN,Trine,MOON,,,,,14:05 SUN Trine MOON,,,\r\n"
              "2026-12-12,14:05,2026-12-12T19:05:37Z,Special angle,SUN,,MOON,120.00,,,,14:05 SUN 120.00 Degrees MOON,,,\r\n"
              "2026-12-12,23:59,2026-12-13T04:59:00Z,Aspect,VENUS,Sextile,URANUS,,,,,23:59 VENUS Sextile URANUS,,,\r\n"
              "2026-12-13,22:57,2026-12-14T03:57:00Z,Ingress,,,,,VENUS,Gemini,,22:57 VENUS Ingress Gemini,,,\r\n");
    // No days give the header line alone, still ended by CRLF.
    EXPECT_EQ(FormatListing(ExportFormat::Csv, {}, s, 0), std::string(CsvHeader()) + "\r\n");
}

// A Full Moon and a void period (begun the day before, as on the first day
// of a run, and one starting in the day) in New York: the list's lines, each
// export, and the aspect options' switches.
TEST(Export, PhasesAndVoidPeriods)
{
    auto s = NewYork();
    DayEvents d;
    // 05:00 UTC to 05:00 UTC is midnight to midnight of Dec 24 in zone -5.
    d.window = {DateTimeValue(2026, 12, 24, 5, 0, 0), DateTimeValue(2026, 12, 25, 5, 0, 0)};
    Event full;
    full.kind = EventKind::Phase;
    // 01:28:14 UTC on Dec 25 less five hours is 20:28 on Dec 24.
    full.utc = DateTimeValue(2026, 12, 25, 1, 28, 14); // Dec 24 20:28 local
    full.phase = 2;
    full.sign = 4;
    Event running;
    running.kind = EventKind::Void;
    running.first = kMoonPosition;
    // 17:01:02 UTC is 12:01 local on Dec 23, which is the "since" time in the first line.
    running.utc = DateTimeValue(2026, 12, 23, 17, 1, 2);
    // Values are in days, so +1.0 moves the end to Dec 24 21:58:22 UTC, which is 16:58 local.
    running.end = DateTimeValue(2026, 12, 23, 21, 58, 22) + 1.0; // made to run into the day
    running.sign = 4;
    // The running flag makes the list show the period at 00:00 with "since ... until" instead of
    // at its start.
    running.running = 1;
    Event starts = running;
    starts.utc = DateTimeValue(2026, 12, 25, 0, 9, 23); // Dec 24 19:09 local
    // 21:12:16 UTC on Dec 25 is 16:12 local, the "until" of the second void line.
    starts.end = DateTimeValue(2026, 12, 25, 21, 12, 16);
    starts.running = 0;
    starts.sign = 5;
    d.events = {full, running, starts};

    const auto texts = [&](const sarvelo::settings::ClockSettings& settings) {
        std::vector<std::string> out;
        for (const ListItem& item : BuildAspectListItems(d, settings))
            out.push_back(item.text);
        return out;
    };
    // The carried-over period comes first at 00:00, then the ones that start in the day, in time
    // order.
    EXPECT_EQ(texts(s), (std::vector<std::string>{"00:00 Moon void of course since Dec 23 12:01 until Dec 24 16:58",
                                                  "19:09 Moon void of course until Dec 25 16:12",
                                                  "20:28 Full Moon in Cancer"}));
    const std::vector<DayListing> days{{2026, 12, 24, BuildAspectListItems(d, s)}};

    const std::string json = FormatListing(ExportFormat::Json, days, s, 0);
    EXPECT_NE(json.find("{\"time\": \"20:28\", \"utc\": \"2026-12-25T01:28:14Z\", \"kind\": \"phase\", \"phase\": "
                        "\"Full Moon\", \"sign\": \"Cancer\"}"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("{\"time\": \"19:09\", \"utc\": \"2026-12-25T00:09:23Z\", \"kind\": \"void\", \"end_utc\": "
                        "\"2026-12-25T21:12:16Z\", \"sign\": \"Leo\", \"running\": false}"),
              std::string::npos)
        << json;
    // The running period keeps its true start on Dec 23 as its utc, not the day's midnight.
    EXPECT_NE(json.find("\"utc\": \"2026-12-23T17:01:02Z\", \"kind\": \"void\""), std::string::npos) << json;

    const std::string csv = FormatListing(ExportFormat::Csv, days, s, 0);
    // A phase row fills the body, sign and phase columns. A void row fills end_utc, the last
    // column.
    EXPECT_NE(csv.find("2026-12-24,20:28,2026-12-25T01:28:14Z,Phase,,,,,MOON,Cancer,,20:28 Full Moon in Cancer,,Full Moon,\r\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("2026-12-24,19:09,2026-12-25T00:09:23Z,Void,,,,,MOON,Leo,,19:09 Moon void of course until Dec 25 "
                       "16:12,,,2026-12-25T21:12:16Z\r\n"),
              std::string::npos)
        << csv;

    // Two void periods share a summary, so the key adds the start to tell them apart.
    std::map<std::string, std::pair<std::string, std::string>> spans; // summary: start, end
    for (const auto& [uid, event] : ParseCalendar(FormatListing(ExportFormat::Ics, days, s, 0)))
        spans[event.summary + " " + event.dtstart] = {event.dtstart, event.dtend};
    // A phase is a moment, with DTEND equal to DTSTART. A void period spans from its start to its
    // end.
    EXPECT_EQ(spans, (std::map<std::string, std::pair<std::string, std::string>>{
                         {"Full Moon in Cancer 20261225T012814Z", {"20261225T012814Z", "20261225T012814Z"}},
                         {"Moon void of course 20261223T170102Z", {"20261223T170102Z", "20261224T215822Z"}},
                         {"Moon void of course 20261225T000923Z", {"20261225T000923Z", "20261225T211216Z"}}}));

    s.ShowPhases = 0;
    // With phases off, only the two void lines remain.
    EXPECT_EQ(texts(s).size(), 2u);
    // -1 still shows phases, as the final expectation keeps the Full Moon. Turning void periods
    // off leaves that line alone.
    s.ShowPhases = -1;
    s.ShowVoidMoon = 0;
    EXPECT_EQ(texts(s), (std::vector<std::string>{"20:28 Full Moon in Cancer"}));
}

// A station's direction: the list's words in the lines, "direct" and
// "retrograde" as values, the right spelling in the calendar.
TEST(Export, StationDirectionValues)
{
    const auto s = NewYork();
    DayEvents d;
    // A direction of -1 gives a retrograde station and +1 a direct one. 19:05 UTC reads 14:05
    // local.
    d.events = {sarvelo::testing::StationAt(3, -1, DateTimeValue(2026, 12, 12, 8, 12, 30)),
                sarvelo::testing::StationAt(7, 1, DateTimeValue(2026, 12, 12, 19, 5, 0))};
    const std::vector<DayListing> days{{2026, 12, 12, BuildAspectListItems(d, s)}};

    const std::string csv = FormatListing(ExportFormat::Csv, days, s, 0);
    // The direction column holds the lowercase value, while the line column keeps the list's own
    // wording.
    EXPECT_NE(csv.find(",MERCURY,,retrograde,03:12 MERCURY Retrogade,,,\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",SATURN,,direct,14:05 SATURN Direct,,,\r\n"), std::string::npos) << csv;
    const std::string json = FormatListing(ExportFormat::Json, days, s, 0);
    EXPECT_NE(json.find("\"body\": \"MERCURY\", \"direction\": \"retrograde\"}"), std::string::npos) << json;
    EXPECT_NE(json.find("\"body\": \"SATURN\", \"direction\": \"direct\"}"), std::string::npos) << json;
    EXPECT_NE(json.find("\"03:12 MERCURY Retrogade\""), std::string::npos) << json; // the line as listed

    std::set<std::string> summaries;
    for (const auto& [uid, event] : ParseCalendar(FormatListing(ExportFormat::Ics, days, s, 0)))
        summaries.insert(event.summary);
    EXPECT_EQ(summaries, (std::set<std::string>{"MERCURY turns retrograde", "SATURN turns direct"}));
}

// A real day, 1969-07-20 (zone 0), with special angle 72: the Moon's special
// angles, as its classic aspects, only while "Show Moon Aspects" is ticked,
// in the list and in every export.
TEST(Export, MoonSwitchHoldsForSpecialAnglesOnARealDay)
{
    const std::string dir0 = SARVELO_BUILD_EPHEM_DIR;
    // The presence of this data file is taken as the sign that the ephemeris data was built.
    if (!std::ifstream(dir0 + "JUPITER"))
        GTEST_SKIP() << "no ephemeris data in " << dir0 << " (build the ephem-data target)";
    sarvelo::ephemeris::Ephemeris ephem;
    std::string dir = dir0;
    EphemerisSource source(ephem, dir);
    sarvelo::settings::ClockSettings s;
    s.SpecialAngles[1] = 72;
    // The event and phase switches are off so that any MOON text can come only from aspects and
    // special angles.
    s.EventMask = 0; // the Moon's ingress is not an aspect
    s.ShowPhases = s.ShowVoidMoon = 0; // nor its phases and void periods
    const SearchRequest request = SearchRequestFor(s);
    SearchContext ctx{source, request};

    for (const bool moon : {true, false}) {
        SCOPED_TRACE(moon ? "Moon aspects shown" : "Moon aspects hidden");
        // 1023 and 511 differ only in bit 9, the Moon's switch. With it off, not even the Moon's
        // 72-degree special angle may appear in any format.
        s.AspectMask = moon ? 1023 : 511;
        const DayListing day = ListDay(ctx, s, 1969, 7, 20);
        for (const ExportFormat format : {ExportFormat::Text, ExportFormat::Json, ExportFormat::Csv, ExportFormat::Ics}) {
            const std::string out = FormatListing(format, {day}, s, DateTimeValue(2026, 1, 1));
            EXPECT_EQ(out.find("MOON 72.00 Degrees MERCURY") != std::string::npos, moon) << out;
            EXPECT_EQ(out.find("MOON") != std::string::npos, moon) << out;
        }
    }
}

TEST(ExportFormatName, OnlyTheFourNames)
{
    EXPECT_EQ(ParseExportFormat("text"), ExportFormat::Text);
    EXPECT_EQ(ParseExportFormat("json"), ExportFormat::Json);
    EXPECT_EQ(ParseExportFormat("csv"), ExportFormat::Csv);
    EXPECT_EQ(ParseExportFormat("ics"), ExportFormat::Ics);
    // Names must match exactly: no trimming, no other case and no aliases. A bad name gives an
    // empty optional.
    for (const char* bad : {"", "ICS", "ical", "csv ", "txt"})
        EXPECT_FALSE(ParseExportFormat(bad).has_value()) << bad;
}

// The searches on a made-up sky under several zones: each listed item's
// universal instant, moved by the zone and summer time, gives its clock time
// and lies in the listed day.
TEST(UtcInstant, AgreesWithTheClockTimeUnderZoneAndSummerTime)
{
    struct Row {
        float zone;
        int16_t summer;
    };
    // The rows include a half-hour zone (5.5) and summer time added to a zone at the date line
    // (-12), where local and universal dates lie furthest apart.
    const Row rows[] = {{0, 0}, {-5, 0}, {-5, 1}, {5.5f, 0}, {10, 1}, {-12, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "zone " << row.zone << " summer " << row.summer);
        auto s = NewYork();
        s.GmtOffset = row.zone;
        s.DaylightSaving = row.summer;
        sarvelo::aspects::testing::FakeSky sky;
        // The Moon sweeps 13.2 degrees a day past the still bodies and into
        // a new sign; Mars turns retrograde.
        sky.Set(2, sarvelo::aspects::testing::Linear(27.5, DateTimeValue(2026, 12, 12, 13, 17, 41), 13.2));
        sky.Set(5, sarvelo::aspects::testing::Turning(137.5, DateTimeValue(2026, 12, 12, 6, 0, 0), -0.2));
        const SearchRequest request = SearchRequestFor(s);
        SearchContext ctx{sky, request};
        const DayListing day = ListDay(ctx, s, 2026, 12, 12);
        ASSERT_GE(day.items.size(), 3u);
        // The clock offset in days. For example, zone -5 with summer time gives -4 hours, or
        // -0.1667 days.
        const double shift = (row.zone + row.summer) / 24.0;
        for (const ListItem& item : day.items) {
            SCOPED_TRACE(item.text);
            const std::string utc = FormatUtcInstant(item.event.utc);
            // "YYYY-MM-DDTHH:MM:SSZ" has twenty characters, and the substrings below read each
            // field back by position.
            ASSERT_EQ(utc.size(), 20u);
            const double parsed = DateTimeValue(std::stoi(utc.substr(0, 4)), std::stoi(utc.substr(5, 2)),
                                                std::stoi(utc.substr(8, 2)), std::stoi(utc.substr(11, 2)),
                                                std::stoi(utc.substr(14, 2)), std::stoi(utc.substr(17, 2)));
            // The printed second must lie within half a second of the true instant.
            EXPECT_LE(std::fabs(parsed - item.event.utc) * 86400, 0.5);
            EXPECT_EQ(sarvelo::core::FormatHhMm(parsed + shift), item.time);
            // The half second guards against an instant at local midnight landing a rounding error
            // below it and so on the previous date.
            EXPECT_EQ(std::floor(parsed + shift + 0.5 / 86400), DateTimeValue(2026, 12, 12));
        }
    }
}

} // namespace

// Transits to a birth chart: the list's line with "(natal)", masked by the
// same choices as the aspects (the Moon's switch for the moving Moon), and
// the same event in JSON, CSV and the calendar with the chart's name.
TEST(Export, TransitsInTheListAndEveryFormat)
{
    using sarvelo::testing::TransitAt;
    auto s = NewYork();
    DayEvents d;
    // A comma and quotes in the chart's name test escaping in JSON, quoting in CSV, and the dashes
    // of the UID.
    d.natalName = "Ada, \"the first\"";
    d.events = {TransitAt(5, 5, 1, DateTimeValue(2026, 12, 12, 19, 5, 37)),   // MARS Square SUN
                TransitAt(14, 2, kNatalAsc, DateTimeValue(2026, 12, 12, 14, 41, 2)), // MOON 72 Degrees ASC
                TransitAt(1, 6, 2, DateTimeValue(2026, 12, 12, 16, 0, 0)),    // JUPITER Conjunction natal MOON
                TransitAt(9, 2, kNatalMc, DateTimeValue(2026, 12, 12, 20, 0, 0))}; // MOON Opposition MC

    // The lambda reads s by reference, so each change to the settings below applies to the next
    // call.
    const auto lines = [&] {
        std::vector<std::string> out;
        for (const ListItem& item : BuildAspectListItems(d, s))
            out.push_back(item.text);
        return out;
    };
    // Lines come in local time order, each marked "(natal)". ASC and MC are named like bodies.
    EXPECT_EQ(lines(), (std::vector<std::string>{"09:41 MOON 72.00 Degrees ASC (natal)",
                                                 "11:00 JUPITER Conjunction MOON (natal)",
                                                 "14:05 MARS Square SUN (natal)", "15:00 MOON Opposition MC (natal)"}));
    // Clearing bit 9 hides every transit of the moving Moon, including its special angle. Clearing
    // bit 4 hides the square, leaving only Jupiter's conjunction.
    s.AspectMask &= ~(1 << 9 | 1 << 4); // no Moon aspects, no squares
    EXPECT_EQ(lines(), (std::vector<std::string>{"11:00 JUPITER Conjunction MOON (natal)"}));
    s.AspectMask = 131071;
    // With heliocentric positions set, no transit is listed at all.
    s.Heliocentric = -1; // the birth points are geocentric places
    EXPECT_TRUE(lines().empty());
    // Restored so the exports below see all four transits.
    s.Heliocentric = 0;

    const std::vector<DayListing> days{{2026, 12, 12, BuildAspectListItems(d, s)}};
    const std::string json = FormatListing(ExportFormat::Json, days, s, 0);
    EXPECT_NE(json.find("{\"time\": \"14:05\", \"utc\": \"2026-12-12T19:05:37Z\", \"kind\": \"transit\", \"aspect\": 5, "
                        "\"name\": \"Square\", \"first\": \"MARS\", \"second\": \"SUN\", "
                        "\"natal\": \"Ada, \\\"the first\\\"\"}"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"kind\": \"transit\", \"aspect\": 14, \"name\": \"72.00 Degrees\", \"angle\": 72.0, "
                        "\"first\": \"MOON\", \"second\": \"ASC\""),
              std::string::npos)
        << json;

    const std::string csv = FormatListing(ExportFormat::Csv, days, s, 0);
    // The CSV natal column is quoted because the name holds a comma, and its quotes are doubled.
    EXPECT_NE(csv.find("2026-12-12,14:05,2026-12-12T19:05:37Z,Transit,MARS,Square,SUN,,,,,14:05 MARS Square SUN (natal),"
                       "\"Ada, \"\"the first\"\"\",,\r\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find(",Transit,MOON,,ASC,72.00,,,,09:41 MOON 72.00 Degrees ASC (natal),"), std::string::npos) << csv;

    std::map<std::string, std::string> byUid;
    for (const auto& [uid, event] : ParseCalendar(FormatListing(ExportFormat::Ics, days, s, 0))) {
        EXPECT_EQ(event.categories, "Transit");
        byUid[uid] = event.summary;
    }
    // The UID adds "natal-" and the chart's name in dashed form, so transits to different charts
    // stay apart.
    EXPECT_EQ(byUid["20261212T190537Z-transit-square-mars-sun-natal-ada-the-first-geo@sarvelo"],
              "MARS Square SUN (natal)");
    EXPECT_EQ(byUid.size(), 4u);

    // The same transit to another chart is another calendar event.
    DayEvents other = d;
    // The same events with only the chart's name changed must share no UID with the first
    // calendar.
    other.natalName = "Bo";
    const std::vector<DayListing> otherDays{{2026, 12, 12, BuildAspectListItems(other, s)}};
    for (const auto& [uid, event] : ParseCalendar(FormatListing(ExportFormat::Ics, otherDays, s, 0)))
        EXPECT_EQ(byUid.count(uid), 0u) << uid;
}
