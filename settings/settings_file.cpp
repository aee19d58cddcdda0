/*
 * Loads and saves the clock's settings in an INI file that mixes the host program's keys with keys
 * of its own under [NC]. LoadSettings reads one snapshot through Reader, first filling in missing
 * first-run keys, then turns each key into a ClockSettings field with a fallback and collects
 * every doubt in a LoadReport. Each save builds a list of key-value entries for its part of the
 * settings and hands it to WriteEntries, which reloads the file, sets only those keys and saves it
 * whole. NoteValues seeds a KnownValues map with what was read, so that later saves given the same
 * map skip unchanged keys and leave other changes made to the file meanwhile.
 */
#include "settings/settings_file.h"

#include "settings/chart_request.h"

#include "core/text.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <unistd.h>
#include <optional>
#include <utility>
#include <vector>

namespace sarvelo::settings {

namespace {

using platform::IniFile;

/// A section and key of the settings file.
struct Key {
    // Plain C strings keep Key constexpr; SameKey compares keys by their text, never by pointer.
    const char* section;
    const char* name;
};

// Keys not marked "ours" use the host program's section and key names as they stand.
constexpr Key kCalling{"PROGRAM", "CALLING"};
constexpr Key kDirectory{"EPHEM", "Directory"};
constexpr Key kHostValue{"OPTIONS", "VALUE"};
constexpr Key kHostPlanets{"OPTIONS", "PLANETS"};
constexpr Key kHostSelect{"OPTIONS", "SELECT"};
constexpr Key kGmt{"SETUP", "GMT"};
constexpr Key kAspectMask{"OPTIONS HOR", "VALUE"};
constexpr Key kEventMask{"OPTIONS HOR", "VALUE2"};
constexpr Key kLonDegrees{"LONGITUDE", "DEGREE"};
constexpr Key kLonMinutes{"LONGITUDE", "MINUTES"};
constexpr Key kLonDirection{"LONGITUDE", "DIRECTION"};
constexpr Key kLatDegrees{"LATITUDE", "DEGREE"};
constexpr Key kLatMinutes{"LATITUDE", "MINUTES"};
constexpr Key kLatDirection{"LATITUDE", "DIRECTION"};
constexpr Key kDaylight{"DAY LIGHT SAVINGS", "VALUE"};
constexpr Key kShowLines{"NC", "ShowAspectsLines"};
constexpr Key kInterval{"NC", "Interval"};
constexpr Key kTipo{"NC", "Tipo"};
constexpr Key kColorPrint{"PRINTER", "Color"};
constexpr Key kLastFolder{"NC", "LastFolder"}; // ours: the host program has no such key
constexpr Key kTimeZone{"NC", "TimeZone"};     // ours
constexpr Key kPlace{"NC", "Place"};           // ours
constexpr Key kBodyGlyphs{"NC", "BodyGlyphs"}; // ours
constexpr Key kChart{"NC", "Chart"};           // ours
constexpr Key kAlmanac{"NC", "Almanac"};       // ours
constexpr Key kPhases{"NC", "MoonPhases"};     // ours
constexpr Key kVoidMoon{"NC", "VoidMoon"};     // ours
constexpr Key kHouseSystem{"NC", "HouseSystem"}; // ours
constexpr Key kRemindKinds{"NC", "RemindKinds"};     // ours
constexpr Key kRemindMinutes{"NC", "RemindMinutes"}; // ours
constexpr Key kKeepInTray{"NC", "KeepInTray"};       // ours
constexpr Key kBodies{"NC", "Bodies"};         // ours
constexpr Key kTimeStep{"NC", "TimeStep"};     // ours
constexpr Key kOrbs{"NC", "Orbs"};             // ours
constexpr Key kFindRecent{"NC", "FindRecent"}; // ours
constexpr Key kPrecision{"NC", "Precision"};   // ours
constexpr Key kChartStyle{"NC", "ChartStyle"}; // ours
constexpr Key kZodiac{"NC", "Zodiac"};         // ours
constexpr Key kAyanamsa{"NC", "Ayanamsa"};     // ours
/// What a missing switch of ours means: on.
constexpr int16_t kOnByDefault = -1;
/// OPTIONS HOR ANG1 to ANG6: element i of SpecialAngles is kSpecialAngles[i - 1].
constexpr std::array<Key, 6> kSpecialAngles{{{"OPTIONS HOR", "ANG1"},
                                             {"OPTIONS HOR", "ANG2"},
                                             {"OPTIONS HOR", "ANG3"},
                                             {"OPTIONS HOR", "ANG4"},
                                             {"OPTIONS HOR", "ANG5"},
                                             {"OPTIONS HOR", "ANG6"}}};

// kAllMask is the missing-key value of both OPTIONS HOR masks and the PLANETS value a first run
// writes, while reading a missing PLANETS gives kHostDefault.
constexpr int32_t kAllMask = 131071;        // 2^17 - 1
constexpr int32_t kHostDefault = 33554431;  // 2^25 - 1

/// Reads the settings' keys from one snapshot of the file.
class Reader {
public:
    // The Reader only refers to the file, so it must not outlive it, and it sees every value set
    // on the file after the Reader was made.
    explicit Reader(const IniFile& file) : m_file(file) {}

