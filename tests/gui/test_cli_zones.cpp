// Named zones and places on the command line: --zone and --place for one
// run, --at with clock times that a zone skips or shows twice, and the day
// lists of the days the clocks change. The expected clock times come from
// Qt's QTimeZone, a reading of the time zone database of its own.

#include "program/cli.h"
#include "gui_fixture.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <libical/ical.h>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace {

using sarvelo::program::ApplyRunPlaceAndZone;
using sarvelo::program::AtMoment;
using sarvelo::program::CliArgs;
using sarvelo::program::ParseAtText;
using sarvelo::testing::ProgramResult;

constexpr double kJulianDayOfValueZero = 2415018.5; // 1899-12-30 00:00 UTC

/// The date-time value (days from 1899-12-30) of a UTC date and time.
double ValueOf(const QDateTime& utc)
{
    return static_cast<double>(QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC).msecsTo(utc)) / 86400000.0;
}

QDateTime Utc(const char* iso)
{
    QDateTime t = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    t.setTimeSpec(Qt::UTC);
    return t;
}

TEST(AtText, ClockTimeAndOffset)
{
    struct Row {
        const char* text;
        bool valid;
        const char* local; // ISO, when valid
        double offsetHours; // NAN: none given
    };
    const Row rows[] = {
        {"2027-11-07 01:30", true, "2027-11-07T01:30:00", NAN},
        {"2027-11-07 01:30-05:00", true, "2027-11-07T01:30:00", -5.0},
        {"2027-11-07 01:30:15+05:30", true, "2027-11-07T01:30:15", 5.5},
        {" 2027-11-07 01:30 +0930 ", true, "2027-11-07T01:30:00", 9.5},
        {"2027-11-07 01:30Z", true, "2027-11-07T01:30:00", 0.0},
        {"2027-11-07 01:30 -00:00", true, "2027-11-07T01:30:00", 0.0},
        {"2027-11-07 01:30-5:00", false, nullptr, NAN},
        {"2027-11-07 01:30+19:00", false, nullptr, NAN},
        {"2027-11-07 01:30+05:60", false, nullptr, NAN},
        {"2027-11-07 01:30-05:00Z", false, nullptr, NAN},
        {"2027-11-07 01:30-05:00:00", false, nullptr, NAN},
        {"2027-02-30 01:30Z", false, nullptr, NAN},
        {"2027-11-07-05:00", false, nullptr, NAN},
        {"Z", false, nullptr, NAN},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const std::optional<AtMoment> at = ParseAtText(row.text);
        ASSERT_EQ(at.has_value(), row.valid);
        if (!at)
            continue;
        EXPECT_NEAR(at->local, ValueOf(Utc(row.local)), 1e-9);
        EXPECT_EQ(at->offsetHours.has_value(), !std::isnan(row.offsetHours));
        if (at->offsetHours && !std::isnan(row.offsetHours)) {
            EXPECT_EQ(*at->offsetHours, row.offsetHours);
        }
    }
}

class ZonesOnTheCommandLine : public sarvelo::testing::ProgramOnSettings {
protected:
    void SetUp() override
    {
        // New York with the fixed offset, as the classic settings have it.
        WriteSettings("[SETUP]\nGMT=-5\n[OPTIONS HOR]\nVALUE= 1023\nVALUE2= 3\n"
                      "[DAY LIGHT SAVINGS]\nVALUE=0\n[LONGITUDE]\nDEGREE=74\nMINUTES=0\nDIRECTION=W\n"
                      "[LATITUDE]\nDEGREE=40\nMINUTES=43\nDIRECTION=N\n");
    }

    static QJsonObject Json(const ProgramResult& r)
    {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
        return doc.object();
    }

    /// The events of an --events --json run (those from `from` to `to` when
    /// given): each without its clock time (which depends on the zone) and
    /// its instant as compact JSON, with its instant, in order.
    static std::multiset<std::pair<std::string, QDateTime>> EventsOf(const ProgramResult& r,
                                                                     const QDateTime& from = {},
                                                                     const QDateTime& to = {})
    {
        std::multiset<std::pair<std::string, QDateTime>> events;
        for (const QJsonValue day : Json(r)["days"].toArray())
            for (const QJsonValue value : day.toObject()["events"].toArray()) {
                QJsonObject event = value.toObject();
                const QDateTime utc = QDateTime::fromString(event["utc"].toString(), Qt::ISODate);
                if (from.isValid() && (utc < from || utc >= to))
                    continue;
                event.remove("time");
                event.remove("utc");
                // A void period ends at its ingress as the day holding it lists
                // it: another day's search of it may end a second apart too.
                event.remove("end_utc");
                events.emplace(QJsonDocument(event).toJson(QJsonDocument::Compact).toStdString(), utc);
            }
        return events;
    }
};

