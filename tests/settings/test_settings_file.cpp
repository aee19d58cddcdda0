// Loading and saving the settings record in the shared settings file.

#include "settings/settings_file.h"

#include "core/datetime.h"
#include "settings/chart_request.h"

#include "../platform/temp_dir.h"
#include "scribbled_settings.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace sarvelo::settings;
using sarvelo::testing::ReadBytes;
using sarvelo::testing::Scribbled;
using sarvelo::testing::TempDir;
using sarvelo::testing::WriteBytes;

/// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// Written by SaveSettings and then SaveAspectOptions into an empty file.
const std::string kCanonicalFile =
    "[EPHEM]\n"
    "Directory=/data/ephem/\n"
    "\n"
    "[OPTIONS]\n"
    "VALUE= 33554431\n"
    "PLANETS= 131071\n"
    "SELECT= 0\n"
    "\n"
    "[SETUP]\n"
    "GMT=-5\n"
    "\n"
    "[OPTIONS HOR]\n"
    "VALUE= 1023\n"
    "VALUE2= 3\n"
    "ANG1= 0\n"
    "ANG2= 22.5\n"
    "ANG3= 0\n"
    "ANG4= 0\n"
    "ANG5= 0\n"
    "ANG6= 72\n"
    "\n"
    "[LONGITUDE]\n"
    "DEGREE= 74\n"
    "MINUTES= 0\n"
    "DIRECTION=W\n"
    "\n"
    "[LATITUDE]\n"
    "DEGREE= 40\n"
    "MINUTES= 42.5\n"
    "DIRECTION=N\n"
    "\n"
    "[DAY LIGHT SAVINGS]\n"
    "VALUE= 1\n"
    "\n"
    "[NC]\n"
    "ShowAspectsLines=-1\n"
    "Interval=1H\n"
    "Tipo=-1\n"
    "\n"
    "[PRINTER]\n"
    "Color= 0\n";

ClockSettings CanonicalRecord()
{
    ClockSettings s;
    s.EphemDirectory = s.EphemWorkPath = "/data/ephem/";
    s.HostValue = 33554431;
    s.HostPlanets = 131071;
    s.GmtOffset = -5;
    s.AspectMask = 1023;
    s.EventMask = 3;
    s.LongitudeDegrees = 74;
    s.LongitudeDirection = "W";
    s.LatitudeDegrees = 40;
    s.LatitudeMinutes = 42.5f;
    s.LatitudeDirection = "N";
    s.DaylightSaving = 1;
    s.ShowAspectLines = -1;
    s.AspectInterval = "1H";
    s.Heliocentric = -1;
    s.SpecialAngles[2] = 22.5f;
    s.SpecialAngles[6] = 72;
    return s;
}

void ExpectSameRecord(const ClockSettings& got, const ClockSettings& want)
{
    EXPECT_EQ(got.CallingProgram, want.CallingProgram);
    EXPECT_EQ(got.EphemDirectory, want.EphemDirectory);
    EXPECT_EQ(got.EphemWorkPath, want.EphemWorkPath);
    EXPECT_EQ(got.HostValue, want.HostValue);
    EXPECT_EQ(got.HostPlanets, want.HostPlanets);
    EXPECT_EQ(got.HostSelect, want.HostSelect);
    EXPECT_EQ(got.GmtOffset, want.GmtOffset);
    EXPECT_EQ(got.AspectMask, want.AspectMask);
    EXPECT_EQ(got.EventMask, want.EventMask);
    EXPECT_EQ(got.LongitudeDegrees, want.LongitudeDegrees);
    EXPECT_EQ(got.LongitudeMinutes, want.LongitudeMinutes);
    EXPECT_EQ(got.LongitudeDirection, want.LongitudeDirection);
    EXPECT_EQ(got.LatitudeDegrees, want.LatitudeDegrees);
    EXPECT_EQ(got.LatitudeMinutes, want.LatitudeMinutes);
    EXPECT_EQ(got.LatitudeDirection, want.LatitudeDirection);
    EXPECT_EQ(got.DaylightSaving, want.DaylightSaving);
    EXPECT_EQ(got.ShowAspectLines, want.ShowAspectLines);
    EXPECT_EQ(got.AspectInterval, want.AspectInterval);
    EXPECT_EQ(got.Heliocentric, want.Heliocentric);
    EXPECT_EQ(got.ColorPrint, want.ColorPrint);
    EXPECT_EQ(got.BodyGlyphs, want.BodyGlyphs);
    EXPECT_EQ(got.ChartName, want.ChartName);
    EXPECT_EQ(got.Almanac, want.Almanac);
    EXPECT_EQ(got.ShowPhases, want.ShowPhases);
    EXPECT_EQ(got.ShowVoidMoon, want.ShowVoidMoon);
    EXPECT_EQ(got.Houses, want.Houses);
    EXPECT_EQ(got.RemindKinds, want.RemindKinds);
    EXPECT_EQ(got.RemindMinutes, want.RemindMinutes);
    EXPECT_EQ(got.KeepInTray, want.KeepInTray);
    EXPECT_EQ(got.Bodies, want.Bodies);
    EXPECT_EQ(got.StepSize, want.StepSize);
    EXPECT_EQ(OrbsText(got.Orbs), OrbsText(want.Orbs));
    for (std::size_t i = 1; i <= 6; ++i)
        EXPECT_EQ(got.SpecialAngles[i], want.SpecialAngles[i]) << "ANG" << i;
}

