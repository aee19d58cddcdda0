// The command line: what ParseArgs makes of it, and that the headless
// modes answer without a display.

#include "program/cli.h"
#include "gui_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

#include <libical/ical.h>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using sarvelo::program::CliMode;
using sarvelo::program::ParseArgs;

struct ParseRow {
    const char* name;
    std::vector<std::string> arguments; // after the program name
    CliMode mode;
    const char* settings;
    const char* at;   // nullptr: not given
    const char* day;  // nullptr: not given
    const char* days; // nullptr: not given
    bool json;
    const char* format = nullptr; // nullptr: not given
};

// The program name is put in front of each row's arguments before parsing. Only the mode is
// compared for Error rows. For every other row the path, each optional value and the json flag
// must match too.
TEST(ParseArgs, Table)
{
    // The rows fix these rules. --help beats any mode and any misplaced option, and that misplaced
    // --days value is still recorded. One dash works like two. --opt=value equals --opt value. The
    // last repeated value wins. A value is taken even when it starts with dashes. An empty value
    // stays "" rather than absent. Two modes, a stray word, a missing value, or an option outside
    // its mode all give Error.
    const ParseRow rows[] = {
        {"nothing opens the window", {}, CliMode::Window, "", nullptr, nullptr, nullptr, false},
        {"settings path", {"--settings", "/x/ORVANS.INI"}, CliMode::Window, "/x/ORVANS.INI",
         nullptr, nullptr, nullptr, false},
        {"settings with =", {"--settings=rel.ini"}, CliMode::Window, "rel.ini", nullptr, nullptr,
         nullptr, false},
        {"help wins", {"--positions", "--help"}, CliMode::Help, "", nullptr, nullptr, nullptr, false},
        {"short help", {"-h"}, CliMode::Help, "", nullptr, nullptr, nullptr, false},
        {"version", {"--version", "--settings", "a"}, CliMode::Version, "a", nullptr, nullptr,
         nullptr, false},
        {"positions at json", {"--positions", "--at", "2024-03-20 12:30", "--json"},
         CliMode::Positions, "", "2024-03-20 12:30", nullptr, nullptr, true},
        {"events day days", {"--events", "--day", "2024-01-01", "--days", "3"}, CliMode::Events, "",
         nullptr, "2024-01-01", "3", false},
        {"events format", {"--events", "--format", "ics"}, CliMode::Events, "", nullptr, nullptr,
         nullptr, false, "ics"},
        {"empty value kept as given", {"--positions", "--at", ""}, CliMode::Positions, "", "",
         nullptr, nullptr, false},
        {"both modes", {"--positions", "--events"}, CliMode::Error, "", nullptr, nullptr, nullptr,
         false},
        {"render", {"--render", "w.png", "--at", "2026-01-01 00:00"}, CliMode::Render, "", "2026-01-01 00:00",
         nullptr, nullptr, false},
        {"render with another mode", {"--render", "w.png", "--positions"}, CliMode::Error, "", nullptr, nullptr,
         nullptr, false},
        {"unknown option", {"--bogus"}, CliMode::Error, "", nullptr, nullptr, nullptr, false},
        {"missing value", {"--settings"}, CliMode::Error, "", nullptr, nullptr, nullptr, false},
        {"stray argument", {"file.ini"}, CliMode::Error, "", nullptr, nullptr, nullptr, false},
        {"json without a mode", {"--json"}, CliMode::Error, "", nullptr, nullptr, nullptr, false},
        {"at with events", {"--events", "--at", "2024-01-01 10:00"}, CliMode::Error, "", nullptr, nullptr,
         nullptr, false},
        {"days with positions", {"--positions", "--days", "3"}, CliMode::Error, "", nullptr, nullptr, nullptr,
         false},
        {"one dash as two", {"-positions", "-settings=a", "-at", "2024-01-01 10:00"}, CliMode::Positions, "a",
         "2024-01-01 10:00", nullptr, nullptr, false},
        {"a value may start with a dash", {"--events", "--day", "--json"}, CliMode::Events, "", nullptr, "--json",
         nullptr, false},
        {"the last value counts", {"--settings", "a", "--settings=b"}, CliMode::Window, "b", nullptr, nullptr,
         nullptr, false},
        {"help wins over a misplaced option", {"--days", "3", "--help"}, CliMode::Help, "", nullptr, nullptr, "3",
         false},
    };
    for (const ParseRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The first element stands where argv has the program name. The help test below shows that
        // its base name feeds the usage line.
        std::vector<std::string> arguments{"sarvelo"};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        const auto args = ParseArgs(arguments);
        EXPECT_EQ(args.mode, row.mode);
        // Error and errorText go together: an error must carry a text, and any other mode must
        // carry none.
        EXPECT_EQ(args.mode == CliMode::Error, !args.errorText.empty());
        // For Error rows the remaining fields of ParseRow are not compared, so their values there
        // are never read.
        if (row.mode == CliMode::Error)
            continue;
        EXPECT_EQ(args.settingsPath, row.settings);
        // "<none>" stands for an option that was not given.
        const auto given = [](const char* text) { return std::string(text ? text : "<none>"); };
        EXPECT_EQ(args.at.value_or("<none>"), given(row.at));
        EXPECT_EQ(args.day.value_or("<none>"), given(row.day));
        EXPECT_EQ(args.days.value_or("<none>"), given(row.days));
        EXPECT_EQ(args.json, row.json);
        EXPECT_EQ(args.format.value_or("<none>"), given(row.format));
    }
}

