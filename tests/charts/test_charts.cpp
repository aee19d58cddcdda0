// Birth charts: their universal instant, the AAF reader and writer, and the
// charts file.

#include "charts/aaf.h"
#include "charts/birth_chart.h"
#include "charts/chart_store.h"
#include "core/datetime.h"
#include "core/julian.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using namespace sarvelo::charts;
namespace core = sarvelo::core;

constexpr double kSecond = 1.0 / 86400.0;

BirthChart Chart(std::string name, int32_t y, int mo, int d, int h, int mi, ZoneKind kind, std::string zone = "",
                 double zoneHours = 0, double summerHours = 0)
{
    BirthChart chart;
    chart.name = std::move(name);
    chart.year = y;
    chart.month = mo;
    chart.day = d;
    chart.hour = h;
    chart.minute = mi;
    chart.zoneKind = kind;
    chart.zoneName = std::move(zone);
    chart.zoneHours = zoneHours;
    chart.summerHours = summerHours;
    chart.latitudeDeg = 51.5;
    chart.eastLongitudeDeg = -0.25;
    return chart;
}

// Reads in binary so that the byte checks below see exactly what was written, including bytes that
// are not UTF-8.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives each test its own empty directory under the temporary directory. The directory is named
// from the process id and the test's name, so two runs or two tests do not write into the same
// files.
class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path()
              / ("sarvelo-charts-" + std::to_string(getpid()) + "-"
                 + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removing first clears whatever an interrupted earlier run left under the same name;
        // create_directories then makes the directory afresh.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    // Deletes the directory together with every charts file the test wrote into it.
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::filesystem::path m_dir;
};

// --- The universal instant ---------------------------------------------------

struct InstantCase {
    // Label passed to SCOPED_TRACE so that a failing case is named in the output.
    const char* what;
    BirthChart chart;
    double wantUtc;          // universal date-time value
    double wantOffsetHours;  // clock less universal time
};

// Each case checks five things: the universal instant, the Julian day derived from it, the offset,
// whether the Julian day was used, and that no note was produced. The cases cover named zones,
// local mean time, the zone rules before and after standard time, fixed offsets, both calendars
// and a Julian day that overrides the date.
TEST(BirthInstant, FollowsTheZoneOfTheBirth)
{
    // Local mean time takes its offset from longitude at 15 degrees per hour. Here 2.35 / 15 =
    // 0.15667 h, so 12:00 on the clock is 11:50:36 UT.
    BirthChart lmt = Chart("LMT", 1850, 3, 1, 12, 0, ZoneKind::LocalMean);
    lmt.eastLongitudeDeg = 2.35; // 9 min 24 s ahead of Greenwich
    // The date 1990-01-01 is deliberately not the Julian day's date. The expected offset is still
    // the chart's own +1 hour.
    BirthChart fromJd = Chart("Julian day", 1990, 1, 1, 0, 0, ZoneKind::Fixed, "", 1);
    fromJd.julianDayUt = 2451545.0; // 2000-01-01 12:00 UT, not the date
    // Florence (11 deg 15' E) keeps Rome's zone, whose rules begin with
    // Rome's own mean time (+00:49:56) until 1866.
    BirthChart florence = Chart("Florence", 1700, 3, 1, 12, 0, ZoneKind::Named, "Europe/Rome");
    // Expected offset 11.25 / 15 = 0.75 h, so 12:00 in 1700 is 11:15 UT. The birthplace's
    // longitude is used, not Rome's +00:49:56.
    florence.eastLongitudeDeg = 11.25;
    BirthChart florence1900 = florence;
    florence1900.year = 1900;
    // Fixed zone with summer time: 5.5 + 1 = 6.5 h ahead, so 03:10 on 2 April is 20:40 UT on 1
    // April. In the calendar cases, subtracting kJdOfDateTimeZero turns a Julian day into the
    // date-time value.
    const InstantCase cases[] = {
        {"New York, summer 1965: EDT", Chart("NY", 1965, 7, 15, 10, 0, ZoneKind::Named, "America/New_York"),
         core::DateTimeValue(1965, 7, 15, 14), -4},
        {"New York, winter 1965: EST", Chart("NY", 1965, 1, 15, 10, 0, ZoneKind::Named, "America/New_York"),
         core::DateTimeValue(1965, 1, 15, 15), -5},
        {"London, summer 1942: double summer time",
         Chart("London", 1942, 6, 15, 12, 0, ZoneKind::Named, "Europe/London"), core::DateTimeValue(1942, 6, 15, 10), 2},
        {"local mean time", lmt, core::DateTimeValue(1850, 3, 1, 12, -9, -24), 2.35 / 15},
        {"before standard time: the birthplace's mean time", florence, core::DateTimeValue(1700, 3, 1, 11, 15), 0.75},
        {"after it: the zone's", florence1900, core::DateTimeValue(1900, 3, 1, 11), 1},
        {"fixed offset with summer time", Chart("Fixed", 1983, 4, 2, 3, 10, ZoneKind::Fixed, "", 5.5, 1),
         core::DateTimeValue(1983, 4, 1, 20, 40), 6.5},
        // Meeus, Astronomical Algorithms, ch. 7: 1582 Oct 4 (Julian) is JD 2299159.5, 333 Jan 27 12h JD 1842713.0.
        {"last Julian day", Chart("Jul", 1582, 10, 4, 0, 0, ZoneKind::Fixed), 2299159.5 - core::kJdOfDateTimeZero, 0},
        {"first Gregorian day", Chart("Greg", 1582, 10, 15, 0, 0, ZoneKind::Fixed),
         2299160.5 - core::kJdOfDateTimeZero, 0},
        {"333 AD (Julian)", Chart("Old", 333, 1, 27, 12, 0, ZoneKind::Fixed), 1842713.0 - core::kJdOfDateTimeZero, 0},
        {"the Julian day wins over the date", fromJd, core::DateTimeValue(2000, 1, 1, 12), 1},
    };
    for (const InstantCase& c : cases) {
        SCOPED_TRACE(c.what);
        const BirthMoment moment = BirthInstant(c.chart);
        ASSERT_TRUE(moment.ok) << moment.error;
        // The tolerance is a hundredth of a second, because date-time values count days.
        EXPECT_NEAR(moment.utc, c.wantUtc, 0.01 * kSecond);
        // The Julian day must be the same instant, shifted by the fixed difference
        // kJdOfDateTimeZero.
        EXPECT_NEAR(moment.julianDayUt, c.wantUtc + core::kJdOfDateTimeZero, 0.01 * kSecond);
        EXPECT_NEAR(moment.offsetHours, c.wantOffsetHours, 1e-9);
        // fromJulianDay is expected exactly when the chart carries a Julian day, so only the last
        // case sets it.
        EXPECT_EQ(moment.fromJulianDay, c.chart.julianDayUt.has_value());
        EXPECT_EQ(moment.note, "");
    }
}