TEST(SettingsFile, OnlyTheDirectoryGivesEveryDefault)
{
    TempDir dir;
    const std::string path = dir.Path("ORVANS.INI");
    WriteBytes(path, "[ephem]\r\ndirectory = /data/ephem/\r\n");
    ClockSettings s = Scribbled();
    ASSERT_EQ(LoadSettings(path, "", s), LoadStatus::Ok);

    ClockSettings want;
    want.EphemDirectory = want.EphemWorkPath = "/data/ephem/";
    want.HostValue = want.HostPlanets = 33554431;
    want.AspectMask = want.EventMask = 131071;
    want.LongitudeDirection = "W";
    want.LatitudeDirection = "N";
    want.ShowAspectLines = -1;
    want.AspectInterval = "D";
    ExpectSameRecord(s, want);
}

TEST(SettingsFile, MissingDirectoryLeavesTheRecordAlone)
{
    TempDir dir;
    const std::string path = dir.Path("ORVANS.INI");
    for (const char* bytes : {"<none>", "", "[EPHEM]\nDirectory=\n[NC]\nTipo=-1\n", "\xff\x01 garbage\n",
                              "[EPHEM]\nDirectory=   \n", "[OTHER]\nDirectory=/x/\n"}) {
        std::filesystem::remove(path);
        if (std::string(bytes) != "<none>")
            WriteBytes(path, bytes);
        ClockSettings s = Scribbled();
        EXPECT_EQ(LoadSettings(path, "", s), LoadStatus::MissingDirectory) << bytes;
        ExpectSameRecord(s, Scribbled());
        if (std::string(bytes) != "<none>") {
            EXPECT_EQ(ReadBytes(path), bytes) << "file touched";
        }
    }
    EXPECT_STREQ(kInstallMessage, "Please. Install KORVIN again");
}

TEST(SettingsFile, SavesInOrderAndReadsBack)
{
    TempDir dir;
    const std::string path = dir.Path("sub/dir/ORVANS.INI"); // directories created
    ASSERT_TRUE(SaveSettings(path, CanonicalRecord()));
    ASSERT_TRUE(SaveAspectOptions(path, CanonicalRecord()));
    EXPECT_EQ(ReadBytes(path), kCanonicalFile);

    ClockSettings s = Scribbled();
    ASSERT_EQ(LoadSettings(path, "", s), LoadStatus::Ok);
    ClockSettings want = CanonicalRecord();
    ExpectSameRecord(s, want);

    // A second save of the same record changes no byte.
    ASSERT_TRUE(SaveSettings(path, s));
    ASSERT_TRUE(SaveAspectOptions(path, s));
    EXPECT_EQ(ReadBytes(path), kCanonicalFile);
}

TEST(SettingsFile, SavingKeepsForeignLinesAndWritesTipo)
{
    TempDir dir;
    const std::string path = dir.Path("ORVANS.INI");
    const std::string host =
        "; written by the host\r\n"
        "[PROGRAM]\r\n"
        "CALLING=QZLM4\r\n"
        "[EPHEM]\r\n"
        "Directory=/data/ephem/\r\n"
        "Extra=kept\r\n"
        "[HOST ONLY]\r\n"
        "Anything = goes ; here\r\n"
        "\r\n"
        "[nc]\r\n"
        "Tipo=0\r\n"
        "[OPTIONS HOR]\r\n"
        "ANG1=7"; // no final newline
    WriteBytes(path, host);
    ClockSettings s;
    ASSERT_EQ(LoadSettings(path, "", s), LoadStatus::Ok);
    EXPECT_EQ(s.CallingProgram, "QZLM4");
    EXPECT_EQ(s.SpecialAngles[1], 7.0f);
    s.Heliocentric = -1;
    s.CallingProgram = "changed in memory";
    ASSERT_TRUE(SaveSettings(path, s));
    // Every host line is still there, in place; Tipo changed, missing keys
    // joined their sections and missing sections came at the end, all in CRLF.
    EXPECT_EQ(ReadBytes(path),
              "; written by the host\r\n"
              "[PROGRAM]\r\n"
              "CALLING=QZLM4\r\n"
              "[EPHEM]\r\n"
              "Directory=/data/ephem/\r\n"
              "Extra=kept\r\n"
              "[HOST ONLY]\r\n"
              "Anything = goes ; here\r\n"
              "\r\n"
              "[nc]\r\n"
              "Tipo=-1\r\n"
              "ShowAspectsLines=-1\r\n"
              "Interval=D\r\n"
              "[OPTIONS HOR]\r\n"
              "ANG1=7\r\n"
              "VALUE= 131071\r\n"
              "VALUE2= 131071\r\n"
              "\r\n[OPTIONS]\r\nVALUE= 33554431\r\nPLANETS= 33554431\r\nSELECT= 0\r\n"
              "\r\n[SETUP]\r\nGMT= 0\r\n"
              "\r\n[LONGITUDE]\r\nDEGREE= 0\r\nMINUTES= 0\r\nDIRECTION=W\r\n"
              "\r\n[LATITUDE]\r\nDEGREE= 0\r\nMINUTES= 0\r\nDIRECTION=N\r\n"
              "\r\n[DAY LIGHT SAVINGS]\r\nVALUE= 0\r\n"
              "\r\n[PRINTER]\r\nColor= 0\r\n");

    s.Heliocentric = 0;
    ASSERT_TRUE(SaveSettings(path, s));
    EXPECT_NE(ReadBytes(path).find("Tipo= 0\r\n"), std::string::npos);
}

