#pragma once
// What the whole clock shares for the life of the program: the settings
// record and its file, the position computations' state and the way
// questions reach the user. Created once in main and handed to the windows.

#include "aspects/natal.h"
#include "ephemeris/position_service.h"
#include "ephemeris/prompts.h"
#include "settings/clock_settings.h"
#include "settings/settings_file.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sarvelo::session {

/// The present instant of the system's UTC clock, as days since 1899-12-30
/// in universal time with the time of day as fraction (millisecond
/// resolution). The machine's own time zone plays no part.
[[nodiscard]] double PresentUtcMoment();

/// The clock time in the settings' zone (its GMT offset and its summer-time
/// hour) of a universal date-time value.
[[nodiscard]] double ZoneMoment(const settings::ClockSettings& settings, double utc);

struct ClockContext {
    /// `settingsPath`: the settings file in use; `prompts` answers the
    /// ephemeris store's questions (the window's boxes or the command line).
    /// A data folder that the user gives the store in answer, once it serves,
    /// becomes `settings.EphemDirectory` and is saved at once.
    ClockContext(std::string settingsPath, std::unique_ptr<ephemeris::UserPrompts> prompts);
    ClockContext(const ClockContext&) = delete;
    ClockContext& operator=(const ClockContext&) = delete;

    settings::ClockSettings settings;
    std::string settingsPath;
    std::unique_ptr<ephemeris::UserPrompts> prompts;
    ephemeris::Ephemeris ephemeris;

    /// The birth chart shown, whose transits the day's searches add; none
    /// without a chart.
    std::optional<aspects::NatalPoints> natal;

    /// The aspect list window is open (-1) or not (0).
    int16_t ShowAspectList = 0;
    /// The present universal instant (days since 1899-12-30); tests fix it.
    std::function<double()> UtcNow = PresentUtcMoment;
    /// The present moment in the settings' zone: UtcNow() on the settings'
    /// clock (ZoneMoment).
    [[nodiscard]] double Now() const { return ZoneMoment(settings, UtcNow()); }

    /// Notes `asRead` as what the settings file holds now (after a load):
    /// the saves from then on write only the keys this run changes, and keys
    /// another program changes meanwhile keep its values.
    void NoteSettingsRead(const settings::ClockSettings& asRead);

    /// From now on the saves of the general settings write the place and the
    /// zone (coordinates, place name, zone name, GMT and summer time) as they
    /// are now, whatever this run then sets them to: the command line's
    /// --place and --zone hold for one run only, even when the run saves
    /// (a first run, a data folder the user typed).
    void KeepSavedPlaceAndZone();

    /// Saves the general settings (with a named zone, GMT and summer time
    /// as they are at the present instant). The first time a save fails (or when
    /// ReportSettingsProblems found the file unsaveable) the user is told
    /// once through `prompts`, with the settings file's path and why; later
    /// failures are silent. Returns whether the file was written.
    bool SaveSettings();

    /// Saves the general settings on the way out, without asking or showing
    /// anything. When the save fails and that has not been told yet, the
    /// message is written on standard error and returned, for a window that
    /// the user closed to show.
    std::optional<std::string> SaveSettingsOnClose();

    /// Saves the aspect choices and special angles (OPTIONS HOR), telling the
    /// user once on failure like SaveSettings. Returns whether the file was written.
    bool SaveAspectOptions();

    /// Saves the reminder choices (NC RemindKinds, RemindMinutes,
    /// KeepInTray), telling the user once on failure like SaveSettings.
    /// Returns whether the file was written.
    bool SaveReminderOptions();

    /// Remembers `folder` as the one a file was last saved to (LastFolder),
    /// in the settings file too, where the save dialogs open next time. Not
    /// remembered across runs when the file cannot be written: the saves of
    /// the other settings tell the user about that file.
    void RememberSaveFolder(const std::string& folder);

    /// Puts `search` (the text of a search for times) first among the
    /// recent ones (FindRecent), in the settings file too, as
    /// RememberSaveFolder keeps its folder.
    void RememberFindSearch(const std::string& search);

    /// Why the settings file cannot be saved ("" when it can): see
    /// settings::SettingsFileProblem.
    [[nodiscard]] std::string SettingsProblem() const;

    /// Tells the user once, in one message through `prompts` and on standard
    /// error, the problems found while loading the settings (`problems`) and
    /// that the settings cannot be saved, when that is so and `problems`
    /// have not said it already (`savingTold`). Returns whether they can be
    /// saved.
    bool ReportSettingsProblems(const std::vector<std::string>& problems = {}, bool savingTold = false);

private:
    void ReportUnsaveable();
    /// `settings` as the saves write them (see KeepSavedPlaceAndZone), GMT
    /// and summer time in step with a named zone at the present instant.
    [[nodiscard]] settings::ClockSettings SettingsToSave();
    std::optional<settings::ClockSettings> m_savedPlaceAndZone;
    settings::KnownValues m_known; ///< the file's keys as this run last read or wrote them
    bool m_unsaveableReported = false;
};

/// Writes `text` on standard error as one line starting "sarvelo: ".
void PrintProblem(const std::string& text);

/// The message given when the settings file cannot be written: its path and
/// `why` (see settings::SettingsFileProblem; a general text when empty), and
/// what follows for the running clock, or when `closing`, for the changes.
[[nodiscard]] std::string SettingsUnsaveableMessage(const std::string& settingsPath, const std::string& why,
                                                    bool closing = false);

} // namespace sarvelo::session
