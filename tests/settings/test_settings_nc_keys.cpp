// The keys of our own in [NC]: each written only once it differs from its
// default, and read back forgivingly.

#include "settings/settings_file.h"

#include "../platform/temp_dir.h"
#include "scribbled_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace sarvelo::settings;
using sarvelo::testing::ReadBytes;
using sarvelo::testing::Scribbled;
using sarvelo::testing::TempDir;
using sarvelo::testing::WriteBytes;

// The precision is precise until classic is chosen; the key (ours) is written
// only then, and read back whatever the case and blanks; another word is
// the default.
TEST(SettingsFile, PrecisionIsWrittenOnceChanged)
{
    using sarvelo::ephemeris::Precision;
    TempDir dir;
    const std::string path = dir.Path("ORVANS.INI");
    const auto loaded = [&path](const std::string& line) {
        WriteBytes(path, "[EPHEM]\nDirectory=/d/\n[NC]\nTipo=0\n" + line);
        ClockSettings s = Scribbled();
        EXPECT_EQ(LoadSettings(path, "", s), LoadStatus::Ok) << line;
        return s;
    };
    EXPECT_EQ(loaded("Precision= Classic \n").Precision, Precision::Classic);
    EXPECT_EQ(loaded("Precision=exact\n").Precision, Precision::Precise);
    ClockSettings s = loaded("");
    EXPECT_EQ(s.Precision, Precision::Precise);
    const auto saved = [&path, &s] {
        EXPECT_TRUE(SaveSettings(path, s));
        return ReadBytes(path);
    };
    EXPECT_EQ(saved().find("Precision"), std::string::npos);
    s.Precision = Precision::Classic;
    EXPECT_NE(saved().find("\nPrecision=classic\n"), std::string::npos);
    s.Precision = Precision::Precise; // once written, the key follows the choice
    EXPECT_NE(saved().find("\nPrecision=precise\n"), std::string::npos);
}

// The chart style is classic until another is chosen; only then is the key
// written. An unknown word reads as classic.
TEST(SettingsFile, ChartStyleIsWrittenOnceChanged)
{
    using sarvelo::settings::ChartStyle;
    TempDir dir;
    const std::string path = dir.Path("ORVANS.INI");
    const auto loaded = [&path](const std::string& line) {
        WriteBytes(path, "[EPHEM]\nDirectory=/d/\n[NC]\nTipo=0\n" + line);
        ClockSettings s = Scribbled();
        EXPECT_EQ(LoadSettings(path, "", s), LoadStatus::Ok) << line;
        return s;
    };
    EXPECT_EQ(loaded("ChartStyle= Modern \n").Style, ChartStyle::Modern);
    EXPECT_EQ(loaded("ChartStyle=square\n").Style, ChartStyle::Classic);
    ClockSettings s = loaded("");
    EXPECT_EQ(s.Style, ChartStyle::Classic);
    EXPECT_TRUE(SaveSettings(path, s));
    EXPECT_EQ(ReadBytes(path).find("ChartStyle"), std::string::npos);
    s.Style = ChartStyle::Modern;
    EXPECT_TRUE(SaveSettings(path, s));
    EXPECT_NE(ReadBytes(path).find("\nChartStyle=modern\n"), std::string::npos);
}

// The zodiac is tropical with Lahiri's ayanamsa until chosen otherwise;
// each key (ours) is written only once it differs, and read back whatever
// the case; an unknown word is the default.
TEST(SettingsFile, ZodiacAndAyanamsaAreWrittenOnceChanged)
{
    using sarvelo::ephemeris::Ayanamsa;
    using sarvelo::ephemeris::Zodiac;
    using sarvelo::ephemeris::ZodiacChoice;
    TempDir dir;
    const std::string path = dir.Path("ORVANS.INI");
    const auto loaded = [&path](const std::string& lines) {
        WriteBytes(path, "[EPHEM]\nDirectory=/d/\n[NC]\nTipo=0\n" + lines);
        ClockSettings s = Scribbled();
        EXPECT_EQ(LoadSettings(path, "", s), LoadStatus::Ok) << lines;
        return s.Zodiac;
    };
    EXPECT_EQ(loaded(""), ZodiacChoice{});
    EXPECT_EQ(loaded("Zodiac= Sidereal \nAyanamsa=Fagan-Bradley\n"),
              (ZodiacChoice{Zodiac::Sidereal, Ayanamsa::FaganBradley, 0}));
    EXPECT_EQ(loaded("Zodiac=vedic\nAyanamsa=user:23.25\n"), (ZodiacChoice{Zodiac::Tropical, Ayanamsa::User, 23.25}));
    EXPECT_EQ(loaded("Zodiac=sidereal\nAyanamsa=user:45\n"), (ZodiacChoice{Zodiac::Sidereal, Ayanamsa::Lahiri, 0}));
    ClockSettings s;
    const auto saved = [&path, &s] {
        EXPECT_TRUE(SaveSettings(path, s));
        return ReadBytes(path);
    };
    WriteBytes(path, "[EPHEM]\nDirectory=/d/\n");
    EXPECT_EQ(saved().find("Zodiac"), std::string::npos);
    EXPECT_EQ(saved().find("Ayanamsa"), std::string::npos);
    s.Zodiac.zodiac = Zodiac::Sidereal;
    EXPECT_NE(saved().find("\nZodiac=sidereal\n"), std::string::npos);
    EXPECT_EQ(saved().find("Ayanamsa"), std::string::npos);
    s.Zodiac = {Zodiac::Sidereal, Ayanamsa::User, 23.5};
    EXPECT_NE(saved().find("\nAyanamsa=user:23.5\n"), std::string::npos);
}

