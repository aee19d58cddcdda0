// --natal on the command line: a birth chart from an AAF file or the charts
// file, its places against the reference, its transits in --events, the
// bi-wheel in --render, and the names it cannot find.

#include "gui_fixture.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using sarvelo::testing::ProgramResult;

// Three births: New York in July 1965 (zone by name, summer time, UTC-4),
// London in August 1942 (double summer time, UTC+2) and Paris in 1850 in
// local mean time; and one of 1571 in the Julian calendar (LMT of Weil),
// which is 6 January 1572 in the Gregorian.
const char* const kBirths =
    "#A93:Doe,Jane,f,15.7.1965,10:00:30,New York,USA\n"
    "#B93:*,40n42:51,74w00:21,5hw00,1\n"
    "#ZNAM:America/New_York\n"
    "#A93:Smith,John,m,1.8.1942,10:00,London,UK\n"
    "#B93:*,51n30,0w07,0he00,0\n"
    "#ZNAM:Europe/London\n"
    "#A93:Meridian,Paris,*,1.3.1850,12:00,Paris,France\n"
    "#B93:*,48n51,2e20,0e09:20,L\n"
    "#A93:Kepler,Old,*,27.12.1571,14:30,Weil,Germany\n"
    "#B93:*,48n45,8e52,0e35:28,L\n";

// The reference: swetest (Debian's swe-basic-data) at each birth's
// universal instant, the Sun to Pluto and the true node, then the Placidus
// Ascendant and Midheaven, e.g.
//   swetest -bj2439322.08368056 -ut -p0123456789t -fl -head
//   swetest -bj2439322.08368056 -ut -house-74.00583,40.71417,P -p -fPl -head
struct Birth {
    const char* name;
    const char* utc;
    std::array<double, 11> bodies;
    double asc, mc;
    double tolerance;     ///< arc seconds, the Sun and planets: delta T before 1600 differs by a minute or so
    double moonTolerance; ///< the same for the Moon
};
const Birth kReference[] = {
    {"Jane Doe", "1965-07-15T14:00:30Z",
     {112.8514362, 313.2694526, 139.3809699, 137.8398553, 188.6913940, 79.1222682, 346.9729421, 162.1133751,
      227.2854641, 164.3384432, 73.2239919},
     163.6181003, 70.9074636, 3, 10},
    {"John Smith", "1942-08-01T08:00:00Z",
     {128.4354881, 7.7581020, 126.6197491, 100.8866902, 149.9882809, 101.6639707, 69.9580774, 63.9258861,
      177.8415352, 125.4568837, 154.4536044},
     165.3310977, 70.7691724, 3, 10},
    {"Paris Meridian", "1850-03-01T11:50:40Z",
     {340.5833982, 199.7341106, 313.6634254, 340.1898268, 84.7845027, 169.1315525, 7.1159527, 23.7854295,
      334.7255833, 27.3369955, 143.6712491},
     97.6714427, 337.2181909, 3, 10},
    {"Old Kepler", "1572-01-06T13:54:32Z",
     {285.4587081, 63.9687899, 275.5653465, 288.5814317, 188.2736571, 348.6232646, 223.8074994, 278.6750304,
      83.8435234, 351.9676845, 121.9511990},
     82.6836032, 320.2168959, 10, 60},
};

double ArcSeconds(double a, double b)
{
    double d = std::fmod(std::abs(a - b), 360.0);
    return 3600 * std::min(d, 360 - d);
}

class NatalOnTheCommandLine : public sarvelo::testing::ProgramOnSettings {
protected:
    void SetUp() override
    {
        WriteSettings("[SETUP]\nGMT=-5\n[OPTIONS HOR]\nVALUE= 1023\nVALUE2= 3\n"
                      "[LONGITUDE]\nDEGREE=74\nMINUTES=0\nDIRECTION=W\n[LATITUDE]\nDEGREE=40\nMINUTES=43\nDIRECTION=N\n");
        QFile file(births);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kBirths);
    }
    static QJsonObject Json(const ProgramResult& r)
    {
        return QJsonDocument::fromJson(r.out).object();
    }
    QString births = dir.filePath(QStringLiteral("births.aaf"));
};