// Clock times a zone skips or shows twice, in the north (New York, an
// hour), at Lord Howe Island (half an hour) and in the south (Sydney, an
// hour, the changes in April and October).
TEST_F(ZonesOnTheCommandLine, AtTakesLocalClockTimesOfTheZone)
{
    struct Row {
        const char* zone;
        const char* at;
        const char* moment;   // the chart's clock time
        const char* utc;      // the chart's instant
        double offsetHours;   // in force then
        const char* note;     // "" none; else the one line on stderr
    };
    const Row rows[] = {
        {"America/New_York", "2027-03-14 02:30", "2027-03-14T03:30:00", "2027-03-14T07:30:00", -4,
         "sarvelo: 2027-03-14 02:30 does not exist in America/New_York (the clocks skip 60 minutes); using 03:30\n"},
        {"America/New_York", "2027-11-07 01:30", "2027-11-07T01:30:00", "2027-11-07T05:30:00", -4,
         "sarvelo: 2027-11-07 01:30 comes twice in America/New_York; using the first, at UTC-04:00 (add an offset "
         "such as -05:00 for the second)\n"},
        {"America/New_York", "2027-11-07 01:30-05:00", "2027-11-07T01:30:00", "2027-11-07T06:30:00", -5, ""},
        {"America/New_York", "2027-07-01 12:00Z", "2027-07-01T08:00:00", "2027-07-01T12:00:00", -4, ""},
        {"America/New_York", "2027-01-15 12:00", "2027-01-15T12:00:00", "2027-01-15T17:00:00", -5, ""},
        {"Australia/Lord_Howe", "2027-10-03 02:10", "2027-10-03T02:40:00", "2027-10-02T15:40:00", 11,
         "sarvelo: 2027-10-03 02:10 does not exist in Australia/Lord_Howe (the clocks skip 30 minutes); using "
         "02:40\n"},
        {"Australia/Lord_Howe", "2027-04-04 01:45", "2027-04-04T01:45:00", "2027-04-03T14:45:00", 11,
         "sarvelo: 2027-04-04 01:45 comes twice in Australia/Lord_Howe; using the first, at UTC+11:00 (add an "
         "offset such as +10:30 for the second)\n"},
        {"Australia/Lord_Howe", "2027-04-04 01:45+10:30", "2027-04-04T01:45:00", "2027-04-03T15:15:00", 10.5, ""},
        {"Australia/Sydney", "2027-10-03 02:30", "2027-10-03T03:30:00", "2027-10-02T16:30:00", 11,
         "sarvelo: 2027-10-03 02:30 does not exist in Australia/Sydney (the clocks skip 60 minutes); using 03:30\n"},
        {"Australia/Sydney", "2027-04-04 02:30", "2027-04-04T02:30:00", "2027-04-03T15:30:00", 11,
         "sarvelo: 2027-04-04 02:30 comes twice in Australia/Sydney; using the first, at UTC+11:00 (add an offset "
         "such as +10:00 for the second)\n"},
        {"Australia/Sydney", "2027-04-04 02:30+10:00", "2027-04-04T02:30:00", "2027-04-03T16:30:00", 10, ""},
        {"Australia/Sydney", "2027-07-01 12:00", "2027-07-01T12:00:00", "2027-07-01T02:00:00", 10, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.zone) + " " + row.at);
        // The table agrees with Qt's reading of the database.
        const QDateTime utc = Utc(row.utc);
        const QDateTime there = utc.toTimeZone(QTimeZone(row.zone));
        ASSERT_EQ(there.toString(Qt::ISODate).left(19).toStdString(), row.moment);
        ASSERT_EQ(there.offsetFromUtc(), std::lround(row.offsetHours * 3600));

        const ProgramResult r = Run({"--positions", "--json", "--zone", row.zone, "--at", row.at});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.err.toStdString(), row.note);
        const QJsonObject chart = Json(r);
        EXPECT_EQ(chart["moment"].toString().toStdString(), row.moment);
        EXPECT_EQ(chart["zone_name"].toString().toStdString(), row.zone);
        EXPECT_EQ(chart["utc_offset"].toDouble(), row.offsetHours);
        EXPECT_NEAR(chart["jd_ut"].toDouble(), ValueOf(utc) + kJulianDayOfValueZero, 0.5 / 86400);
        // The classic fields tell the same offset: the zone (hours west)
        // and the summer-time hour.
        EXPECT_EQ(-chart["zone"].toDouble() + chart["daylight_saving"].toDouble(), row.offsetHours);
    }

    // Without a zone name: the fixed offset, no name.
    const ProgramResult fixed = Run({"--positions", "--json", "--at", "2027-07-01 12:00"});
    ASSERT_EQ(fixed.status, 0);
    EXPECT_TRUE(Json(fixed)["zone_name"].isNull());
    EXPECT_EQ(Json(fixed)["utc_offset"].toDouble(), -5.0);
    EXPECT_NEAR(Json(fixed)["jd_ut"].toDouble(), ValueOf(Utc("2027-07-01T17:00:00")) + kJulianDayOfValueZero,
                0.5 / 86400);
}

