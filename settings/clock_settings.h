#pragma once
// The settings record and its file, "ORVANS.INI", shared with the host
// charting program in the classic private-profile format.

#include "core/time_step.h"
#include "ephemeris/ayanamsa.h"
#include "ephemeris/houses.h"
#include "ephemeris/body_list.h"
#include "settings/chart_style.h"
#include "settings/orbs.h"
#include "ephemeris/precise_source.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sarvelo::settings {

/// The kinds of event a reminder can be given for, as bits of
/// ClockSettings::RemindKinds, in the order of the key's words.
enum RemindKind : int32_t {
    kRemindAspect = 1 << 0,  ///< "aspect": aspects and special angles between the live bodies
    kRemindTransit = 1 << 1, ///< "transit": aspects to the birth chart shown
    kRemindIngress = 1 << 2, ///< "ingress": a body entering a sign
    kRemindVoid = 1 << 3,    ///< "void": the Moon's void of course beginning and ending
    kRemindStation = 1 << 4, ///< "station": a body turning retrograde or direct
    kRemindPhase = 1 << 5,   ///< "phase": New, First Quarter, Full and Last Quarter Moon
    kRemindHour = 1 << 6,    ///< "hour": the planetary hour changing
};
/// Every reminder kind.
inline constexpr int32_t kAllRemindKinds = (1 << 7) - 1;
/// How many searches for times NC FindRecent keeps.
inline constexpr size_t kFindRecentCount = 10;
/// The words of NC RemindKinds, bit k the word at index k.
inline constexpr std::array<const char*, 7> kRemindKindWords{
    {"aspect", "transit", "ingress", "void", "station", "phase", "hour"}};
/// NC RemindMinutes when missing or not a whole number.
inline constexpr int32_t kDefaultRemindMinutes = 10;
/// The longest lead NC RemindMinutes takes (a day); more is cut to it.
inline constexpr int32_t kMaxRemindMinutes = 1440;