// The bodies shown are the classic eleven until chosen otherwise; the key
// (ours) is written only then, by name, and read back whatever the case and
// blanks. A name that is no body leaves the eleven, with a problem said.
// The step of the Time menu is an hour until chosen otherwise, and only
// then written; a word that is no step reads as the hour.
TEST(SettingsFile, TimeStepIsWrittenOnceItIsNotAnHour)
{
    using sarvelo::core::TimeStep;
    TempDir dir;
    const std::string path = dir.Path("ORVANS.INI");
    WriteBytes(path, "[EPHEM]\nDirectory=/d/\n[NC]\nTipo=0\n");
    ClockSettings s = Scribbled();
    ASSERT_EQ(LoadSettings(path, "", s), LoadStatus::Ok);
    EXPECT_EQ(s.StepSize, TimeStep::Hour);
    ASSERT_TRUE(SaveSettings(path, s));
    EXPECT_EQ(ReadBytes(path).find("TimeStep"), std::string::npos) << ReadBytes(path);

    s.StepSize = TimeStep::TenMinutes;
    ASSERT_TRUE(SaveSettings(path, s));
    EXPECT_NE(ReadBytes(path).find("\nTimeStep=10minutes\n"), std::string::npos) << ReadBytes(path);
    for (const auto& [text, want] : {std::pair{" Month ", TimeStep::Month}, std::pair{"fortnight", TimeStep::Hour}}) {
        WriteBytes(path, std::string("[EPHEM]\nDirectory=/d/\n[NC]\nTimeStep=") + text + "\n");
        ClockSettings read = Scribbled();
        ASSERT_EQ(LoadSettings(path, "", read), LoadStatus::Ok);
        EXPECT_EQ(read.StepSize, want) << text;
    }
}

TEST(SettingsFile, BodiesAreWrittenOnceTheyDifferFromTheEleven)
{
    using sarvelo::ephemeris::kDefaultBodies;
    TempDir dir;
    const std::string path = dir.Path("ORVANS.INI");
    WriteBytes(path, "[EPHEM]\nDirectory=/d/\n[NC]\nTipo=0\n");
    ClockSettings s = Scribbled();
    ASSERT_EQ(LoadSettings(path, "", s), LoadStatus::Ok);
    EXPECT_EQ(s.Bodies, kDefaultBodies);
    ASSERT_TRUE(SaveSettings(path, s));
    EXPECT_EQ(ReadBytes(path).find("Bodies"), std::string::npos) << ReadBytes(path);

    s.Bodies.set(12).set(13).reset(3);
    ASSERT_TRUE(SaveSettings(path, s));
    EXPECT_NE(ReadBytes(path).find("\nBodies=sun,moon,venus,mars,jupiter,saturn,uranus,neptune,pluto,node,chiron,"
                                   "lilith\n"),
              std::string::npos)
        << ReadBytes(path);
    ClockSettings back = Scribbled();
    ASSERT_EQ(LoadSettings(path, "", back), LoadStatus::Ok);
    EXPECT_EQ(back.Bodies, s.Bodies);

    struct Case {
        const char* value;
        sarvelo::ephemeris::BodySet want;
        bool problem;
    };
    for (const Case& c : {Case{" Sun , CHIRON,vesta ", sarvelo::ephemeris::BodySet().set(1).set(12).set(17), false},
                          Case{"sun,planet x", kDefaultBodies, true}, Case{"sun,,moon", kDefaultBodies, true}}) {
        WriteBytes(path, std::string("[EPHEM]\nDirectory=/d/\n[NC]\nBodies=") + c.value + "\n");
        LoadReport report;
        ClockSettings read = Scribbled();
        ASSERT_EQ(LoadSettings(path, FirstRunValues{}, read, &report), LoadStatus::Ok);
        EXPECT_EQ(read.Bodies, c.want) << c.value;
        EXPECT_EQ(report.problems.size(), c.problem ? 1u : 0u) << c.value;
    }
}