TEST_F(ZonesOnTheCommandLine, PlaceTakesTheBestMatchOfTheAtlas)
{
    struct Row {
        const char* place;
        const char* zone;      // --zone as well; nullptr none
        const char* longitude; // the text header's place
        const char* latitude;
        const char* zoneName;  // in force
        const char* noteStart; // stderr; "" none
    };
    const Row rows[] = {
        {"Lisbon", nullptr, "009W08", "38N43", "Europe/Lisbon", ""},
        {"são paulo", nullptr, "046W38", "23S32", "America/Sao_Paulo", ""},
        // Several: the most populous, in Missouri.
        {"springfield", nullptr, "093W17", "37N12", "America/Chicago",
         "sarvelo: --place springfield: using Springfield, Missouri, United States of America (the first of "},
        // The zone given wins over the place's.
        {"Lisbon", "Asia/Tokyo", "009W08", "38N43", "Asia/Tokyo", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.place);
        QStringList arguments{"--positions", "--at", "2027-01-15 12:00", "--place", QString::fromUtf8(row.place)};
        if (row.zone)
            arguments << "--zone" << row.zone;
        const ProgramResult text = Run(arguments);
        ASSERT_EQ(text.status, 0) << text.err.toStdString();
        const QList<QByteArray> lines = text.out.split('\n');
        ASSERT_GT(lines.size(), 5);
        EXPECT_EQ(lines[3].toStdString(), row.longitude);
        EXPECT_EQ(lines[4].toStdString(), row.latitude);
        if (*row.noteStart == '\0') {
            EXPECT_TRUE(text.err.isEmpty()) << text.err.toStdString();
        } else {
            EXPECT_TRUE(text.err.startsWith(row.noteStart)) << text.err.toStdString();
            EXPECT_EQ(text.err.count('\n'), 1);
        }
        const ProgramResult json = Run(arguments << "--json");
        ASSERT_EQ(json.status, 0);
        EXPECT_EQ(Json(json)["zone_name"].toString().toStdString(), row.zoneName);
    }
}

TEST_F(ZonesOnTheCommandLine, UnknownPlaceOrZoneEndsWithOneLine)
{
    const QStringList rows[] = {
        {"--positions", "--place", "xyzzy nowhere"},
        {"--positions", "--place", ", Portugal"},
        {"--events", "--day", "2027-01-15", "--place", "xyzzy nowhere"},
        {"--positions", "--zone", "Mars/Olympus_Mons"},
        {"--positions", "--zone", "../../etc/passwd"},
        {"--events", "--day", "2027-01-15", "--zone", ""},
        {"--events", "--day", "2027-01-15", "--format", "ics", "--zone", "Mars/Olympus_Mons"},
        {"--positions", "--at", "2027-11-07 01:30+25:00", "--zone", "America/New_York"},
    };
    for (const QStringList& row : rows) {
        SCOPED_TRACE(row.join(' ').toStdString());
        const ProgramResult r = Run(row);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(row.last().toUtf8()) || r.err.contains("+25:00")) << r.err.toStdString();
    }
}