struct ClockSettings {
    std::string CallingProgram;      ///< PROGRAM CALLING; read only
    std::string EphemDirectory;      ///< EPHEM Directory, with trailing "/"
    std::string EphemWorkPath;       ///< working copy for the aspect search (not stored)
    int32_t HostValue = 0;           ///< OPTIONS VALUE, carried through
    int32_t HostPlanets = 0;         ///< OPTIONS PLANETS, carried through
    int32_t HostSelect = 0;          ///< OPTIONS SELECT, carried through
    float GmtOffset = 0;             ///< SETUP GMT, hours, negative west (New York -5)
    int32_t AspectMask = 0;          ///< OPTIONS HOR VALUE: bits 0-8 aspects, bit 9 Moon
    int32_t EventMask = 0;           ///< OPTIONS HOR VALUE2: bit 0 stations, bit 1 ingresses
    float LongitudeDegrees = 0;      ///< LONGITUDE DEGREE
    float LongitudeMinutes = 0;      ///< LONGITUDE MINUTES
    std::string LongitudeDirection;  ///< LONGITUDE DIRECTION, "W" or "E"
    float LatitudeDegrees = 0;       ///< LATITUDE DEGREE
    float LatitudeMinutes = 0;       ///< LATITUDE MINUTES
    std::string LatitudeDirection;   ///< LATITUDE DIRECTION, "N" or "S"
    int16_t DaylightSaving = 0;      ///< DAY LIGHT SAVINGS VALUE, 0 or 1 (hours)
    int16_t ShowAspectLines = 0;     ///< NC ShowAspectsLines, -1 / 0
    std::string AspectInterval;      ///< NC Interval: "D", "1H", "5M"
    int16_t Heliocentric = 0;        ///< NC Tipo, -1 heliocentric / 0 geocentric
    int16_t ColorPrint = 0;          ///< PRINTER Color, -1 / 0
    std::array<float, 7> SpecialAngles{}; ///< OPTIONS HOR ANG1..ANG6, index 1 to 6
    std::string LastFolder;          ///< NC LastFolder: where the last list was saved ("" none); ours
    /// NC FindRecent: the last searches for times, newest first, at most
    /// kFindRecentCount; the key joins them with ";" (ours)
    std::vector<std::string> FindRecent;
    /// NC TimeZone: the zone's name in the time zone database
    /// ("America/New_York"), whose rules then give the offset and summer time
    /// of every instant; "" for the fixed GmtOffset and DaylightSaving. Ours.
    std::string TimeZoneName;
    std::string PlaceName;           ///< NC Place: the place's name ("Lisbon, Portugal"), "" none; ours
    /// NC BodyGlyphs: -1 each mark carries its body's glyph, 0 the plain
    /// marks (and the printed abbreviations). Ours; missing means on.
    int16_t BodyGlyphs = -1;
    /// NC Chart: the name of the birth chart shown inside the live bodies
    /// (one of the charts file's), "" none; ours
    std::string ChartName;
    /// NC Almanac: -1 the window shows the almanac (the Moon's phase and
    /// void, the planetary hour, sunrise and sunset), 0 not; ours
    int16_t Almanac = -1;
    /// NC MoonPhases: -1 the list and the day searches show the lunar
    /// phases, 0 not. Ours; missing means on.
    int16_t ShowPhases = -1;
    /// NC VoidMoon: -1 the list and the day searches show the Moon's void-of-course
    /// periods, 0 not. Ours; missing means on.
    int16_t ShowVoidMoon = -1;
    /// NC HouseSystem: the house division, by its command-line name
    /// ("whole-sign"). Ours; missing or unknown means Placidus.
    ephemeris::HouseSystem Houses = ephemeris::HouseSystem::Placidus;
    /// NC RemindKinds: the kinds of event a reminder is given for, bits of
    /// RemindKind (ReminderKindsText is the key's text). Ours; missing or
    /// empty means none.
    int32_t RemindKinds = 0;
    /// NC RemindMinutes: how many minutes before an event its reminder
    /// comes, 0 (at the exact moment) to kMaxRemindMinutes. Ours.
    int32_t RemindMinutes = kDefaultRemindMinutes;
    /// NC KeepInTray: -1 the close box hides the window into the desktop's
    /// tray (the clock and its reminders keep running), 0 it ends the
    /// program. Ours; missing means off.
    int16_t KeepInTray = 0;
    /// NC Bodies: the bodies shown, their keys joined by commas
    /// ("sun,moon,...,node,chiron"). Ours; missing means the classic eleven,
    /// and the key is written only once it says something else.
    ephemeris::BodySet Bodies = ephemeris::kDefaultBodies;
    /// NC TimeStep: how far Step Forward and Step Back move the moment shown,
    /// by core::TimeStepKey ("hour", "day"). Ours; missing or unknown means
    /// an hour.
    core::TimeStep StepSize = core::TimeStep::Hour;
    /// NC Orbs: the orb of each aspect and of the transits (OrbsText is the
    /// key's text). Ours; missing means kDefaultOrbs, and the key is written
    /// only once an orb differs from its default.
    OrbTable Orbs;
    /// NC Precision: "precise" (the precise file wherever it serves) or
    /// "classic" (the classic theories everywhere). Ours; missing or unknown
    /// means precise, and the key is written only once it says classic.
    ephemeris::Precision Precision = ephemeris::Precision::Precise;
    /// NC ChartStyle: the style the wheel is drawn in, by ChartStyleKey
    /// ("classic", "modern"). Ours; missing or unknown means classic, and the
    /// key is written only once it says something else.
    ChartStyle Style = ChartStyle::Classic;
    /// NC Zodiac ("tropical" or "sidereal") and NC Ayanamsa (a key of
    /// ephemeris::AyanamsaKey, "user:DEGREES" for a user value): the zodiac
    /// every longitude is counted in. Ours; missing or unknown means
    /// tropical and Lahiri, and each key is written only once changed.
    ephemeris::ZodiacChoice Zodiac;
};

} // namespace sarvelo::settings