// The exact wording of each message. Several unknown options are gathered into one plural line.
// "--=x" names the empty option. A value on a flag (--json=1, even --json=) is reported ahead of
// an earlier unknown option. After "--", later words count as stray arguments. House system names
// are case-sensitive ("Koch" fails), unlike --precision values further down.
TEST(ParseArgs, ErrorTexts)
{
    const struct {
        std::vector<std::string> arguments; // after the program name
        const char* error;
    } rows[] = {
        {{"--bogus"}, "Unknown option 'bogus'."},
        {{"--bogus", "-x"}, "Unknown options: bogus, x."},
        {{"--=x"}, "Unknown option ''."},
        {{"--json=1"}, "Unexpected value after '--json'."},
        {{"--bogus", "--json=", "--positions"}, "Unexpected value after '--json'."},
        {{"--positions", "--at"}, "Missing value after '--at'."},
        {{"-"}, "Unexpected argument '-'."},
        {{"--", "--positions"}, "Unexpected argument '--positions'."},
        {{"--positions", "--events", "--render", "x"}, "Choose one of --positions, --events, --render, --timeline, --almanac, --next, --previous, --find, --returns, --eclipses and --dasha."},
        {{"--almanac", "--render", "x"}, "Choose one of --positions, --events, --render, --timeline, --almanac, --next, --previous, --find, --returns, --eclipses and --dasha."},
        {{"--heliocentric"}, "--heliocentric belongs to --positions or --events or --render or --next or --previous."},
        {{"--render", "f", "--day", "2"}, "--day belongs to --events or --timeline or --find or --returns or --eclipses."},
        {{"--dark"}, "--dark belongs to --render or --timeline."},
        {{"--events", "--houses", "koch"}, "--houses belongs to --positions or --render or --find."},
        {{"--precision", "classic"}, "--precision belongs to --positions or --events or --render or --almanac or --next or --previous or --timeline or --find or --returns or --eclipses or --dasha."},
        {{"--events", "--precision", "exact"}, "--precision: expected classic or precise, got 'exact'."},
        {{"--events", "--style", "modern"}, "--style belongs to --render."},
        {{"--render", "x.png", "--style", "round"},
         "--style: unknown chart style 'round'; the names are classic, modern."},
        {{"--zodiac", "sidereal"}, "--zodiac belongs to --positions or --events or --render or --almanac or --next or --previous or --timeline or --find or --returns or --eclipses or --dasha."},
        {{"--events", "--zodiac", "vedic"}, "--zodiac: expected tropical or sidereal, got 'vedic'."},
        {{"--almanac", "--ayanamsa", "user:41"},
         "--ayanamsa: unknown ayanamsa 'user:41'; the names are lahiri, raman, krishnamurti, fagan-bradley, "
         "true-chitra, yukteshwar, user (user:DEGREES)."},
        {{"--positions", "--houses", "Koch"},
         "--houses: unknown house system 'Koch'; the names are placidus, koch, porphyry, regiomontanus, campanus, "
         "alcabitius, equal, whole-sign, topocentric, morinus, meridian."},
    };
    for (const auto& row : rows) {
        std::vector<std::string> arguments{"sarvelo"};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        SCOPED_TRACE(row.error);
        const auto args = ParseArgs(arguments);
        EXPECT_EQ(args.mode, CliMode::Error);
        EXPECT_EQ(args.errorText, row.error);
    }
}

