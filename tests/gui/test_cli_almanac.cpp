// --almanac on the command line: its JSON against the reference tables of
// the lunar phases, the void periods and the sunrises (the same tables the
// searches are tested on), the polar day, the text lines, and the options it
// does not take.

#include "gui_fixture.h"
#include "tests/aspects/lunar_reference.h"
#include "tests/almanac/sun_reference.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

using sarvelo::testing::ProgramResult;
namespace lunar = sarvelo::testing::lunar;

using namespace sarvelo::testing::sun;

// "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DDTHH:MM:SSZ" (universal) in seconds
// since 2026-01-01, enough to compare instants of one year.
double Seconds(const QString& text)
{
    const std::string s = text.toStdString();
    const int month = std::stoi(s.substr(5, 2)), day = std::stoi(s.substr(8, 2));
    static constexpr std::array<int, 12> kDaysBefore{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int days = kDaysBefore[static_cast<size_t>(month - 1)] + day - 1;
    return days * 86400.0 + std::stoi(s.substr(11, 2)) * 3600 + std::stoi(s.substr(14, 2)) * 60 +
           std::stoi(s.substr(17, 2));
}

const SunRow& SunOf(PlaceId place, const char* date)
{
    for (const SunRow& r : kSunYear)
        if (r.place == place && std::strcmp(r.date, date) == 0)
            return r;
    throw std::invalid_argument(date);
}

// The date `days` after "YYYY-MM-DD" within its month.
std::string DayAfter(const char* date, int days)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.8s%02d", date, std::atoi(date + 8) + days);
    return text;
}

// The planets in the Chaldean order; the first hour of a day is its day's
// ruler, each next hour the next planet.
constexpr std::array<const char*, 7> kChaldean{"SATURN", "JUPITER", "MARS", "SUN", "VENUS", "MERCURY", "MOON"};

class AlmanacOnTheCommandLine : public sarvelo::testing::ProgramOnSettings {
protected:
    // New York's clock (UTC-5) and place, to the minute of arc.
    void SetUp() override
    {
        WriteSettings("[SETUP]\nGMT=-5\n[LONGITUDE]\nDEGREE=74\nMINUTES=0\nDIRECTION=W\n"
                      "[LATITUDE]\nDEGREE=40\nMINUTES=43\nDIRECTION=N\n");
    }
    QJsonObject Json(const char* at) const
    {
        const ProgramResult r = Run({"--almanac", "--json", "--at", at});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
        return doc.object();
    }
};

// Moments of December 2026 in New York's clock, each with the universal
// instant and local date, the planetary day (the weekday's ruler from
// sunrise to sunrise) and the Moon's sign (swetest -b<date> -ut<time> -p1
// -fTl, e.g. 288.65 on Dec 11 17:00). What the tables give is looked up in
// them: the void period running at the instant (or none), the next phase,
// the next ingress (the end of the first period ending after the instant),
// sunrise and sunset, and the planetary hour's bounds (twelfths of daylight
// or of the night).
struct Moment {
    const char* name;
    const char* at;        ///< local, UTC-5
    const char* utc;       ///< the same instant, universal
    const char* localDate;
    const char* dayRuler;
    const char* sign;
};
const Moment kMoments[] = {
    {"void, Friday noon", "2026-12-11 12:00", "2026-12-11 17:00:00", "2026-12-11", "VENUS", "Capricorn"},
    {"not void, Wednesday noon", "2026-12-16 12:00", "2026-12-16 17:00:00", "2026-12-16", "MERCURY", "Pisces"},
    {"a minute after Full Moon, night", "2026-12-23 20:29", "2026-12-24 01:29:00", "2026-12-23", "MERCURY", "Cancer"},
    {"before sunrise on Tuesday", "2026-12-29 05:00", "2026-12-29 10:00:00", "2026-12-29", "MOON", "Virgo"},
};