// A run's place and zone never reach the settings file, even when the run
// saves it (a data folder the user typed is saved at once).
TEST(RunPlaceAndZone, NeverSaved)
{
    sarvelo::testing::ClockTree tree;
    tree.WriteSettings(sarvelo::testing::SettingsText(tree.ephem, "[SETUP]\nGMT=-4\n[DAY LIGHT SAVINGS]\nVALUE=1\n"
                                                                  "[LONGITUDE]\nDEGREE=74\nMINUTES=0\nDIRECTION=W\n"
                                                                  "[NC]\nTimeZone=America/New_York\n"));
    auto context = tree.LoadContext();
    context->UtcNow = [] { return ValueOf(Utc("2027-01-15T12:00:00")); }; // winter in New York

    CliArgs args;
    args.place = "Lisbon";
    args.zone = "Asia/Tokyo";
    ASSERT_TRUE(ApplyRunPlaceAndZone(args, *context));
    EXPECT_EQ(context->settings.TimeZoneName, "Asia/Tokyo");
    EXPECT_EQ(context->settings.LongitudeDegrees, 9.0f);
    EXPECT_EQ(context->settings.LatitudeDirection, "N");
    EXPECT_EQ(context->settings.PlaceName, "Lisbon, Lisbon District, Portugal");

    context->settings.EphemDirectory = tree.ephem; // what a save is for
    context->settings.AspectInterval = "5M";
    ASSERT_TRUE(context->SaveSettings());
    const std::string saved = sarvelo::testing::ReadAll(tree.settings);
    EXPECT_NE(saved.find("Interval=5M"), std::string::npos) << saved;
    EXPECT_NE(saved.find("TimeZone=America/New_York"), std::string::npos) << saved;
    EXPECT_NE(saved.find("GMT=-5"), std::string::npos) << saved; // the file's zone, in winter
    EXPECT_NE(saved.find("DEGREE=74"), std::string::npos) << saved; // the file's, not written again
    EXPECT_EQ(saved.find("Tokyo"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("Lisbon"), std::string::npos) << saved;
    // The run keeps its place and zone.
    EXPECT_EQ(context->settings.TimeZoneName, "Asia/Tokyo");

    (void)context->SaveSettingsOnClose();
    EXPECT_EQ(sarvelo::testing::ReadAll(tree.settings), saved);

    // A place that matches nothing changes nothing, not even the zone given with it.
    args.place = "xyzzy nowhere";
    args.zone = "Europe/Paris";
    EXPECT_FALSE(ApplyRunPlaceAndZone(args, *context));
    EXPECT_EQ(context->settings.TimeZoneName, "Asia/Tokyo");
}

// The day list of a day the clocks change is the zone's civil day (23 or 25
// hours): each event at the clock time its instant shows there, and the
// events those hours hold in universal time, none lost or twice.
TEST_F(ZonesOnTheCommandLine, ChangeDaysListEveryEventOnceAtItsClockTime)
{
    struct Row {
        const char* zone;
        const char* day;
        int hours;
    };
    const Row rows[] = {
        {"America/New_York", "2027-03-14", 23},
        {"America/New_York", "2027-11-07", 25},
        {"Australia/Sydney", "2027-04-04", 25},
        {"Australia/Sydney", "2027-10-03", 23},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.zone) + " " + row.day);
        const QTimeZone zone(row.zone);
        const QDate date = QDate::fromString(QString::fromLatin1(row.day), Qt::ISODate);
        const QDateTime from = QDateTime(date, QTime(0, 0), zone).toUTC();
        const QDateTime to = QDateTime(date.addDays(1), QTime(0, 0), zone).toUTC();
        ASSERT_EQ(from.secsTo(to), row.hours * 3600);

        const ProgramResult local = Run({"--events", "--json", "--zone", row.zone, "--day", row.day});
        ASSERT_EQ(local.status, 0) << local.err.toStdString();
        int events = 0;
        for (const QJsonValue day : Json(local)["days"].toArray()) {
            EXPECT_EQ(day.toObject()["day"].toString().toStdString(), row.day);
            for (const QJsonValue value : day.toObject()["events"].toArray()) {
                const QJsonObject event = value.toObject();
                const QDateTime there =
                    QDateTime::fromString(event["utc"].toString(), Qt::ISODate).toTimeZone(zone);
                EXPECT_EQ(event["time"].toString(), there.toString(QStringLiteral("HH:mm")))
                    << event["utc"].toString().toStdString();
                EXPECT_EQ(there.date(), date) << event["utc"].toString().toStdString();
                ++events;
            }
        }
        EXPECT_GE(events, 3);

        // The same hours from the universal days around them.
        const ProgramResult universal = Run({"--events", "--json", "--zone", "Etc/UTC", "--day",
                                             date.addDays(-1).toString(Qt::ISODate), "--days", "3"});
        ASSERT_EQ(universal.status, 0) << universal.err.toStdString();
        const auto listed = EventsOf(local);
        const auto searched = EventsOf(universal, from, to);
        ASSERT_EQ(listed.size(), searched.size());
        // The same events; a search from other sample points may end a
        // second apart.
        for (auto l = listed.begin(), s = searched.begin(); l != listed.end(); ++l, ++s) {
            EXPECT_EQ(l->first, s->first);
            EXPECT_LE(std::abs(l->second.secsTo(s->second)), 1) << l->first;
        }
    }
}

