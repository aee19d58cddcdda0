#pragma once
// The command line: parsing into a plain record, and the headless commands.
// No Qt here: the program users start runs these without loading it.

#include "aspects/event_export.h"
#include "aspects/natal.h"
#include "core/clock_zone.h"
#include "settings/chart_request.h"
#include "settings/chart_style.h"
#include "session/application.h"
#include "session/clock_context.h"

#include <cstdio>
#include <memory>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sarvelo::program {

/// What the program was asked to do.
enum class CliMode {
    Window,    ///< open the clock window (no mode option)
    Help,      ///< --help: print the help text
    Version,   ///< --version: print "Sarvelo 2.1"
    Positions, ///< --positions: print the chart's positions, no window
    Events,    ///< --events: print the day's events, no window
    Render,    ///< --render FILE: draw the wheel into a picture file, no window
    Almanac,   ///< --almanac: print the Moon's phase and void, the planetary hour, sunrise and sunset
    Seek,      ///< --next or --previous KINDS: print the nearest event of the kinds
    Timeline,  ///< --timeline FILE: draw the timeline of a span into a picture file, no window
    Find,      ///< --find CONDITIONS: print the times when the conditions hold
    Returns,   ///< --returns BODY: print a body's returns to its place in a birth chart
    Eclipses,  ///< --eclipses: print the eclipses of a span and how they are seen here
    Dasha,     ///< --dasha: print the Vimshottari periods of the --natal birth chart
    Error,     ///< the command line is wrong; see CliArgs::errorText
};

/// The parsed command line. Option values are kept as given; the commands
/// that use them check them.
struct CliArgs {
    CliMode mode = CliMode::Window;
    std::string settingsPath;            ///< --settings PATH; empty: the default file
    std::optional<std::string> at;       ///< --at "YYYY-MM-DD HH:MM[:SS]" with an optional offset
    std::optional<std::string> place;    ///< --place TEXT: the atlas's best match, for this run only
    std::optional<std::string> zone;     ///< --zone NAME: a time zone database name, for this run only
    std::optional<std::string> day;      ///< --day YYYY-MM-DD
    std::optional<std::string> days;     ///< --days N
    bool json = false;                   ///< --json
    bool hours = false;                  ///< --hours (--almanac): the day's planetary hours as a table
    std::optional<std::string> format;   ///< --format text|json|csv|ics (--events)
    std::optional<std::string> render;   ///< --render FILE (.png, .svg, .pdf)
    std::optional<std::string> size;     ///< --size WxH (--render)
    bool maximized = false;              ///< --maximized (--render)
    bool heliocentric = false;           ///< --heliocentric, for this run only
    std::optional<ephemeris::HouseSystem> houses; ///< --houses NAME, for this run only
    std::optional<std::string> page;     ///< --page a4|letter (--render FILE.pdf)
    bool landscape = false;              ///< --landscape (--render FILE.pdf)
    bool color = false;                  ///< --color (--render FILE.pdf)
    bool dark = false;                   ///< --dark (--render FILE.png or .svg)
    std::optional<settings::ChartStyle> style; ///< --style classic|modern (--render), for this run only
    std::optional<std::string> natal;    ///< --natal NAME, FILE.aaf or FILE.aaf#NAME
    bool progressed = false;             ///< --progressed (--positions with --natal)
    std::optional<std::string> bodies;   ///< --bodies sun,moon,...: the bodies shown, for this run only
    std::string returnsBody;             ///< --returns BODY (mode Returns), as given
    std::string seekKinds;               ///< --next or --previous KINDS (mode Seek), as given
    bool seekForward = true;             ///< --next (true) or --previous (false)
    bool orbs = false;                   ///< --orbs (--events): the aspects' and transits' orb periods
    std::optional<std::string> timeline; ///< --timeline FILE (.png, .svg, .pdf)
    std::optional<std::string> find;     ///< --find CONDITIONS
    std::optional<std::string> minLength; ///< --min-length MINUTES (--find)
    std::optional<ephemeris::Precision> precision; ///< --precision classic|precise, for this run only
    std::optional<ephemeris::Zodiac> zodiac;       ///< --zodiac tropical|sidereal, for this run only
    std::optional<ephemeris::ZodiacChoice> ayanamsa; ///< --ayanamsa NAME, for this run only
    std::string helpText;                ///< the full help text (always filled)
    std::string errorText;               ///< why the line is wrong (mode Error)
    bool suggestHelp = true;             ///< with mode Error: point to --help after the text
};


