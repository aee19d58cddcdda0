/*
 * Holds the clock's shared state, which is the settings, their file path, the prompts and the
 * ephemeris, along with every way the settings are saved or a failed save is told. The constructor
 * hands the prompts to the ephemeris store and wires its callbacks. Saves go through
 * SettingsToSave, which can restore a kept place and zone. A failed save is told at most once, by
 * a flag shared by ReportUnsaveable, ReportSettingsProblems and SaveSettingsOnClose.
 */
#include "session/clock_context.h"

#include "aspects/aspect_list.h"
#include "core/datetime.h"
#include "settings/chart_request.h"
#include "settings/settings_file.h"

#include <chrono>
#include <cstdio>

namespace sarvelo::session {

double PresentUtcMoment()
{
    using namespace std::chrono;
    // Floored to milliseconds, then split at the day's start into a calendar date and a time of
    // day; 12:34:56.789 gives 56.789 seconds.
    const auto now = floor<milliseconds>(system_clock::now());
    const auto day = floor<days>(now);
    const year_month_day date(day);
    const hh_mm_ss time(now - day);
    const double seconds = static_cast<double>(time.seconds().count())
                         + static_cast<double>(time.subseconds().count()) / 1000.0;
    return core::DateTimeValue(static_cast<int>(date.year()), static_cast<int>(unsigned(date.month())),
                               static_cast<int>(unsigned(date.day())), static_cast<int>(time.hours().count()),
                               static_cast<int>(time.minutes().count()), seconds);
}

double ZoneMoment(const settings::ClockSettings& settings, double utc)
{
    return settings::ClockZoneOf(settings).LocalOf(utc);
}

std::string SettingsUnsaveableMessage(const std::string& settingsPath, const std::string& why, bool closing)
{
    return "The settings cannot be saved: " + settingsPath + " " + (why.empty() ? "could not be written" : why)
         + (closing ? ". Changes made since the clock started are lost."
                    : ". The clock runs with the settings it has, and changes are lost when it closes.");
}

void PrintProblem(const std::string& text)
{
    // One string and one write keep the line whole, and the flush sends it at once.
    const std::string line = "sarvelo: " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

ClockContext::ClockContext(std::string path, std::unique_ptr<ephemeris::UserPrompts> userPrompts)
    : settingsPath(std::move(path)), prompts(std::move(userPrompts))
{
    // The store gets a raw pointer; ownership stays with the context.
    ephemeris.store.SetPrompts(prompts.get());
    // A folder the user typed in answer to the data files' question, once it
    // has served, is the data folder from now on, and at the next start.
    ephemeris.store.OnDirectoryAdopted([this](const std::string& dir) {
        const std::string adopted = dir; // `dir` may be one of the fields below
        settings.EphemDirectory = adopted;
        settings.EphemWorkPath = adopted;
        SaveSettings();
    });
    // Without the precise file the places come from the theories, as
    // outside its years: said once, asked nothing.
    ephemeris.precise.OnProblem([](const ephemeris::DataFileProblem& problem) {
        PrintProblem("the precise ephemeris " + problem.file + " is " + problem.what
                     + "; the positions come from the classic theories");
    });
}

std::string ClockContext::SettingsProblem() const
{
    return settings::SettingsFileProblem(settingsPath);
}

void ClockContext::ReportUnsaveable()
{
    // Told at most once per context, by whichever path tells it first.
    if (m_unsaveableReported)
        return;
    m_unsaveableReported = true;
    if (prompts)
        prompts->Message(SettingsUnsaveableMessage(settingsPath, SettingsProblem()));
}

bool ClockContext::ReportSettingsProblems(const std::vector<std::string>& problems, bool savingTold)
{
    // savingTold marks the unsaveable file as already told elsewhere, so it is not told twice.
    m_unsaveableReported = m_unsaveableReported || savingTold;
    std::string text;
    for (const std::string& problem : problems) {
        PrintProblem(problem);
        // Problems join with blank lines into one message for the prompts, and each is also
        // printed at once.
        text += (text.empty() ? "" : "\n\n") + problem;
    }
    const std::string why = SettingsProblem();
    if (!why.empty() && !m_unsaveableReported) {
        m_unsaveableReported = true;
        const std::string unsaveable = SettingsUnsaveableMessage(settingsPath, why);
        PrintProblem(unsaveable);
        text += (text.empty() ? "" : "\n\n") + unsaveable;
    }
    if (!text.empty() && prompts)
        prompts->Message(text);
    // True when SettingsProblem finds nothing wrong with the settings file.
    return why.empty();
}

void ClockContext::NoteSettingsRead(const settings::ClockSettings& asRead)
{
    // m_known is replaced, not merged, with the values as read; every save passes it along.
    m_known.clear();
    settings::NoteValues(asRead, m_known);
}

void ClockContext::KeepSavedPlaceAndZone()
{
    // Only the first call keeps a copy; later calls leave that first snapshot as it is.
    if (!m_savedPlaceAndZone)
        m_savedPlaceAndZone = settings;
}

settings::ClockSettings ClockContext::SettingsToSave()
{
    // With no snapshot the current settings are saved as they are, after SyncFixedZone.
    if (!m_savedPlaceAndZone) {
        settings::SyncFixedZone(settings, UtcNow());
        return settings;
    }
    // With a snapshot, the current settings are saved except for the place and zone fields, which
    // come back from the snapshot, so changes to them in this run are not written.
    settings::ClockSettings saved = settings;
    const settings::ClockSettings& kept = *m_savedPlaceAndZone;
    saved.LongitudeDegrees = kept.LongitudeDegrees;
    saved.LongitudeMinutes = kept.LongitudeMinutes;
    saved.LongitudeDirection = kept.LongitudeDirection;
    saved.LatitudeDegrees = kept.LatitudeDegrees;
    saved.LatitudeMinutes = kept.LatitudeMinutes;
    saved.LatitudeDirection = kept.LatitudeDirection;
    saved.GmtOffset = kept.GmtOffset;
    saved.DaylightSaving = kept.DaylightSaving;
    saved.TimeZoneName = kept.TimeZoneName;
    saved.PlaceName = kept.PlaceName;
    settings::SyncFixedZone(saved, UtcNow());
    return saved;
}

bool ClockContext::SaveSettings()
{
    if (settings::SaveSettings(settingsPath, SettingsToSave(), &m_known))
        return true;
    ReportUnsaveable();
    return false;
}

std::optional<std::string> ClockContext::SaveSettingsOnClose()
{
    // Returns nothing when the save works or the problem was already told; otherwise it tells the
    // problem once, prints it, and returns the message for the caller to show.
    if (settings::SaveSettings(settingsPath, SettingsToSave(), &m_known) || m_unsaveableReported)
        return std::nullopt;
    m_unsaveableReported = true;
    const std::string message = SettingsUnsaveableMessage(settingsPath, SettingsProblem(), true);
    PrintProblem(message);
    return message;
}

bool ClockContext::SaveAspectOptions()
{
    if (settings::SaveAspectOptions(settingsPath, settings, &m_known))
        return true;
    ReportUnsaveable();
    return false;
}

bool ClockContext::SaveReminderOptions()
{
    if (settings::SaveReminderOptions(settingsPath, settings, &m_known))
        return true;
    ReportUnsaveable();
    return false;
}

void ClockContext::RememberSaveFolder(const std::string& folder)
{
    // An unchanged folder writes nothing, and a failed write is ignored.
    if (folder == settings.LastFolder)
        return;
    settings.LastFolder = folder;
    (void)settings::SaveLastFolder(settingsPath, settings, &m_known);
}

void ClockContext::RememberFindSearch(const std::string& search)
{
    std::vector<std::string> recent = settings::WithRecentSearch(settings.FindRecent, search);
    // The file is written only when the recent list changed.
    if (recent == settings.FindRecent)
        return;
    settings.FindRecent = std::move(recent);
    (void)settings::SaveFindRecent(settingsPath, settings, &m_known);
}

} // namespace sarvelo::session