// "/usr/bin/sarvelo" must come out as "sarvelo" in the usage line, so only the base name of the
// first argument is printed.
TEST(ParseArgs, HelpNamesEveryOptionAndTheProgram)
{
    const std::string help = ParseArgs({"/usr/bin/sarvelo", "--help"}).helpText;
    // rfind from position 0 can only match at the very start, so a result of 0 means the help
    // begins with the usage line.
    EXPECT_EQ(help.rfind("Usage: sarvelo [options]\n", 0), 0U) << help;
    for (const char* option :
         {"--help", "--version", "--settings", "--positions", "--at", "--json", "--events",
          "--day", "--days", "--format", "--render", "--size", "--maximized", "--heliocentric", "--page",
          "--landscape", "--color", "--dark", "--place", "--zone", "--bodies", "--precision", "--zodiac", "--ayanamsa"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    // The options' descriptions wrap beside them, within 79 columns.
    for (std::size_t start = help.find("Options:"), end; (end = help.find('\n', start)) != std::string::npos;
         start = end + 1)
        EXPECT_LE(end - start, 79U) << help.substr(start, end - start);
    // Pins the layout of one entry. The option sits two spaces in, and the wrapped continuation
    // starts in the same column as the description above it.
    EXPECT_NE(help.find("\n  --render <FILE>               Draw the wheel for the present moment (or --at)\n"
                        "                                into FILE"),
              std::string::npos);
}

// The program itself, started with no display at all.
TEST(HeadlessProgram, HelpAndVersionNeedNoDisplay)
{
    // The test starts the built program as a separate process, so no Qt objects of the test itself
    // can supply a display.
    const QString program = QStringLiteral(SARVELO_BINARY_DIR "/sarvelo");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // All three variables are removed, so the child can neither reach a display nor be steered to
    // a platform plugin. Passing runs then show these modes never need one.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");

    struct Row {
        QStringList arguments;
        int status;
        const char* stdoutStart;
    };
    // Help and version exit 0 and usage errors exit 2. An empty stdoutStart matches any output, so
    // the error rows check only the status and the stderr line.
    const Row rows[] = {
        {{"--version"}, 0, "Sarvelo 2.1\n"},
        {{"--help"}, 0, "Usage: sarvelo"},
        {{"--nonsense"}, 2, ""},
        // An option without its mode would be ignored by the window.
        {{"--json"}, 2, ""},
        {{"--days", "3"}, 2, ""},
        {{"--at", "2026-01-01 10:00"}, 2, ""},
        {{"--zone", "Europe/Lisbon"}, 2, ""},
        {{"--place", "Lisbon"}, 2, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments.join(' ').toStdString());
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program, row.arguments);
        // A 20-second bound makes a run that hangs fail instead of blocking the suite.
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), row.status);
        EXPECT_TRUE(process.readAllStandardOutput().startsWith(row.stdoutStart));
        // --nonsense is unknown rather than misplaced, so its message does not take the "belongs
        // to" form that the other status-2 rows are checked for.
        if (row.arguments.first() != "--nonsense" && row.status == 2) {
            // One line, naming the mode the option belongs to.
            const QString err = QString::fromLocal8Bit(process.readAllStandardError());
            EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
            EXPECT_TRUE(err.contains(row.arguments.first() + " belongs to --")) << err.toStdString();
        }
    }
}