TEST_F(AlmanacOnTheCommandLine, JsonAgreesWithTheReferenceTables)
{
    for (const Moment& m : kMoments) {
        SCOPED_TRACE(m.name);
        const QJsonObject json = Json(m.at);
        const double at = Seconds(QString::fromLatin1(m.utc));

        const QJsonObject moon = json["moon"].toObject();
        EXPECT_EQ(moon["sign"].toString(), QString::fromLatin1(m.sign));
        const double illumination = moon["illumination"].toDouble(-1);
        EXPECT_TRUE(illumination >= 0 && illumination <= 100) << illumination;

        const lunar::PhaseRow* next = nullptr;
        for (const lunar::PhaseRow& p : lunar::kPhases)
            if (next == nullptr && Seconds(QString::fromLatin1(p.utc)) > at)
                next = &p;
        ASSERT_NE(next, nullptr);
        static constexpr const char* kPhaseNames[] = {"New Moon", "First Quarter", "Full Moon", "Last Quarter"};
        const QJsonObject nextPhase = moon["next_phase"].toObject();
        EXPECT_EQ(nextPhase["name"].toString(), QString::fromLatin1(kPhaseNames[next->phase]));
        EXPECT_LE(std::fabs(Seconds(nextPhase["utc"].toString()) - Seconds(QString::fromLatin1(next->utc))),
                  60 * next->toleranceMin);

        const lunar::VoidRow* running = nullptr;
        const lunar::VoidRow* ending = nullptr;
        for (const lunar::VoidRow& v : lunar::kVoids) {
            const double start = Seconds(QString::fromLatin1(v.start)), end = Seconds(QString::fromLatin1(v.end));
            if (start <= at && at < end)
                running = &v;
            if (ending == nullptr && end > at)
                ending = &v;
        }
        ASSERT_NE(ending, nullptr);
        EXPECT_LE(std::fabs(Seconds(moon["next_ingress_utc"].toString()) - Seconds(QString::fromLatin1(ending->end))),
                  60 * ending->endToleranceMin);
        if (running == nullptr) {
            EXPECT_TRUE(moon["void"].isNull()) << moon["void"].toObject()["start_utc"].toString().toStdString();
        } else {
            const QJsonObject v = moon["void"].toObject();
            EXPECT_LE(std::fabs(Seconds(v["start_utc"].toString()) - Seconds(QString::fromLatin1(running->start))),
                      60 * running->startToleranceMin);
            EXPECT_LE(std::fabs(Seconds(v["end_utc"].toString()) - Seconds(QString::fromLatin1(running->end))),
                      60 * running->endToleranceMin);
        }

        // Sunrise and sunset of the local day, within the minute the
        // reference is good for at this latitude.
        const SunRow& today = SunOf(NewYork, m.localDate);
        const QJsonObject sun = json["sun"].toObject();
        const double rise = Seconds(QString::fromLatin1(today.rise)), set = Seconds(QString::fromLatin1(today.set));
        EXPECT_LE(std::fabs(Seconds(sun["rise_utc"].toString()) - rise), 60);
        EXPECT_LE(std::fabs(Seconds(sun["set_utc"].toString()) - set), 60);

        // The planetary hour: day hours from sunrise to sunset, night hours
        // from sunset to the next sunrise, of the planetary day holding the
        // instant.
        EXPECT_EQ(json["planetary_day"].toString(), QString::fromLatin1(m.dayRuler));
        double from = rise, to = set;
        int first = 1;
        if (at < rise) {
            from = Seconds(QString::fromLatin1(SunOf(NewYork, DayAfter(m.localDate, -1).c_str()).set));
            to = rise;
            first = 13;
        } else if (at >= set) {
            from = set;
            to = Seconds(QString::fromLatin1(SunOf(NewYork, DayAfter(m.localDate, 1).c_str()).rise));
            first = 13;
        }
        const int index = static_cast<int>(std::floor((at - from) / ((to - from) / 12)));
        const QJsonObject hour = json["planetary_hour"].toObject();
        const int number = first + index;
        EXPECT_EQ(hour["number"].toInt(), number);
        int ruler = 0;
        while (std::strcmp(kChaldean[static_cast<size_t>(ruler)], m.dayRuler) != 0)
            ++ruler;
        EXPECT_EQ(hour["ruler"].toString(), QString::fromLatin1(kChaldean[static_cast<size_t>((ruler + number - 1) % 7)]));
        EXPECT_LE(std::fabs(Seconds(hour["start_utc"].toString()) - (from + index * (to - from) / 12)), 60);
        EXPECT_LE(std::fabs(Seconds(hour["end_utc"].toString()) - (from + (index + 1) * (to - from) / 12)), 60);
    }
}

// The lines of the panel for one moment (the void period of Dec 10 19:12 to
// Dec 12 16:05 UT running), in New York's clock; and the line that names the
// next period when none runs.
TEST_F(AlmanacOnTheCommandLine, TextLines)
{
    const ProgramResult r = Run({"--almanac", "--at", "2026-12-11 12:00"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.out), QString::fromUtf8("Waxing Crescent, 6% lit\n"
                                                          "First Quarter Dec 17 00:42\n"
                                                          "Moon void of course until Dec 12 11:05\n"
                                                          "Moon in Capricorn until Dec 12 11:05\n"
                                                          "Hour of \u2609 Sun until 12:35\n"
                                                          // 07:09:56 and 16:28:38 to the nearest minute
                                                          "Sunrise 07:10, sunset 16:29\n"));
    const ProgramResult notVoid = Run({"--almanac", "--at", "2026-12-16 12:00"});
    ASSERT_EQ(notVoid.status, 0) << notVoid.err.toStdString();
    EXPECT_TRUE(notVoid.out.contains("\nNext void at Dec 17 00:42\n")) << notVoid.out.toStdString();
}