// Body glyphs are on unless the file says otherwise; the key is ours, so it
// joins a file only once the glyphs have been turned off, and stays then.
TEST(SettingsFile, BodyGlyphsKeyIsWrittenOnceTurnedOff)
{
    TempDir dir;
    const std::string path = dir.Path("ORVANS.INI");
    WriteBytes(path, "[EPHEM]\nDirectory=/d/\n[NC]\nTipo=0\n");
    ClockSettings s = Scribbled();
    ASSERT_EQ(LoadSettings(path, "", s), LoadStatus::Ok);
    EXPECT_EQ(s.BodyGlyphs, -1);
    ASSERT_TRUE(SaveSettings(path, s));
    EXPECT_EQ(ReadBytes(path).find("BodyGlyphs"), std::string::npos) << ReadBytes(path);

    for (const int16_t value : {int16_t(0), int16_t(-1)}) {
        s.BodyGlyphs = value;
        ASSERT_TRUE(SaveSettings(path, s));
        const std::string written = ReadBytes(path);
        EXPECT_NE(written.find(value == 0 ? "[NC]\nTipo= 0\nShowAspectsLines=-1\nInterval=D\nBodyGlyphs= 0\n"
                                          : "\nBodyGlyphs=-1\n"),
                  std::string::npos)
            << written;
        ClockSettings back = Scribbled();
        ASSERT_EQ(LoadSettings(path, "", back), LoadStatus::Ok);
        EXPECT_EQ(back.BodyGlyphs, value);
        ExpectSameRecord(back, s);
    }
}

// With the values this run read, a save writes only the keys the run has
// changed: keys another program changed since keep that program's values.
TEST(SettingsFile, SavesWriteOnlyWhatThisRunChanged)
{
    TempDir dir;
    const std::string path = dir.Path("ORVANS.INI");
    WriteBytes(path, "[EPHEM]\nDirectory=/d/\n[LATITUDE]\nDEGREE=40\n[OPTIONS HOR]\nANG1=45\n");
    ClockSettings s;
    ASSERT_EQ(LoadSettings(path, "", s), LoadStatus::Ok);
    KnownValues known;
    NoteValues(s, known);
    WriteBytes(path, "[EPHEM]\nDirectory=/d/\n[LATITUDE]\nDEGREE=51\n[OPTIONS HOR]\nANG1=72\n");
    s.Heliocentric = -1;
    s.SpecialAngles[2] = 30;
    ASSERT_TRUE(SaveSettings(path, s, &known));
    ASSERT_TRUE(SaveAspectOptions(path, s, &known));
    ClockSettings back;
    ASSERT_EQ(LoadSettings(path, "", back), LoadStatus::Ok);
    EXPECT_EQ(back.LatitudeDegrees, 51);
    EXPECT_EQ(back.SpecialAngles[1], 72);
    EXPECT_EQ(back.Heliocentric, -1);
    EXPECT_EQ(back.SpecialAngles[2], 30);

    // A key this run changes is written over the other program's value.
    s.LatitudeDegrees = 10;
    ASSERT_TRUE(SaveSettings(path, s, &known));
    ASSERT_EQ(LoadSettings(path, "", back), LoadStatus::Ok);
    EXPECT_EQ(back.LatitudeDegrees, 10);
    EXPECT_EQ(back.SpecialAngles[1], 72);
}

// The phases and the void Moon in the list are on unless the file says
// otherwise; the aspect options write their keys (ours) only once turned off.
TEST(SettingsFile, MoonSwitchesAreWrittenOnceTurnedOff)
{
    struct Case {
        const char* key;
        int16_t ClockSettings::*field;
    };
    for (const Case c : {Case{"MoonPhases", &ClockSettings::ShowPhases}, Case{"VoidMoon", &ClockSettings::ShowVoidMoon}}) {
        TempDir dir;
        const std::string path = dir.Path("ORVANS.INI");
        WriteBytes(path, "[EPHEM]\nDirectory=/d/\n[NC]\nTipo=0\n");
        ClockSettings s = Scribbled();
        ASSERT_EQ(LoadSettings(path, "", s), LoadStatus::Ok);
        EXPECT_EQ(s.*c.field, -1) << c.key;
        ASSERT_TRUE(SaveAspectOptions(path, s));
        ASSERT_TRUE(SaveSettings(path, s));
        EXPECT_EQ(ReadBytes(path).find(c.key), std::string::npos) << ReadBytes(path);

        for (const int16_t value : {int16_t(0), int16_t(-1)}) {
            s.*c.field = value;
            ASSERT_TRUE(SaveAspectOptions(path, s));
            const std::string written = ReadBytes(path);
            EXPECT_NE(written.find(std::string("\n") + c.key + (value == 0 ? "= 0\n" : "=-1\n")), std::string::npos)
                << written;
            ClockSettings back = Scribbled();
            ASSERT_EQ(LoadSettings(path, "", back), LoadStatus::Ok);
            EXPECT_EQ(back.*c.field, value) << c.key;
        }
    }
}