// The window asked for with no display: one line saying so and naming what
// works without one, status 1, the settings file untouched (Qt itself would
// abort with its plugin text).
class WindowWithoutDisplay : public sarvelo::testing::ProgramOnSettings {};

// The file is read back once before the runs, so each run can be compared with it byte for byte at
// the end.
TEST_F(WindowWithoutDisplay, SaysSoInOneLine)
{
    WriteSettings("[NC]\nTipo=0\n");
    const std::string written = sarvelo::testing::ReadAll(settings.toStdString());
    struct Row {
        const char* platform; // "": unset
        const char* display;  // "": unset
        const char* start;
    };
    // An X server that has gone: a display number nobody serves.
    const char* gone = ":237";
    // ":237" only counts as gone if no X socket for it exists. The assertion stops the test from
    // running on a machine that does serve that display.
    ASSERT_FALSE(QFileInfo::exists("/tmp/.X11-unix/X237"));
    // The rows cover: nothing set; xcb forced without DISPLAY; a platform list checked only up to
    // "which needs"; and DISPLAY naming the unserved display. The last gives "cannot open the
    // display" rather than "no display found".
    const Row rows[] = {
        {"", "", "sarvelo: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)"},
        {"xcb", "", "sarvelo: no display found (QT_QPA_PLATFORM is xcb, which needs DISPLAY (not set))"},
        {"wayland;xcb", "", "sarvelo: no display found (QT_QPA_PLATFORM is wayland;xcb, which needs"},
        {"", gone, "sarvelo: cannot open the display (could not connect to display :237)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.platform) + " " + row.display);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        // An empty field leaves the variable removed. Only non-empty values are put back into the
        // child's environment.
        if (*row.platform != '\0')
            env.insert("QT_QPA_PLATFORM", row.platform);
        if (*row.display != '\0')
            env.insert("DISPLAY", row.display);
        const auto run = sarvelo::testing::RunToEnd(QStringLiteral(SARVELO_BINARY_DIR "/sarvelo"),
                                                    {"--settings", settings}, env);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.out.isEmpty());
        const QString err = QString::fromLocal8Bit(run.err);
        EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
        EXPECT_TRUE(err.startsWith(row.start)) << err.toStdString();
        // Together with startsWith and the single newline, this fixes the shape of the whole line,
        // including the list of modes that run without a display.
        EXPECT_TRUE(err.endsWith("); --positions, --events and --render work without one\n")) << err.toStdString();
        // Failing for lack of a display must leave the settings file exactly as written.
        EXPECT_EQ(sarvelo::testing::ReadAll(settings.toStdString()), written);
    }
}

// --events in every format, from the program itself, on the generated data.
class HeadlessEvents : public sarvelo::testing::ProgramOnSettings {
protected:
    // Fixed settings for every run of these tests, with zone, daylight saving, place and the
    // [OPTIONS HOR] values. Each format is therefore computed from the same input.
    void SetUp() override
    {
        WriteSettings("[SETUP]\nGMT=-5\n[OPTIONS HOR]\nVALUE= 1023\nVALUE2= 3\nANG1= 72\n"
                      "[DAY LIGHT SAVINGS]\nVALUE=1\n[LONGITUDE]\nDEGREE=74\nMINUTES=0\nDIRECTION=W\n"
                      "[LATITUDE]\nDEGREE=40\nMINUTES=43\nDIRECTION=N\n");
    }

    using Result = sarvelo::testing::ProgramResult;
};

