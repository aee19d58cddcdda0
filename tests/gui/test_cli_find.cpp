// --find on the command line: its formats agree with one another, a
// condition it cannot read ends it with one line, and an empty answer or a
// polar place says so.

#include "gui_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using sarvelo::testing::ProgramResult;

class FindOnTheCommandLine : public sarvelo::testing::ProgramOnSettings {
protected:
    // New York's clock (UTC-5) and place.
    void SetUp() override
    {
        WriteSettings("[SETUP]\nGMT=-5\n[LONGITUDE]\nDEGREE=74\nMINUTES=0\nDIRECTION=W\n"
                      "[LATITUDE]\nDEGREE=40\nMINUTES=43\nDIRECTION=N\n");
    }
    // Each search covers the same 20 days from 2027-03-01 in New York's clock, so runs with
    // different formats can be compared interval by interval.
    ProgramResult Find(const char* conditions, QStringList more = {}) const
    {
        return Run(QStringList{"--find", conditions, "--day", "2027-03-01", "--days", "20"} + more);
    }
};

TEST_F(FindOnTheCommandLine, FormatsGiveTheSameIntervals)
{
    const char* conditions = "Moon in Taurus|Gemini and hour of venus";
    const ProgramResult text = Find(conditions);
    ASSERT_EQ(text.status, 0) << text.err.toStdString();
    const QList<QByteArray> lines = text.out.trimmed().split('\n');
    ASSERT_GE(lines.size(), 3);

    const ProgramResult json = Find(conditions, {"--format", "json"});
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    const QJsonObject doc = QJsonDocument::fromJson(json.out).object();
    // The JSON echoes the conditions lowercased.
    EXPECT_EQ(doc["conditions"].toString(), "moon in taurus|gemini and hour of venus");
    const QJsonArray intervals = doc["intervals"].toArray();
    // The text form gives one line per interval, so its line count is the interval count that
    // every other format must match.
    ASSERT_EQ(intervals.size(), lines.size());

    const ProgramResult csv = Find(conditions, {"--format", "csv"});
    const QList<QByteArray> rows = csv.out.trimmed().split('\n');
    // The CSV has a header row before one row per interval, hence one more row than text lines.
    ASSERT_EQ(rows.size(), lines.size() + 1);
    EXPECT_EQ(rows[0].trimmed(), "begin,end,length,begin_utc,end_utc");

    const ProgramResult ics = Find(conditions, {"--format", "ics"});
    ASSERT_EQ(ics.status, 0) << ics.err.toStdString();
    EXPECT_EQ(ics.out.count("BEGIN:VEVENT"), lines.size());
    EXPECT_EQ(ics.out.count("SUMMARY:moon in taurus|gemini and hour of venus"), lines.size());

    // The text line holds the begin in columns 0 to 18 and the end from column 21. The JSON times
    // are ISO with an offset, so "2027-03-04T09:12:33-05:00" cut to 19 characters with 'T' made a
    // space gives "2027-03-04 09:12:33".
    for (int i = 0; i < lines.size(); ++i) {
        const QJsonObject o = intervals[i].toObject();
        // "2027-03-04 09:12:33  2027-03-04 11:40:05  1:27:32": local, UTC-5.
        const QString line = QString::fromUtf8(lines[i]);
        EXPECT_EQ(line.left(19), o["begin"].toString().left(19).replace('T', ' '));
        EXPECT_EQ(line.mid(21, 19), o["end"].toString().left(19).replace('T', ' '));
        EXPECT_TRUE(o["begin"].toString().endsWith("-05:00"));
        // The UTC begin appears verbatim in the CSV row. The ICS DTSTART is the same text without
        // '-' and ':', e.g. "2027-03-04T14:12:33Z" becomes "20270304T141233Z".
        QString begin = o["begin_utc"].toString();
        EXPECT_TRUE(rows[i + 1].contains(begin.toUtf8())) << rows[i + 1].toStdString();
        EXPECT_TRUE(ics.out.contains("DTSTART:" + QString(begin).remove('-').remove(':').toUtf8()));
        EXPECT_GT(o["seconds"].toInt(), 60);
    }
}

// A condition that must be refused, options added to the search, and the exact stderr line
// expected.
struct Refused {
    const char* conditions;
    QStringList more;
    const char* line;
};

TEST_F(FindOnTheCommandLine, RefusesWhatItCannotReadInOneLine)
{
    const Refused cases[] = {
        {"moon in Tuarus", {}, "sarvelo: --find: unknown sign \"Tuarus\" (near: \"taurus\")\n"},
        {"venus trin jupiter", {}, "sarvelo: --find: unknown relation \"trin\" (near: \"trine\")\n"},
        {"moon void", {"--min-length", "-3"}, "sarvelo: --min-length: expected minutes from 0 to 10080, got \"-3\"\n"},
        {"mars trine natal sun", {}, "sarvelo: --find: \"mars trine natal sun\" needs a birth chart (--natal)\n"},
    };
    // Each refusal exits with status 2, writes just its one line to stderr and nothing to stdout.
    for (const Refused& c : cases) {
        const ProgramResult r = Find(c.conditions, c.more);
        EXPECT_EQ(r.status, 2) << c.conditions;
        EXPECT_EQ(r.err.toStdString(), c.line);
        EXPECT_TRUE(r.out.isEmpty());
    }
}

TEST_F(FindOnTheCommandLine, SaysWhyNothingWasFound)
{
    // An empty answer still exits 0; the message names the condition that never holds within the
    // window.
    const ProgramResult never = Find("moon in aries and saturn in leo");
    EXPECT_EQ(never.status, 0);
    EXPECT_EQ(never.out.toStdString(),
              "No time from 2027-03-01 to 2027-03-20 meets the conditions: \"saturn in leo\" never holds.\n");
    // This rewrites the settings to 78°13'N, beyond the polar circle, before the next run reads
    // them.
    WriteSettings("[SETUP]\nGMT=1\n[LONGITUDE]\nDEGREE=15\nMINUTES=38\nDIRECTION=E\n"
                  "[LATITUDE]\nDEGREE=78\nMINUTES=13\nDIRECTION=N\n");
    const ProgramResult polar = Find("asc in leo and moon void");
    EXPECT_EQ(polar.status, 0);
    // At the polar place the undefined Ascendant is warned of on stderr, yet the status stays 0
    // and stdout gives the usual empty-answer line.
    EXPECT_EQ(polar.err.toStdString(), "sarvelo: --find: \"asc in leo\": the Ascendant is not defined beyond the "
                                       "polar circle (78°N), so it never holds\n");
    EXPECT_EQ(polar.out.toStdString(),
              "No time from 2027-03-01 to 2027-03-20 meets the conditions: \"asc in leo\" never holds.\n");
}

} // namespace
