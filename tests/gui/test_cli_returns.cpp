// --returns and --positions --progressed on the command line: the text and
// the JSON give the same returns, the birth chart is required, and the
// progressed chart takes the birth chart's place.

#include "gui_fixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using sarvelo::testing::ProgramResult;

// A birth in New York on 31 December 1985 at 18:30 EST (23:30 UT), whose
// solar return falls on the last evening of December.
const char* const kBirth = "#A93:Eve,New Year,f,31.12.1985,18:30,New York,USA\n"
                           "#B93:*,40n43,74w00,5hw00,0\n";

class ReturnsOnTheCommandLine : public sarvelo::testing::ProgramOnSettings {
protected:
    void SetUp() override
    {
        WriteSettings("[SETUP]\nGMT=-5\n[LONGITUDE]\nDEGREE=74\nMINUTES=0\nDIRECTION=W\n"
                      "[LATITUDE]\nDEGREE=40\nMINUTES=43\nDIRECTION=N\n");
        QFile file(births);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kBirth);
    }
    QString births = dir.filePath(QStringLiteral("births.aaf"));
};

TEST_F(ReturnsOnTheCommandLine, TextAndJsonListTheSameReturns)
{
    const QStringList span{"--natal", births, "--day", "2026-12-01", "--days", "430"};
    const ProgramResult text = Run(QStringList{"--returns", "sun"} + span);
    ASSERT_EQ(text.status, 0) << text.err.toStdString();
    const QList<QByteArray> lines = text.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3) << text.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith("Solar returns to SUN 10\u00B014'")) << lines[0].toStdString();
    // 2026-12-31 22:13:26 UT is 17:13 EST; the next a year later.
    EXPECT_TRUE(lines[1].startsWith("2026-12-31 17:13:")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith("Solar return"));
    EXPECT_TRUE(lines[2].startsWith("2027-12-31 22:57:")) << lines[2].toStdString();

    const ProgramResult json = Run(QStringList{"--returns", "sun", "--json"} + span);
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    const QJsonObject doc = QJsonDocument::fromJson(json.out).object();
    EXPECT_EQ(doc["body"].toString(), "SUN");
    const QJsonArray returns = doc["returns"].toArray();
    ASSERT_EQ(returns.size(), 2);
    EXPECT_EQ(returns[0].toObject()["local"].toString(), QString::fromUtf8(lines[1].left(19)));
    EXPECT_TRUE(returns[0].toObject()["utc"].toString().startsWith("2026-12-31T22:13:"));
    EXPECT_EQ(returns[0].toObject()["passes"].toInt(), 1);
}

struct Refused {
    QStringList arguments;
    const char* line;
};

TEST_F(ReturnsOnTheCommandLine, RefusesWhatIsMissingInOneLine)
{
    const Refused cases[] = {
        {{"--returns", "sun"}, "sarvelo: --returns: returns are to a birth chart; name one with --natal\n"},
        {{"--returns", "uranus", "--natal", births},
         "sarvelo: --returns: no returns for \"uranus\"; the bodies are sun, moon, mercury, venus, mars, jupiter "
         "and saturn\n"},
        {{"--positions", "--progressed"},
         "sarvelo: --progressed: a progression is of a birth chart; name one with --natal\n"},
        {{"--events", "--progressed"}, "sarvelo: --progressed belongs to --positions.\n"},
    };
    for (const Refused& c : cases) {
        const ProgramResult r = Run(c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(r.err.toStdString(), c.line);
        EXPECT_TRUE(r.out.isEmpty());
    }
}

// In its fortieth year the progressed Sun stands about forty degrees past
// the birth Sun, and the JSON names the chart "progressed".
TEST_F(ReturnsOnTheCommandLine, ProgressedPositionsTakeTheBirthChartsPlace)
{
    const QStringList at{"--at", "2025-12-31 18:30", "--natal", births, "--json"};
    const ProgramResult natal = Run(QStringList{"--positions"} + at);
    const ProgramResult progressed = Run(QStringList{"--positions", "--progressed"} + at);
    ASSERT_EQ(progressed.status, 0) << progressed.err.toStdString();
    const QJsonObject n = QJsonDocument::fromJson(natal.out).object()["natal"].toObject();
    const QJsonObject p = QJsonDocument::fromJson(progressed.out).object()["progressed"].toObject();
    ASSERT_FALSE(p.isEmpty()) << progressed.out.toStdString();
    EXPECT_TRUE(p["utc"].toString().startsWith("1986-02-09T")) << p["utc"].toString().toStdString();
    const double arc = p["bodies"].toArray()[0].toObject()["lon"].toDouble()
                     - n["bodies"].toArray()[0].toObject()["lon"].toDouble();
    EXPECT_NEAR(arc, 40.6, 0.5);
}

} // namespace
