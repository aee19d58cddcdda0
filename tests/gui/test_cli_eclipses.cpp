// --eclipses on the command line: 2024's eclipses at Dallas (inside the path
// of April's total eclipse) in every format, the one ICS event per eclipse
// seen, and the birth points near an eclipse's degree.

#include "gui_fixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using sarvelo::testing::ProgramResult;

class EclipsesOnTheCommandLine : public sarvelo::testing::ProgramOnSettings {
protected:
    // Dallas (UTC-6 in winter, summer time by hand: none here).
    void SetUp() override
    {
        WriteSettings("[SETUP]\nGMT=-6\n[LONGITUDE]\nDEGREE=96\nMINUTES=48\nDIRECTION=W\n"
                      "[LATITUDE]\nDEGREE=32\nMINUTES=47\nDIRECTION=N\n");
    }
    ProgramResult Eclipses(QStringList more = {}) const
    {
        return Run(QStringList{"--eclipses", "--day", "2024-01-01", "--days", "366"} + more);
    }
};

TEST_F(EclipsesOnTheCommandLine, FormatsAgreeOnTheYear)
{
    const ProgramResult text = Eclipses();
    ASSERT_EQ(text.status, 0) << text.err.toStdString();
    const QList<QByteArray> lines = text.out.trimmed().split('\n');
    // 2024: penumbral lunar (Mar 25), total solar (Apr 8), partial lunar
    // (Sep 18), annular solar (Oct 2).
    ASSERT_EQ(lines.size(), 5) << text.out.toStdString();
    EXPECT_TRUE(lines[1].contains("penumbral lunar")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("2024-04-08 12:")) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].contains("total solar, magnitude 1.05")) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].contains("here total")) << lines[2].toStdString();
    EXPECT_TRUE(lines[4].contains("annular solar")) << lines[4].toStdString();
    EXPECT_TRUE(lines[4].contains("here not eclipsed")) << lines[4].toStdString();

    const ProgramResult json = Eclipses({"--json"});
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    const QJsonArray eclipses = QJsonDocument::fromJson(json.out).object()["eclipses"].toArray();
    ASSERT_EQ(eclipses.size(), 4);
    const QJsonObject april = eclipses[1].toObject();
    EXPECT_EQ(april["kind"].toString(), "total solar");
    EXPECT_EQ(april["saros"].toInt(), 139);
    EXPECT_EQ(april["local"].toObject()["how"].toString(), "total");
    EXPECT_EQ(april["local"].toObject()["contacts"].toArray().size(), 4);
    EXPECT_NEAR(april["local"].toObject()["sun_altitude"].toDouble(), 64.6, 0.5);

    const ProgramResult csv = Eclipses({"--format", "csv"});
    EXPECT_EQ(csv.out.trimmed().split('\n').size(), 5);

    // One event for each eclipse seen here, spanning its visibility.
    const ProgramResult ics = Eclipses({"--format", "ics"});
    ASSERT_EQ(ics.status, 0) << ics.err.toStdString();
    int seen = 0;
    for (const QJsonValue e : eclipses)
        seen += e.toObject()["local"].toObject()["seen"].toBool();
    EXPECT_EQ(ics.out.count("BEGIN:VEVENT"), seen);
    EXPECT_TRUE(ics.out.contains("SUMMARY:Total solar eclipse"));
    const QString from = april["local"].toObject()["seen_from"].toObject()["utc"].toString();
    EXPECT_TRUE(ics.out.contains("DTSTART:" + QString(from).remove('-').remove(':').toUtf8())) << ics.out.toStdString();
}

// A birth chart whose Sun stands a degree from the April eclipse's.
TEST_F(EclipsesOnTheCommandLine, NamesTheBirthPointsNearTheDegree)
{
    const QString births = dir.filePath(QStringLiteral("births.aaf"));
    QFile file(births);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#A93:Spring,April,f,9.4.1990,12:00,Dallas,USA\n#B93:*,32n47,96w48,6hw00,0\n");
    file.close();
    const ProgramResult text = Eclipses({"--natal", births});
    ASSERT_EQ(text.status, 0) << text.err.toStdString();
    const QList<QByteArray> lines = text.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[2].contains("; conjunct natal SUN 0\u00B0")) << lines[2].toStdString();
    EXPECT_FALSE(lines[4].contains("conjunct natal SUN"));
}

} // namespace
