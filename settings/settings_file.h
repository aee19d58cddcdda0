#pragma once
// Loading and saving the settings record in "ORVANS.INI", the settings file
// shared with the host charting program. Keys are read and written one by one
// in the classic private-profile format (platform/ini_file.h); every line of
// the file that the clock does not own stays as it is.

#include "settings/classic_number.h"
#include "settings/clock_settings.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sarvelo::settings {

/// Text shown (in a message box with the application's title and an OK
/// button) before the program ends when LoadSettings returns MissingDirectory.
inline constexpr const char* kInstallMessage = "Please. Install KORVIN again";

/// File name of the settings file.
inline constexpr const char* kSettingsFileName = "ORVANS.INI";

/// Buffer size of the settings reads: values longer than 254 characters are cut.
inline constexpr std::size_t kSettingsBufferSize = 255;

enum class LoadStatus {
    Ok,               ///< every field filled
    MissingDirectory, ///< EPHEM Directory missing or empty (or no file): show
                      ///< kInstallMessage and end the program; the record is unchanged
};

/// The settings file's path: $XDG_CONFIG_HOME/ORVANS.INI when that variable
/// holds an absolute path, otherwise ~/.config/ORVANS.INI.
[[nodiscard]] std::string DefaultSettingsPath();

/// Where the first run looks for the ephemeris data.
struct DataDirectoryCandidates {
    std::string executableDirectory; ///< the running program's directory ("" unknown)
    std::string buildTreeDirectory;  ///< the build tree whose program may use buildEphem
    std::string buildEphem;          ///< the build tree's generated data
    /// The installed data, relative to the program's directory, one entry
    /// for each place a program is installed (bin/, libexec/sarvelo/).
    std::vector<std::string> relativeEphem;
    std::string installEphem;        ///< the installed data under the configured prefix
    /// Whether a directory holds the ephemeris data; when given, a
    /// $SARVELO_EPHEM_DIR that holds none is passed over.
    std::function<bool(const std::string&)> holdsData;
};

/// The directory used for first-run initialisation, with a trailing "/":
/// $SARVELO_EPHEM_DIR when set; otherwise `buildEphem` when the program runs
/// from `buildTreeDirectory`; otherwise `relativeEphem` from the program;
/// otherwise `installEphem`; the first that is an existing directory, ""
/// when none exists (empty candidates are skipped). A $SARVELO_EPHEM_DIR that
/// is not an existing directory, or holds no data (`holdsData`), is passed
/// over and described in `problem`.
[[nodiscard]] std::string ResolveInstallDirectory(const DataDirectoryCandidates& candidates,
                                                  std::string* problem = nullptr);

/// What a first run puts into the keys that are missing. The defaults are
/// the classic ones: New York's zone at 0 N 0 W.
struct FirstRunValues {
    std::string ephemDirectory; ///< "": no first run (the install message instead)
    float gmtOffset = -5;       ///< hours, negative west
    int16_t daylightSaving = 0; ///< 0 or 1
    std::string timeZoneName{}; ///< the system's zone by name (NC TimeZone), "" none
    float longitudeDegrees = 0, longitudeMinutes = 0;
    std::string longitudeDirection = "W";
    float latitudeDegrees = 0, latitudeMinutes = 0;
    std::string latitudeDirection = "N";
};

/// What LoadSettings found besides the values.
struct LoadReport {
    /// One sentence per problem: a file that cannot be read or does not
    /// look like a settings file, a value out of its physical range.
    std::vector<std::string> problems;
    bool fileUsable = true;     ///< false: the file cannot be read or is not a settings file
    bool firstRun = false;      ///< EPHEM Directory was missing: first-run keys filled in
    bool firstRunGmt = false;   ///< the first run filled in SETUP GMT
    bool firstRunDaylight = false; ///< the first run filled in the summer time
    bool firstRunPlace = false; ///< the first run filled in a longitude or latitude key
    bool firstRunSaved = false; ///< and they were written to the file
};

/// Fills every field of `settings` from the settings file at `path`, reading
/// the file once as it is now. Missing keys take their defaults; numbers are
/// the leading decimal number of the text, integers rounded half to even and
/// clamped to their 16- or 32-bit range. An OPTIONS HOR ANG1..ANG6 key that is
/// present with an empty value keeps the element's current value; fields
/// changed in memory since the last save are otherwise replaced.
///
/// When EPHEM Directory is missing or empty and `firstRun.ephemDirectory` is
/// not empty (first run), the first-run keys that are missing from the file
/// are filled in (EPHEM Directory, the options, zone, location, summer time,
/// NC and printer keys; a key that has a value keeps it) and written to the
/// file, and loading goes on with them. A file that cannot be read, or does
/// not look like a settings file, is read as empty and never written; the
/// record is still filled (the next save reports the failure). With an empty
/// `firstRun.ephemDirectory` the result is MissingDirectory and `settings`
/// is left unchanged.
[[nodiscard]] LoadStatus LoadSettings(const std::string& path, const FirstRunValues& firstRun,
                                      ClockSettings& settings, LoadReport* report = nullptr);