TEST_F(NatalOnTheCommandLine, BirthPlacesAgreeWithTheReference)
{
    for (const Birth& b : kReference) {
        SCOPED_TRACE(b.name);
        const ProgramResult r = Run({"--positions", "--json", "--at", "2026-12-13 10:00", "--natal",
                                     births + QLatin1Char('#') + QString::fromLatin1(b.name)});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        const QJsonObject natal = Json(r)["natal"].toObject();
        EXPECT_EQ(natal["name"].toString(), QString::fromLatin1(b.name));
        EXPECT_EQ(natal["utc"].toString(), QString::fromLatin1(b.utc));
        const QJsonArray bodies = natal["bodies"].toArray();
        ASSERT_EQ(bodies.size(), 11);
        for (int i = 0; i < 11; ++i) {
            const double tolerance = i == 1 ? b.moonTolerance : i == 10 ? 20 : b.tolerance; // the Moon, the node
            EXPECT_LT(ArcSeconds(bodies[i].toObject()["lon"].toDouble(), b.bodies[static_cast<size_t>(i)]), tolerance)
                << bodies[i].toObject()["name"].toString().toStdString();
        }
        EXPECT_LT(ArcSeconds(natal["asc"].toDouble(), b.asc), 10);
        EXPECT_LT(ArcSeconds(natal["mc"].toDouble(), b.mc), 10);
        EXPECT_EQ(natal["cusps"].toArray().size(), 12);
    }
    // Without a name, the file's first chart; the text form lists it after
    // the live chart.
    const ProgramResult text = Run({"--positions", "--at", "2026-12-13 10:00", "--natal", births});
    ASSERT_EQ(text.status, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.contains("NATAL Jane Doe\n1965-07-15T14:00:30Z\n")) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains("ASC             13 Virgo       37   163.62")) << text.out.toStdString();
}