// The plain text gives the reference count. Every non-empty line that is not an "Aspects for"
// heading is one event, and CSV, JSON and ICS must each hold that many.
TEST_F(HeadlessEvents, EveryFormatHoldsTheSameEvents)
{
    const QStringList days{"--events", "--day", "2026-06-20", "--days", "3"};
    const Result text = Run(days);
    ASSERT_EQ(text.status, 0) << text.err.toStdString();
    int lines = 0;
    for (const QByteArray& line : text.out.split('\n'))
        lines += !line.isEmpty() && !line.startsWith("Aspects for");
    // More than ten events, so the comparisons between formats have something to compare.
    ASSERT_GT(lines, 10);

    const Result csv = Run(days + QStringList{"--format", "csv"});
    ASSERT_EQ(csv.status, 0);
    QList<QByteArray> rows = csv.out.split('\n');
    // The output ends in a newline, so split leaves an empty last element. Dropping it and the
    // header leaves only data rows.
    ASSERT_EQ(rows.takeLast(), "");
    // The header keeps a trailing '\r' because CSV lines end in CRLF and only '\n' is split on.
    // Its 15 columns mean 14 commas per row.
    ASSERT_EQ(rows.takeFirst(), "date,time,utc,kind,first,aspect,second,angle,body,sign,direction,line,natal,phase,end_utc\r");
    ASSERT_EQ(rows.size(), lines);
    for (const QByteArray& row : rows)
        EXPECT_EQ(row.count(','), 14) << row.toStdString();

    const Result json = Run(days + QStringList{"--json"});
    ASSERT_EQ(json.status, 0);
    // The leading quote in the pattern keeps "end_utc" from matching, so each event's own utc key
    // is counted once.
    EXPECT_EQ(json.out.count("\"utc\": \""), lines);

    // The calendar, twice: one event per line, the same UIDs both times.
    std::set<std::string> uids[2];
    // Two separate runs must give the same UID set, so an event keeps its identity from one export
    // to the next.
    for (auto& set : uids) {
        const Result ics = Run(days + QStringList{"--format", "ics"});
        ASSERT_EQ(ics.status, 0);
        // libical builds a calendar component from the whole text, with nullptr meaning it could
        // not be parsed. The component is freed after its events are read.
        icalcomponent* calendar = icalparser_parse_string(ics.out.constData());
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(icalcomponent_count_components(calendar, ICAL_VEVENT_COMPONENT), lines);
        for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
             e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
            EXPECT_NE(icalcomponent_get_first_property(e, ICAL_SUMMARY_PROPERTY), nullptr);
            // Every DTSTART must be a UTC time rather than a floating or zoned one.
            EXPECT_TRUE(icaltime_is_utc(icalcomponent_get_dtstart(e)));
            set.insert(icalcomponent_get_uid(e));
        }
        icalcomponent_free(calendar);
    }
    // A UID set as large as the event count means no two events share a UID.
    EXPECT_EQ(static_cast<int>(uids[0].size()), lines);
    EXPECT_EQ(uids[0], uids[1]);
}

// Each bad combination must exit 2 with one stderr line and no stdout. Format names are
// case-sensitive, --json and --format exclude each other, --days 0 and 36526 are refused, an
// impossible date fails, and so do starts or ranges beyond the accepted years.
TEST_F(HeadlessEvents, BadValuesWriteNothingAndExit2)
{
    const QStringList rows[] = {
        {"--format", "xml"},
        {"--format", "ICS"},
        {"--format", ""},
        {"--json", "--format", "csv"},
        {"--format", "csv", "--days", "0"},
        {"--format", "ics", "--days", "36526"},
        {"--format", "ics", "--day", "2026-02-30"},
        {"--format", "ics", "--day", "9999-12-30", "--days", "3"},
        {"--format", "csv", "--day", "3000-01-01"},
    };
    for (const QStringList& row : rows) {
        SCOPED_TRACE(row.join(' ').toStdString());
        const Result r = Run(QStringList{"--events"} + row);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    }
    // --format is refused with --positions, even when its value names a format the positions have
    // through --json.
    const Result positions = Run({"--positions", "--format", "json"});
    EXPECT_EQ(positions.status, 2);
    EXPECT_TRUE(positions.out.isEmpty());
}

// --houses for one run at 70 degrees north: the JSON names the system the
// cusps follow (Porphyry where Koch has no solution), the text says why, an
// unknown name exits 2 naming them all, and the settings stay as they were.
class HousesOnTheCommandLine : public sarvelo::testing::ProgramOnSettings {};