// The orbs: kept as the pairs that differ from the defaults, written by the
// aspect options only once one does; read forgivingly (any case, blanks),
// a pair that names no orb or holds no orb from 0 to 15 passed over and named.
TEST(SettingsFile, OrbsAreWrittenOnceChangedAndReadPairByPair)
{
    TempDir dir;
    const std::string path = dir.Path("ORVANS.INI");
    WriteBytes(path, "[EPHEM]\nDirectory=/d/\n[NC]\nTipo=0\n");
    ClockSettings s = Scribbled();
    ASSERT_EQ(LoadSettings(path, "", s), LoadStatus::Ok);
    EXPECT_EQ(s.Orbs, kDefaultOrbs);
    EXPECT_EQ(s.Orbs.For(1), 8);
    EXPECT_EQ(s.Orbs.For(4), 5);
    EXPECT_EQ(s.Orbs.For(8), 3);
    EXPECT_EQ(s.Orbs.For(15), 1);
    EXPECT_EQ(s.Orbs.For(16), 0);
    EXPECT_EQ(s.Orbs.Transit(), 1);
    ASSERT_TRUE(SaveAspectOptions(path, s));
    ASSERT_TRUE(SaveSettings(path, s));
    EXPECT_EQ(ReadBytes(path).find("Orbs"), std::string::npos) << ReadBytes(path);

    s.Orbs.degrees[5] = 6;
    s.Orbs.degrees[kTransitOrb] = 1.5;
    s.Orbs.degrees[11] = 0;
    ASSERT_TRUE(SaveAspectOptions(path, s));
    EXPECT_NE(ReadBytes(path).find("\nOrbs=square=6,angle2=0,transit=1.5\n"), std::string::npos) << ReadBytes(path);
    ClockSettings back = Scribbled();
    ASSERT_EQ(LoadSettings(path, "", back), LoadStatus::Ok);
    EXPECT_EQ(back.Orbs, s.Orbs);

    struct Case {
        const char* value;
        const char* read; // OrbsText of what was read
        std::size_t problems;
    };
    for (const Case& c : {Case{" SQUARE = 6 , Trine=7.25\xC2\xB0,", "square=6,trine=7.25", 0},
                          Case{"square=16,trine=-1,sextile=abc,sun=3,opposition", "", 5},
                          Case{"quincunx=0,transit=15", "quincunx=0,transit=15", 0}}) {
        WriteBytes(path, std::string("[EPHEM]\nDirectory=/d/\n[NC]\nOrbs=") + c.value + "\n");
        LoadReport report;
        ClockSettings read = Scribbled();
        ASSERT_EQ(LoadSettings(path, FirstRunValues{}, read, &report), LoadStatus::Ok);
        EXPECT_EQ(OrbsText(read.Orbs), c.read) << c.value;
        EXPECT_EQ(report.problems.size(), c.problems) << c.value;
    }
}

// The reminder keys as a user may write them by hand: words in any case and
// order with blanks, unknown words passed over; a lead that is no whole
// number falls back to the default, one beyond a day is cut to a day.
TEST(SettingsFile, ReminderKeysAreReadForgivingly)
{
    struct Case {
        const char* kinds;
        int32_t wantKinds;
        const char* minutes;
        int32_t wantMinutes;
    };
    for (const Case c : {
             Case{nullptr, 0, nullptr, kDefaultRemindMinutes},
             Case{"", 0, "", kDefaultRemindMinutes},
             Case{"aspect", kRemindAspect, "0", 0},
             Case{" Phase , HOUR,,aspect ", kRemindPhase | kRemindHour | kRemindAspect, " 25 ", 25},
             Case{"transit,eclipse,void", kRemindTransit | kRemindVoid, "-5", kDefaultRemindMinutes},
             Case{"aspects; hour", 0, "7.5", kDefaultRemindMinutes},
             Case{"ingress,station", kRemindIngress | kRemindStation, "12 min", kDefaultRemindMinutes},
             Case{"hour", kRemindHour, "99999999999", kMaxRemindMinutes},
         }) {
        TempDir dir;
        const std::string path = dir.Path("ORVANS.INI");
        std::string text = "[EPHEM]\nDirectory=/d/\n[NC]\n";
        if (c.kinds)
            text += std::string("RemindKinds=") + c.kinds + "\n";
        if (c.minutes)
            text += std::string("RemindMinutes=") + c.minutes + "\n";
        WriteBytes(path, text);
        ClockSettings s = Scribbled();
        ASSERT_EQ(LoadSettings(path, "", s), LoadStatus::Ok);
        EXPECT_EQ(s.RemindKinds, c.wantKinds) << (c.kinds ? c.kinds : "(missing)");
        EXPECT_EQ(s.RemindMinutes, c.wantMinutes) << (c.minutes ? c.minutes : "(missing)");
    }
}