// 02:30 on 14 March 2021 falls in New York's spring-forward gap. The expected instant, 07:30 UT,
// is 03:30 EDT: the clock time is moved on by the skipped hour, and the kind and note report it.
TEST(BirthInstant, SaysWhatItDidWithASkippedOrRepeatedClockTime)
{
    const BirthMoment skipped =
        BirthInstant(Chart("Gap", 2021, 3, 14, 2, 30, ZoneKind::Named, "America/New_York"));
    ASSERT_TRUE(skipped.ok);
    EXPECT_EQ(skipped.kind, core::ClockTimeKind::Skipped);
    EXPECT_NE(skipped.note.find("does not exist"), std::string::npos) << skipped.note;
    EXPECT_NEAR(skipped.utc, core::DateTimeValue(2021, 3, 14, 7, 30), kSecond); // 03:30 EDT

    // 01:30 on 7 November 2021 occurs twice. The first occurrence, EDT at UTC-4, gives 05:30 UT,
    // and zoneText names EDT.
    const BirthMoment twice = BirthInstant(Chart("Twice", 2021, 11, 7, 1, 30, ZoneKind::Named, "America/New_York"));
    ASSERT_TRUE(twice.ok);
    EXPECT_EQ(twice.kind, core::ClockTimeKind::Repeated);
    EXPECT_NE(twice.note.find("comes twice"), std::string::npos) << twice.note;
    EXPECT_NEAR(twice.utc, core::DateTimeValue(2021, 11, 7, 5, 30), kSecond); // the first: EDT
    EXPECT_NE(twice.zoneText.find("EDT"), std::string::npos) << twice.zoneText;
}

TEST(BirthInstant, RefusesWhatHasNoInstant)
{
    // An unknown zone name gives no instant.
    EXPECT_FALSE(BirthInstant(Chart("Mars", 2000, 1, 1, 0, 0, ZoneKind::Named, "Mars/Olympus")).ok);
    // 1970 is not a leap year, so 29 February does not exist.
    EXPECT_FALSE(BirthInstant(Chart("Feb", 1970, 2, 29, 0, 0, ZoneKind::Fixed)).ok);
    // 10 October 1582 lies in the days dropped between 4 October (Julian) and 15 October
    // (Gregorian).
    EXPECT_FALSE(BirthInstant(Chart("Gap", 1582, 10, 10, 0, 0, ZoneKind::Fixed)).ok);
}

// The calendar switches at the reform: 4 October 1582 is Julian and 15 October is Gregorian.
// Julian leap years are every fourth year, so 1500 and year -4 have 29 February. The Gregorian
// rule skips 1700 because it is a century year not divisible by 400.
TEST(Calendar, JulianBeforeTheReformAndItsLeapYears)
{
    EXPECT_EQ(CalendarOf(1582, 10, 4), Calendar::Julian);
    EXPECT_EQ(CalendarOf(1582, 10, 15), Calendar::Gregorian);
    EXPECT_STREQ(CalendarName(CalendarOf(1066, 10, 14)), "Julian");
    EXPECT_TRUE(IsValidBirthDate(1500, 2, 29));  // a Julian leap year
    EXPECT_FALSE(IsValidBirthDate(1700, 2, 29)); // not a Gregorian one
    EXPECT_FALSE(IsValidBirthDate(1582, 10, 5));
    EXPECT_TRUE(IsValidBirthDate(-4, 2, 29));

    // Every day from 1540 BC to 2400 AD comes back to its date and Julian day.
    for (double jd = 1159000.5; jd < 2598000; jd += 1) {
        // Each jd falls on a midnight (.5). Adding 0.25 asks for 06:00, well inside the day, so
        // rounding at the day boundary cannot change the date.
        const CivilDate date = DateOfJulianDay(jd + 0.25);
        ASSERT_TRUE(IsValidBirthDate(date.year, date.month, date.day)) << jd;
        // Exact equality: JulianDayOfDate must return the midnight value itself, not an
        // approximation.
        ASSERT_EQ(JulianDayOfDate(date.year, date.month, date.day), jd);
    }
}

