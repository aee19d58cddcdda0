// The orb periods of --events --orbs, and --timeline's pictures and refusals.

#include "gui_fixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using sarvelo::testing::ProgramResult;

// Tests the orb periods that --events --orbs adds to JSON and CSV output, and the pictures and
// refusals of --timeline. The fixture writes New York settings and a births file with one chart,
// which --natal names so that transits appear. CsvFields splits the CSV rows so that the orb
// columns can be checked against each row's kind and instant.
class TimelineOnTheCommandLine : public sarvelo::testing::ProgramOnSettings {
protected:
    void SetUp() override
    {
        WriteSettings("[SETUP]\nGMT=-5\n[OPTIONS HOR]\nVALUE= 1023\nVALUE2= 3\n"
                      "[LONGITUDE]\nDEGREE=74\nMINUTES=0\nDIRECTION=W\n[LATITUDE]\nDEGREE=40\nMINUTES=43\nDIRECTION=N\n");
        QFile file(births);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#A93:Doe,Jane,f,15.7.1965,10:00:30,New York,USA\n#B93:*,40n42:51,74w00:21,5hw00,1\n"
                   "#ZNAM:America/New_York\n");
    }
    QString births = dir.filePath(QStringLiteral("births.aaf"));
};

/// The fields of one CSV row (quoted fields with doubled quotes).
QStringList CsvFields(const QString& row)
{
    // Starts with one empty field, so an empty row yields one field and each unquoted comma adds
    // one. For example, a,"b,""c""" gives a and b,"c".
    QStringList fields{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < row.size(); ++i) {
        const QChar c = row[i];
        // Inside quotes, a doubled quote is one literal quote, and the second one is skipped.
        if (c == '"' && quoted && i + 1 < row.size() && row[i + 1] == '"')
            fields.back() += c, ++i;
        else if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            fields.append(QString());
        else
            fields.back() += c;
    }
    return fields;
}

// JSON: every aspect, special angle and transit carries the instants its
// orb is entered and left around its exact one, ISO instants in order;
// the other kinds and a run without --orbs carry none. CSV: two trailing
// columns, filled for the same kinds.
TEST_F(TimelineOnTheCommandLine, OrbsAddTheirInstantsToJsonAndCsv)
{
    // --natal is needed for transits to appear among the kinds that carry orbs.
    const QStringList base{"--events", "--day", "2026-12-13", "--natal", births};
    const ProgramResult json = Run(base + QStringList{"--orbs", "--format", "json"});
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    int periods = 0;
    for (const QJsonValue day : QJsonDocument::fromJson(json.out).object()["days"].toArray())
        for (const QJsonValue value : day.toObject()["events"].toArray()) {
            const QJsonObject e = value.toObject();
            const QString kind = e["kind"].toString();
            // Only these kinds must carry begin_utc, and every other kind must lack it.
            const bool withOrb = kind == "aspect" || kind == "special" || kind == "transit";
            EXPECT_EQ(e.contains("begin_utc"), withOrb) << kind.toStdString();
            if (!withOrb)
                continue;
            ++periods;
            const QString begin = e["begin_utc"].toString(), end = e["end_utc"].toString(), utc = e["utc"].toString();
            EXPECT_TRUE(begin.endsWith('Z') && end.endsWith('Z')) << begin.toStdString();
            // The ISO strings compare in time order, so begin ≤ exact ≤ end is checked as text.
            EXPECT_LE(begin, utc);
            EXPECT_LE(utc, end);
            EXPECT_LT(begin, end) << "orbs above 0 have a length";
        }
    // More than five periods make sure the checks above ran on real events.
    EXPECT_GT(periods, 5);
    EXPECT_FALSE(Run(base + QStringList{"--format", "json"}).out.contains("begin_utc"));

    const ProgramResult csv = Run(base + QStringList{"--orbs", "--format", "csv"});
    ASSERT_EQ(csv.status, 0) << csv.err.toStdString();
    // The CSV rows end in CRLF; splitting on it with SkipEmptyParts drops the empty piece after
    // the last row.
    const QStringList rows = QString::fromUtf8(csv.out).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_GT(rows.size(), 5);
    EXPECT_TRUE(rows[0].endsWith(",phase,end_utc,orb_begin_utc,orb_end_utc")) << rows[0].toStdString();
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QStringList f = CsvFields(rows[i]);
        // Seventeen columns: field 2 is the instant, field 3 the kind's label, and fields 15 and
        // 16 the orb's begin and end.
        ASSERT_EQ(f.size(), 17) << rows[i].toStdString();
        const bool withOrb = f[3] == "Aspect" || f[3] == "Special angle" || f[3] == "Transit";
        // The orb columns are filled exactly for the kinds with orbs, and then they bracket the
        // exact instant.
        EXPECT_EQ(!f[15].isEmpty() && !f[16].isEmpty(), withOrb) << rows[i].toStdString();
        if (withOrb)
            EXPECT_TRUE(f[15] <= f[2] && f[2] <= f[16]) << rows[i].toStdString();
    }
}

// The picture in each format at its size; a bad span or file name ends with
// status 2 and one line, writing nothing.
TEST_F(TimelineOnTheCommandLine, PicturesAndRefusals)
{
    const QString svg = dir.filePath(QStringLiteral("t.svg"));
    // An SVG with a natal chart, a set size and the dark option; its content is read back to check
    // the size and the stations band.
    const ProgramResult r = Run({"--timeline", svg, "--day", "2026-12-01", "--days", "60", "--natal", births,
                                 "--size", "1200x700", "--dark"},
                                true);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("width=\"1200") || text.contains("width=\"317")) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains("Stations"));

    // The PNG and PDF are only checked to exist with more than 1000 bytes.
    for (const char* name : {"t.png", "t.pdf"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        const ProgramResult ok = Run({"--timeline", path, "--day", "2026-12-01", "--days", "7"}, true);
        EXPECT_EQ(ok.status, 0) << name << ok.err.toStdString();
        EXPECT_GT(QFile(path).size(), 1000) << name;
    }

    struct Bad {
        QStringList arguments;
        const char* says;
    };
    const QString out = dir.filePath(QStringLiteral("bad.svg"));
    // Each bad case must end with status 2 and a stderr text naming the fault.
    for (const Bad& bad : {Bad{{"--timeline", dir.filePath(QStringLiteral("t.gif"))}, "must end in .png, .svg or .pdf"},
                           Bad{{"--timeline", out, "--days", "0"}, "--days: expected a whole number from 1 to 3660"},
                           Bad{{"--timeline", out, "--days", "9999"}, "--days"},
                           Bad{{"--timeline", out, "--day", "2026-02-30"}, "--day: expected a date"},
                           Bad{{"--timeline", out, "--size", "10x10"}, "--size"},
                           Bad{{"--timeline", out, "--orbs"}, "--orbs belongs to --events."}}) {
        const ProgramResult r2 = Run(bad.arguments, true);
        EXPECT_EQ(r2.status, 2) << bad.says;
        EXPECT_TRUE(r2.err.contains(bad.says)) << r2.err.toStdString();
        // A refused run must not create the output file.
        EXPECT_FALSE(QFile::exists(out)) << bad.says;
    }
}

} // namespace