/// Parses `arguments` (argv including the program name at index 0). Never
/// exits, prints or opens a window: the caller acts on the mode. --help and
/// --version win over everything else; --positions with --events, an
/// unknown option or a missing value give mode Error.
[[nodiscard]] CliArgs ParseArgs(const std::vector<std::string>& arguments);

/// ParseArgs of the process's own arguments (argv[0] included).
[[nodiscard]] CliArgs ParseCommandLine(int argc, char** argv);

/// Makes the writer of an --events format (aspects::MakeListingWriter, which
/// brings in the calendar library).
using ListingWriterMaker = std::unique_ptr<aspects::ListingWriter> (*)(aspects::ExportFormat format,
                                                                     const settings::ClockSettings& settings,
                                                                     double stampUtc, bool orbs);

/// Writes periods as an iCalendar file (aspects::PeriodsCalendar, which
/// brings in the calendar library).
using PeriodsCalendarMaker = std::string (*)(const std::vector<aspects::CalendarPeriod>& periods, double stampUtc);

/// Runs what needs no window: prints the help, the version or the command
/// line's error, or runs --positions, --events, --almanac or --find. Without
/// `writers` only the plain --events formats are written here
/// (aspects::MakePlainListingWriter), without `calendars` no --find
/// calendar. Returns the exit status, or nothing when the mode is the window
/// program's: the window, --render, and without those makers --format ics.
[[nodiscard]] std::optional<int> RunHeadless(const CliArgs& args, ListingWriterMaker writers = nullptr,
                                             PeriodsCalendarMaker calendars = nullptr);

/// The settings file to use: `args.settingsPath` made absolute, or the
/// default ORVANS.INI in $XDG_CONFIG_HOME.
[[nodiscard]] std::string SettingsPathFor(const CliArgs& args);

/// Writes `text` on `stream` (standard output or error) at once.
void Print(const std::string& text, std::FILE* stream);

/// The moment of --at as written: a local clock time and, when the text
/// ends with one, its offset from universal time.
struct AtMoment {
    double local = 0;                 ///< the clock time, a date-time value
    std::optional<double> offsetHours; ///< "-05:00" gives -5, "+05:30" 5.5, "Z" 0
};

/// "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS", optionally followed
/// (blanks between allowed) by an offset "+HH:MM", "-HH:MM", "+HHMM" or "Z"
/// of at most 18 hours; nothing for any other text or for a date or time
/// that does not exist on any calendar (2026-02-30, 24:00).
[[nodiscard]] std::optional<AtMoment> ParseAtText(std::string_view text);

/// The moment of --at, when given, into `when`; a text that names no real
/// moment prints one line on standard error and returns false.
bool ParseAtOption(const CliArgs& args, std::optional<AtMoment>& when);

/// The universal instant of `at`: with an
/// offset, the clock time less that offset; otherwise the clock time in
/// `zone`. A clock time the zone skips is moved forward by the gap and one
/// line on standard error says so; one the zone shows twice means the first
/// of the two, and one line names the offset taken.
[[nodiscard]] double ResolveAtMoment(const AtMoment& at, const core::ClockZone& zone);

/// --at resolved under the settings' zone (ResolveAtMoment), or the present
/// moment when `at` is empty.
[[nodiscard]] settings::ClockMoment ChartMomentOf(const std::optional<AtMoment>& at, const session::ClockContext& context);