// --- AAF ---------------------------------------------------------------------

TEST(Aaf, ReadsTheFieldsOfARecord)
{
    // The #A93 fields are name, first name, sex, day.month.year, h:m:s, place and country. #B93
    // holds the Julian day, latitude, longitude, zone and a final field. #COM runs on across
    // following lines until the next chunk, and \r\n is read as \n.
    const AafContents contents = ParseAaf("#A93:Doe,Jane,f,15.7.1965,10:00:30,New York,USA\r\n"
                                          "#B93:*,40n42:51,74w00:21,5hw00,1\r\n"
                                          "#ZNAM:America/New_York\r\n"
                                          "#COM:First line, with a comma\r\nsecond line\r\n");
    // The message indexes problems[0] only when the assertion fails, which means the list is not
    // empty.
    ASSERT_TRUE(contents.problems.empty()) << contents.problems[0].reason;
    ASSERT_EQ(contents.charts.size(), 1u);
    const BirthChart& chart = contents.charts[0];
    // FullName puts the first name before the name, separated by a space.
    EXPECT_EQ(FullName(chart), "Jane Doe");
    EXPECT_EQ(chart.sex, "f");
    EXPECT_EQ(chart.second, 30);
    EXPECT_EQ(chart.place, "New York");
    EXPECT_NEAR(chart.latitudeDeg, 40 + 42 / 60.0 + 51 / 3600.0, 1e-9);
    // A west longitude is stored as a negative east longitude: 74w00:21 becomes -(74 + 21/3600).
    EXPECT_NEAR(chart.eastLongitudeDeg, -(74 + 21 / 3600.0), 1e-9);
    EXPECT_NEAR(WestLongitudeDeg(chart.eastLongitudeDeg), 74 + 21 / 3600.0, 1e-9);
    EXPECT_EQ(chart.zoneKind, ZoneKind::Named);
    EXPECT_EQ(chart.note, "First line, with a comma\nsecond line");
    // 10:00:30 EDT is 14:00:30 UT.
    EXPECT_NEAR(BirthInstant(chart).utc, core::DateTimeValue(1965, 7, 15, 14, 0, 30), 0.01 * kSecond);
}

// 09:00 UT is 9/24 = 0.375 past the 2440856.5 midnight, giving 2440856.875. The second record's
// 2440856.895833 is 0.020833 day, or 30 minutes, later.
TEST(Aaf, TheJulianDayIsKeptOnlyWhenItDisagreesWithTheDate)
{
    // 10:00 at +1 is 09:00 UT, JD 2440856.875; the second record's Julian day says 09:30 UT.
    const AafContents contents = ParseAaf("#A93:Agree,*,*,27.9.1970,10:00,*,*\n#B93:2440856.875000,49n05,8e11,1he00,0\n"
                                          "#A93:Differ,*,*,27.9.1970,10:00,*,*\n#B93:2440856.895833,49n05,8e11,1he00,0\n"
                                          "#A93:Only JD,*,*,*,*,*,*\n#B93:2440856.895833,49n05,8e11,1he00,0\n");
    ASSERT_EQ(contents.charts.size(), 3u);
    // The first record's Julian day agrees with its date, so none is kept.
    EXPECT_FALSE(contents.charts[0].julianDayUt.has_value());
    ASSERT_TRUE(contents.charts[1].julianDayUt.has_value());
    // The kept Julian day wins over the date, giving 09:30 UT rather than 09:00.
    EXPECT_NEAR(BirthInstant(contents.charts[1]).utc, core::DateTimeValue(1970, 9, 27, 9, 30), 0.1 * kSecond);
    // Without a date, the date and the clock time come from the Julian day and the zone.
    const BirthChart& onlyJd = contents.charts[2];
    // With no date, 09:30 UT plus the 1-hour zone gives 10:30 on 27 September.
    EXPECT_EQ(onlyJd.day, 27);
    EXPECT_EQ(onlyJd.hour, 10);
    EXPECT_EQ(onlyJd.minute, 30);
    EXPECT_NEAR(BirthInstant(onlyJd).utc, core::DateTimeValue(1970, 9, 27, 9, 30), 0.1 * kSecond);
}

