#pragma once
// Loading the settings when the program starts: where a first run finds the
// ephemeris data, the zone and place it starts from, and what is said about
// it.

#include "session/clock_context.h"
#include "platform/time_zone.h"
#include "settings/settings_file.h"

#include <optional>
#include <string>
#include <vector>

namespace sarvelo::program {

/// The first run's values: `ephemDirectory`, and the zone, summer time and
/// place of `zone` (the classic ones where the zone is not known, and the
/// classic place where the tables have none for it).
[[nodiscard]] settings::FirstRunValues FirstRunFromZone(const std::string& ephemDirectory,
                                                        const platform::SystemZone& zone);

/// The line telling what a first run chose (the parts it filled in, as
/// `report` says) and where the settings file is.
[[nodiscard]] std::string FirstRunNote(const settings::FirstRunValues& values, const platform::SystemZone& zone,
                                       const settings::LoadReport& report, const std::string& settingsPath);

/// The window's line for a first run that had to choose the place: the
/// place `zone` gave (the classic one without it) and where to enter one's own.
[[nodiscard]] std::string FirstRunHint(const platform::SystemZone& zone);

struct SettingsStart {
    settings::LoadStatus status = settings::LoadStatus::Ok;
    /// Problems to tell once: an unusable SARVELO_EPHEM_DIR, a settings file
    /// that cannot be read or is not one, values out of range.
    std::vector<std::string> problems;
    /// What a first run chose ("" when there was none).
    std::string firstRunNote;
    /// The window's line for a first run that had to choose the place: the
    /// place drawn and how to enter one's own ("" otherwise).
    std::string firstRunHint;
    /// False when the settings file cannot be read or is not one (a problem
    /// above says so, and that changes cannot be saved).
    bool fileUsable = true;
};

/// Loads `context.settings` from `context.settingsPath` for this run of the
/// program; a first run takes the ephemeris data found from the program's
/// own place and the system's time zone. `ephemDirectory`, when given,
/// stands in for the data directory found (empty: none).
[[nodiscard]] SettingsStart LoadSettingsAtStart(session::ClockContext& context,
                                                const std::optional<std::string>& ephemDirectory = std::nullopt);

/// LoadSettingsAtStart for a command without a window: the problems and the
/// first-run note go to standard error; when the ephemeris directory is
/// missing the install message does too. Returns false in that case.
bool LoadSettingsForCommand(session::ClockContext& context,
                            const std::optional<std::string>& ephemDirectory = std::nullopt);

} // namespace sarvelo::program