/// Whether the ephemeris data of the settings covers the years of the local
/// date-time values `first` to `last`; otherwise one line on standard error
/// saying so for `option` ("--at"), with the years it covers. True when the
/// data covers no year at all: its own problems are told where it is read.
[[nodiscard]] bool DataCoversDays(const session::ClockContext& context, double first, double last, std::string_view option);

/// Applies --place and --zone to `context.settings` for this run, after
/// session::ClockContext::KeepSavedPlaceAndZone, so that no save of the run writes
/// them. --place takes the atlas's best match (English names whatever the
/// locale): its coordinates, its name and, without --zone, its zone; when
/// several places match, one line on standard error names the one taken.
/// A text that matches no place or an unknown zone name prints one line on
/// standard error and returns false (exit status 2); nothing is changed then.
bool ApplyRunPlaceAndZone(const CliArgs& args, session::ClockContext& context);

/// The settings of a headless command: loaded (LoadSettingsForCommand, with
/// `installDirectory` for a first run), then --place, --zone,
/// --heliocentric, --houses, --bodies and --precision applied for this run
/// only (the ephemeris then computes with the run's precision). The exit
/// status to end with when that fails (1: no settings, 2: an unknown place,
/// zone or body name), nothing
/// to go on.
[[nodiscard]] std::optional<int> LoadRunSettings(const CliArgs& args, session::ClockContext& context,
                                                 const std::optional<std::string>& installDirectory = std::nullopt);

/// The birth chart of --natal: its full name, universal instant (a
/// date-time value) and place (latitude north positive, longitude west
/// positive, as the clock's own).
struct RunNatal {
    std::string name;
    double utc = 0;
    float latitudeDeg = 0;
    float longitudeDeg = 0;
    bool timeUnknown = false; ///< a noon chart: no angles, no transits to them
};

/// The chart --natal names: NAME in the charts file beside the settings,
/// or FILE.aaf's first chart (FILE.aaf#NAME: that one). Without --natal
/// `natal` stays empty. A name no chart has, a file that cannot be read or
/// a chart whose instant cannot be found prints one line on standard error
/// (the near names where there are some) and gives exit status 2.
[[nodiscard]] std::optional<int> LoadRunNatal(const CliArgs& args, const session::ClockContext& context,
                                              std::optional<RunNatal>& natal);

/// The chart request of a --natal birth: its instant and place, the
/// settings' houses and bodies.
[[nodiscard]] ephemeris::ChartRequest RunNatalRequest(const RunNatal& natal, const session::ClockContext& context);

/// The chart of a --natal birth (its places seen from the Earth, its houses
/// and angles at its place).
[[nodiscard]] ephemeris::Chart ComputeRunNatal(const RunNatal& natal, session::ClockContext& context);
/// The birth points the transit searches take of `natal` (throws as ComputeRunNatal).
[[nodiscard]] aspects::NatalPoints RunNatalPoints(const RunNatal& natal, session::ClockContext& context);

/// The points of the --natal birth chart that the searches add transits to,
/// into `points` (left empty without --natal). The exit status to end with
/// when the chart cannot be found (2) or computed (1, said on standard
/// error), nothing to go on.
[[nodiscard]] std::optional<int> LoadRunNatalPoints(const CliArgs& args, session::ClockContext& context,
                                                    std::optional<aspects::NatalPoints>& points);

/// Headless --next and --previous: the nearest event of the kinds asked for
/// after (before) the present moment or --at, as a line of the list's text
/// or (--json) a JSON object; returns the exit status (2 an unknown kind,
/// 1 none within the data's years).
int RunSeekCommand(const CliArgs& args);

