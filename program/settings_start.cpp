/*
 * Loads the clock's settings at startup and, on a first run, fills in the values the file lacks
 * from the system's time zone and a located ephemeris directory. LoadSettingsAtStart reads once
 * with empty first-run values. Only when that read reports a missing data directory does it find
 * the directory, read the system zone, build first-run values with FirstRunFromZone and read
 * again. FirstRunNote and FirstRunHint turn what that run chose into text, and
 * LoadSettingsForCommand prints the outcome for commands without a window.
 */
#include "program/settings_start.h"

#include "ephemeris/file_store.h"
#include "platform/paths.h"
#include "platform/zone_rules.h"
#include "settings/classic_number.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace sarvelo::program {

namespace {

// Pads 0 to 9 with a leading zero: 5 gives "05", 12 gives "12".
std::string TwoDigits(int n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// Degrees, two-digit minutes and seconds with hemisphere letters, e.g. 40°05'09" N 3°00'00" E.
std::string PlaceText(const platform::ZonePlace& p)
{
    return std::to_string(p.latitudeDegrees) + "°" + TwoDigits(p.latitudeMinutes) + "'"
         + TwoDigits(p.latitudeSeconds) + "\" " + (p.south ? "S" : "N") + " " + std::to_string(p.longitudeDegrees)
         + "°" + TwoDigits(p.longitudeMinutes) + "'" + TwoDigits(p.longitudeSeconds) + "\" " + (p.east ? "E" : "W");
}

constexpr char kEnterOwnPlace[] = "Use Options > Setup to enter your own place.";

// An offset as signed text: a leading space, as the classic format may give, becomes '+', so "
// 5.5" reads "+5.5", and "+0" is written "0".
std::string Hours(float hours)
{
    std::string text = settings::FormatClassicNumber(hours);
    if (!text.empty() && text.front() == ' ')
        text.front() = '+';
    if (text == "+0")
        text = "0";
    return text;
}

} // namespace

settings::FirstRunValues FirstRunFromZone(const std::string& ephemDirectory, const platform::SystemZone& zone)
{
    settings::FirstRunValues v;
    v.ephemDirectory = ephemDirectory;
    if (!zone.known) {
        // A machine on universal time keeps its clock in it: GMT 0, not the
        // classic New York zone, which would put the clock five hours off.
        v.gmtOffset = 0;
        v.daylightSaving = 0;
        return v;
    }
    v.gmtOffset = static_cast<float>(zone.standardOffsetHours);
    v.daylightSaving = zone.summerTime ? 1 : 0;
    // The zone by name, when the time zone database has it, so that summer
    // time comes and goes with the zone's own rules.
    if (platform::LoadZoneRules(zone.id))
        v.timeZoneName = zone.id;
    if (const auto& p = zone.place) {
        v.latitudeDegrees = static_cast<float>(p->latitudeDegrees);
        // Seconds fold into fractional minutes: 12' 30" becomes 12.5 minutes.
        v.latitudeMinutes = static_cast<float>(p->latitudeMinutes + p->latitudeSeconds / 60.0);
        v.latitudeDirection = p->south ? "S" : "N";
        v.longitudeDegrees = static_cast<float>(p->longitudeDegrees);
        v.longitudeMinutes = static_cast<float>(p->longitudeMinutes + p->longitudeSeconds / 60.0);
        v.longitudeDirection = p->east ? "E" : "W";
    }
    return v;
}

std::string FirstRunNote(const settings::FirstRunValues& v, const platform::SystemZone& zone,
                         const settings::LoadReport& report, const std::string& settingsPath)
{
    std::string note = "first run: ephemeris data in " + v.ephemDirectory;
    // The zone is named only when a GMT, summer time or place value was filled in.
    if (report.firstRunGmt || report.firstRunDaylight || report.firstRunPlace)
        note += zone.known ? "; from the time zone " + zone.id + ":"
                           : "; the system's time zone is UTC or not set, so universal time:";
    std::string chosen;
    // The first part is led by a space and the rest by commas, as in " GMT +1, summer time on".
    const auto add = [&chosen](const std::string& part) { chosen += (chosen.empty() ? " " : ", ") + part; };
    if (report.firstRunGmt)
        add("GMT " + Hours(v.gmtOffset));
    if (report.firstRunDaylight)
        add(std::string("summer time ") + (v.daylightSaving ? "on" : "off"));
    if (report.firstRunPlace)
        add("place " + (zone.known && zone.place ? PlaceText(*zone.place) + " (the zone's reference place)"
                                                 : std::string("0°00' N 0°00' W")));
    note += chosen + ". Settings file: " + settingsPath + (report.firstRunSaved ? "" : " (could not be written)");
    note += report.firstRunPlace ? std::string(". ") + kEnterOwnPlace : ".";
    return note;
}

std::string FirstRunHint(const platform::SystemZone& zone)
{
    const std::string place =
        zone.known && zone.place ? PlaceText(*zone.place) + ", the reference place of the time zone " + zone.id
        : zone.known             ? std::string("0°00' N 0°00' W")
                                 : std::string("0°00' N 0°00' W, as the system's time zone is UTC or not set");
    return "First run: the chart is drawn for " + place + ". " + kEnterOwnPlace;
}

SettingsStart LoadSettingsAtStart(session::ClockContext& context, const std::optional<std::string>& ephemDirectory)
{
    SettingsStart start;
    settings::LoadReport report;
    // Most starts find a complete file: the data directory and the zone are
    // looked for only when a first run needs them.
    start.status = settings::LoadSettings(context.settingsPath, settings::FirstRunValues{}, context.settings, &report);
    std::string directoryProblem;
    settings::FirstRunValues firstRun;
    platform::SystemZone zone;
    if (start.status == settings::LoadStatus::MissingDirectory) {
        const settings::DataDirectoryCandidates candidates{
            platform::ExecutableDirectory(),
            SARVELO_BUILD_TREE_DIR,
            SARVELO_BUILD_EPHEM_DIR,
            {SARVELO_RELATIVE_EPHEM_DIR, SARVELO_LIBEXEC_RELATIVE_EPHEM_DIR},
            SARVELO_INSTALL_EPHEM_DIR,
            ephemeris::HoldsEphemerisData,
        };
        const std::string directory =
            ephemDirectory ? *ephemDirectory : settings::ResolveInstallDirectory(candidates, &directoryProblem);
        zone = platform::CurrentSystemZone(std::time(nullptr));
        firstRun = FirstRunFromZone(directory, zone);
        start.status = settings::LoadSettings(context.settingsPath, firstRun, context.settings, &report);
    }
    // The values as read are noted only after a read that succeeded.
    if (start.status == settings::LoadStatus::Ok)
        context.NoteSettingsRead(context.settings);
    if (!directoryProblem.empty())
        start.problems.push_back(directoryProblem);
    for (std::string& problem : report.problems)
        start.problems.push_back(std::move(problem));
    start.fileUsable = report.fileUsable;
    // Precision and zodiac reach the ephemeris whatever the status, from whatever settings the
    // reads left.
    context.ephemeris.precision = context.settings.Precision;
    context.ephemeris.zodiac = context.settings.Zodiac;
    // The note and the hint are made only for a first run whose settings loaded and whose file is
    // usable.
    if (report.firstRun && report.fileUsable && start.status == settings::LoadStatus::Ok) {
        start.firstRunNote = FirstRunNote(firstRun, zone, report, context.settingsPath);
        if (report.firstRunPlace)
            start.firstRunHint = FirstRunHint(zone);
    }
    return start;
}

bool LoadSettingsForCommand(session::ClockContext& context, const std::optional<std::string>& ephemDirectory)
{
    const SettingsStart start = LoadSettingsAtStart(context, ephemDirectory);
    for (const std::string& problem : start.problems)
        session::PrintProblem(problem);
    if (!start.firstRunNote.empty())
        session::PrintProblem(start.firstRunNote);
    // Still missing after the second read means no data directory was found; the install message
    // goes through the context's prompts.
    if (start.status == settings::LoadStatus::MissingDirectory) {
        context.prompts->Message(settings::kInstallMessage);
        return false;
    }
    return true;
}

} // namespace sarvelo::program