// The house system is read by its command-line name (blanks around it
// allowed); missing or unknown is Placidus, which a file without the key
// does not get written into it.
TEST(SettingsFile, HouseSystemByNameDefaultNotWritten)
{
    using sarvelo::ephemeris::HouseSystem;
    struct Case {
        const char* line;
        HouseSystem want;
    };
    for (const Case c : {Case{"", HouseSystem::Placidus}, Case{"HouseSystem=whole-sign\n", HouseSystem::WholeSign},
                         Case{"HouseSystem= koch \n", HouseSystem::Koch},
                         Case{"HouseSystem=Koch\n", HouseSystem::Placidus},
                         Case{"HouseSystem=zodiacal\n", HouseSystem::Placidus}}) {
        TempDir dir;
        const std::string path = dir.Path("ORVANS.INI");
        WriteBytes(path, std::string("[EPHEM]\nDirectory=/d/\n[NC]\nTipo=0\n") + c.line);
        ClockSettings s = Scribbled();
        ASSERT_EQ(LoadSettings(path, "", s), LoadStatus::Ok);
        EXPECT_EQ(s.Houses, c.want) << c.line;
    }
    TempDir dir;
    const std::string path = dir.Path("ORVANS.INI");
    WriteBytes(path, "[EPHEM]\nDirectory=/d/\n[NC]\nTipo=0\n");
    ClockSettings s = Scribbled();
    ASSERT_EQ(LoadSettings(path, "", s), LoadStatus::Ok);
    ASSERT_TRUE(SaveSettings(path, s));
    EXPECT_EQ(ReadBytes(path).find("HouseSystem"), std::string::npos) << ReadBytes(path);
    s.Houses = HouseSystem::Topocentric;
    ASSERT_TRUE(SaveSettings(path, s));
    EXPECT_NE(ReadBytes(path).find("\nHouseSystem=topocentric\n"), std::string::npos) << ReadBytes(path);
}

TEST(SettingsFile, SpecialAngleEmptyKeepsMissingClears)
{
    TempDir dir;
    const std::string path = dir.Path("ORVANS.INI");
    WriteBytes(path, "[EPHEM]\nDirectory=/d/\n[OPTIONS HOR]\nANG1=  30.5 \nANG2=\nANG3=abc\n");
    ClockSettings s;
    s.SpecialAngles = {1, 2, 3, 4, 5, 6, 7};
    ASSERT_EQ(LoadSettings(path, "", s), LoadStatus::Ok);
    EXPECT_EQ(s.SpecialAngles[0], 1.0f);   // not a stored element
    EXPECT_EQ(s.SpecialAngles[1], 30.5f);
    EXPECT_EQ(s.SpecialAngles[2], 3.0f);   // present but empty: kept
    EXPECT_EQ(s.SpecialAngles[3], 0.0f);   // not a number
    EXPECT_EQ(s.SpecialAngles[4], 0.0f);   // missing
    EXPECT_EQ(s.SpecialAngles[6], 0.0f);
}

TEST(SettingsFile, BadNumbersAreClampedOrZero)
{
    TempDir dir;
    const std::string path = dir.Path("ORVANS.INI");
    WriteBytes(path,
               "[EPHEM]\nDirectory=/d/\n"
               "[NC]\nTipo=99999\nShowAspectsLines=-99999\n"
               "[PRINTER]\nColor=forty\n"
               "[DAY LIGHT SAVINGS]\nVALUE= 2.5\n"
               "[OPTIONS]\nVALUE=1e12\nPLANETS=-3000000000\nSELECT= 3.5\n"
               "[OPTIONS HOR]\nVALUE=\nVALUE2=12abc\nANG1=1e39\n"
               "[SETUP]\nGMT=-5.5 hours\n"
               "[LONGITUDE]\nDEGREE=\"74\"\nDIRECTION=" + std::string(400, 'E') + "\n");
    ClockSettings s;
    ASSERT_EQ(LoadSettings(path, "", s), LoadStatus::Ok);
    EXPECT_EQ(s.Heliocentric, 32767);
    EXPECT_EQ(s.ShowAspectLines, -32768);
    EXPECT_EQ(s.ColorPrint, 0);
    EXPECT_EQ(s.DaylightSaving, 2);          // half to even
    EXPECT_EQ(s.HostValue, 2147483647);
    EXPECT_EQ(s.HostPlanets, -2147483647 - 1);
    EXPECT_EQ(s.HostSelect, 4);
    EXPECT_EQ(s.AspectMask, 0);              // present but empty reads as 0
    EXPECT_EQ(s.EventMask, 12);
    EXPECT_EQ(s.SpecialAngles[1], FLT_MAX);
    EXPECT_EQ(s.GmtOffset, -5.5f);
    EXPECT_EQ(s.LongitudeDegrees, 74.0f);    // quotes removed
    EXPECT_EQ(s.LongitudeDirection, std::string(254, 'E'));
}