TEST_F(NatalOnTheCommandLine, EventsAddTransitsAndRenderDrawsTheBiWheel)
{
    const ProgramResult r =
        Run({"--events", "--day", "2026-12-13", "--format", "json", "--natal", births + QStringLiteral("#jane doe")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    int transits = 0;
    for (const QJsonValue day : Json(r)["days"].toArray())
        for (const QJsonValue e : day.toObject()["events"].toArray())
            if (e.toObject()["kind"].toString() == "transit") {
                ++transits;
                EXPECT_EQ(e.toObject()["natal"].toString(), "Jane Doe");
            }
    EXPECT_GT(transits, 3);
    const ProgramResult plain = Run({"--events", "--day", "2026-12-13", "--format", "json"});
    EXPECT_FALSE(plain.out.contains("transit"));

    const QString png = dir.filePath(QStringLiteral("bi.png"));
    const ProgramResult render = Run({"--render", png, "--at", "2026-12-13 10:00", "--natal", births}, true);
    ASSERT_EQ(render.status, 0) << render.err.toStdString();
    EXPECT_EQ(QImage(png).size(), QSize(1400, 1000));
}

// A name no chart has: exit 2, one line naming the near ones; the charts
// file beside the settings serves a bare name.
TEST_F(NatalOnTheCommandLine, UnknownNamesExit2WithTheNearOnes)
{
    ProgramResult r = Run({"--positions", "--natal", births + QStringLiteral("#Jane Do")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("\"Jane Doe\"")) << r.err.toStdString();

    r = Run({"--positions", "--natal", "Jane Doe"}); // no charts file yet
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();

    QFile::copy(births, dir.filePath(QStringLiteral("sarvelo-charts.aaf")));
    r = Run({"--positions", "--json", "--natal", "John Smith"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(Json(r)["natal"].toObject()["utc"].toString(), "1942-08-01T08:00:00Z");

    r = Run({"--natal", "John Smith"}); // a window takes its chart from the Charts menu
    EXPECT_EQ(r.status, 2);
}

// A file of another program in Windows-1252 serves a name with accents.
TEST_F(NatalOnTheCommandLine, AWindows1252FileIsReadWithItsAccents)
{
    const QString latin = dir.filePath(QStringLiteral("latin.aaf"));
    QFile file(latin);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#A93:M\xfcller,J\xfcrgen,m,1.2.1950,8:00,K\xf6ln,D\n#B93:*,50n56,6e57,1he00,0\n");
    file.close();
    const ProgramResult r =
        Run({"--positions", "--json", "--natal", latin + QString::fromUtf8("#J\u00fcrgen M\u00fcller")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(Json(r)["natal"].toObject()["name"].toString(), QString::fromUtf8("J\u00fcrgen M\u00fcller"));
}

// A record that is there but cannot be read is named with its line and
// why, as the import says it, whether asked for by name or as the file's first.
TEST_F(NatalOnTheCommandLine, ARecordThatCannotBeReadIsToldWhy)
{
    const QString bad = dir.filePath(QStringLiteral("bad.aaf"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#A93:Day,Bad,*,31.2.1970,12:00,*,*\n#B93:*,50n00,10e00,1he00,0\n");
    file.close();
    for (const QString& asked : {bad + QStringLiteral("#bad day"), bad}) {
        const ProgramResult r = Run({"--positions", "--natal", asked});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("line 1: bad date \"31.2.1970\"")) << r.err.toStdString();
    }
}

// --dasha: the Vimshottari periods of Jane Doe from her Moon (Shravana:
// the Moon's own period first), start dates to the day against those
// computed from the reference's sidereal Moon (swetest -sid1: 289.8979384),
// the present periods marked; without --natal or outside the data's years
// one line says why.
TEST_F(NatalOnTheCommandLine, DashaPeriodsFromTheBirthMoon)
{
    const ProgramResult r = Run({"--dasha", "--json", "--at", "2026-12-13 10:00", "--natal", births});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonObject doc = Json(r);
    EXPECT_EQ(doc["moon"].toObject()["nakshatra"].toString(), "Shravana");
    const QJsonArray maha = doc["maha"].toArray();
    ASSERT_EQ(maha.size(), 9);
    const char* const lords[] = {"Moon", "Mars", "Rahu", "Jupiter", "Saturn", "Mercury", "Ketu", "Venus", "Sun"};
    const char* const starts[] = {"1958-02-11", "1968-02-11", "1975-02-11", "1993-02-10", "2009-02-10",
                                  "2028-02-11", "2045-02-10", "2052-02-11", "2072-02-11"};
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(maha[k].toObject()["lord"].toString(), lords[k]);
        EXPECT_EQ(maha[k].toObject()["start"].toString(), starts[k]);
        EXPECT_EQ(maha[k].toObject()["antar"].toArray().size(), 9);
    }
    // Saturn's period from 2009: Saturn, Mercury, Ketu, Venus, Sun, Moon,
    // Mars, Rahu, then Jupiter from 2025-07 to 2028-02.
    const QJsonObject now = doc["now"].toObject();
    EXPECT_EQ(now["maha"].toString(), "Saturn");
    EXPECT_EQ(now["antar"].toString(), "Jupiter");
    const ProgramResult text = Run({"--dasha", "--at", "2026-12-13 10:00", "--natal", births});
    ASSERT_EQ(text.status, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.contains("* Saturn    2009-02-10\n")) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains("  * Saturn-Jupiter")) << text.out.toStdString();

    const QString far = dir.filePath(QStringLiteral("far.aaf"));
    QFile file(far);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#A93:Future,Far,*,1.1.2600,12:00,*,*\n#B93:*,50n00,10e00,1he00,0\n");
    file.close();
    for (const QStringList& bad : {QStringList{"--dasha"}, QStringList{"--dasha", "--natal", far}}) {
        const ProgramResult refused = Run(bad);
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.err.count('\n'), 1) << refused.err.toStdString();
    }
}

} // namespace