// A year at New York under its zone name: every row's clock time is its
// instant's in the zone, January in UTC-5 and July in UTC-4 (but for a void
// period begun before the first day, listed at that day's start).
TEST_F(ZonesOnTheCommandLine, YearOfEventsFollowsSummerTime)
{
    const ProgramResult csv = Run({"--events", "--format", "csv", "--zone", "America/New_York", "--day",
                                   "2027-01-01", "--days", "365"});
    ASSERT_EQ(csv.status, 0) << csv.err.toStdString();
    const QTimeZone zone("America/New_York");
    QList<QByteArray> rows = csv.out.split('\n');
    ASSERT_EQ(rows.takeLast(), "");
    rows.removeFirst(); // the header
    int january = 0, july = 0;
    for (const QByteArray& row : rows) {
        const QList<QByteArray> fields = row.split(',');
        ASSERT_GE(fields.size(), 3) << row.toStdString();
        if (row.contains(",Void,") && row.contains(" since "))
            continue;
        const QDateTime utc = QDateTime::fromString(QString::fromLatin1(fields[2]), Qt::ISODate);
        const QDateTime local = QDateTime::fromString(QString::fromLatin1(fields[0] + "T" + fields[1]), Qt::ISODate);
        const QDateTime there = utc.toTimeZone(zone);
        EXPECT_EQ(fields[0] + " " + fields[1], there.toString(QStringLiteral("yyyy-MM-dd HH:mm")).toLatin1());
        // The clock time less universal time, to the minute.
        const qint64 offsetMinutes =
            QDateTime(local.date(), local.time(), Qt::UTC).secsTo(utc.addSecs(-utc.time().second())) / -60;
        if (local.date().month() == 1) {
            EXPECT_EQ(offsetMinutes, -300) << row.toStdString();
            ++january;
        } else if (local.date().month() == 7) {
            EXPECT_EQ(offsetMinutes, -240) << row.toStdString();
            ++july;
        }
    }
    EXPECT_GT(january, 20);
    EXPECT_GT(july, 20);
}

// The calendar's descriptions name the zone and the abbreviation in force.
TEST_F(ZonesOnTheCommandLine, CalendarDescriptionsNameTheZone)
{
    const struct {
        const char* day;
        const char* zoneText;
    } rows[] = {
        {"2027-01-15", "zone America/New_York (EST, UTC-05:00), geocentric."},
        {"2027-07-15", "zone America/New_York (EDT, UTC-04:00), geocentric."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.day);
        const ProgramResult ics =
            Run({"--events", "--format", "ics", "--zone", "America/New_York", "--day", row.day});
        ASSERT_EQ(ics.status, 0) << ics.err.toStdString();
        icalcomponent* calendar = icalparser_parse_string(ics.out.constData());
        ASSERT_NE(calendar, nullptr);
        int events = 0;
        for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
             e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
            const std::string description = icalcomponent_get_description(e);
            EXPECT_NE(description.find(row.zoneText), std::string::npos) << description;
            ++events;
        }
        icalcomponent_free(calendar);
        EXPECT_GT(events, 0);
    }
}

} // namespace