// --almanac --hours: the day's 24 hours as the almanac's own hour gives
// them (the marked one is its hour, with its bounds), each ruler the next of
// the Chaldean order, each hour starting where the last ended.
TEST_F(AlmanacOnTheCommandLine, HoursTableAgreesWithTheAlmanacsHour)
{
    for (const Moment& m : kMoments) {
        SCOPED_TRACE(m.name);
        const QJsonObject hour = Json(m.at)["planetary_hour"].toObject();
        const ProgramResult r = Run({"--almanac", "--hours", "--json", "--at", m.at});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        const QJsonObject table = QJsonDocument::fromJson(r.out).object();
        EXPECT_EQ(table["day_ruler"].toString(), QString::fromLatin1(m.dayRuler));
        const QJsonArray hours = table["hours"].toArray();
        ASSERT_EQ(hours.size(), 24);
        int marked = 0;
        for (int i = 0; i < 24; ++i) {
            const QJsonObject row = hours[i].toObject();
            EXPECT_EQ(row["number"].toInt(), i + 1);
            if (i > 0) {
                EXPECT_EQ(row["start_utc"], hours[i - 1].toObject()["end_utc"]);
                int previous = 0;
                while (hours[i - 1].toObject()["ruler"].toString() != QLatin1String(kChaldean[static_cast<size_t>(previous)]))
                    ++previous;
                EXPECT_EQ(row["ruler"].toString(), QLatin1String(kChaldean[static_cast<size_t>((previous + 1) % 7)]));
            }
            if (row["current"].toBool()) {
                ++marked;
                EXPECT_EQ(row["number"], hour["number"]);
                EXPECT_EQ(row["ruler"], hour["ruler"]);
                EXPECT_EQ(row["start_utc"], hour["start_utc"]);
                EXPECT_EQ(row["end_utc"], hour["end_utc"]);
            }
        }
        EXPECT_EQ(marked, 1);
    }

    const ProgramResult text = Run({"--almanac", "--hours", "--at", "2026-12-11 12:00"});
    ASSERT_EQ(text.status, 0) << text.err.toStdString();
    const QStringList lines = QString::fromUtf8(text.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 25);
    EXPECT_EQ(lines[0], QString::fromUtf8("Planetary hours of Dec 11, 2026, day of \u2640 Venus"));
    EXPECT_EQ(lines[1], QString::fromUtf8("   1  \u2640 Venus     07:09  07:56"));
    EXPECT_EQ(lines.filter(QString::fromUtf8("\u25b6")),
              QStringList{QString::fromUtf8("\u25b6  7  \u2609 Sun       11:49  12:35")});
    EXPECT_EQ(Run({"--hours"}).status, 2); // only with --almanac
}

// Tromso (69 39' N) at the June solstice: the Sun does not set, so there
// is no sunrise or sunset and no planetary hour (the reference marks the
// day D).
TEST_F(AlmanacOnTheCommandLine, PolarDayHasNoSunTimesNorPlanetaryHours)
{
    ASSERT_EQ(SunOf(Tromso, "2026-06-21").kind, 'D');
    WriteSettings("[SETUP]\nGMT=1\n[LONGITUDE]\nDEGREE=18\nMINUTES=57\nDIRECTION=E\n"
                  "[LATITUDE]\nDEGREE=69\nMINUTES=39\nDIRECTION=N\n");
    const QJsonObject json = Json("2026-06-21 12:00");
    const QJsonObject sun = json["sun"].toObject();
    EXPECT_TRUE(sun.contains("rise_utc") && sun["rise_utc"].isNull());
    EXPECT_TRUE(sun.contains("set_utc") && sun["set_utc"].isNull());
    EXPECT_TRUE(json.contains("planetary_day") && json["planetary_day"].isNull());
    EXPECT_TRUE(json.contains("planetary_hour") && json["planetary_hour"].isNull());
    EXPECT_FALSE(json["moon"].toObject()["next_phase"].toObject()["utc"].isNull());

    const ProgramResult text = Run({"--almanac", "--at", "2026-06-21 12:00"});
    ASSERT_EQ(text.status, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.contains("\nNo planetary hours today\nPolar day: the Sun does not set\n"))
        << text.out.toStdString();
}

TEST_F(AlmanacOnTheCommandLine, OptionsOfOtherCommandsAreRefused)
{
    const QStringList rows[] = {
        {"--almanac", "--events"},
        {"--almanac", "--days", "3"},
        {"--almanac", "--at", "2026-12-11"},
    };
    for (const QStringList& row : rows) {
        SCOPED_TRACE(row.join(' ').toStdString());
        const ProgramResult r = Run(row);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
}

} // namespace
