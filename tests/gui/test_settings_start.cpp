// The program as a user starts it: settings that cannot be saved at a
// signal's close, settings that cannot be read or hold impossible values,
// a damaged ephemeris directory on the command line, a first run in a time
// zone, and an install under a prefix of its own.

#include "gui_fixture.h"

#include "platform/qt/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using sarvelo::testing::ClockTree;
using sarvelo::testing::ReadAll;
using sarvelo::testing::SettingsText;
using sarvelo::testing::WaitUntil;
using sarvelo::testing::WriteAll;

const QString kProgram = QStringLiteral(SARVELO_BINARY_DIR "/sarvelo");
const std::string kBuildEphem = SARVELO_BUILD_EPHEM_DIR;

struct ProgramRun {
    int status = -1;
    std::string out, err;
};

QProcessEnvironment CleanEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("SARVELO_EPHEM_DIR");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

ProgramRun RunProgram(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& env = CleanEnvironment())
{
    const sarvelo::testing::ProgramResult result = sarvelo::testing::RunToEnd(program, arguments, env);
    return {result.status, result.out.toStdString(), result.err.toStdString()};
}

// The local socket of a running clock's single-instance guard.
QString InstanceSocket()
{
    return QDir::tempPath() + "/" + sarvelo::platform::InstanceServerName(QStringLiteral("Sarvelo 2.1"));
}

// Starts the clock window on `settings`; true once it listens for a second start.
bool StartClock(QProcess& clock, const std::string& settings, const QProcessEnvironment& env = CleanEnvironment())
{
    if (QFileInfo::exists(InstanceSocket()))
        return false;
    clock.setProcessEnvironment(env);
    clock.start(kProgram, {"--settings", QString::fromStdString(settings)});
    return clock.waitForStarted() && WaitUntil([] { return QFileInfo::exists(InstanceSocket()); }, 20000);
}