    std::string Text(Key k, std::string_view defaultText) const
    {
        return m_file.ReadString(k.section, k.name, defaultText, kSettingsBufferSize);
    }
    double Number(Key k, std::string_view defaultText) const
    {
        return LeadingNumber(Text(k, defaultText));
    }
    int32_t Int32(Key k, int32_t defaultValue) const
    {
        // The default goes through FormatClassicNumber and the same number reading as a stored
        // value, so a missing key and a key holding the default give the same field.
        return ToInt32Field(Number(k, FormatClassicNumber(defaultValue)));
    }
    int16_t Int16(Key k, int16_t defaultValue) const
    {
        return ToInt16Field(Number(k, FormatClassicNumber(defaultValue)));
    }
    float Single(Key k, std::string_view defaultText) const
    {
        return ToSingleField(Number(k, defaultText));
    }

private:
    const IniFile& m_file;
};

using Entry = std::pair<Key, std::string>;

bool SameKey(Key a, Key b)
{
    return std::string_view(a.section) == b.section && std::string_view(a.name) == b.name;
}

std::string Trimmed(std::string text)
{
    // Only leading spaces are removed; trailing ones stay, and a text of spaces only becomes "".
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

/// Each key of ours with the value a missing key means.
const std::vector<Entry>& MissingKeyValues()
{
    // Built on the first call. SetAll compares these values as exact text with what the entry
    // builders produce, so each must be in the form GeneralEntries writes for that default.
    static const std::vector<Entry> kValues = {
        {kTimeZone, ""},
        {kPlace, ""},
        {kChart, ""},
        {kBodyGlyphs, FormatClassicNumber(kOnByDefault)},
        {kAlmanac, FormatClassicNumber(kOnByDefault)},
        {kPhases, FormatClassicNumber(kOnByDefault)},
        {kVoidMoon, FormatClassicNumber(kOnByDefault)},
        {kHouseSystem, std::string(ephemeris::HouseSystemNames(ephemeris::HouseSystem::Placidus).cliName)},
        {kBodies, ephemeris::BodyKeysText(ephemeris::kDefaultBodies)},
        {kTimeStep, std::string(core::TimeStepKey(core::TimeStep::Hour))},
        {kRemindKinds, ""},
        {kFindRecent, ""},
        {kRemindMinutes, std::to_string(kDefaultRemindMinutes)},
        {kKeepInTray, FormatClassicNumber(int16_t{0})},
        {kOrbs, ""},
        {kPrecision, ephemeris::PrecisionKey(ephemeris::Precision::Precise)},
        {kChartStyle, std::string(ChartStyleKey(ChartStyle::Classic))},
        {kZodiac, std::string(ephemeris::ZodiacKey(ephemeris::Zodiac::Tropical))},
        {kAyanamsa, ephemeris::AyanamsaText({})},
    };
    return kValues;
}

/// Sets every entry in order on `file`; false when one could not be stored
/// (the others are still set).
bool SetAll(IniFile& file, const std::vector<Entry>& entries)
{
    bool ok = true;
    for (const Entry& entry : entries) {
        const auto& [key, value] = entry;
        // Keys of ours that hold what a missing key means (for some, that the
        // clock has no value) are not added to a file that lacks them.
        const auto& unsaid = MissingKeyValues();
        // A key is skipped only when it is absent and holds its missing-key value. A key already
        // in the file is rewritten even at that value, so a different value stored earlier is
        // replaced.
        const bool nothingToSay = std::any_of(unsaid.begin(), unsaid.end(), [&entry](const Entry& u) {
            return SameKey(u.first, entry.first) && u.second == entry.second;
        });
        if (nothingToSay && !file.Value(key.section, key.name))
            continue;
        // SetValue stands before && so that every entry is still set after a failure.
        ok = file.SetValue(key.section, key.name, value) && ok;
    }
    return ok;
}

std::string ParentDirectory(const std::string& path)
{
    // "/etc/x" gives "/etc", "/x" gives "/", and a bare file name gives ".".
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string KnownKey(Key k)
{
    // The newline keeps section and name apart, so "A" with "BC" and "AB" with "C" give different
    // map keys.
    return std::string(k.section) + "\n" + k.name;
}

/// Writes the entries into the file at `path` (as it is now) in one
/// replacement, creating the file's directory when missing. With `known`,
/// an entry whose value this run has not changed is left to the file where
/// the file has the key (a key lost from it is written again), and what is
/// written is noted.
bool WriteEntries(const std::string& path, std::vector<Entry> entries, KnownValues* known = nullptr)
{
    // The directory is made before loading so that a first save into a new configuration directory
    // can succeed.
    std::string dir = ParentDirectory(path);
    if (!platform::IsDirectory(dir))
        platform::MakeDirectories(dir);
    // Reloading here keeps every key this call does not write as the file has it now, not as it
    // was at load time.
    std::optional<IniFile> file = IniFile::Load(path);
    // Never replace a file that could not be read, nor add keys to one that
    // is not a settings file.
    if (!file || !file->LooksLikeIniFile())
        return false;
    if (known)
        std::erase_if(entries, [&](const Entry& entry) {
            const auto found = known->find(KnownKey(entry.first));
            return found != known->end() && found->second == entry.second
                && file->Value(entry.first.section, entry.first.name);
        });
    bool ok = SetAll(*file, entries);
    // The file is saved even when a SetValue failed, so the entries that were set still reach the
    // disk, and ok reports the failure.
    ok = file->Save(path) && ok;
    // Values are noted only after full success, so a failed save leaves the map as it was and the
    // next save with it tries those keys again.
    if (ok && known)
        for (const auto& [key, value] : entries)
            (*known)[KnownKey(key)] = value;
    return ok;
}

std::vector<Entry> FirstRunEntries(const FirstRunValues& v)
{
    // kGmt stands before kTimeZone, and LoadSettings relies on this: it writes the zone name only
    // after the same loop has filled GMT.
    return {
        {kDirectory, v.ephemDirectory},
        {kHostValue, FormatClassicNumber(kHostDefault)},
        {kHostPlanets, FormatClassicNumber(kAllMask)},
        {kHostSelect, FormatClassicNumber(0)},
        {kGmt, FormatClassicNumber(v.gmtOffset)},
        {kAspectMask, FormatClassicNumber(kAllMask)},
        {kLonDegrees, Trimmed(FormatClassicNumber(v.longitudeDegrees))},
        {kLonMinutes, Trimmed(FormatClassicNumber(v.longitudeMinutes))},
        {kLonDirection, v.longitudeDirection},
        {kLatDegrees, Trimmed(FormatClassicNumber(v.latitudeDegrees))},
        {kLatMinutes, Trimmed(FormatClassicNumber(v.latitudeMinutes))},
        {kLatDirection, v.latitudeDirection},
        {kDaylight, Trimmed(FormatClassicNumber(v.daylightSaving))},
        {kShowLines, "-1"},
        {kInterval, "D"},
        {kTipo, "0"},
        {kColorPrint, "0"},
        {kTimeZone, v.timeZoneName},
    };
}

/// A field's physical range, for the warning about values beyond it.
struct Range {
    Key key;
    // A pointer to a float member lets one loop in OutOfRangeValues check all five fields.
    float ClockSettings::*field;
    double low, high;
    bool highIncluded;
    const char* unit;
};

// The minutes end below 60; the other fields include their upper limit.
constexpr std::array<Range, 5> kRanges{{
    {kGmt, &ClockSettings::GmtOffset, -16, 16, true, "hours"},
    {kLonDegrees, &ClockSettings::LongitudeDegrees, 0, 180, true, "degrees"},
    {kLonMinutes, &ClockSettings::LongitudeMinutes, 0, 60, false, "minutes"},
    {kLatDegrees, &ClockSettings::LatitudeDegrees, 0, 90, true, "degrees"},
    {kLatMinutes, &ClockSettings::LatitudeMinutes, 0, 60, false, "minutes"},
}};

std::string RangeText(double low, double high, bool highIncluded, const char* unit)
{
    // Gives "low to high unit", or "low to under high unit" when the high end is excluded, with
    // both bounds in FormatClassicNumber's form.
    return Trimmed(FormatClassicNumber(static_cast<float>(low))) + (highIncluded ? " to " : " to under ")
         + Trimmed(FormatClassicNumber(static_cast<float>(high))) + " " + unit;
}

std::string KeyText(Key k, const std::string& value)
{
    // Shows an entry as "[section] name=value", the form used in every load message.
    return std::string("[") + k.section + "] " + k.name + "=" + value;
}

} // namespace

std::string DefaultSettingsPath()
{
    return platform::ConfigHome() + "/" + kSettingsFileName;
}

std::string ResolveInstallDirectory(const DataDirectoryCandidates& c, std::string* problem)
{
    // Cleared first, so a message from an earlier call never survives one that finds no problem.
    if (problem)
        problem->clear();
    const auto asDirectory = [](std::string dir) {
        dir = platform::NormalPath(dir);
        // The trailing slash lets the relative paths below be appended directly and makes the
        // directory comparison below match.
        if (dir.back() != '/')
            dir += '/';
        return dir;
    };
    if (const char* env = std::getenv("SARVELO_EPHEM_DIR"); env && *env) {
        // A folder without the data would be kept in the settings and asked
        // about at every start.
        const bool directory = platform::IsDirectory(env);
        // Without a holdsData check any existing directory is taken; with one, the directory must
        // also pass it.
        if (directory && (!c.holdsData || c.holdsData(asDirectory(env))))
            return asDirectory(env);
        // A refused variable is reported, but the search goes on through the candidates.
        if (problem)
            *problem = std::string("SARVELO_EPHEM_DIR names ") + env
                     + (directory ? ", which holds no ephemeris data" : ", which is not a directory")
                     + "; it is not used.";
    }
    // The build tree's data serves only the program built there; an
    // installed program finds its data relative to itself, whatever prefix
    // it was installed under.
    std::vector<std::string> candidates;
    const std::string exe = c.executableDirectory.empty() ? std::string() : asDirectory(c.executableDirectory);
    // The build tree's data is a candidate only when the executable's directory is the build tree,
    // both compared in normalised form.
    if (!exe.empty() && !c.buildTreeDirectory.empty() && exe == asDirectory(c.buildTreeDirectory))
        candidates.push_back(c.buildEphem);
    for (const std::string& relative : c.relativeEphem)
        if (!exe.empty() && !relative.empty())
            candidates.push_back(exe + relative);
    candidates.push_back(c.installEphem);
    // Candidates are tried in order and the first existing directory wins; unlike the variable,
    // they are not checked with holdsData. "" means none exists.
    for (const std::string& dir : candidates)
        if (platform::IsDirectory(dir))
            return asDirectory(dir);
    return {};
}

LoadStatus LoadSettings(const std::string& path, std::string_view installDirectory,
                        ClockSettings& settings)
{
    FirstRunValues firstRun;
    // Only the data directory is given, so the other first-run values keep FirstRunValues'
    // defaults.
    firstRun.ephemDirectory = installDirectory;
    return LoadSettings(path, firstRun, settings);
}

LoadStatus LoadSettings(const std::string& path, const FirstRunValues& firstRun,
                        ClockSettings& settings, LoadReport* report)
{
    LoadReport unused;
    // Without a caller's report, a local one takes the messages, so the code below never tests for
    // null.
    LoadReport& r = report ? *report : unused;
    r = LoadReport{};

    // A file that cannot be read, or is not a settings file, reads like a
    // missing one but is never written.
    platform::FileState state = platform::FileState::Ok;
    std::optional<IniFile> loaded = IniFile::Load(path, &state);
    bool writable = loaded.has_value();
    // A path whose parent is not a directory counts as unreadable even when Load returned a file.
    if (!loaded || state == platform::FileState::PathNotDirectory) {
        r.problems.push_back("The settings file " + path + " " + platform::DescribeFileState(state)
                             + "; the clock goes on with its defaults and cannot save changes.");
        writable = false;
        r.fileUsable = false;
    } else if (!loaded->LooksLikeIniFile()) {
        r.problems.push_back("The settings file " + path
                             + " does not look like a settings file; it is left as it is, and the "
                               "clock goes on with its defaults and cannot save changes.");
        writable = false;
        r.fileUsable = false;
        // Reset so that the file's contents are not read at all and every field takes its default.
        loaded.reset();
    }
    IniFile file = loaded ? std::move(*loaded) : IniFile();
    Reader read(file);

    // Fields are filled in a copy that is assigned only at the end, so a MissingDirectory return
    // leaves the caller's settings untouched.
    ClockSettings s = settings;
    s.CallingProgram = read.Text(kCalling, "");
    // A first run is recognised by an empty or missing data directory key alone.
    if (read.Text(kDirectory, "").empty()) {
        if (firstRun.ephemDirectory.empty())
            return LoadStatus::MissingDirectory;
        // First run: the keys that are missing are filled in; a value that
        // is there stays. The load goes on from them even when the file
        // cannot be written.
        r.firstRun = true;
        for (const auto& [key, value] : FirstRunEntries(firstRun)) {
            // A key that is present but empty counts as missing and is filled.
            const std::optional<std::string> present = file.Value(key.section, key.name);
            if (present && !present->empty())
                continue;
            // The system's zone name goes with the zone the first run chose,
            // never beside a GMT the file already had.
            if (SameKey(key, kTimeZone) && (value.empty() || !r.firstRunGmt))
                continue;
            // Set only in memory here. The reads below see the value through the same file,
            // whether or not the save succeeds.
            file.SetValue(key.section, key.name, value);
            r.firstRunGmt = r.firstRunGmt || SameKey(key, kGmt);
            r.firstRunDaylight = r.firstRunDaylight || SameKey(key, kDaylight);
            for (Key place : {kLonDegrees, kLonMinutes, kLonDirection, kLatDegrees, kLatMinutes, kLatDirection})
                r.firstRunPlace = r.firstRunPlace || SameKey(key, place);
        }
        if (writable) {
            std::string dir = ParentDirectory(path);
            if (!platform::IsDirectory(dir))
                platform::MakeDirectories(dir);
            // A failed save is only recorded in firstRunSaved, and the load goes on.
            r.firstRunSaved = file.Save(path);
        }
        // Read again through the same Reader, which now sees the values just set.
        if (read.Text(kDirectory, "").empty())
            return LoadStatus::MissingDirectory;
    }

    s.EphemDirectory = read.Text(kDirectory, "");
    s.EphemWorkPath = s.EphemDirectory;
    s.HostValue = read.Int32(kHostValue, kHostDefault);
    s.HostPlanets = read.Int32(kHostPlanets, kHostDefault);
    s.HostSelect = read.Int32(kHostSelect, 0);
    s.GmtOffset = read.Single(kGmt, "");
    s.AspectMask = read.Int32(kAspectMask, kAllMask);
    s.EventMask = read.Int32(kEventMask, kAllMask);
    s.LongitudeDegrees = read.Single(kLonDegrees, "0");
    s.LongitudeMinutes = read.Single(kLonMinutes, "0");
    s.LongitudeDirection = read.Text(kLonDirection, "W");
    s.LatitudeDegrees = read.Single(kLatDegrees, "0");
    s.LatitudeMinutes = read.Single(kLatMinutes, "0");
    s.LatitudeDirection = read.Text(kLatDirection, "N");
    s.DaylightSaving = read.Int16(kDaylight, 0);
    s.ShowAspectLines = read.Int16(kShowLines, -1);
    s.AspectInterval = read.Text(kInterval, "D");
    s.Heliocentric = read.Int16(kTipo, 0);
    s.ColorPrint = read.Int16(kColorPrint, 0);
    s.LastFolder = read.Text(kLastFolder, "");
    s.FindRecent = ParseFindRecent(read.Text(kFindRecent, ""));
    s.TimeZoneName = std::string(core::TrimBlanks(read.Text(kTimeZone, "")));
    s.PlaceName = read.Text(kPlace, "");
    s.BodyGlyphs = read.Int16(kBodyGlyphs, kOnByDefault);
    s.ChartName = read.Text(kChart, "");
    s.Almanac = read.Int16(kAlmanac, kOnByDefault);
    s.ShowPhases = read.Int16(kPhases, kOnByDefault);
    s.ShowVoidMoon = read.Int16(kVoidMoon, kOnByDefault);
    // A house system name the lookup does not know falls back to Placidus, as the unknown words
    // below fall back to their defaults.
    s.Houses = ephemeris::HouseSystemFromName(core::TrimBlanks(read.Text(kHouseSystem, "")))
                   .value_or(ephemeris::HouseSystem::Placidus);
    s.RemindKinds = ParseRemindKinds(read.Text(kRemindKinds, ""));
    s.RemindMinutes = ParseRemindMinutes(read.Text(kRemindMinutes, ""));
    s.KeepInTray = read.Int16(kKeepInTray, 0);
    s.StepSize = core::TimeStepFromKey(read.Text(kTimeStep, "")).value_or(core::TimeStep::Hour);
    s.Precision = ephemeris::ParsePrecisionKey(std::string(core::TrimBlanks(read.Text(kPrecision, ""))))
                      .value_or(ephemeris::Precision::Precise);
    s.Style = ParseChartStyle(read.Text(kChartStyle, "")).value_or(ChartStyle::Classic);
    // Order matters here: the ayanamsa text fills the whole choice first, and only then is its
    // zodiac field set from Zodiac, so the ayanamsa text never decides the zodiac.
    s.Zodiac = {};
    if (const std::optional<ephemeris::ZodiacChoice> a = ephemeris::ParseAyanamsa(read.Text(kAyanamsa, "")))
        s.Zodiac = *a;
    s.Zodiac.zodiac = ephemeris::ParseZodiac(read.Text(kZodiac, "")).value_or(ephemeris::Zodiac::Tropical);
    s.Bodies = ephemeris::kDefaultBodies;
    std::string unknownBody;
    // An empty or missing Bodies key keeps the default bodies silently; only an unknown name is
    // reported.
    if (const std::string bodies = read.Text(kBodies, ""); !bodies.empty()) {
        if (const std::optional<ephemeris::BodySet> chosen = ephemeris::ParseBodyKeys(bodies, &unknownBody))
            s.Bodies = *chosen;
        else
            r.problems.push_back("Settings: " + KeyText(kBodies, bodies) + " names \"" + unknownBody
                                 + "\", which is no body; the classic eleven are shown.");
    }
    // ParseOrbs appends its own messages, and each refused pair leaves its orb at the default.
    s.Orbs = ParseOrbs(read.Text(kOrbs, ""), &r.problems);
    for (std::size_t i = 1; i <= 6; ++i) {
        // Present with an empty value: the angle keeps its value.
        std::string text = read.Text(kSpecialAngles[i - 1], "0");
        // A missing key reads as "0" and sets the angle to 0.
        if (!text.empty())
            s.SpecialAngles[i] = ToSingleField(LeadingNumber(text));
    }
    // Out-of-range values are only reported, and the settings keep them.
    for (std::string& problem : OutOfRangeValues(s))
        r.problems.push_back(std::move(problem));
    if (std::string problem = ZoneNameProblem(s); !problem.empty())
        r.problems.push_back(std::move(problem));
    settings = std::move(s);
    return LoadStatus::Ok;
}

std::vector<std::string> OutOfRangeValues(const ClockSettings& s)
{
    std::vector<std::string> out;
    const auto outside = [](double v, double low, double high, bool highIncluded) {
        // Written as a negation so that a NaN counts as outside.
        return !(v >= low && (highIncluded ? v <= high : v < high));
    };
    for (const Range& range : kRanges) {
        const float value = s.*range.field;
        if (outside(value, range.low, range.high, range.highIncluded))
            out.push_back("Settings: " + KeyText(range.key, Trimmed(FormatClassicNumber(value))) + " is outside "
                          + RangeText(range.low, range.high, range.highIncluded, range.unit)
                          + "; the chart is computed with it as it stands.");
    }
    // Degrees and minutes that are each in range may still add up beyond the pole
    // or the antimeridian.
    const auto place = [&](float degrees, float minutes, double limit, Key key, const char* name) {
        const double total = degrees + minutes / 60.0;
        // Reported only when each part is in range by itself, since the loop above already reports
        // the parts. A latitude of 90 with 30 minutes totals 90.5, beyond 90, and is reported
        // under the minutes key.
        if (!outside(degrees, 0, limit, true) && !outside(minutes, 0, 60, false) && total > limit)
            out.push_back("Settings: " + KeyText(key, Trimmed(FormatClassicNumber(minutes))) + " makes the " + name
                          + " " + Trimmed(FormatClassicNumber(static_cast<float>(total)))
                          + " degrees, beyond " + Trimmed(FormatClassicNumber(static_cast<float>(limit)))
                          + "; the chart is computed with it as it stands.");
    };
    place(s.LongitudeDegrees, s.LongitudeMinutes, 180, kLonMinutes, "longitude");
    place(s.LatitudeDegrees, s.LatitudeMinutes, 90, kLatMinutes, "latitude");
    // DaylightSaving is checked against 0 to 2 hours, both ends included.
    if (outside(s.DaylightSaving, 0, 2, true))
        out.push_back("Settings: " + KeyText(kDaylight, Trimmed(FormatClassicNumber(s.DaylightSaving)))
                      + " is outside 0 to 2 hours; the chart is computed with it as it stands.");
    return out;
}

std::string SettingsFileProblem(const std::string& path)
{
    platform::FileState state = platform::FileState::Ok;
    const std::optional<IniFile> file = IniFile::Load(path, &state);
    // The reasons are tested in order and the first one found is returned; "" means the file can
    // be saved.
    if (!file || state == platform::FileState::PathNotDirectory)
        return platform::DescribeFileState(state);
    const std::string dir = ParentDirectory(path);
    if (!file->Exists())
        return platform::CanCreateIn(dir) ? "" : "cannot be created (its directory is not writable)";
    if (!file->LooksLikeIniFile())
        return "does not look like a settings file";
    if (::access(path.c_str(), W_OK) != 0)
        return "is not writable";
    // A writable file still gets a message when nothing can be created in its directory.
    if (!platform::CanCreateIn(dir))
        return "lies in a directory that is not writable";
    return "";
}

namespace {

std::vector<Entry> GeneralEntries(const ClockSettings& s)
{
    // The keys SaveSettings writes: every host key and key of ours except the special angles,
    // LastFolder and FindRecent, which have their own saves.
    return {
        {kDirectory, s.EphemDirectory},
        {kHostValue, FormatClassicNumber(s.HostValue)},
        {kHostPlanets, FormatClassicNumber(s.HostPlanets)},
        {kHostSelect, FormatClassicNumber(s.HostSelect)},
        {kGmt, FormatClassicNumber(s.GmtOffset)},
        {kAspectMask, FormatClassicNumber(s.AspectMask)},
        {kEventMask, FormatClassicNumber(s.EventMask)},
        {kLonDegrees, FormatClassicNumber(s.LongitudeDegrees)},
        {kLonMinutes, FormatClassicNumber(s.LongitudeMinutes)},
        {kLonDirection, s.LongitudeDirection},
        {kLatDegrees, FormatClassicNumber(s.LatitudeDegrees)},
        {kLatMinutes, FormatClassicNumber(s.LatitudeMinutes)},
        {kLatDirection, s.LatitudeDirection},
        {kDaylight, FormatClassicNumber(s.DaylightSaving)},
        {kShowLines, FormatClassicNumber(s.ShowAspectLines)},
        {kInterval, s.AspectInterval},
        {kTipo, FormatClassicNumber(s.Heliocentric)},
        {kColorPrint, FormatClassicNumber(s.ColorPrint)},
        {kTimeZone, s.TimeZoneName},
        {kPlace, s.PlaceName},
        {kBodyGlyphs, FormatClassicNumber(s.BodyGlyphs)},
        {kChart, s.ChartName},
        {kAlmanac, FormatClassicNumber(s.Almanac)},
        {kPhases, FormatClassicNumber(s.ShowPhases)},
        {kVoidMoon, FormatClassicNumber(s.ShowVoidMoon)},
        {kHouseSystem, std::string(ephemeris::HouseSystemNames(s.Houses).cliName)},
        {kRemindKinds, RemindKindsText(s.RemindKinds)},
        {kRemindMinutes, std::to_string(s.RemindMinutes)},
        {kKeepInTray, FormatClassicNumber(s.KeepInTray)},
        {kBodies, ephemeris::BodyKeysText(s.Bodies)},
        {kTimeStep, std::string(core::TimeStepKey(s.StepSize))},
        {kOrbs, OrbsText(s.Orbs)},
        {kPrecision, ephemeris::PrecisionKey(s.Precision)},
        {kChartStyle, std::string(ChartStyleKey(s.Style))},
        {kZodiac, std::string(ephemeris::ZodiacKey(s.Zodiac.zodiac))},
        {kAyanamsa, ephemeris::AyanamsaText(s.Zodiac)},
    };
}

std::vector<Entry> AspectEntries(const ClockSettings& s)
{
    // Overlaps GeneralEntries for the masks, phases, void moon and orbs; the special angles are
    // written only here.
    std::vector<Entry> entries{
        {kAspectMask, FormatClassicNumber(s.AspectMask)},
        {kEventMask, FormatClassicNumber(s.EventMask)},
        {kPhases, FormatClassicNumber(s.ShowPhases)},
        {kVoidMoon, FormatClassicNumber(s.ShowVoidMoon)},
        {kOrbs, OrbsText(s.Orbs)},
    };
    // Element i of SpecialAngles goes to ANGi, and element 0 is never written.
    for (std::size_t i = 1; i <= 6; ++i)
        entries.push_back({kSpecialAngles[i - 1], FormatClassicNumber(s.SpecialAngles[i])});
    return entries;
}

std::vector<Entry> ReminderEntries(const ClockSettings& s)
{
    return {
        {kRemindKinds, RemindKindsText(s.RemindKinds)},
        {kRemindMinutes, std::to_string(s.RemindMinutes)},
        {kKeepInTray, FormatClassicNumber(s.KeepInTray)},
    };
}

} // namespace

void NoteValues(const ClockSettings& asRead, KnownValues& known)
{
    // Covers every key any save writes, LastFolder and FindRecent included. A key repeated across
    // the lists gets the same value, since all come from the same settings. Call it with the
    // settings as read, so that later saves given this map write only what changed.
    for (const auto& entries : {GeneralEntries(asRead), AspectEntries(asRead), ReminderEntries(asRead),
                                std::vector<Entry>{{kLastFolder, asRead.LastFolder},
                                                   {kFindRecent, FindRecentText(asRead.FindRecent)}}})
        for (const auto& [key, value] : entries)
            known[KnownKey(key)] = value;
}

bool SaveSettings(const std::string& path, const ClockSettings& s, KnownValues* known)
{
    return WriteEntries(path, GeneralEntries(s), known);
}

bool SaveAspectOptions(const std::string& path, const ClockSettings& s, KnownValues* known)
{
    return WriteEntries(path, AspectEntries(s), known);
}

int32_t ParseRemindKinds(std::string_view text)
{
    // Bit k stands for kRemindKindWords[k]. Unknown words are ignored and a repeated word sets the
    // same bit again, so "" gives 0.
    int32_t kinds = 0;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        std::string word(core::TrimBlanks(text.substr(0, comma)));
        for (char& c : word)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (std::size_t k = 0; k < kRemindKindWords.size(); ++k)
            if (word == kRemindKindWords[k])
                kinds |= int32_t{1} << k;
        // A trailing comma leaves empty text, which ends the loop.
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return kinds;
}

std::string RemindKindsText(int32_t kinds)
{
    std::string text;
    // The inverse of ParseRemindKinds, in word order; bits beyond the word list are not written.
    for (std::size_t k = 0; k < kRemindKindWords.size(); ++k)
        if ((kinds & (int32_t{1} << k)) != 0)
            text += (text.empty() ? "" : ",") + std::string(kRemindKindWords[k]);
    return text;
}

int32_t ParseRemindMinutes(std::string_view text)
{
    const std::string_view digits = core::TrimBlanks(text);
    // Signs, points, letters and "" all fall back to the default, while "007" reads as 7.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return kDefaultRemindMinutes;
    // Any run of digits longer than the limit's is beyond it.
    if (digits.size() > 5)
        return kMaxRemindMinutes;
    // stoi gets at most five digits here, so the result fits in an int before the limit is
    // applied.
    return std::min(std::stoi(std::string(digits)), kMaxRemindMinutes);
}

bool SaveReminderOptions(const std::string& path, const ClockSettings& s, KnownValues* known)
{
    return WriteEntries(path, ReminderEntries(s), known);
}

std::vector<std::string> ParseFindRecent(std::string_view text)
{
    std::vector<std::string> recent;
    // Blank entries are skipped and reading stops after kFindRecentCount items, so a longer list
    // in the file is cut short.
    while (!text.empty() && recent.size() < kFindRecentCount) {
        const std::size_t semicolon = text.find(';');
        const std::string_view one = core::TrimBlanks(text.substr(0, semicolon));
        if (!one.empty())
            recent.emplace_back(one);
        if (semicolon == std::string_view::npos)
            break;
        text.remove_prefix(semicolon + 1);
    }
    return recent;
}

std::string FindRecentText(const std::vector<std::string>& recent)
{
    std::string text;
    for (const std::string& one : recent)
        text += (text.empty() ? "" : ";") + one;
    return text;
}

std::vector<std::string> WithRecentSearch(std::vector<std::string> recent, const std::string& search)
{
    // A search is one line of the key: its own ";" and line ends would split it.
    std::string one = search;
    for (char& c : one)
        if (c == ';' || c == '\n' || c == '\r')
            c = ',';
    one = std::string(core::TrimBlanks(one));
    if (one.empty())
        return recent;
    // Any earlier copy is removed and the search is put first: with {a, b, c}, searching b gives
    // {b, a, c}. A new search beyond the count drops the oldest entry.
    recent.erase(std::remove(recent.begin(), recent.end(), one), recent.end());
    recent.insert(recent.begin(), one);
    if (recent.size() > kFindRecentCount)
        recent.resize(kFindRecentCount);
    return recent;
}

bool SaveFindRecent(const std::string& path, const ClockSettings& s, KnownValues* known)
{
    // An empty list equals FindRecent's missing-key value, so it is not added to a file that lacks
    // the key.
    return WriteEntries(path, {{kFindRecent, FindRecentText(s.FindRecent)}}, known);
}

bool SaveLastFolder(const std::string& path, const ClockSettings& s, KnownValues* known)
{
    // LastFolder has no missing-key value, so SetAll writes it even when it is empty.
    return WriteEntries(path, {{kLastFolder, s.LastFolder}}, known);
}

} // namespace sarvelo::settings