// A record without its time is a chart of unknown time: noon of the day at
// the birth place, written back without a time or a Julian day. Without a
// date (and a Julian day) it is still refused.
TEST(Aaf, AnUnknownTimeIsNoonAndComesBackUnknown)
{
    // Time "*" means unknown. The second record has neither a date nor a Julian day, so it becomes
    // a problem rather than a chart.
    const AafContents contents = ParseAaf("#A93:Noon,*,*,27.9.1970,*,Mainz,D\n#B93:*,50n00,8e16,1he00,0\n"
                                          "#A93:Nothing,*,*,*,*,*,*\n#B93:*,50n00,8e16,1he00,0\n");
    ASSERT_EQ(contents.charts.size(), 1u);
    ASSERT_EQ(contents.problems.size(), 1u);
    EXPECT_NE(contents.problems[0].reason.find("no birth date"), std::string::npos);
    const BirthChart& chart = contents.charts[0];
    EXPECT_TRUE(chart.timeUnknown);
    EXPECT_EQ(chart.hour, 12);
    EXPECT_EQ(chart.minute, 0);
    // Noon at +1 is 11:00 UT.
    EXPECT_NEAR(BirthInstant(chart).utc, core::DateTimeValue(1970, 9, 27, 11, 0), 0.1 * kSecond);

    // The writer must give the time and the Julian day back as "*", so that the record reads again
    // as a chart of unknown time.
    const std::string written = AafRecord(chart);
    EXPECT_NE(written.find("#A93:Noon,*,*,27.9.1970,*,Mainz,D\n"), std::string::npos) << written;
    EXPECT_NE(written.find("#B93:*,"), std::string::npos) << written;
    const AafContents again = ParseAaf(written);
    ASSERT_EQ(again.charts.size(), 1u);
    // After the round trip the whole chart compares equal, timeUnknown included.
    EXPECT_EQ(again.charts[0], chart);
}

// The text before the first record becomes file chunks. #SRC, #VIA and #LPOS stay with the record
// they follow. A line starting with spaces is not a chunk, so it continues #COM. #LPOS continues
// onto its next line, and a "#XYZ" without a colon is still kept.
TEST(Aaf, KeepsWhatItDoesNotUnderstandAndWritesItsOwnOutputBackExactly)
{
    const std::string text = "#: charts of the study group\n"
                             "a stray line before the first record\n"
                             "#A93:Cole,Ann,f,2.3.1901,4:05,Lyon,F\n"
                             "#SRC:1*,birth record\n"
                             "#B93:*,45n45,4e51,0he09:21,L\n"
                             "#ZNAM:LMT\n"
                             "#VIA:a collection\n"
                             "#COM:Painter.\n"
                             "  #not a chunk\n"
                             "#LPOS:SO11PI24:03,\n"
                             "MO02LE10:00\n"
                             "#XYZ\n";
    const AafContents contents = ParseAaf(text);
    ASSERT_TRUE(contents.problems.empty()) << contents.problems[0].reason;
    ASSERT_EQ(contents.charts.size(), 1u);
    // The zone field 0he09:21 together with #ZNAM:LMT is read as local mean time.
    EXPECT_EQ(contents.charts[0].zoneKind, ZoneKind::LocalMean);
    EXPECT_EQ(contents.charts[0].note, "Painter.\n  #not a chunk");

    // Passing fileChunks makes the header and the stray line come out again before the first
    // record.
    const std::string written = WriteAaf(contents.charts, contents.fileChunks);
    for (const char* kept : {"#: charts of the study group\na stray line before the first record\n#A93:",
                             "\n#SRC:1*,birth record\n#B93:", "#ZNAM:LMT\n#VIA:a collection\n#COM:",
                             "\n#LPOS:SO11PI24:03,\nMO02LE10:00\n#XYZ\n"})
        EXPECT_NE(written.find(kept), std::string::npos) << kept << "\nin\n" << written;

    // Write, read, write must be a fixed point: the second write reproduces the first byte for
    // byte.
    const AafContents again = ParseAaf(written);
    EXPECT_EQ(again.charts, contents.charts);
    EXPECT_EQ(WriteAaf(again.charts, again.fileChunks), written);
}