TEST(SettingsFile, FirstRunWritesTheInstallKeys)
{
    TempDir dir;
    const std::string path = dir.Path("config/ORVANS.INI");
    ClockSettings s = Scribbled();
    ASSERT_EQ(LoadSettings(path, "/usr/share/sarvelo/ephem/", s), LoadStatus::Ok);
    EXPECT_EQ(ReadBytes(path),
              "[EPHEM]\nDirectory=/usr/share/sarvelo/ephem/\n\n"
              "[OPTIONS]\nVALUE= 33554431\nPLANETS= 131071\nSELECT= 0\n\n"
              "[SETUP]\nGMT=-5\n\n"
              "[OPTIONS HOR]\nVALUE= 131071\n\n"
              "[LONGITUDE]\nDEGREE=0\nMINUTES=0\nDIRECTION=W\n\n"
              "[LATITUDE]\nDEGREE=0\nMINUTES=0\nDIRECTION=N\n\n"
              "[DAY LIGHT SAVINGS]\nVALUE=0\n\n"
              "[NC]\nShowAspectsLines=-1\nInterval=D\nTipo=0\n\n"
              "[PRINTER]\nColor=0\n");
    EXPECT_EQ(s.EphemDirectory, "/usr/share/sarvelo/ephem/");
    EXPECT_EQ(s.EphemWorkPath, s.EphemDirectory);
    EXPECT_EQ(s.GmtOffset, -5.0f);
    EXPECT_EQ(s.HostPlanets, 131071);
    EXPECT_EQ(s.EventMask, 131071);          // VALUE2 is not written: its default
    EXPECT_EQ(s.Heliocentric, 0);
    EXPECT_EQ(s.SpecialAngles[3], 0.0f);

    // A later start finds the directory and writes nothing.
    const std::string written = ReadBytes(path);
    ASSERT_EQ(LoadSettings(path, "/elsewhere/", s), LoadStatus::Ok);
    EXPECT_EQ(s.EphemDirectory, "/usr/share/sarvelo/ephem/");
    EXPECT_EQ(ReadBytes(path), written);
}

TEST(SettingsFile, FirstRunKeepsForeignLinesAndSurvivesAnUnwritableFile)
{
    TempDir dir;
    const std::string path = dir.Path("ORVANS.INI");
    WriteBytes(path, "[HOST]\nKeep=1\n[EPHEM]\nDirectory=\n");
    ClockSettings s;
    ASSERT_EQ(LoadSettings(path, "/e/", s), LoadStatus::Ok);
    const std::string after = ReadBytes(path);
    EXPECT_EQ(after.rfind("[HOST]\nKeep=1\n[EPHEM]\nDirectory=/e/\n\n[OPTIONS]\n", 0), 0u) << after;

    // Under a regular file nothing can be written, but the clock still gets
    // a complete record and the save reports the failure.
    WriteBytes(dir.Path("file"), "x");
    const std::string blocked = dir.Path("file/ORVANS.INI");
    ClockSettings t;
    ASSERT_EQ(LoadSettings(blocked, "/e/", t), LoadStatus::Ok);
    EXPECT_EQ(t.EphemDirectory, "/e/");
    EXPECT_EQ(t.AspectMask, 131071);
    EXPECT_FALSE(SaveSettings(blocked, t));
    EXPECT_FALSE(SaveAspectOptions(blocked, t));
    EXPECT_EQ(ReadBytes(dir.Path("file")), "x");
}

TEST(SettingsFile, SettingsPathAndInstallDirectory)
{
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/xdg/conf");
        EXPECT_EQ(DefaultSettingsPath(), "/xdg/conf/ORVANS.INI");
    }
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "relative/ignored");
        ScopedEnv home("HOME", "/home/user/");
        EXPECT_EQ(DefaultSettingsPath(), "/home/user/.config/ORVANS.INI");
    }
}