// At 70 degrees north Koch has no solution, so the JSON's house_system names porphyry as the
// system the cusps follow. Whole-sign cusps start on a sign boundary, a multiple of 30. For the
// other systems the first cusp equals the ascendant.
TEST_F(HousesOnTheCommandLine, OneRunNamesTheSystemUsed)
{
    WriteSettings("[SETUP]\nGMT=0\n[LONGITUDE]\nDEGREE=19\nMINUTES=0\nDIRECTION=E\n"
                  "[LATITUDE]\nDEGREE=70\nMINUTES=0\nDIRECTION=N\n[NC]\nTipo=0\n");
    // The file is read back so the end can show that --houses was used for this run only.
    const std::string before = sarvelo::testing::ReadAll(settings.toStdString());
    const QStringList at{"--positions", "--at", "2026-03-20 12:00"};
    const struct {
        const char* name;
        const char* used;
    } rows[] = {{"whole-sign", "whole-sign"}, {"koch", "porphyry"}, {"regiomontanus", "regiomontanus"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const sarvelo::testing::ProgramResult r = Run(at + QStringList{"--json", "--houses", row.name});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        const QJsonObject doc = QJsonDocument::fromJson(r.out).object();
        EXPECT_EQ(doc["house_system"].toString(), row.used);
        const QJsonArray cusps = doc["cusps"].toArray();
        ASSERT_EQ(cusps.size(), 12);
        if (std::string(row.name) == "whole-sign")
            EXPECT_EQ(std::fmod(cusps[0].toDouble(), 30.0), 0.0);
        else
            EXPECT_EQ(cusps[0].toDouble(), doc["asc"].toDouble());
    }
    const sarvelo::testing::ProgramResult text = Run(at + QStringList{"--houses", "koch"});
    // The text line names both the substitute and the failed system. Without --houses the message
    // names Placidus as the system that failed.
    EXPECT_TRUE(text.out.contains("\nHOUSE SYSTEM Porphyry: Koch fails at 70\u00b0N\n")) << text.out.toStdString();
    const sarvelo::testing::ProgramResult plain = Run(at);
    EXPECT_TRUE(plain.out.contains("\nHOUSE SYSTEM Porphyry: Placidus fails at 70\u00b0N\n"))
        << plain.out.toStdString();

    // An unknown system exits 2 with no stdout, and the error lists all eleven names.
    const sarvelo::testing::ProgramResult unknown = Run(at + QStringList{"--houses", "zodiacal"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.out.isEmpty());
    EXPECT_TRUE(unknown.err.contains("placidus, koch, porphyry, regiomontanus, campanus, alcabitius, equal, "
                                     "whole-sign, topocentric, morinus, meridian"))
        << unknown.err.toStdString();
    EXPECT_EQ(sarvelo::testing::ReadAll(settings.toStdString()), before);
}

// The positions' JSON says which computation gave them: the precise file in
// its years by default, the theories with --precision classic or the key,
// and outside the file's years; the run's choice is not saved.
TEST_F(HousesOnTheCommandLine, PrecisionForOneRunIsNamedInTheJson)
{
    // Rows: 2026 gives precise by default, --precision classic forces classic, 1900 falls back to
    // classic, and an upper-case value is still accepted.
    WriteSettings("[SETUP]\nGMT=0\n[NC]\nTipo=0\n");
    const std::string before = sarvelo::testing::ReadAll(settings.toStdString());
    const struct {
        QStringList arguments;
        const char* used;
    } rows[] = {
        {{"--at", "2026-03-20 12:00"}, "precise"},
        {{"--at", "2026-03-20 12:00", "--precision", "classic"}, "classic"},
        {{"--at", "1900-03-20 12:00"}, "classic"},
        {{"--at", "2026-03-20 12:00", "--precision", "PRECISE"}, "precise"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.join(' ').toStdString());
        const sarvelo::testing::ProgramResult r = Run(QStringList{"--positions", "--json"} + row.arguments);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(QJsonDocument::fromJson(r.out).object()["precision"].toString(), row.used);
    }
    EXPECT_EQ(sarvelo::testing::ReadAll(settings.toStdString()), before);
    // After the checks that the runs saved nothing, a Precision key written in the settings is
    // honoured with no option given.
    WriteSettings("[SETUP]\nGMT=0\n[NC]\nTipo=0\nPrecision=classic\n");
    const sarvelo::testing::ProgramResult kept = Run({"--positions", "--json", "--at", "2026-03-20 12:00"});
    EXPECT_EQ(QJsonDocument::fromJson(kept.out).object()["precision"].toString(), "classic");
}

// The zodiac of one run: --zodiac sidereal with the settings' ayanamsa,
// --ayanamsa alone meaning sidereal; every JSON export names it, the
// places move by the ayanamsa and the nutation, and nothing is saved.
TEST_F(HousesOnTheCommandLine, SiderealZodiacForOneRun)
{
    // The settings name raman. A run without --zodiac stays tropical with a null ayanamsa.
    // --zodiac sidereal takes raman from the settings, and --ayanamsa alone implies sidereal.
    WriteSettings("[SETUP]\nGMT=0\n[NC]\nTipo=0\nAyanamsa=raman\n");
    const std::string before = sarvelo::testing::ReadAll(settings.toStdString());
    const QStringList at{"--positions", "--json", "--at", "2026-03-20 12:00"};
    const sarvelo::testing::ProgramResult tropical = Run(at);
    ASSERT_EQ(tropical.status, 0) << tropical.err.toStdString();
    const QJsonObject t = QJsonDocument::fromJson(tropical.out).object();
    EXPECT_EQ(t["zodiac"].toString(), "tropical");
    EXPECT_TRUE(t["ayanamsa"].isNull());
    const struct {
        QStringList arguments;
        const char* name;
        double ayanamsa; // mean, 2026 March 20
    } rows[] = {
        {{"--zodiac", "sidereal"}, "raman", 22.77},
        {{"--ayanamsa", "lahiri"}, "lahiri", 24.22},
        {{"--ayanamsa", "user:20"}, "user:20", 20.36},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.join(' ').toStdString());
        const sarvelo::testing::ProgramResult r = Run(at + row.arguments);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        const QJsonObject doc = QJsonDocument::fromJson(r.out).object();
        EXPECT_EQ(doc["zodiac"].toString(), "sidereal");
        EXPECT_EQ(doc["ayanamsa_name"].toString(), row.name);
        EXPECT_NEAR(doc["ayanamsa"].toDouble(), row.ayanamsa, 0.01);
        // The Sun moved back by the ayanamsa and the nutation (under 20").
        const double moved = std::remainder(t["bodies"].toArray()[0].toObject()["lon"].toDouble()
                                                - doc["bodies"].toArray()[0].toObject()["lon"].toDouble(),
                                            360.0);
        // The 20 arcsecond bound (20/3600 degree) leaves room for the nutation. The ascendant must
        // shift by the same amount as the Sun to within 0.001 degree.
        EXPECT_NEAR(moved, doc["ayanamsa"].toDouble(), 20.0 / 3600);
        EXPECT_NEAR(std::remainder(t["asc"].toDouble() - doc["asc"].toDouble(), 360.0), moved, 1e-3);
    }
    // The events and almanac exports must also carry the zodiac. 22.77 is the settings' raman
    // value, as in the first row.
    for (const QStringList& command : {QStringList{"--events", "--json", "--day", "2026-03-20"},
                                       QStringList{"--almanac", "--json", "--at", "2026-03-20 12:00"}}) {
        const sarvelo::testing::ProgramResult r = Run(command + QStringList{"--zodiac", "sidereal"});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        const QJsonObject doc = QJsonDocument::fromJson(r.out).object();
        EXPECT_EQ(doc["zodiac"].toString(), "sidereal") << command.join(' ').toStdString();
        EXPECT_NEAR(doc["ayanamsa"].toDouble(), 22.77, 0.01);
        // Only the almanac has a panchang. The tithi must lie in 1..30, the nakshatra must have a
        // name, and the vara must match the weekday.
        if (command[0] == "--almanac") {
            const QJsonObject panchang = doc["panchang"].toObject();
            const int tithi = panchang["tithi"].toObject()["number"].toInt();
            EXPECT_TRUE(tithi >= 1 && tithi <= 30) << tithi;
            EXPECT_FALSE(panchang["nakshatra"].toObject()["name"].toString().isEmpty());
            EXPECT_EQ(panchang["vara"].toString(), "Shukravara"); // 2026 March 20 is a Friday
        }
    }
    // "chitra" is refused although "true-chitra" exists, so ayanamsa names must match whole.
    const sarvelo::testing::ProgramResult unknown = Run(at + QStringList{"--ayanamsa", "chitra"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.err.contains("lahiri, raman, krishnamurti, fagan-bradley, true-chitra, yukteshwar"))
        << unknown.err.toStdString();
    // No option used in this test may change the settings file.
    EXPECT_EQ(sarvelo::testing::ReadAll(settings.toStdString()), before);
}

} // namespace

// --bodies chooses the bodies of one run: the table and the JSON list those
// (upper case, the node as ever), the day's list adds their events, the
// settings file is not touched; a name that is no body exits 2 naming the
// names, before any output.
TEST_F(HeadlessEvents, BodiesForOneRun)
{
    const QStringList at{"--positions", "--at", "2026-12-13 00:00"};
    // Body names ignore case and allow spaces after commas. The table pads each name, so the
    // degrees line up after it.
    const Result table = Run(at + QStringList{"--bodies", "sun, Chiron,lilith,node"});
    ASSERT_EQ(table.status, 0) << table.err.toStdString();
    EXPECT_TRUE(table.out.contains("\nSUN ")) << table.out.toStdString();
    EXPECT_TRUE(table.out.contains("\nCHIRON          26 Aries")) << table.out.toStdString();
    EXPECT_TRUE(table.out.contains("\nLILITH           9 Capricorn")) << table.out.toStdString();
    // Only the chosen bodies appear, so the default MOON is absent.
    EXPECT_FALSE(table.out.contains("MOON"));

    const Result json = Run(at + QStringList{"--json", "--bodies", "chiron,node,lilith"});
    ASSERT_EQ(json.status, 0);
    // Exactly three name keys, one per chosen body. The node is printed under its own label, NORTH
    // T.N.
    EXPECT_EQ(json.out.count("\"name\": "), 3);
    EXPECT_TRUE(json.out.contains("\"name\": \"CHIRON\", \"body\": 12"));
    EXPECT_TRUE(json.out.contains("\"name\": \"NORTH T.N.\", \"body\": 16"));
    EXPECT_TRUE(json.out.contains("\"name\": \"LILITH\", \"body\": 23"));

    // Chiron's ingress into Taurus, listed only when it is chosen.
    const QStringList day{"--events", "--day", "2026-06-19"};
    // Without --bodies the day's events hold no CHIRON. Choosing it adds its ingress.
    EXPECT_FALSE(Run(day).out.contains("CHIRON"));
    EXPECT_TRUE(Run(day + QStringList{"--bodies", "sun,chiron"}).out.contains("CHIRON Ingress Taurus"));

    // A misspelled name, an empty list and a trailing comma (an empty name) each exit 2 before any
    // output. The error lists all seventeen names.
    for (const QString& bad : {QStringLiteral("sun,chrion"), QStringLiteral(""), QStringLiteral("sun,")}) {
        const Result r = Run(at + QStringList{"--bodies", bad});
        EXPECT_EQ(r.status, 2) << bad.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains("the names are sun, moon, mercury, venus, mars, jupiter, saturn, uranus, "
                                   "neptune, pluto, node, chiron, lilith, ceres, pallas, juno, vesta."))
            << r.err.toStdString();
    }
    QFile after(settings);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // The file is read directly and must not contain any "Bodies" text after these runs.
    EXPECT_FALSE(after.readAll().contains("Bodies")); // for the run only
}