// The reminder keys (ours) stay out of a file until they differ from what a
// missing key means, and then read back as written.
TEST(SettingsFile, ReminderKeysAreWrittenOnceChanged)
{
    TempDir dir;
    const std::string path = dir.Path("ORVANS.INI");
    const std::string original = "[EPHEM]\nDirectory=/d/\n[NC]\nTipo=0\n";
    WriteBytes(path, original);
    ClockSettings s = Scribbled();
    ASSERT_EQ(LoadSettings(path, "", s), LoadStatus::Ok);
    ASSERT_TRUE(SaveReminderOptions(path, s));
    EXPECT_EQ(ReadBytes(path), original);
    ASSERT_TRUE(SaveSettings(path, s));
    for (const char* key : {"RemindKinds", "RemindMinutes", "KeepInTray"})
        EXPECT_EQ(ReadBytes(path).find(key), std::string::npos) << key;

    s.RemindKinds = kRemindHour | kRemindAspect | kRemindVoid;
    s.RemindMinutes = 0;
    s.KeepInTray = -1;
    ASSERT_TRUE(SaveReminderOptions(path, s));
    const std::string written = ReadBytes(path);
    EXPECT_NE(written.find("\nRemindKinds=aspect,void,hour\nRemindMinutes=0\nKeepInTray=-1\n"), std::string::npos)
        << written;
    ClockSettings back = Scribbled();
    ASSERT_EQ(LoadSettings(path, "", back), LoadStatus::Ok);
    EXPECT_EQ(back.RemindKinds, s.RemindKinds);
    EXPECT_EQ(back.RemindMinutes, 0);
    EXPECT_EQ(back.KeepInTray, -1);

    // Back to none: the key that is there now says so.
    s.RemindKinds = 0;
    ASSERT_TRUE(SaveSettings(path, s));
    EXPECT_NE(ReadBytes(path).find("\nRemindKinds=\n"), std::string::npos) << ReadBytes(path);
    ASSERT_EQ(LoadSettings(path, "", back), LoadStatus::Ok);
    EXPECT_EQ(back.RemindKinds, 0);
}

TEST(SettingsFile, RecentSearchesAreKeptNewestFirstOnceThereAreSome)
{
    TempDir dir;
    const std::string path = dir.Path("ORVANS.INI");
    const std::string original = "[EPHEM]\nDirectory=/d/\n[NC]\nTipo=0\n";
    WriteBytes(path, original);
    ClockSettings s = Scribbled();
    ASSERT_EQ(LoadSettings(path, "", s), LoadStatus::Ok);
    EXPECT_TRUE(s.FindRecent.empty());
    ASSERT_TRUE(SaveFindRecent(path, s));
    EXPECT_EQ(ReadBytes(path), original);

    // Eleven searches, the third again, one with a ";" of its own.
    for (int i = 1; i <= 11; ++i)
        s.FindRecent = WithRecentSearch(s.FindRecent, "moon in house " + std::to_string(i));
    s.FindRecent = WithRecentSearch(s.FindRecent, " moon in house 3 ");
    s.FindRecent = WithRecentSearch(s.FindRecent, "moon void; hour of venus");
    ASSERT_EQ(s.FindRecent.size(), kFindRecentCount);
    EXPECT_EQ(s.FindRecent[0], "moon void, hour of venus");
    EXPECT_EQ(s.FindRecent[1], "moon in house 3");
    EXPECT_EQ(s.FindRecent[2], "moon in house 11");
    EXPECT_EQ(s.FindRecent.back(), "moon in house 4");
    ASSERT_TRUE(SaveFindRecent(path, s));
    EXPECT_NE(ReadBytes(path).find("\nFindRecent=moon void, hour of venus;moon in house 3;moon in house 11;"),
              std::string::npos)
        << ReadBytes(path);
    ClockSettings back = Scribbled();
    ASSERT_EQ(LoadSettings(path, "", back), LoadStatus::Ok);
    EXPECT_EQ(back.FindRecent, s.FindRecent);
    EXPECT_EQ(ParseFindRecent(" a ;; b;"), (std::vector<std::string>{"a", "b"}));
}

} // namespace