// Sends SIGTERM and waits for the clock to end; one that hangs is killed.
// Returns whether it ended by itself.
bool TerminateClock(QProcess& clock)
{
    if (::kill(static_cast<pid_t>(clock.processId()), SIGTERM) != 0)
        return false;
    const bool ended = WaitUntil([&] { return clock.state() == QProcess::NotRunning; }, 20000);
    if (!ended) {
        clock.kill();
        clock.waitForFinished();
    }
    return ended;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = text.find('\n', begin);
        lines.push_back(text.substr(begin, end - begin));
        begin = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

/// The keys of a settings file, "SECTION/KEY" -> value.
std::map<std::string, std::string> Keys(const std::string& text)
{
    std::map<std::string, std::string> keys;
    std::string section;
    for (const std::string& line : Lines(text)) {
        if (!line.empty() && line.front() == '[')
            section = line.substr(1, line.find(']') - 1);
        else if (const std::size_t eq = line.find('='); eq != std::string::npos)
            keys[section + "/" + line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
}

QStringList Positions(const std::string& settings)
{
    return {"--positions", "--at", "2026-01-01 12:00", "--settings", QString::fromStdString(settings)};
}

// A settings file that cannot be saved any more when a logout's SIGTERM
// comes: the clock ends at once, says why on stderr and leaves the file.
TEST(ProgramSettings, SignalCloseWithUnsaveableSettingsEnds)
{
    ClockTree tree;
    const std::string text = SettingsText(tree.ephem, "[Host]\nmine=1\n");
    tree.WriteSettings(text);
    QProcess clock;
    ASSERT_TRUE(StartClock(clock, tree.settings));
    // Grown past what a settings file may be (sparse: no disk used).
    const off_t size = (64 << 20) + 1;
    ASSERT_EQ(::truncate(tree.settings.c_str(), size), 0);

    ASSERT_TRUE(TerminateClock(clock)) << "the clock hung on its way out";
    EXPECT_EQ(clock.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(clock.exitCode(), 0);
    const std::string err = clock.readAllStandardError().toStdString();
    EXPECT_NE(err.find(tree.settings + " is larger than 64 MiB"), std::string::npos) << err;
    EXPECT_EQ(err.find("not writable"), std::string::npos) << err;
    struct stat info {};
    ASSERT_EQ(::stat(tree.settings.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, size);
    EXPECT_EQ(ReadAll(tree.settings).substr(0, text.size()), text);
}

// A signal while the data files' questions wait for an answer: nobody will
// give one, so the boxes close, no other opens, and the clock ends saving
// its settings. The signal comes at different points of the start.
TEST(ProgramSettings, SignalUnderAQuestionEnds)
{
    for (const int delayMs : {0, 300, 1500}) {
        SCOPED_TRACE(delayMs);
        ClockTree tree;
        std::filesystem::create_directory(tree.root + "empty");
        tree.WriteSettings(SettingsText(tree.root + "empty/"));
        QProcess clock;
        // Listening: the window is loading, its day searches about to ask.
        ASSERT_TRUE(StartClock(clock, tree.settings));
        QThread::msleep(delayMs);
        ASSERT_TRUE(TerminateClock(clock)) << "the clock hung under a question";
        EXPECT_EQ(clock.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(clock.exitCode(), 0);
        EXPECT_NE(ReadAll(tree.settings).find("Tipo= 0"), std::string::npos);
    }
}

// A settings file that cannot be read is named once with the reason; the
// command goes on with the defaults.
TEST(ProgramSettings, UnreadableSettingsAreSaidOnce)
{
    ClockTree tree;
    std::filesystem::create_directory(tree.root + "dir.ini");
    WriteAll(tree.root + "file", "x");
    for (const std::string& path : {tree.root + "dir.ini", tree.root + "file/ORVANS.INI", std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        const ProgramRun run = RunProgram(kProgram, Positions(path));
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find("JUPITER"), std::string::npos);
        const auto lines = Lines(run.err);
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_EQ(lines[0].rfind("sarvelo: The settings file " + path + " ", 0), 0u) << run.err;
    }
    EXPECT_EQ(ReadAll(tree.root + "file"), "x");
}

// Impossible values are used as they stand, but never in silence.
TEST(ProgramSettings, ValuesOutOfRangeAreNamedOnce)
{
    ClockTree tree;
    const std::string text = SettingsText(kBuildEphem, "[SETUP]\nGMT=99\n[LATITUDE]\nDEGREE=95\n");
    tree.WriteSettings(text);
    const ProgramRun run = RunProgram(kProgram, Positions(tree.settings));
    EXPECT_EQ(run.status, 0);
    const auto lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 2u) << run.err;
    EXPECT_NE(lines[0].find("[SETUP] GMT=99 "), std::string::npos);
    EXPECT_NE(lines[1].find("[LATITUDE] DEGREE=95"), std::string::npos);
    EXPECT_EQ(ReadAll(tree.settings), text);
}

// A directory written by hand without its final "/" serves, and is left as
// it was written.
TEST(ProgramSettings, DirectoryWithoutItsSlash)
{
    ClockTree tree;
    const std::string text = SettingsText(kBuildEphem.substr(0, kBuildEphem.size() - 1));
    tree.WriteSettings(text);
    const ProgramRun run = RunProgram(kProgram, Positions(tree.settings));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    for (const char* body : {"JUPITER", "SATURN", "URANUS", "NEPTUNE", "PLUTO"}) {
        const std::size_t at = run.out.find(body);
        ASSERT_NE(at, std::string::npos) << body;
        EXPECT_EQ(run.out.find("no position", at), run.out.find("no position")) << body;
    }
    EXPECT_EQ(run.out.find("no position"), std::string::npos) << run.out;
    EXPECT_EQ(ReadAll(tree.settings), text);
}

// A damaged ephemeris directory: each problem once, with the file and what
// is wrong with it, however many days ask for it. (The classic theories: in
// its years the precise file would serve the outer planets instead.)
TEST(ProgramSettings, EachDataProblemIsReportedOnce)
{
    ClockTree tree; // its ephem/ links to the generated data: links are replaced, never written through
    for (const char* name : {"SATURN", "URANUS", "NEPTUNE", "DELTAT"})
        std::filesystem::remove(tree.ephem + name);
    WriteAll(tree.ephem + "SATURN", "EPHM short");
    WriteAll(tree.ephem + "NEPTUNE", std::string(4096, 'x'));
    WriteAll(tree.ephem + "DELTAT", std::string(8, '\0'));
    tree.WriteSettings(SettingsText(tree.ephem));

    const ProgramRun run = RunProgram(kProgram, {"--events", "--day", "2026-01-01", "--days", "30", "--precision",
                                                 "classic", "--settings", QString::fromStdString(tree.settings)});
    EXPECT_EQ(run.status, 0);
    std::vector<std::string> lines = Lines(run.err);
    std::sort(lines.begin(), lines.end());
    const std::vector<std::string> expected = {
        "sarvelo: " + tree.ephem + "DELTAT: not a delta-T table (its first year is 0 or not a number)",
        "sarvelo: " + tree.ephem + "NEPTUNE: not an ephemeris file (no \"EPHM\" header)",
        "sarvelo: " + tree.ephem + "SATURN: too short (10 bytes)",
        "sarvelo: " + tree.ephem + "URANUS: missing",
    };
    EXPECT_EQ(lines, expected) << run.err;
}

// The first run takes the zone, its summer time now and its reference place
// from the system's time zone; a system on universal time gets GMT 0 at the
// classic place.
TEST(ProgramSettings, FirstRunFromTheTimeZone)
{
    struct Row {
        const char* tz;
        std::map<std::string, std::string> keys;
        const char* said;
    };
    const bool summerInNewYork =
        QTimeZone(QByteArrayLiteral("America/New_York")).isDaylightTime(QDateTime::currentDateTimeUtc());
    const Row rows[] = {
        {"America/New_York",
         {{"SETUP/GMT", "-5"},
          {"DAY LIGHT SAVINGS/VALUE", summerInNewYork ? "1" : "0"},
          {"LATITUDE/DEGREE", "40"},
          {"LATITUDE/MINUTES", "42.85"},
          {"LATITUDE/DIRECTION", "N"},
          {"LONGITUDE/DEGREE", "74"},
          {"LONGITUDE/MINUTES", ".3833333"},
          {"LONGITUDE/DIRECTION", "W"}},
         "time zone America/New_York: GMT -5"},
        {"Asia/Kolkata",
         {{"SETUP/GMT", " 5.5"},
          {"DAY LIGHT SAVINGS/VALUE", "0"},
          {"LATITUDE/DEGREE", "22"},
          {"LATITUDE/MINUTES", "32"},
          {"LATITUDE/DIRECTION", "N"},
          {"LONGITUDE/DEGREE", "88"},
          {"LONGITUDE/MINUTES", "22"},
          {"LONGITUDE/DIRECTION", "E"}},
         "time zone Asia/Kolkata: GMT +5.5"},
        {"UTC",
         {{"SETUP/GMT", " 0"},
          {"DAY LIGHT SAVINGS/VALUE", "0"},
          {"LATITUDE/DEGREE", "0"},
          {"LATITUDE/MINUTES", "0"},
          {"LATITUDE/DIRECTION", "N"},
          {"LONGITUDE/DEGREE", "0"},
          {"LONGITUDE/MINUTES", "0"},
          {"LONGITUDE/DIRECTION", "W"}},
         "UTC or not set"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tz);
        ClockTree tree;
        std::filesystem::create_directory(tree.root + "new");
        const std::string path = tree.root + "new/ORVANS.INI";
        QProcessEnvironment env = CleanEnvironment();
        env.insert("TZ", row.tz);
        env.insert("SARVELO_EPHEM_DIR", QString::fromStdString(kBuildEphem));
        const ProgramRun run = RunProgram(kProgram, Positions(path), env);
        EXPECT_EQ(run.status, 0);
        const auto keys = Keys(ReadAll(path));
        for (const auto& [key, value] : row.keys)
            EXPECT_EQ(keys.count(key) ? keys.at(key) : "<missing>", value) << key;
        EXPECT_EQ(keys.at("EPHEM/Directory"), kBuildEphem);
        const auto lines = Lines(run.err);
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_NE(lines[0].find(row.said), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("Settings file: " + path), std::string::npos) << lines[0];
        // A second run finds everything and says nothing.
        const std::string written = ReadAll(path);
        EXPECT_EQ(RunProgram(kProgram, Positions(path), env).err, "");
        EXPECT_EQ(ReadAll(path), written);
    }
}

// Installed under a prefix other than the configured one, the program finds
// the data installed beside it, not the build tree's, and a variable that
// names no directory, or one without the data, is said once and not kept.
// The install takes the data files only, not a window placement that a
// clock run from the build tree left in the same folder.
TEST(ProgramSettings, InstallUnderAnotherPrefixFindsItsOwnData)
{
    ClockTree tree;
    const std::string placement = kBuildEphem + "OrvanSV2.INI";
    const bool ownPlacement = sarvelo::testing::Exists(placement);
    if (!ownPlacement)
        WriteAll(placement, "[Window]\nState=2\n");
    const QString prefix = QString::fromStdString(tree.root + "prefix");
    QProcess install;
    install.start(QStringLiteral(SARVELO_CMAKE_COMMAND),
                  {"--install", QStringLiteral(SARVELO_BINARY_DIR), "--prefix", prefix});
    const bool finished = install.waitForFinished(120000);
    if (!ownPlacement)
        std::filesystem::remove(placement);
    ASSERT_TRUE(finished);
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    const QString program = prefix + "/bin/sarvelo";
    ASSERT_TRUE(QFileInfo::exists(program));
    const QDir installed(prefix + "/share/sarvelo/ephem");
    EXPECT_TRUE(installed.exists(QStringLiteral("JUPITER.P3")));
    EXPECT_TRUE(installed.exists(QStringLiteral("DELTAT")));
    EXPECT_EQ(installed.entryList({QStringLiteral("*.INI"), QStringLiteral("*.ini")}, QDir::Files), QStringList());

    QDir(QString::fromStdString(tree.root)).mkpath(QStringLiteral("no-data"));
    for (const char* variable : {"no-such-dir", "no-data"}) {
        SCOPED_TRACE(variable);
        QProcessEnvironment env = CleanEnvironment();
        env.insert("SARVELO_EPHEM_DIR", QString::fromStdString(tree.root + variable));
        const std::string path = tree.root + "cfg/" + variable + ".INI";
        const ProgramRun run = RunProgram(program, Positions(path), env);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.find("no position"), std::string::npos) << run.out;
        EXPECT_EQ(Keys(ReadAll(path)).at("EPHEM/Directory"), prefix.toStdString() + "/share/sarvelo/ephem/");
        const auto lines = Lines(run.err);
        ASSERT_EQ(lines.size(), 2u) << run.err; // the variable, and what the first run chose
        EXPECT_NE(lines[0].find("SARVELO_EPHEM_DIR names " + tree.root + variable), std::string::npos) << run.err;
    }

    // The window, run by the installed window program, finds the same data.
    const std::string windowSettings = tree.root + "cfg/WINDOW.INI";
    QProcess clock;
    clock.setProcessEnvironment(CleanEnvironment());
    clock.start(program, {"--settings", QString::fromStdString(windowSettings)});
    ASSERT_TRUE(clock.waitForStarted());
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(QString::fromStdString(windowSettings)); }, 20000));
    ::kill(static_cast<pid_t>(clock.processId()), SIGTERM);
    EXPECT_TRUE(WaitUntil([&] { return clock.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(Keys(ReadAll(windowSettings)).at("EPHEM/Directory"), prefix.toStdString() + "/share/sarvelo/ephem/");
}

// Without a login session XDG_RUNTIME_DIR is unset and Qt would say so on
// every run: a picture and the window write nothing of their own here, and
// nothing else either.
TEST(ProgramSettings, NoRuntimeFolderNotice)
{
    ClockTree tree;
    tree.WriteSettings(SettingsText(tree.ephem));
    QProcessEnvironment env = CleanEnvironment();
    env.remove("XDG_RUNTIME_DIR");
    const QString picture = QString::fromStdString(tree.root + "wheel.png");
    const ProgramRun render = RunProgram(
        kProgram, {"--settings", QString::fromStdString(tree.settings), "--render", picture, "--at", "2026-01-01 12:00"},
        env);
    EXPECT_EQ(render.status, 0);
    EXPECT_EQ(render.err, "");
    EXPECT_TRUE(QFileInfo::exists(picture));

    QProcess clock;
    ASSERT_TRUE(StartClock(clock, tree.settings, env));
    EXPECT_TRUE(TerminateClock(clock));
    EXPECT_EQ(clock.readAllStandardError().toStdString(), "");
}

} // namespace