TEST(Aaf, OurChartsComeBackAsTheyWent)
{
    BirthChart named = Chart("Ada Lovelace", 1815, 12, 10, 13, 0, ZoneKind::Named, "Europe/London");
    // Both note lines start with "#". Written as they are, the second would begin a new chunk.
    named.note = "#first line\n#second line, which alone would start a chunk";
    named.latitudeDeg = 51 + 30 / 60.0 + 30 / 3600.0;
    BirthChart fixed = Chart("Fixed", 1983, 4, 2, 3, 10, ZoneKind::Fixed, "", 5.5, 1);
    fixed.second = 7;
    fixed.eastLongitudeDeg = 77.25;
    fixed.latitudeDeg = -12.5;
    fixed.zoneAbbreviation = "IST";
    BirthChart old = Chart("Old", 1066, 10, 14, 9, 0, ZoneKind::LocalMean);
    BirthChart differing = Chart("Differ", 1970, 9, 27, 10, 0, ZoneKind::Fixed, "", 1);
    differing.julianDayUt = 2440856.895833;
    // The first and last hours of the years a chart may have: their Julian
    // days (-0.5 and past 5373484.5) are outside those a record may give.
    BirthChart first = Chart("First", -4712, 1, 1, 0, 0, ZoneKind::Fixed, "", 0);
    BirthChart last = Chart("Last", 9999, 12, 31, 23, 0, ZoneKind::Fixed, "", -10);
    const std::vector<BirthChart> charts{named, fixed, old, differing, first, last};

    const std::string written = WriteAaf(charts);
    const AafContents read = ParseAaf(written);
    ASSERT_TRUE(read.problems.empty()) << read.problems[0].reason << "\n" << written;
    ASSERT_EQ(read.charts.size(), charts.size());
    // Writing what was read gives the same text, so the writer's output is stable.
    EXPECT_EQ(WriteAaf(read.charts), written);
    // The reader hands the second note line back with a leading space, so a note beginning "#"
    // does not come back unchanged. This is why only some charts are compared whole.
    EXPECT_EQ(read.charts[0].note.substr(0, 13), "#first line\n ");
    EXPECT_EQ(read.charts[1], fixed);
    EXPECT_EQ(read.charts[3], differing);
    for (std::size_t i = 0; i < charts.size(); ++i) {
        SCOPED_TRACE(charts[i].name);
        EXPECT_EQ(FullName(read.charts[i]), FullName(charts[i]));
        EXPECT_EQ(read.charts[i].zoneKind, charts[i].zoneKind);
        EXPECT_NEAR(read.charts[i].latitudeDeg, charts[i].latitudeDeg, 1e-9);
        EXPECT_NEAR(read.charts[i].eastLongitudeDeg, charts[i].eastLongitudeDeg, 1e-9);
        // The instants must agree even for the -4712 and 9999 charts, whose Julian days a record
        // may not carry.
        EXPECT_NEAR(BirthInstant(read.charts[i]).utc, BirthInstant(charts[i]).utc, 0.1 * kSecond);
        // Reading our own output yields no chunks the reader did not understand.
        EXPECT_TRUE(read.charts[i].otherChunks.empty());
    }
}

TEST(Aaf, NamesEachBadRecordWithItsLineAndReadsTheOthers)
{
    // A valid #B93 chunk, reused after most records, so each record fails only where its own line
    // is bad.
    const std::string good = "#B93:*,10n00,10e00,0he00,0\n";
    // Each problem is reported at the line of the chunk at fault. Examples: the #A93 line for a
    // field count, date or time; the #B93 line for coordinates, a zone of "*" or a Julian day; the
    // #ZNAM line for an unknown zone. A record cut off by the next #A93 is reported on its own
    // line as having no coordinates.
    const std::string text = "#A93:Good one,*,*,1.1.2000,12:00,*,*\n" + good           // 1-2
                           + "#A93:Short,*,*,1.1.2000,12:00\n" + good                   // 3-4
                           + "#A93:Bad date,*,*,31.2.1970,12:00,*,*\n" + good           // 5-6
                           + "#A93:Gap date,*,*,10.10.1582,12:00,*,*\n" + good          // 7-8
                           + "#A93:Bad time,*,*,1.1.2000,25:00,*,*\n" + good            // 9-10
                           + "#A93:North,*,*,1.1.2000,12:00,*,*\n#B93:*,95n00,10e00,0he00,0\n"   // 11-12
                           + "#A93:East,*,*,1.1.2000,12:00,*,*\n#B93:*,10n00,180e30,0he00,0\n"   // 13-14
                           + "#A93:Minutes,*,*,1.1.2000,12:00,*,*\n#B93:*,10n60,10e00,0he00,0\n" // 15-16
                           + "#A93:Mars,*,*,1.1.2000,12:00,*,*\n" + good + "#ZNAM:Mars/Olympus\n" // 17-19
                           + "#A93:No zone,*,*,1.1.2000,12:00,*,*\n#B93:*,10n00,10e00,*,0\n"     // 20-21
                           + "#A93:Nowhere,*,*,1.1.2000,12:00,*,*\n"                             // 22
                           // Julian days that would be written (to six places) as ones refused on reading.
                           + "#A93:Day zero,*,*,*,*,*,*\n#B93:8e-11,10n00,10e00,0he00,0\n"      // 23-24
                           + "#A93:Day last,*,*,*,*,*,*\n#B93:5373484.4999999,10n00,10e00,0he00,0\n" // 25-26
                           + "#A93:Good two,*,*,2.1.2000,12:00,*,*\n" + good;                   // 27-28
    // Only the two good records become charts. The others are listed, in file order, with their
    // lines.
    const AafContents contents = ParseAaf(text);
    ASSERT_EQ(contents.charts.size(), 2u);
    EXPECT_EQ(contents.charts[0].name, "Good one");
    EXPECT_EQ(contents.charts[1].name, "Good two");
    // chartLines gives the line of each accepted chart's #A93 chunk.
    EXPECT_EQ(contents.chartLines, (std::vector<int>{1, 27}));
    const std::pair<int, const char*> want[] = {
        {3, "fields"}, {5, "bad date"}, {7, "bad date"}, {9, "bad time"}, {12, "latitude"},
        {14, "longitude"}, {16, "latitude"}, {19, "unknown zone"}, {21, "no time zone"}, {22, "no coordinates"},
        {24, "bad Julian day"}, {26, "bad Julian day"},
    };
    ASSERT_EQ(contents.problems.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(contents.problems[i].line, want[i].first) << contents.problems[i].reason;
        EXPECT_NE(contents.problems[i].reason.find(want[i].second), std::string::npos) << contents.problems[i].reason;
    }
}

