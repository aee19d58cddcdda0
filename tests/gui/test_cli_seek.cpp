// --next and --previous against --events: the event printed is the first
// (last) of the kinds asked for in the list of the days after (before) the
// moment, the same line and the same JSON object; and the kinds they do not
// know, the kinds that cannot come and the edge of the data.

#include "gui_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>

namespace {

using sarvelo::testing::ProgramResult;

// Checks that --next and --previous pick the same event that an --events JSON listing of the same
// settings shows, and that bad or hopeless requests end with one line. The fixture writes New York
// settings at GMT=-5 with the America/New_York zone. Each case first runs --events over a span of
// days, FirstListed picks the expected event from that JSON, and the seek is then run in JSON and
// in text and compared with it. The refusals are checked for their status, an empty stdout and a
// single stderr line.
class SeekOnTheCommandLine : public sarvelo::testing::ProgramOnSettings {
protected:
    void SetUp() override
    {
        WriteSettings("[SETUP]\nGMT=-5\n[OPTIONS HOR]\nVALUE= 1023\nVALUE2= 3\nANG1= 72\n"
                      "[LONGITUDE]\nDEGREE=74\nMINUTES=0\nDIRECTION=W\n[LATITUDE]\nDEGREE=40\nMINUTES=43\n"
                      "DIRECTION=N\n[NC]\nTimeZone=America/New_York\n");
    }
    // An event of --events' JSON, the instant meant, its day and its line.
    struct Listed {
        QJsonObject event;
        QString instant;
        QString day;
        // Taken from the day's "lines" array at the event's own index, so the text line is the one
        // that stands beside that event.
        QString line;
    };
    // The first (last) event of `kinds` in --events' JSON whose instant is
    // after (before) `utc`, each void period counted at its start and end.
    static std::optional<Listed> FirstListed(const QJsonObject& listing, const QStringList& kinds, const QString& utc,
                                             bool forward)
    {
        std::optional<Listed> best;
        for (const QJsonValue dayValue : listing["days"].toArray()) {
            const QJsonObject day = dayValue.toObject();
            const QJsonArray events = day["events"].toArray();
            for (int i = 0; i < events.size(); ++i) {
                const QJsonObject e = events[i].toObject();
                // Special angles are asked for under the kind "aspect", so they are renamed before
                // the filter; the event stored in Listed keeps its own kind.
                const QString kind = e["kind"].toString() == "special" ? "aspect" : e["kind"].toString();
                if (!kinds.contains(kind))
                    continue;
                // A void period can be reached at its start or at its end, so both are candidates,
                // and Listed.instant records which one won.
                QStringList instants{e["utc"].toString()};
                if (kind == "void")
                    instants << e["end_utc"].toString();
                for (const QString& at : instants) {
                    // ISO UTC strings in one fixed format sort the same way as the instants they
                    // name, so plain string comparison orders them. An instant equal to the moment
                    // is not beyond it.
                    const bool beyond = forward ? at > utc : at < utc;
                    // The strict comparison keeps the earlier-listed event when two share an
                    // instant.
                    if (beyond && (!best || (forward ? at < best->instant : at > best->instant)))
                        best = Listed{e, at, day["day"].toString(), day["lines"].toArray()[i].toString()};
                }
            }
        }
        return best;
    }
};

TEST_F(SeekOnTheCommandLine, TheEventPrintedIsTheFirstOfTheListsBeyondTheMoment)
{
    struct Case {
        const char* kinds;
        const char* bodies;
        bool forward;
        const char* firstDay; ///< --events from here
        int days;
        const char* at = "2026-12-13 10:20";
        const char* atUtc = "2026-12-13T15:20:00Z"; ///< the same in universal time
    };
    // 10:20 at GMT=-5 is 15:20 UTC. A forward listing starts on the moment's day and a backward
    // one starts earlier, so the span holds the event sought. In the last case, 18:00 local is
    // 23:00 UTC, after the void period began, so only its end lies ahead.
    for (const Case& c : {Case{"aspect,ingress", "", true, "2026-12-13", 2},
                          Case{"aspect,ingress", "", false, "2026-12-12", 2},
                          Case{"phase", "", true, "2026-12-13", 9},
                          Case{"station,phase", "mercury", false, "2026-11-20", 24},
                          Case{"void", "", true, "2026-12-13", 3},
                          // Inside a void period: its end.
                          Case{"void", "", true, "2026-12-14", 2, "2026-12-14 18:00", "2026-12-14T23:00:00Z"}}) {
        SCOPED_TRACE(std::string(c.kinds) + (c.forward ? " next from " : " previous from ") + c.at);
        QStringList common{QString::fromLatin1(c.forward ? "--next" : "--previous"), QString::fromLatin1(c.kinds),
                           "--at", QString::fromLatin1(c.at)};
        QStringList listing{"--events", "--format", "json", "--day", QString::fromLatin1(c.firstDay), "--days",
                            QString::number(c.days)};
        // The bodies limit both runs alike; otherwise the listing could hold events the seek never
        // considers.
        if (*c.bodies != '\0') {
            common << "--bodies" << QString::fromLatin1(c.bodies);
            listing << "--bodies" << QString::fromLatin1(c.bodies);
        }
        const ProgramResult events = Run(listing);
        ASSERT_EQ(events.status, 0) << events.err.toStdString();
        const std::optional<Listed> want =
            FirstListed(QJsonDocument::fromJson(events.out).object(), QString::fromLatin1(c.kinds).split(','),
                        QString::fromLatin1(c.atUtc), c.forward);
        // An empty result means the listing's span is too short for the case.
        ASSERT_TRUE(want);

        const ProgramResult json = Run(QStringList(common) << "--json");
        ASSERT_EQ(json.status, 0) << json.err.toStdString();
        QJsonObject got = QJsonDocument::fromJson(json.out).object();
        // "end" marks a void period found at its end. Its day is not compared, because the listing
        // files the period under one day and the seek's day need not match it.
        const bool voidEnd = got["edge"].toString() == "end";
        const QString day = got.take("day").toString();
        if (!voidEnd) {
            EXPECT_EQ(day, want->day);
        }
        // "edge" and "day" are not part of a listed event, so they are removed before the whole
        // objects are compared.
        got.remove("edge");
        EXPECT_EQ(got, want->event) << json.out.toStdString();
        // The seek must report an end edge exactly when FirstListed chose a void period's end_utc.
        EXPECT_EQ(voidEnd, want->event["kind"] == "void" && want->instant == want->event["end_utc"].toString());

        const ProgramResult text = Run(common);
        ASSERT_EQ(text.status, 0) << text.err.toStdString();
        // Text output is the listed day and line joined by a space. A void end has its own
        // wording, checked against the one case that reaches it.
        if (!voidEnd)
            EXPECT_EQ(text.out.toStdString(), (want->day + " " + want->line + "\n").toStdString());
        else
            EXPECT_EQ(text.out.toStdString(), "2026-12-14 23:35 Moon void of course ends, since Dec 14 17:39\n");
    }
}

TEST_F(SeekOnTheCommandLine, UnknownKindsKindsThatCannotComeAndTheEdgeOfTheData)
{
    struct Case {
        QStringList arguments;
        int status;
        const char* said;
    };
    // Status 2 is for refused arguments: unknown kinds, transit without --natal, and --day outside
    // --events. Status 1 is for searches that cannot succeed: stations of the sun and moon, and a
    // moment outside the data's years.
    for (const Case& c :
         {Case{{"--next", "aspect,eclipse"}, 2, "unknown kind \"eclipse\""},
          Case{{"--previous", "hour"}, 2, "unknown kind \"hour\""},
          Case{{"--next", "transit"}, 2, "--natal"},
          Case{{"--next", "station", "--bodies", "sun,moon"}, 1, "can come"},
          Case{{"--previous", "station", "--bodies", "mercury", "--at", "1000-01-20 12:00"}, 1,
               "within the data's years"},
          Case{{"--next", "phase", "--day", "2026-12-13"}, 2, "--day belongs to --events"}}) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProgramResult r = Run(c.arguments);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains(c.said)) << r.err.toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    }
}

} // namespace
