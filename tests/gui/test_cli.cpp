// The command line: what ParseArgs makes of it, and that the headless
// modes answer without a display.

#include "clock/cli.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

using sarvelo::clock::CliMode;
using sarvelo::clock::ParseArgs;

struct ParseRow {
    const char* name;
    QStringList arguments; // after the program name
    CliMode mode;
    QString settings;
    const char* at;   // nullptr: not given
    const char* day;  // nullptr: not given
    const char* days; // nullptr: not given
    bool json;
};

TEST(ParseArgs, Table)
{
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
        {"empty value kept as given", {"--positions", "--at", ""}, CliMode::Positions, "", "",
         nullptr, nullptr, false},
        {"both modes", {"--positions", "--events"}, CliMode::Error, "", nullptr, nullptr, nullptr,
         false},
        {"unknown option", {"--bogus"}, CliMode::Error, "", nullptr, nullptr, nullptr, false},
        {"missing value", {"--settings"}, CliMode::Error, "", nullptr, nullptr, nullptr, false},
        {"stray argument", {"file.ini"}, CliMode::Error, "", nullptr, nullptr, nullptr, false},
        {"json without a mode", {"--json"}, CliMode::Error, "", nullptr, nullptr, nullptr, false},
        {"at with events", {"--events", "--at", "2024-01-01 10:00"}, CliMode::Error, "", nullptr, nullptr,
         nullptr, false},
        {"days with positions", {"--positions", "--days", "3"}, CliMode::Error, "", nullptr, nullptr, nullptr,
         false},
        {"help wins over a misplaced option", {"--days", "3", "--help"}, CliMode::Help, "", nullptr, nullptr, "3",
         false},
    };
    for (const ParseRow& row : rows) {
        SCOPED_TRACE(row.name);
        const auto args = ParseArgs(QStringList{"sarvelo"} + row.arguments);
        EXPECT_EQ(args.mode, row.mode);
        EXPECT_EQ(args.mode == CliMode::Error, !args.errorText.isEmpty());
        if (row.mode == CliMode::Error)
            continue;
        EXPECT_EQ(args.settingsPath, row.settings);
        // "<none>" stands for an option that was not given.
        const auto given = [](const char* text) { return QString(text ? text : "<none>"); };
        EXPECT_EQ(args.at.value_or("<none>"), given(row.at));
        EXPECT_EQ(args.day.value_or("<none>"), given(row.day));
        EXPECT_EQ(args.days.value_or("<none>"), given(row.days));
        EXPECT_EQ(args.json, row.json);
    }
}

TEST(ParseArgs, HelpNamesEveryOptionAndTheProgram)
{
    const QString help = ParseArgs({"/usr/bin/sarvelo", "--help"}).helpText;
    EXPECT_TRUE(help.startsWith("Usage: sarvelo [options]")) << help.toStdString();
    for (const char* option :
         {"--help", "--version", "--settings", "--positions", "--at", "--json", "--events",
          "--day", "--days"})
        EXPECT_TRUE(help.contains(QString(option))) << option;
}

// The program itself, started with no display at all.
TEST(HeadlessProgram, HelpAndVersionNeedNoDisplay)
{
    const QString program = QStringLiteral(SARVELO_BINARY_DIR "/sarvelo");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");

    struct Row {
        QStringList arguments;
        int status;
        const char* stdoutStart;
    };
    const Row rows[] = {
        {{"--version"}, 0, "Sarvelo 2.1\n"},
        {{"--help"}, 0, "Usage: sarvelo"},
        {{"--nonsense"}, 2, ""},
        // An option without its mode would be ignored by the window.
        {{"--json"}, 2, ""},
        {{"--days", "3"}, 2, ""},
        {{"--at", "2026-01-01 10:00"}, 2, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments.join(' ').toStdString());
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program, row.arguments);
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), row.status);
        EXPECT_TRUE(process.readAllStandardOutput().startsWith(row.stdoutStart));
        if (row.arguments.first() != "--nonsense" && row.status == 2) {
            // One line, naming the mode the option belongs to.
            const QString err = QString::fromLocal8Bit(process.readAllStandardError());
            EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
            EXPECT_TRUE(err.contains(row.arguments.first() + " belongs to --")) << err.toStdString();
        }
    }
}

} // namespace