/// Headless --dasha: the Vimshottari periods of the --natal birth chart
/// (maha periods, the present one's antar periods and the present antar's
/// pratyantar periods, each with its start date; the present ones marked),
/// as text or (--json) JSON; returns the exit status (2 without --natal or
/// for a birth outside the data's years, with one line saying why).
int RunDashaCommand(const CliArgs& args);

/// Headless --almanac: the almanac of the present moment (or --at) at the
/// settings' place, as text or (--json) JSON; returns the exit status.
int RunAlmanacCommand(const CliArgs& args);

/// Headless --positions: writes to standard output, returns the exit status.
/// Never opens a window or waits for input.
int RunPositionsCommand(const CliArgs& args);

/// Headless --render: draws the wheel into the file, returns the exit status
/// (0 written, 1 the chart failed, 2 bad options or an unwritable file).
/// Checks the options first, then creates its own off-screen
/// QGuiApplication from argc/argv: no display is used.
int RunRenderCommand(int& argc, char** argv, const CliArgs& args);

/// The date-time value of "YYYY-MM-DD" (a real Gregorian date, year 1 to
/// 9999), as --day takes it; nothing for any other text.
[[nodiscard]] std::optional<double> ParseDayText(const std::string& text);

/// Headless --timeline: draws the timeline of --day and --days (default
/// today and 30 days) into the file; returns the exit status (0 written, 1
/// the search failed, 2 bad options, a bad span or format, or an unwritable
/// file). Creates its own off-screen QGuiApplication.
int RunTimelineCommand(int& argc, char** argv, const CliArgs& args);
/// The local days of --day and --days: the first (a date-time value; none
/// without --day) and how many (`defaultCount` without --days).
struct RunDays {
    std::optional<double> first;
    int count = 1;
};

/// The universal span of the run's local days: from the local midnight of
/// the first (today without --day) in the settings' zone to the midnight
/// after the last, cut to the data's years (one line on standard error,
/// after "sarvelo: " and `option`, says so); nothing when no day is left.
[[nodiscard]] std::optional<aspects::TimeWindow> RunSpan(const session::ClockContext& context, const RunDays& days,
                                                         std::string_view option);

/// Reads --day and --days into `days`; a text that names no day or count,
/// or a run past 9999-12-31, prints one line on standard error and gives
/// exit status 2.
[[nodiscard]] std::optional<int> ReadRunDays(const CliArgs& args, int defaultCount, RunDays& days);

/// The format of --format (or --json), text without either; a text that
/// names none, or --json with another format, prints one line on standard
/// error and gives nothing.
[[nodiscard]] std::optional<aspects::ExportFormat> ReadRunFormat(const CliArgs& args);

/// Headless --find: the intervals of --days local days from --day (a year
/// from today by default) during which the conditions hold at the
/// settings' place (or --place), as text, JSON, CSV or (with `calendars`)
/// iCalendar. Exit status 2 for a condition that cannot be read.
int RunFindCommand(const CliArgs& args, PeriodsCalendarMaker calendars = nullptr);

/// Headless --returns: the returns of one body to its place in the --natal
/// chart over --days local days from --day (a year from today by
/// default), as text or JSON. Exit status 2 without --natal, for a body
/// without returns or a span outside the data's years.
int RunReturnsCommand(const CliArgs& args);

/// Headless --eclipses: the eclipses of --days local days from --day (a
/// year from today by default) with their local circumstances at the
/// settings' place (or --place), as text, JSON, CSV or (with `calendars`)
/// iCalendar events spanning each one's local visibility.
int RunEclipsesCommand(const CliArgs& args, PeriodsCalendarMaker calendars = nullptr);

/// Headless --events: writes to standard output, returns the exit status.
/// Never opens a window or waits for input. The format's writer comes from
/// `writers`, or when null from aspects::MakePlainListingWriter (status 2
/// for a format that one does not write).
int RunEventsCommand(const CliArgs& args, ListingWriterMaker writers = nullptr);

} // namespace sarvelo::program