// Files of the classic programs are Windows-1252: a file that is not UTF-8
// is read so, and the charts file is written back in the encoding it came in
// (in UTF-8 once it holds a name Windows-1252 cannot).
TEST_F(ScratchDir, AFileThatIsNotUtf8IsWindows1252AndIsWrittenSo)
{
    const std::string latin = "#: \x80 \x81\n#A93:M\xfcller,J\xfcrgen,m,1.2.1950,8:00,K\xf6ln,D\n"
                              "#B93:*,50n56,6e57,1he00,0\n";
    // The input is not valid UTF-8, so it is read as Windows-1252 and names come out as UTF-8.
    const AafContents read = ParseAaf(latin);
    EXPECT_EQ(read.encoding, TextEncoding::Windows1252);
    ASSERT_EQ(read.charts.size(), 1u);
    EXPECT_EQ(FullName(read.charts[0]), "J\u00fcrgen M\u00fcller");
    EXPECT_EQ(read.charts[0].place, "K\u00f6ln");
    EXPECT_EQ(read.fileChunks.at(0), "#: \u20ac \u0081");
    // Text that is already UTF-8 is taken as it is, not converted a second time.
    EXPECT_EQ(ParseAaf("#A93:M\u00fcller,*,*,1.2.1950,8:00,*,*\n#B93:*,50n56,6e57,1he00,0\n").charts.at(0).name,
              "M\u00fcller");

    const auto path = m_dir / "sarvelo-charts.aaf";
    // The file is written raw, in the bytes of the single-byte encoding, before the store loads
    // it.
    std::ofstream(path, std::ios::binary) << latin;
    ChartStore store(path.string());
    ASSERT_TRUE(store.Load());
    ASSERT_TRUE(store.Add(Chart("Fran\u00e7ois", 1960, 1, 1, 12, 0, ZoneKind::Fixed)));
    ASSERT_TRUE(store.Save());
    std::string bytes = ReadAll(path);
    // François fits the file's encoding, so the file stays Windows-1252. The loaded record is
    // rewritten in the writer's own form, with 8:00 becoming 08:00.
    EXPECT_EQ(bytes.rfind("#: \x80 \x81\n#A93:M\xfcller,J\xfcrgen,m,1.2.1950,08:00,K\xf6ln,D\n", 0), 0u) << bytes;
    EXPECT_NE(bytes.find("#A93:Fran\xe7ois,"), std::string::npos) << bytes;

    // Łukasz has no Windows-1252 form, so the save switches the whole file to UTF-8, earlier names
    // included.
    ASSERT_TRUE(store.Add(Chart("\u0141ukasz", 1961, 1, 1, 12, 0, ZoneKind::Fixed)));
    ASSERT_TRUE(store.Save());
    bytes = ReadAll(path);
    EXPECT_NE(bytes.find("#A93:M\u00fcller,J\u00fcrgen,"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("#A93:\u0141ukasz,"), std::string::npos) << bytes;
}

TEST(Aaf, TellsAafFromOtherText)
{
    // Empty and blank text count as AAF.
    EXPECT_TRUE(LooksLikeAaf(""));
    EXPECT_TRUE(LooksLikeAaf("\n  \n"));
    EXPECT_TRUE(LooksLikeAaf("#: nothing but a comment\n"));
    // An INI-style file is not AAF.
    EXPECT_FALSE(LooksLikeAaf("[Window]\nState=1\n"));
    // A NUL byte makes text not AAF, even after a valid chunk start.
    EXPECT_FALSE(LooksLikeAaf(std::string("#A93:x\0", 7)));
}

// --- The charts file ---------------------------------------------------------

TEST_F(ScratchDir, ImportingTwiceAddsEachChartOnce)
{
    // The third record is the same person at the same instant: 13:00 at +2 and 12:00 at +1 are
    // both 11:00 UT. It is skipped as a duplicate by name and instant, and 32 January is skipped
    // as a bad date.
    const std::string file = "#A93:One,*,*,1.1.2000,12:00,*,*\n#B93:*,10n00,10e00,1he00,0\n"
                             "#A93:Two,*,*,2.1.2000,12:00,*,*\n#B93:*,10n00,10e00,1he00,0\n"
                             "#A93:One,*,*,1.1.2000,13:00,*,*\n#B93:*,10n00,10e00,2he00,0\n" // the same instant
                             "#A93:Bad,*,*,32.1.2000,12:00,*,*\n#B93:*,10n00,10e00,1he00,0\n";
    ChartStore store((m_dir / "sarvelo-charts.aaf").string());
    ASSERT_TRUE(store.Load());
    const ImportReport first = store.Import(file);
    EXPECT_EQ(first.added, 2u);
    ASSERT_EQ(first.skipped.size(), 2u);
    // Skip messages start with the line of the record's #A93 chunk.
    EXPECT_EQ(first.skipped[0], "line 5: \"One\" is already among the charts");
    EXPECT_EQ(first.skipped[1].rfind("line 7: bad date", 0), 0u) << first.skipped[1];

    const ImportReport second = store.Import(file);
    EXPECT_EQ(second.added, 0u);
    // On the second import every record is skipped: three as duplicates and the bad one again.
    EXPECT_EQ(second.skipped.size(), 4u);
    EXPECT_EQ(store.Charts().size(), 2u);
    // The store's chart at index 1 is Two, and exporting with 1 in the list puts Two first.
    EXPECT_EQ(ParseAaf(store.Export({1, 7})).charts.at(0).name, "Two");
}

TEST_F(ScratchDir, NeverOverwritesAFileThatIsNotAaf)
{
    const auto path = m_dir / "sarvelo-charts.aaf";
    const std::string notAaf = "[OPTIONS]\nVALUE=1\n";
    std::ofstream(path, std::ios::binary) << notAaf;
    ChartStore store(path.string());
    std::string why;
    // Load reports the reason through the optional string.
    EXPECT_FALSE(store.Load(&why));
    EXPECT_NE(why.find("not an AAF file"), std::string::npos) << why;
    ASSERT_TRUE(store.Add(Chart("New", 2000, 1, 1, 12, 0, ZoneKind::Fixed)));
    // Save refuses a file that Load could not read as AAF, and the file keeps its bytes.
    EXPECT_FALSE(store.Save(&why));
    EXPECT_EQ(ReadAll(path), notAaf);

    // Nor one that became something else after it was read.
    const auto other = m_dir / "other.aaf";
    ChartStore later(other.string());
    // Loading a file that does not exist yet succeeds and gives an empty store.
    ASSERT_TRUE(later.Load());
    std::ofstream(other, std::ios::binary) << notAaf;
    ASSERT_TRUE(later.Add(Chart("New", 2000, 1, 1, 12, 0, ZoneKind::Fixed)));
    // Save checks the file again as it finds it on disk, so the text written after Load still
    // blocks the save.
    EXPECT_FALSE(later.Save(&why));
    EXPECT_EQ(ReadAll(other), notAaf);
}

TEST_F(ScratchDir, EditingAndDeletingKeepEveryOtherRecord)
{
    const auto path = m_dir / "sarvelo-charts.aaf";
    // #LPOS and #SRC follow One's #B93 and belong to One. Broken fails on its unknown zone.
    std::ofstream(path, std::ios::binary) << "#: kept\n"
                                             "#A93:One,*,*,1.1.2000,12:00,*,*\n#B93:*,10n00,10e00,1he00,0\n"
                                             "#LPOS:SO10CP00:00\n#SRC:AA\n"
                                             "#A93:Broken,*,*,1.1.2000,12:00,*,*\n#B93:*,10n00,10e00,1he00,0\n"
                                             "#ZNAM:Nowhere/Zone\n"
                                             "#A93:Two,*,*,2.1.2000,12:00,*,*\n#B93:*,10n00,10e00,1he00,0\n"
                                             "#A93:Three,*,*,3.1.2000,12:00,*,*\n#B93:*,10n00,10e00,1he00,0\n";
    ChartStore store(path.string());
    ASSERT_TRUE(store.Load());
    ASSERT_EQ(store.Charts().size(), 3u);
    // The Broken record is kept aside among the skipped records rather than dropped.
    ASSERT_EQ(store.SkippedRecords().size(), 1u);

    BirthChart edited = store.Charts()[0];
    edited.hour = 15; // positions computed for 12:00 no longer hold
    std::string why;
    // Replace checks the chart before taking it.
    ASSERT_TRUE(store.Replace(0, edited, &why)) << why;
    BirthChart bad = edited;
    bad.latitudeDeg = 91;
    // A latitude of 91 is refused both by Replace and by Add.
    EXPECT_FALSE(store.Replace(1, bad, &why));
    EXPECT_FALSE(store.Add(bad, &why));
    // Deleting index 1 removes Two, so Three moves to index 1.
    ASSERT_TRUE(store.Delete(1));
    // Index 5 is past the end, so Delete reports failure and changes nothing.
    EXPECT_FALSE(store.Delete(5));
    ASSERT_TRUE(store.Save(&why)) << why;

    ChartStore reread(path.string());
    ASSERT_TRUE(reread.Load());
    ASSERT_EQ(reread.Charts().size(), 2u);
    EXPECT_EQ(reread.Charts()[0].hour, 15);
    EXPECT_EQ(reread.Charts()[1].name, "Three");
    const std::string text = ReadAll(path);
    EXPECT_EQ(text.rfind("#: kept\n", 0), 0u);
    // One's stored positions go, because its hour changed, while its #SRC stays.
    EXPECT_EQ(text.find("#LPOS"), std::string::npos);
    EXPECT_NE(text.find("#SRC:AA"), std::string::npos);
    // The skipped record is written back word for word, including its #ZNAM.
    EXPECT_NE(text.find("#A93:Broken,*,*,1.1.2000,12:00,*,*\n#B93:*,10n00,10e00,1he00,0\n#ZNAM:Nowhere/Zone\n"),
              std::string::npos);
    // Text() gives exactly what is on disk after the save.
    EXPECT_EQ(reread.Text(), text);
}

// A save writes this run's changes onto the file as another program left
// it: that program's additions, edits and deletions stay.
TEST_F(ScratchDir, ASaveKeepsWhatAnotherProgramChangedMeanwhile)
{
    // The store applies this run's changes to the file as it is now, not as it was at Load.
    // Deleting Two removes only the record as this run read it, so the other program's edit of Two
    // survives. Three, deleted by the other program, stays deleted.
    const auto path = m_dir / "sarvelo-charts.aaf";
    const std::string one = "#A93:One,*,*,1.1.2000,12:00,*,*\n#B93:*,10n00,10e00,1he00,0\n";
    const std::string three = "#A93:Three,*,*,3.1.2000,12:00,*,*\n#B93:*,10n00,10e00,1he00,0\n";
    std::ofstream(path, std::ios::binary) << one << "#A93:Two,*,*,2.1.2000,12:00,*,*\n#B93:*,10n00,10e00,1he00,0\n"
                                          << three;
    ChartStore store(path.string());
    ASSERT_TRUE(store.Load());
    // The other program edits Two, deletes Three and adds Four.
    std::ofstream(path, std::ios::binary) << one << "#A93:Two,*,*,2.1.2000,13:00,*,*\n#B93:*,10n00,10e00,1he00,0\n"
                                          << "#A93:Four,*,*,4.1.2000,12:00,*,*\n#B93:*,10n00,10e00,1he00,0\n";
    // This run edits One, deletes Two (as it read it) and adds Five.
    BirthChart edited = store.Charts()[0];
    edited.hour = 15;
    ASSERT_TRUE(store.Replace(0, edited));
    ASSERT_TRUE(store.Delete(1));
    ASSERT_TRUE(store.Add(Chart("Five", 2000, 1, 5, 12, 0, ZoneKind::Fixed)));
    std::string why;
    ASSERT_TRUE(store.Save(&why)) << why;

    ChartStore reread(path.string());
    ASSERT_TRUE(reread.Load());
    std::vector<std::string> names;
    for (const BirthChart& chart : reread.Charts())
        names.push_back(chart.name + " " + std::to_string(chart.hour));
    EXPECT_EQ(names, (std::vector<std::string>{"One 15", "Two 13", "Four 12", "Five 12"}));
    // After saving, the store holds the charts as the merged file gives them.
    EXPECT_EQ(store.Charts(), reread.Charts());

    // Without changes a save writes nothing, even where it would write the file otherwise.
    const std::string other = "#A93:Six,*,*,6.1.2000,12:00,*,*\n#B93:*,10N00,10E00,1hE00,0\n";
    std::ofstream(path, std::ios::binary) << other;
    // With no change pending, Save writes nothing but takes up the file as it now is, so the store
    // then holds Six alone.
    ASSERT_TRUE(store.Save(&why)) << why;
    EXPECT_EQ(ReadAll(path), other);
    ASSERT_EQ(store.Charts().size(), 1u);
    EXPECT_EQ(store.Charts()[0].name, "Six");
}

// A lookup first tries the exact full name, so "JANE DOE" finds index 1. Otherwise it takes the
// first chart whose full name or name matches regardless of case, so "jane doe" and "Doe" find
// index 0.
TEST(ChartStore, FindsChartsByNameAndListsNearNames)
{
    BirthChart jane = Chart("Doe", 1965, 7, 15, 10, 0, ZoneKind::Fixed);
    jane.firstName = "Jane";
    const std::vector<BirthChart> charts{jane, Chart("JANE DOE", 1970, 1, 1, 0, 0, ZoneKind::Fixed),
                                         Chart("John Roe", 1970, 1, 1, 0, 0, ZoneKind::Fixed),
                                         Chart("Zed", 1970, 1, 1, 0, 0, ZoneKind::Fixed)};
    EXPECT_EQ(FindChart(charts, "JANE DOE"), 1u); // exact first
    EXPECT_EQ(FindChart(charts, "jane doe"), 0u);
    EXPECT_EQ(FindChart(charts, "Doe"), 0u);
    EXPECT_EQ(FindChart(charts, "Nobody"), std::nullopt);
    // Near names are full names ordered by closeness, and a chart with nothing in common, such as
    // Zed, is left out.
    EXPECT_EQ(NearChartNames(charts, "Jane Dough"), (std::vector<std::string>{"Jane Doe", "JANE DOE"}));
    EXPECT_EQ(NearChartNames(charts, "roe"), (std::vector<std::string>{"John Roe", "Jane Doe"}));
    // The charts file is sarvelo-charts.aaf, in the directory of the settings file.
    EXPECT_EQ(ChartsFilePath("/home/u/.config/sarvelo/sarvelo.ini"), "/home/u/.config/sarvelo/sarvelo-charts.aaf");
}

} // namespace