// The first run's data: the variable, then the build tree's data for the
// program built there only, then the data beside an installed program
// whatever its prefix, then the configured prefix.
TEST(SettingsFile, InstallDirectoryFollowsTheProgram)
{
    TempDir dir;
    for (const char* d : {"env", "build", "build/ephem", "opt", "opt/bin", "opt/share", "opt/share/ephem", "usr",
                          "usr/ephem", "bare", "opt/libexec", "opt/libexec/sarvelo", "nodata"})
        std::filesystem::create_directory(dir.Path(d));
    DataDirectoryCandidates c{"", dir.Path("build"), dir.Path("build/ephem/"), {"../share/ephem/", "../../share/ephem/"},
                              dir.Path("usr/ephem/"),
                              [&dir](const std::string& d) { return d != dir.Path("nodata/"); }};
    struct Row {
        const char* name;
        const char* env; // nullptr: unset
        std::string exe;
        std::string expected;
        bool problem;
    };
    const Row rows[] = {
        {"variable first", "env", dir.Path("build"), dir.Path("env/"), false},
        {"build program uses the build tree", nullptr, dir.Path("build") + "/", dir.Path("build/ephem/"), false},
        {"installed program under another prefix", nullptr, dir.Path("opt/bin"), dir.Path("opt/share/ephem/"),
         false},
        {"window program under libexec", nullptr, dir.Path("opt/libexec/sarvelo"), dir.Path("opt/share/ephem/"),
         false},
        {"bad variable said and passed over", "missing", dir.Path("opt/bin"), dir.Path("opt/share/ephem/"), true},
        {"variable without data said and passed over", "nodata", dir.Path("opt/bin"), dir.Path("opt/share/ephem/"),
         true},
        {"nothing beside the program", nullptr, dir.Path("bare"), dir.Path("usr/ephem/"), false},
        {"program unknown", nullptr, "", dir.Path("usr/ephem/"), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string env = row.env ? dir.Path(row.env) : "";
        ScopedEnv variable("SARVELO_EPHEM_DIR", row.env ? env.c_str() : nullptr);
        c.executableDirectory = row.exe;
        std::string problem;
        EXPECT_EQ(ResolveInstallDirectory(c, &problem), row.expected);
        EXPECT_EQ(!problem.empty(), row.problem) << problem;
        if (row.problem) {
            EXPECT_NE(problem.find(env), std::string::npos) << problem;
        }
    }
    c.installEphem = dir.Path("none/");
    c.executableDirectory = dir.Path("bare");
    EXPECT_EQ(ResolveInstallDirectory(c), "");
}

// A settings file that lost its EPHEM Directory is not a new user's: the
// first run fills in only what is missing and keeps every value there.
TEST(SettingsFile, FirstRunKeepsTheUsersValues)
{
    FirstRunValues firstRun;
    firstRun.ephemDirectory = "/e/";
    firstRun.gmtOffset = 9;
    firstRun.latitudeDegrees = firstRun.longitudeDegrees = 9;
    firstRun.latitudeDirection = "S";
    firstRun.longitudeDirection = "W";
    firstRun.timeZoneName = "Asia/Tokyo"; // not beside the user's GMT
    const std::string users = "[SETUP]\nGMT=1\n[LATITUDE]\nDEGREE=48\nMINUTES=52\nDIRECTION=N\n"
                              "[LONGITUDE]\nDEGREE=2\nMINUTES=20\nDIRECTION=E\n[NC]\nTipo=-1\n";
    for (const std::string& directoryLine : {std::string(), std::string("[EPHEM]\nDirectory=\n")}) {
        SCOPED_TRACE(directoryLine);
        TempDir dir;
        const std::string path = dir.Path("ORVANS.INI");
        WriteBytes(path, directoryLine + users);
        ClockSettings s;
        LoadReport report;
        ASSERT_EQ(LoadSettings(path, firstRun, s, &report), LoadStatus::Ok);
        EXPECT_EQ(s.EphemDirectory, "/e/");
        EXPECT_EQ(s.GmtOffset, 1.0f);
        EXPECT_EQ(s.LatitudeDegrees, 48.0f);
        EXPECT_EQ(s.LatitudeMinutes, 52.0f);
        EXPECT_EQ(s.LatitudeDirection, "N");
        EXPECT_EQ(s.LongitudeDegrees, 2.0f);
        EXPECT_EQ(s.LongitudeDirection, "E");
        EXPECT_EQ(s.Heliocentric, -1);
        EXPECT_EQ(s.AspectMask, 131071); // missing: filled in
        EXPECT_TRUE(report.firstRun && report.firstRunSaved && report.firstRunDaylight);
        EXPECT_FALSE(report.firstRunGmt || report.firstRunPlace);
        EXPECT_TRUE(report.problems.empty());
        // Every line of the user's stays as it was.
        const std::string after = ReadBytes(path);
        EXPECT_NE(after.find("[SETUP]\nGMT=1\n"), std::string::npos) << after;
        EXPECT_NE(after.find("DEGREE=48\nMINUTES=52\nDIRECTION=N\n"), std::string::npos) << after;
        EXPECT_NE(after.find("DEGREE=2\nMINUTES=20\nDIRECTION=E\n"), std::string::npos) << after;
        EXPECT_NE(after.find("Tipo=-1\n"), std::string::npos) << after;
        EXPECT_NE(after.find("Directory=/e/\n"), std::string::npos) << after;
        EXPECT_EQ(after.find("TimeZone"), std::string::npos) << after;
        EXPECT_EQ(s.TimeZoneName, "");
    }
}

TEST(SettingsFile, TheZoneByNameIsKeptBesideTheClassicZone)
{
    TempDir dir;
    const std::string path = dir.Path("ORVANS.INI");
    // A first run that found the system's zone stores its name.
    FirstRunValues firstRun;
    firstRun.ephemDirectory = "/e/";
    firstRun.gmtOffset = -5;
    firstRun.timeZoneName = "America/New_York";
    ClockSettings s;
    ASSERT_EQ(LoadSettings(path, firstRun, s), LoadStatus::Ok);
    EXPECT_EQ(s.TimeZoneName, "America/New_York");
    EXPECT_NE(ReadBytes(path).find("[NC]\nShowAspectsLines=-1\nInterval=D\nTipo=0\nTimeZone=America/New_York\n"),
              std::string::npos)
        << ReadBytes(path);

    // GMT and summer time follow the zone when saved: a program that reads
    // only them reads the clock time in force, also where summer time is
    // half an hour (Lord Howe Island, +10:30 and +11).
    struct SyncCase {
        const char* zone;
        int month;
        float gmt;
        int16_t summer;
    } cases[] = {{"America/New_York", 1, -5, 0}, {"America/New_York", 7, -5, 1},
                 {"Australia/Lord_Howe", 7, 10.5f, 0}, {"Australia/Lord_Howe", 1, 10, 1}};
    for (const SyncCase& c : cases) {
        s.TimeZoneName = c.zone;
        SyncFixedZone(s, sarvelo::core::DateTimeValue(2027, c.month, 15, 12, 0, 0));
        EXPECT_EQ(s.GmtOffset, c.gmt) << c.zone << " " << c.month;
        EXPECT_EQ(s.DaylightSaving, c.summer) << c.zone << " " << c.month;
    }

    // Before the zone's standard time the clock keeps the mean time of the
    // settings' place (Florence, in Rome's zone).
    ClockSettings florence = s;
    florence.TimeZoneName = "Europe/Rome";
    florence.LongitudeDegrees = 11;
    florence.LongitudeMinutes = 15;
    florence.LongitudeDirection = "E";
    EXPECT_NEAR(ClockZoneOf(florence).OffsetHoursAt(sarvelo::core::DateTimeValue(1500, 3, 1, 12, 0, 0)), 0.75, 1e-9);

    // A name the database does not know: one problem naming it, the fixed
    // offset, and the key stays as the user wrote it.
    WriteBytes(path, "[EPHEM]\nDirectory=/e/\n[SETUP]\nGMT=2\n[NC]\nTimeZone=Europe/Atlantis\n");
    LoadReport report;
    ASSERT_EQ(LoadSettings(path, FirstRunValues{}, s, &report), LoadStatus::Ok);
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_EQ(report.problems[0], "The time zone \"Europe/Atlantis\" of the settings is not in the time zone "
                                  "database; the clock keeps the fixed offset GMT +02:00.");
    EXPECT_FALSE(ClockZoneOf(s).IsNamed());
    EXPECT_FALSE(SyncFixedZone(s, 40000));
    ASSERT_TRUE(SaveSettings(path, s));
    EXPECT_NE(ReadBytes(path).find("TimeZone=Europe/Atlantis\n"), std::string::npos);
}

// The birth chart shown is ours: not added while none is chosen, kept by
// name (blanks and all) once one is.
TEST(SettingsFile, ChosenChartIsKeptByName)
{
    TempDir dir;
    const std::string path = dir.Path("ORVANS.INI");
    WriteBytes(path, "[EPHEM]\nDirectory=/e/\n[SETUP]\nGMT=2\n");
    ClockSettings s;
    ASSERT_EQ(LoadSettings(path, FirstRunValues{}, s), LoadStatus::Ok);
    EXPECT_EQ(s.ChartName, "");
    ASSERT_TRUE(SaveSettings(path, s));
    EXPECT_EQ(ReadBytes(path).find("Chart"), std::string::npos) << ReadBytes(path);
    s.ChartName = "Ada Lovelace";
    ASSERT_TRUE(SaveSettings(path, s));
    ClockSettings back;
    ASSERT_EQ(LoadSettings(path, FirstRunValues{}, back), LoadStatus::Ok);
    EXPECT_EQ(back.ChartName, "Ada Lovelace");
    back.ChartName.clear(); // None chosen again: the key stays, empty
    ASSERT_TRUE(SaveSettings(path, back));
    EXPECT_NE(ReadBytes(path).find("Chart=\n"), std::string::npos) << ReadBytes(path);
}

// Binary data or a stray text file named as the settings is never added to,
// neither by the first run nor by a save; loading says so once.
TEST(SettingsFile, NotASettingsFileIsNeverWritten)
{
    const std::string kinds[] = {std::string("\x7F" "ELF\x02\x01\x01\0\0\0", 10) + std::string(200, '\xEE'),
                                 "#!/bin/sh\necho hello\n"};
    for (const std::string& bytes : kinds) {
        TempDir dir;
        const std::string path = dir.Path("ORVANS.INI");
        WriteBytes(path, bytes);
        ClockSettings s;
        LoadReport report;
        ASSERT_EQ(LoadSettings(path, FirstRunValues{.ephemDirectory = "/e/"}, s, &report), LoadStatus::Ok);
        EXPECT_EQ(s.EphemDirectory, "/e/");
        EXPECT_FALSE(report.fileUsable);
        ASSERT_EQ(report.problems.size(), 1u);
        EXPECT_NE(report.problems[0].find(path + " does not look like a settings file"), std::string::npos);
        EXPECT_FALSE(SaveSettings(path, s));
        EXPECT_FALSE(SaveAspectOptions(path, s));
        EXPECT_EQ(SettingsFileProblem(path), "does not look like a settings file");
        EXPECT_EQ(ReadBytes(path), bytes);
    }
}

// A settings file that cannot be read is named with the reason; the run goes
// on with the defaults, and nothing is written in its place. The reason for
// a failed save is the same true one.
TEST(SettingsFile, UnreadableSettingsAreNamedWithTheReason)
{
    TempDir dir;
    std::filesystem::create_directory(dir.Path("dir.ini"));
    ASSERT_EQ(::mkfifo(dir.Path("fifo.ini").c_str(), 0600), 0);
    WriteBytes(dir.Path("big.ini"), "[EPHEM]\nDirectory=/x/\n");
    ASSERT_EQ(::truncate(dir.Path("big.ini").c_str(), (64 << 20) + 1), 0); // sparse
    WriteBytes(dir.Path("file"), "x");
    struct Row {
        std::string path;
        const char* why;
    };
    const Row rows[] = {
        {dir.Path("dir.ini"), "is a directory"},
        {dir.Path("fifo.ini"), "is not a regular file"},
        {"/dev/null", "is not a regular file"},
        {dir.Path("big.ini"), "is larger than 64 MiB"},
        {dir.Path("file/ORVANS.INI"), "lies under a path that is not a directory"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        ClockSettings s = Scribbled();
        LoadReport report;
        ASSERT_EQ(LoadSettings(row.path, FirstRunValues{.ephemDirectory = "/e/"}, s, &report), LoadStatus::Ok);
        EXPECT_EQ(s.EphemDirectory, "/e/");
        EXPECT_EQ(s.GmtOffset, -5.0f);
        ASSERT_EQ(report.problems.size(), 1u);
        EXPECT_NE(report.problems[0].find(row.path + " " + row.why), std::string::npos) << report.problems[0];
        EXPECT_EQ(SettingsFileProblem(row.path), row.why);
        EXPECT_FALSE(SaveSettings(row.path, s));
    }
    struct stat info {};
    ASSERT_EQ(::stat(dir.Path("big.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_size, (64 << 20) + 1);
    EXPECT_EQ(ReadBytes(dir.Path("file")), "x");
    EXPECT_EQ(SettingsFileProblem(dir.Path("new/ORVANS.INI")), ""); // made on the first save
}

// Values no place or zone on Earth has are loaded as they stand, and each
// one is named with its key and value.
TEST(SettingsFile, ValuesOutOfRangeAreNamed)
{
    struct Row {
        const char* lines;
        const char* expected; ///< nullptr: no warning
    };
    const Row rows[] = {
        {"[SETUP]\nGMT=9999999\n", "[SETUP] GMT=9999999 is outside -16 to 16 hours"},
        {"[SETUP]\nGMT=-16\n", nullptr},
        {"[SETUP]\nGMT=5.75\n", nullptr},
        {"[LATITUDE]\nDEGREE=95\n", "[LATITUDE] DEGREE=95 is outside 0 to 90 degrees"},
        {"[LATITUDE]\nDEGREE=90\nMINUTES=30\n", "[LATITUDE] MINUTES=30 makes the latitude 90.5 degrees"},
        {"[LATITUDE]\nDEGREE=89\nMINUTES=59.9\n", nullptr},
        {"[LONGITUDE]\nDEGREE=400\n", "[LONGITUDE] DEGREE=400 is outside 0 to 180 degrees"},
        {"[LONGITUDE]\nDEGREE=-3\n", "[LONGITUDE] DEGREE=-3 is outside 0 to 180 degrees"},
        {"[LONGITUDE]\nMINUTES=99\n", "[LONGITUDE] MINUTES=99 is outside 0 to under 60 minutes"},
        {"[LONGITUDE]\nMINUTES=60\n", "[LONGITUDE] MINUTES=60 is outside 0 to under 60 minutes"},
        {"[DAY LIGHT SAVINGS]\nVALUE=5\n", "[DAY LIGHT SAVINGS] VALUE=5 is outside 0 to 2 hours"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lines);
        TempDir dir;
        const std::string path = dir.Path("ORVANS.INI");
        WriteBytes(path, std::string("[EPHEM]\nDirectory=/e/\n") + row.lines);
        ClockSettings s;
        LoadReport report;
        ASSERT_EQ(LoadSettings(path, FirstRunValues{}, s, &report), LoadStatus::Ok);
        if (!row.expected) {
            EXPECT_TRUE(report.problems.empty()) << report.problems.front();
            continue;
        }
        ASSERT_EQ(report.problems.size(), 1u);
        EXPECT_NE(report.problems[0].find(row.expected), std::string::npos) << report.problems[0];
    }
}

} // namespace