/// LoadSettings with the classic first-run values and `installDirectory`.
[[nodiscard]] LoadStatus LoadSettings(const std::string& path, std::string_view installDirectory,
                                      ClockSettings& settings);

/// One sentence for each field of `settings` outside any physical range
/// (a zone beyond 16 hours, a latitude beyond 90 degrees, a longitude beyond
/// 180, minutes outside 0 to 60, summer time beyond 2 hours), naming the
/// section, the key and the value.
[[nodiscard]] std::vector<std::string> OutOfRangeValues(const ClockSettings& settings);

/// Why the settings file at `path` cannot be saved, as the end of a
/// sentence about the file ("is larger than 64 MiB", "is not writable");
/// "" when it can be read and written, or does not exist and can be created.
[[nodiscard]] std::string SettingsFileProblem(const std::string& path);

/// The settings file's keys as this run last read or wrote them: each key
/// ("SECTION\nname") with the text a save writes for it. A save given it
/// writes only the keys whose values this run has changed since, and those
/// the file has lost, so that a key another program (the host) changed
/// meanwhile keeps that program's value; the save then notes what it wrote.
/// Empty: every key is written.
using KnownValues = std::map<std::string, std::string>;

/// Notes every key of `asRead` (the record as the file gives it) in `known`.
void NoteValues(const ClockSettings& asRead, KnownValues& known);

/// Writes the general keys, in this order: EPHEM Directory; OPTIONS VALUE,
/// PLANETS, SELECT; SETUP GMT; OPTIONS HOR VALUE, VALUE2; LONGITUDE DEGREE,
/// MINUTES, DIRECTION; LATITUDE DEGREE, MINUTES, DIRECTION; DAY LIGHT SAVINGS
/// VALUE; NC ShowAspectsLines, Interval, Tipo; PRINTER Color. Numbers in the
/// classic form. PROGRAM CALLING and the special angles are not written.
/// All keys land in one atomic replacement of the file; the file's directory
/// is created when missing. Returns false when the file could not be written
/// (it is then unchanged; a file that cannot be read or does not look like a
/// settings file is never written), and also when a text field holds a line break or
/// NUL byte (that one key keeps its old line; the other keys are written).
/// A save that would change no byte of the file writes nothing and succeeds.
/// With `known`, only the keys changed since are written (see KnownValues).
[[nodiscard]] bool SaveSettings(const std::string& path, const ClockSettings& settings,
                                KnownValues* known = nullptr);

/// Writes OPTIONS HOR VALUE, VALUE2 and ANG1..ANG6 (elements 1 to 6 of
/// SpecialAngles), and NC MoonPhases and VoidMoon (not added to a file that
/// lacks them while they are on), in one atomic replacement of the file, its directory
/// created when missing. Returns false when the file could not be written
/// (it is then unchanged).
[[nodiscard]] bool SaveAspectOptions(const std::string& path, const ClockSettings& settings,
                                     KnownValues* known = nullptr);

/// The kinds in NC RemindKinds' text: a comma list of the words of
/// kRemindKindWords in any case and order, blanks around them allowed;
/// unknown words are passed over. Empty text: none.
[[nodiscard]] int32_t ParseRemindKinds(std::string_view text);
/// The key's text of `kinds`: its words in kRemindKindWords' order joined by
/// commas ("aspect,phase"), "" for none.
[[nodiscard]] std::string RemindKindsText(int32_t kinds);
/// NC RemindMinutes' value of `text`: a whole number of minutes (blanks
/// around it allowed) from 0, more than kMaxRemindMinutes cut to it;
/// anything else (empty, negative, a fraction, trailing letters) gives
/// kDefaultRemindMinutes.
[[nodiscard]] int32_t ParseRemindMinutes(std::string_view text);

/// Writes NC RemindKinds, RemindMinutes and KeepInTray (none added to a file
/// that lacks it while it holds its default), as SaveAspectOptions writes
/// its keys; false when the file could not be written.
[[nodiscard]] bool SaveReminderOptions(const std::string& path, const ClockSettings& settings,
                                       KnownValues* known = nullptr);

/// Writes NC LastFolder (`LastFolder`) alone, as SaveAspectOptions writes
/// its keys; false when it could not be written (a folder with a line
/// break or NUL byte is not).
[[nodiscard]] bool SaveLastFolder(const std::string& path, const ClockSettings& settings,
                                  KnownValues* known = nullptr);

} // namespace sarvelo::settings
