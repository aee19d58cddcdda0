/*
 * Turns the command line into CliArgs and runs the headless commands, and holds the helpers those
 * commands share. ParseArgs calls Parse against the kOptions table, copies the values and checks
 * the named ones, then picks a mode and refuses options that kOptionModes does not allow in it.
 * RunHeadless acts on that mode; std::nullopt means the caller, the window program, goes on. The
 * helpers below are used by the commands in this order: SettingsPathFor, ParseAtOption with
 * ResolveAtMoment, LoadRunSettings, which applies --place, --zone and the other run-only choices
 * to a loaded context, and then LoadRunNatal.
 */
#include "program/cli.h"

#include "atlas/geonames_places.h"
#include "charts/aaf.h"
#include "charts/chart_store.h"
#include "core/arith.h"
#include "core/datetime.h"
#include "core/text.h"
#include "ephemeris/chart_text.h"
#include "ephemeris/data_coverage.h"
#include "platform/paths.h"
#include "platform/zone_rules.h"
#include "program/settings_start.h"
#include "settings/chart_request.h"
#include "settings/classic_number.h"
#include "settings/place_entry.h"
#include "settings/settings_file.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <initializer_list>
#include <string_view>

#include <unistd.h>

namespace sarvelo::program {

namespace {

/// One option of the command line. Every option is long ("--name", or
/// "-name" alike); a value is taken from "--name=value" or the next argument.
struct OptionSpec {
    // Any name in the list finds the row. A one-letter name is shown with a single dash, the
    // others with two.
    std::initializer_list<const char*> names; ///< the first one-letter name is shown as "-h"
    const char* valueName;                    ///< nullptr: a switch
    const char* description;
};

// The rows are listed in the order the help shows them.
const OptionSpec kOptions[] = {
    {{"h", "help"}, nullptr, "Show this help and exit."},
    {{"version"}, nullptr, "Print the program's name and version."},
    {{"settings"}, "PATH", "Use this settings file instead of ORVANS.INI in $XDG_CONFIG_HOME."},
    {{"positions"},
     nullptr,
     "Print the chart's positions for the present moment (or --at) and exit, without a window."},
    {{"at"},
     "YYYY-MM-DD HH:MM[:SS]",
     "The local moment for --positions or --render; an offset after it (\"-05:00\", \"+05:30\", \"Z\") "
     "names the instant exactly."},
    {{"place"},
     "TEXT",
     "Use the atlas's best match for TEXT (its coordinates and time zone) for this run; not saved."},
    {{"zone"}, "NAME", "Use this time zone (\"America/New_York\") for this run; not saved."},
    {{"json"}, nullptr, "Print --positions, --events, --almanac or --find as JSON."},
    {{"events"}, nullptr, "Print the day's aspects, stations and ingresses and exit, without a window."},
    {{"almanac"},
     nullptr,
     "Print the Moon's phase, sign and void of course, the planetary hour, sunrise and sunset for the present "
     "moment (or --at) and exit, without a window."},
    {{"hours"},
     nullptr,
     "With --almanac: print the day's planetary hours instead, one line each (ruler, start, end; the present one "
     "marked)."},
    {{"next"},
     "KINDS",
     "Print the next event after the present moment (or --at) of the kinds given, joined by commas: aspect, "
     "transit (with --natal), ingress, station, phase, void; and exit, without a window."},
    {{"previous"}, "KINDS", "The same as --next for the last event before the moment."},
    {{"find"},
     "CONDITIONS",
     "Print the times when all the conditions hold (\"moon in taurus and venus trine jupiter, hour of venus\") "
     "over --days days from --day (a year from today by default) and exit, without a window."},
    {{"returns"},
     "BODY",
     "Print the returns of BODY (sun, moon, mercury, venus, mars, jupiter or saturn) to its place in the "
     "--natal chart over --days days from --day (a year from today by default), to the second, and exit, "
     "without a window."},
    {{"progressed"},
     nullptr,
     "With --natal: --positions gives the birth chart progressed to the moment (a day for each year, the "
     "angles by the solar arc) in place of the birth chart."},
    {{"eclipses"},
     nullptr,
     "Print the solar and lunar eclipses over --days days from --day (a year from today by default): kind, "
     "greatest eclipse, magnitude, gamma, Saros series, and how each is seen at the settings' place (or "
     "--place); with --natal the birth points within 3 degrees of each; as text, json, csv or ics (the local "
     "visibility); and exit, without a window."},
    {{"min-length"}, "MINUTES", "The shortest time --find prints, in minutes (default 1)."},
    {{"day"}, "YYYY-MM-DD", "The local day for --events, the first day for --find (default: today)."},
    {{"days"}, "N", "Number of days for --events or --find, from --day."},
    {{"format"}, "FORMAT", "Print --events or --find as text (the default), json, csv or ics (iCalendar)."},
    {{"render"},
     "FILE",
     "Draw the wheel for the present moment (or --at) into FILE (.png, .svg or .pdf, the printed chart) and "
     "exit, without a window."},
    {{"size"}, "WxH", "The picture's size in pixels for --render (default 1400x1000)."},
    {{"maximized"}, nullptr, "--render draws the wheel of a maximized window, with the position table."},
    {{"heliocentric"}, nullptr, "Heliocentric positions for this run, whatever the settings say."},
    {{"houses"},
     "NAME",
     "The house system of --positions and --render for this run, not saved: placidus, koch, porphyry, "
     "regiomontanus, campanus, alcabitius, equal, whole-sign, topocentric, morinus or meridian."},
    {{"bodies"},
     "LIST",
     "The bodies shown for this run, their names joined by commas: sun, moon, mercury, venus, mars, jupiter, "
     "saturn, uranus, neptune, pluto, node, chiron, lilith, ceres, pallas, juno, vesta; not saved."},
    {{"precision"},
     "NAME",
     "The positions of every headless command for this run, not saved: precise (the precise ephemeris "
     "wherever its file serves the moment, the default) or classic (the classic theories)."},
    {{"dasha"},
     nullptr,
     "Print the Vimshottari periods of the --natal birth chart, the present ones (or --at's) marked, and exit."},
    {{"zodiac"},
     "NAME",
     "The zodiac of every headless command for this run, not saved: tropical or sidereal."},
    {{"ayanamsa"},
     "NAME",
     "The ayanamsa of the sidereal zodiac for this run, not saved (it implies --zodiac sidereal): lahiri, "
     "raman, krishnamurti, fagan-bradley, true-chitra, yukteshwar, or user:DEGREES (0 to 40 at J2000.0)."},
    {{"page"}, "a4|letter", "The paper of a --render PDF: a4 or letter (default: the locale's)."},
    {{"landscape"}, nullptr, "A --render PDF in landscape."},
    {{"color"}, nullptr, "A --render PDF with coloured marks and names."},
    {{"dark"}, nullptr, "A --render PNG or SVG of the dark wheel: light ink on a dark background."},
    {{"style"},
     "NAME",
     "The chart style of --render for this run, not saved: classic (the default) or modern (the zodiac band, "
     "each body's degree and, with --maximized or in a PDF, the aspect grid)."},
    {{"orbs"},
     nullptr,
     "--events adds to each aspect and transit the instants its orb is entered and left (JSON begin_utc and "
     "end_utc, two more CSV columns)."},
    {{"timeline"},
     "FILE",
     "Draw the timeline of --day and --days (default: today and 30 days), the orbs of the aspects or of the "
     "transits to --natal, into FILE (.png, .svg or .pdf) and exit, without a window."},
    {{"natal"},
     "CHART",
     "A birth chart for --positions (its places), --events (adds the transits to it) and --render (the "
     "bi-wheel): a name in the charts file, FILE.aaf (its first chart) or FILE.aaf#NAME."},
};

/// The help's lines end before this column.
constexpr std::size_t kHelpWidth = 79;

/// The option's row in kOptions for `name` ("help", "h"); nullptr when none.
const OptionSpec* FindOption(std::string_view name)
{
    // Linear search; the first row with a matching name wins.
    for (const OptionSpec& option : kOptions)
        for (const char* n : option.names)
            if (name == n)
                return &option;
    return nullptr;
}

/// "-h, --help" or "--at <YYYY-MM-DD HH:MM[:SS]>".
std::string OptionLabel(const OptionSpec& option)
{
    std::string label;
    for (const char* name : option.names)
        label += (label.empty() ? "" : ", ") + std::string(std::string_view(name).size() == 1 ? "-" : "--") + name;
    if (option.valueName != nullptr)
        label += std::string(" <") + option.valueName + ">";
    return label;
}

/// The help text after its usage line: the description and the options,
/// each description wrapped at word ends beside the column of labels.
std::string HelpBody()
{
    // The widest label sets one column for every description, and the indent is that width plus
    // two blanks on each side.
    std::size_t labelWidth = 0;
    for (const OptionSpec& option : kOptions)
        labelWidth = std::max(labelWidth, OptionLabel(option).size());
    const std::size_t indent = 2 + labelWidth + 2;
    std::string text = std::string(session::kApplicationDescription) + "\n\nOptions:\n";
    for (const OptionSpec& option : kOptions) {
        std::string line = "  " + OptionLabel(option);
        // Pads the label out to the description column. The indent is at least two longer than any
        // label, so nothing is cut.
        line.resize(indent, ' ');
        std::string_view rest = option.description;
        bool first = true;
        while (!rest.empty()) {
            std::size_t take = rest.size();
            // The text is cut at the last blank that fits in the room beside the labels. A word
            // longer than the room is cut at the room's width.
            if (take > kHelpWidth - indent) {
                take = rest.rfind(' ', kHelpWidth - indent);
                if (take == std::string_view::npos)
                    take = kHelpWidth - indent;
            }
            text += (first ? line : std::string(indent, ' ')) + std::string(rest.substr(0, take)) + "\n";
            first = false;
            rest.remove_prefix(take);
            // Blanks at a cut are dropped, so each continuation line starts with a word.
            while (!rest.empty() && rest.front() == ' ')
                rest.remove_prefix(1);
        }
    }
    return text;
}

/// The option that chooses each mode.
std::string ModeOption(CliMode mode)
{
    // Modes with no option of their own give an empty string.
    switch (mode) {
    case CliMode::Positions: return "--positions";
    case CliMode::Events: return "--events";
    case CliMode::Almanac: return "--almanac";
    case CliMode::Dasha: return "--dasha";
    case CliMode::Render: return "--render";
    case CliMode::Seek: return "--next or --previous";
    case CliMode::Timeline: return "--timeline";
    case CliMode::Find: return "--find";
    case CliMode::Returns: return "--returns";
    case CliMode::Eclipses: return "--eclipses";
    default: return {};
    }
}

/// The options that act only in some modes, and those modes. Used in any
/// other mode (the window included) they would do nothing, so the command
/// line is refused.
struct OptionModes {
    // The option's name without dashes, as FindOption takes it.
    const char* option;
    std::initializer_list<CliMode> modes;
};
// Options not in this table, such as --settings, fit every mode. The mode options themselves are
// counted in ParseArgs.
const OptionModes kOptionModes[] = {
    {"at", {CliMode::Positions, CliMode::Render, CliMode::Almanac, CliMode::Seek, CliMode::Dasha}},
    {"day", {CliMode::Events, CliMode::Timeline, CliMode::Find, CliMode::Returns, CliMode::Eclipses}},
    {"days", {CliMode::Events, CliMode::Timeline, CliMode::Find, CliMode::Returns, CliMode::Eclipses}},
    {"orbs", {CliMode::Events}},
    {"json", {CliMode::Positions, CliMode::Events, CliMode::Almanac, CliMode::Seek, CliMode::Find, CliMode::Returns, CliMode::Eclipses, CliMode::Dasha}},
    {"format", {CliMode::Events, CliMode::Find, CliMode::Returns, CliMode::Eclipses}},
    {"min-length", {CliMode::Find}},
    {"progressed", {CliMode::Positions}},
    {"hours", {CliMode::Almanac}},
    {"heliocentric", {CliMode::Positions, CliMode::Events, CliMode::Render, CliMode::Seek}},
    {"houses", {CliMode::Positions, CliMode::Render, CliMode::Find}},
    {"bodies", {CliMode::Positions, CliMode::Events, CliMode::Render, CliMode::Seek, CliMode::Timeline}},
    {"place", {CliMode::Positions, CliMode::Events, CliMode::Render, CliMode::Almanac, CliMode::Seek, CliMode::Timeline, CliMode::Find, CliMode::Returns, CliMode::Eclipses}},
    {"zone", {CliMode::Positions, CliMode::Events, CliMode::Render, CliMode::Almanac, CliMode::Seek, CliMode::Timeline, CliMode::Find, CliMode::Returns, CliMode::Eclipses}},
    {"size", {CliMode::Render, CliMode::Timeline}},
    {"maximized", {CliMode::Render}},
    {"page", {CliMode::Render}},
    {"landscape", {CliMode::Render}},
    {"color", {CliMode::Render}},
    {"dark", {CliMode::Render, CliMode::Timeline}},
    {"style", {CliMode::Render}},
    {"natal", {CliMode::Positions, CliMode::Events, CliMode::Render, CliMode::Seek, CliMode::Timeline, CliMode::Find, CliMode::Returns, CliMode::Eclipses, CliMode::Dasha}},
    {"precision", {CliMode::Positions, CliMode::Events, CliMode::Render, CliMode::Almanac, CliMode::Seek, CliMode::Timeline, CliMode::Find, CliMode::Returns, CliMode::Eclipses, CliMode::Dasha}},
    {"zodiac", {CliMode::Positions, CliMode::Events, CliMode::Render, CliMode::Almanac, CliMode::Seek, CliMode::Timeline, CliMode::Find, CliMode::Returns, CliMode::Eclipses, CliMode::Dasha}},
    {"ayanamsa", {CliMode::Positions, CliMode::Events, CliMode::Render, CliMode::Almanac, CliMode::Seek, CliMode::Timeline, CliMode::Find, CliMode::Returns, CliMode::Eclipses, CliMode::Dasha}},
};

/// What the arguments set: each option given (under its row in kOptions)
/// with its last value, the arguments that are no option, and what was wrong.
struct Parsed {
    // Entries appear in command-line order, repeats included; Value takes the last.
    std::vector<std::pair<const OptionSpec*, std::string>> given;
    std::vector<std::string> positional;
    std::vector<std::string> unknown; ///< option names that are no option's
    std::string error;                ///< a value missing or not wanted (the last such)

    // A name that no row has gives a null option, which no entry holds, so the answer is false.
    [[nodiscard]] bool IsSet(std::string_view name) const
    {
        const OptionSpec* option = FindOption(name);
        return std::any_of(given.begin(), given.end(), [&](const auto& g) { return g.first == option; });
    }
    /// The last value given, when the option was given.
    [[nodiscard]] std::optional<std::string> Value(std::string_view name) const
    {
        const OptionSpec* option = FindOption(name);
        // Searching from the end makes a later repeat win, so "--days 3 --days 5" gives "5".
        for (auto g = given.rbegin(); g != given.rend(); ++g)
            if (g->first == option)
                return g->second;
        return std::nullopt;
    }
};

/// Splits the arguments after the program's name. "--" makes the rest
/// positional; a lone "-" is positional.
Parsed Parse(const std::vector<std::string>& arguments)
{
    Parsed p;
    bool onlyPositional = false;
    // Index 0 is the program's name.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Plain words, a lone "-" and anything after "--" are positional.
        if (onlyPositional || argument.size() < 2 || argument[0] != '-') {
            p.positional.push_back(argument);
            continue;
        }
        if (argument == "--") {
            onlyPositional = true;
            continue;
        }
        // "-help" and "--help" are read alike; "---x" gives the name "-x", which is unknown.
        const std::size_t dashes = argument[1] == '-' ? 2 : 1;
        const std::size_t assign = argument.find('=');
        // The name ends at "=", so "--at=2024-01-01 12:00" gives "at" and the value after the
        // sign.
        const std::string name =
            argument.substr(dashes, assign == std::string::npos ? std::string::npos : assign - dashes);
        const OptionSpec* option = FindOption(name);
        if (option == nullptr) {
            p.unknown.push_back(name);
            continue;
        }
        if (option->valueName == nullptr) {
            if (assign != std::string::npos) {
                // Parsing goes on after an error, and a later error replaces this one.
                p.error = "Unexpected value after '" + argument.substr(0, assign) + "'.";
                continue;
            }
            p.given.emplace_back(option, std::string());
        } else if (assign != std::string::npos) {
            p.given.emplace_back(option, argument.substr(assign + 1));
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken whatever it looks like, so a value may start with a dash.
            p.given.emplace_back(option, arguments[++i]);
        } else {
            // This happens only when the option is the last argument.
            p.error = "Missing value after '" + argument + "'.";
        }
    }
    return p;
}

/// "--days belongs to --events." for the first option given that the mode
/// does not take; "" when every option fits.
std::string MisplacedOption(const Parsed& parsed, CliMode mode)
{
    // Rows are checked in kOptionModes order, not command-line order. --days with --positions
    // gives "--days belongs to --events or --timeline or --find or --returns or --eclipses."
    for (const OptionModes& row : kOptionModes) {
        if (!parsed.IsSet(row.option) || std::find(row.modes.begin(), row.modes.end(), mode) != row.modes.end())
            continue;
        std::string owners;
        for (CliMode owner : row.modes)
            owners += (owners.empty() ? "" : " or ") + ModeOption(owner);
        return std::string("--") + row.option + " belongs to " + owners + ".";
    }
    return {};
}

/// The settings' place fields from an atlas match.
void SetPlace(settings::ClockSettings& s, const atlas::AtlasMatch& place)
{
    settings::SetPlaceFields(s, place.latitudeDeg, place.longitudeDeg, atlas::DisplayText(place));
}

} // namespace

// fwrite writes the text's exact length; the flush keeps the order of messages relative to other
// output.
void Print(const std::string& text, std::FILE* stream)
{
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

CliArgs ParseArgs(const std::vector<std::string>& arguments)
{
    CliArgs args;
    // The usage line names the program of `arguments`.
    const std::string program = arguments.empty() ? std::string("sarvelo")
                                                   : arguments.front().substr(arguments.front().rfind('/') + 1);
    args.helpText = "Usage: " + program + " [options]\n" + HelpBody();

    const Parsed parsed = Parse(arguments);
    // A value error takes precedence over unknown names; unknown names are shown without their
    // dashes.
    if (!parsed.error.empty() || !parsed.unknown.empty()) {
        args.mode = CliMode::Error;
        if (!parsed.error.empty())
            args.errorText = parsed.error;
        else if (parsed.unknown.size() == 1)
            args.errorText = "Unknown option '" + parsed.unknown.front() + "'.";
        else {
            std::string names;
            for (const std::string& name : parsed.unknown)
                names += (names.empty() ? "" : ", ") + name;
            args.errorText = "Unknown options: " + names + ".";
        }
        return args;
    }
    // Only the first unexpected argument is named.
    if (!parsed.positional.empty()) {
        args.mode = CliMode::Error;
        args.errorText = "Unexpected argument '" + parsed.positional.front() + "'.";
        return args;
    }

    // An absent --settings leaves the path empty, which SettingsPathFor turns into the default
    // file.
    args.settingsPath = parsed.Value("settings").value_or("");
    args.at = parsed.Value("at");
    args.place = parsed.Value("place");
    args.zone = parsed.Value("zone");
    args.day = parsed.Value("day");
    args.days = parsed.Value("days");
    args.json = parsed.IsSet("json");
    args.hours = parsed.IsSet("hours");
    args.format = parsed.Value("format");
    args.render = parsed.Value("render");
    args.size = parsed.Value("size");
    args.maximized = parsed.IsSet("maximized");
    args.heliocentric = parsed.IsSet("heliocentric");
    args.page = parsed.Value("page");
    args.landscape = parsed.IsSet("landscape");
    args.color = parsed.IsSet("color");
    args.dark = parsed.IsSet("dark");
    args.natal = parsed.Value("natal");
    // Named values are checked here in a fixed order, and the first bad one ends the parse. The
    // message lists the valid names, so the help hint is switched off.
    if (const std::optional<std::string> style = parsed.Value("style")) {
        args.style = settings::ParseChartStyle(*style);
        if (!args.style) {
            args.mode = CliMode::Error;
            args.errorText = "--style: unknown chart style '" + *style + "'; the names are "
                           + settings::ChartStyleKeys() + ".";
            args.suggestHelp = false;
            return args;
        }
    }
    args.progressed = parsed.IsSet("progressed");
    if (const std::optional<std::string> houses = parsed.Value("houses")) {
        args.houses = ephemeris::HouseSystemFromName(*houses);
        if (!args.houses) {
            args.mode = CliMode::Error;
            args.errorText = "--houses: unknown house system '" + *houses + "'; the names are "
                           + ephemeris::HouseSystemNameList() + ".";
            args.suggestHelp = false;
            return args;
        }
    }
    args.bodies = parsed.Value("bodies");
    args.orbs = parsed.IsSet("orbs");
    args.timeline = parsed.Value("timeline");
    args.find = parsed.Value("find");
    args.minLength = parsed.Value("min-length");
    if (const std::optional<std::string> precision = parsed.Value("precision")) {
        args.precision = ephemeris::ParsePrecisionKey(*precision);
        if (!args.precision) {
            args.mode = CliMode::Error;
            args.errorText = "--precision: expected classic or precise, got '" + *precision + "'.";
            args.suggestHelp = false;
            return args;
        }
    }
    if (const std::optional<std::string> zodiac = parsed.Value("zodiac")) {
        args.zodiac = ephemeris::ParseZodiac(*zodiac);
        if (!args.zodiac) {
            args.mode = CliMode::Error;
            args.errorText = "--zodiac: expected tropical or sidereal, got '" + *zodiac + "'.";
            args.suggestHelp = false;
            return args;
        }
    }
    if (const std::optional<std::string> ayanamsa = parsed.Value("ayanamsa")) {
        args.ayanamsa = ephemeris::ParseAyanamsa(*ayanamsa);
        if (!args.ayanamsa) {
            args.mode = CliMode::Error;
            args.errorText = "--ayanamsa: unknown ayanamsa '" + *ayanamsa + "'; the names are "
                           + ephemeris::AyanamsaKeyList() + ".";
            args.suggestHelp = false;
            return args;
        }
    }

    // IsSet is used for --render, --timeline and the rest, since only their presence chooses the
    // mode.
    const bool positions = parsed.IsSet("positions");
    const bool events = parsed.IsSet("events");
    const bool render = parsed.IsSet("render");
    const bool almanac = parsed.IsSet("almanac");
    const bool next = parsed.IsSet("next");
    const bool previous = parsed.IsSet("previous");
    const bool timeline = parsed.IsSet("timeline");
    const bool find = parsed.IsSet("find");
    const bool returns = parsed.IsSet("returns");
    const bool eclipses = parsed.IsSet("eclipses");
    const bool dasha = parsed.IsSet("dasha");
    // --help wins over --version, and both win over a clash between modes. Neither mode is checked
    // for misplaced options.
    if (parsed.IsSet("help"))
        args.mode = CliMode::Help;
    else if (parsed.IsSet("version"))
        args.mode = CliMode::Version;
    else if (int(positions) + int(events) + int(render) + int(almanac) + int(timeline) + int(next) + int(previous) + int(find)
                   + int(returns) + int(eclipses) + int(dasha) > 1) {
        args.mode = CliMode::Error;
        args.errorText = "Choose one of --positions, --events, --render, --timeline, --almanac, --next, --previous, "
                         "--find, --returns, --eclipses and --dasha.";
    } else if (next || previous) {
        args.mode = CliMode::Seek;
        args.seekForward = next;
        // The option is set, so Value holds a value; only one of the two is set at this point.
        args.seekKinds = *parsed.Value(next ? "next" : "previous");
    } else if (find)
        args.mode = CliMode::Find;
    else if (eclipses)
        args.mode = CliMode::Eclipses;
    else if (returns) {
        args.mode = CliMode::Returns;
        // Set, as checked above, so the dereference has a value.
        args.returnsBody = *parsed.Value("returns");
    }
    else if (render)
        args.mode = CliMode::Render;
    else if (positions)
        args.mode = CliMode::Positions;
    else if (events)
        args.mode = CliMode::Events;
    else if (almanac)
        args.mode = CliMode::Almanac;
    else if (timeline)
        args.mode = CliMode::Timeline;
    else if (dasha)
        args.mode = CliMode::Dasha;

    // With no mode option the mode keeps the value CliArgs starts with, and that mode is checked
    // too.
    if (args.mode != CliMode::Help && args.mode != CliMode::Version && args.mode != CliMode::Error) {
        if (std::string misplaced = MisplacedOption(parsed, args.mode); !misplaced.empty()) {
            args.mode = CliMode::Error;
            args.errorText = std::move(misplaced);
            args.suggestHelp = false;
        }
    }
    return args;
}

CliArgs ParseCommandLine(int argc, char** argv)
{
    // argv[0] is kept because ParseArgs skips it and names the usage line after it.
    return ParseArgs(std::vector<std::string>(argv, argv + argc));
}

std::optional<int> RunHeadless(const CliArgs& args, ListingWriterMaker writers, PeriodsCalendarMaker calendars)
{
    // A settings file named in a folder that does not exist is a mistake in
    // the name: not a folder to create.
    if (args.mode != CliMode::Help && args.mode != CliMode::Version && args.mode != CliMode::Error
        && !args.settingsPath.empty()) {
        const std::string path = SettingsPathFor(args);
        // The folder is everything before the last "/", keeping at least one character, so
        // "/x.ini" gives "/".
        const std::string folder = path.substr(0, std::max<std::size_t>(path.rfind('/'), 1));
        if (::access(folder.c_str(), F_OK) != 0) {
            Print("sarvelo: --settings: the folder \"" + folder + "\" does not exist.\n", stderr);
            return 2;
        }
    }
    // Usage errors exit with 2, help and version with 0, and each command returns its own status.
    switch (args.mode) {
    case CliMode::Help:
        std::fputs(args.helpText.c_str(), stdout);
        return 0;
    case CliMode::Version:
        std::printf("%s\n", session::kApplicationTitle);
        return 0;
    case CliMode::Error:
        std::fprintf(stderr, "sarvelo: %s\n%s", args.errorText.c_str(),
                     args.suggestHelp ? "Try 'sarvelo --help'.\n" : "");
        return 2;
    case CliMode::Positions:
        return RunPositionsCommand(args);
    case CliMode::Events:
        // A calendar is the window program's to write, when this one has no
        // writer for it (the launcher does not load the calendar library).
        if (writers == nullptr && args.format == "ics")
            return std::nullopt;
        return RunEventsCommand(args, writers);
    case CliMode::Almanac:
        return RunAlmanacCommand(args);
    case CliMode::Dasha:
        return RunDashaCommand(args);
    case CliMode::Seek:
        return RunSeekCommand(args);
    case CliMode::Returns:
        return RunReturnsCommand(args);
    case CliMode::Eclipses:
        if (calendars == nullptr && args.format == "ics")
            return std::nullopt;
        return RunEclipsesCommand(args, calendars);
    case CliMode::Find:
        if (calendars == nullptr && args.format == "ics")
            return std::nullopt;
        return RunFindCommand(args, calendars);
    // Modes not listed are no headless command; the caller runs them, the window included.
    default:
        return std::nullopt;
    }
}

// An empty path gives the default file; an absolute one is only normalised.
std::string SettingsPathFor(const CliArgs& args)
{
    if (args.settingsPath.empty())
        return settings::DefaultSettingsPath();
    if (args.settingsPath.front() == '/')
        return platform::NormalPath(args.settingsPath);
    std::string here(4096, '\0');
    // getcwd fails when the folder's name is longer than the buffer or the folder is gone; the
    // relative path is then kept.
    if (getcwd(here.data(), here.size()) == nullptr)
        return platform::NormalPath(args.settingsPath); // relative to a folder that has no name
    // getcwd ends the name with a null, and the string is cut there.
    here.resize(here.find('\0'));
    return platform::NormalPath(here + "/" + args.settingsPath);
}

std::optional<AtMoment> ParseAtText(std::string_view text)
{
    text = core::TrimBlanks(text);
    std::optional<double> offset;
    // A trailing "Z" or "z" sets a zero offset.
    if (!text.empty() && (text.back() == 'Z' || text.back() == 'z')) {
        offset = 0.0;
        text.remove_suffix(1);
    } else {
        // "+HH:MM" or "+HHMM" at the end, after the time's own colon.
        const std::size_t sign = text.find_last_of("+-");
        // Signs at index 10 or before belong to the date ("YYYY-MM-DD" has dashes at 4 and 7). In
        // "2024-03-10 02:30-05:00" the sign is at 16 and the digits are "05:00".
        if (sign != std::string_view::npos && sign > 10) {
            std::string_view digits = text.substr(sign + 1);
            std::string hhmm;
            for (char c : digits)
                if (c != ':')
                    hhmm += c;
            // Five characters need the colon in the middle ("05:30"); four need none ("0530"); any
            // other length is refused.
            const bool colonRight = digits.size() == 5 ? digits[2] == ':' : digits.size() == 4;
            if (!colonRight || hhmm.size() != 4
                || !std::all_of(hhmm.begin(), hhmm.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return std::nullopt;
            const int hours = (hhmm[0] - '0') * 10 + (hhmm[1] - '0');
            const int minutes = (hhmm[2] - '0') * 10 + (hhmm[3] - '0');
            // The offset may be at most 18 hours, and minutes at most 59.
            if (minutes > 59 || hours * 60 + minutes > 18 * 60)
                return std::nullopt;
            // The sign applies to hours and minutes alike, so "-05:30" gives -5.5.
            offset = (text[sign] == '-' ? -1 : 1) * (hours + minutes / 60.0);
            text = text.substr(0, sign);
        }
    }
    // What is left, the date and time, must parse on its own; a leftover space or sign makes it
    // fail.
    const std::optional<double> local = ephemeris::ParseLocalMoment(text);
    if (!local)
        return std::nullopt;
    return AtMoment{*local, offset};
}

bool ParseAtOption(const CliArgs& args, std::optional<AtMoment>& when)
{
    // With no --at, `when` is left as it is and the call succeeds.
    if (!args.at)
        return true;
    const std::string& text = *args.at;
    when = ParseAtText(text);
    if (!when) {
        Print("sarvelo: --at: expected YYYY-MM-DD HH:MM[:SS], got " + ephemeris::JsonString(text)
                  + " (an offset such as -05:00 may follow the time)\n",
              stderr);
        return false;
    }
    return true;
}

double ResolveAtMoment(const AtMoment& at, const core::ClockZone& zone)
{
    // The offset turns local time into universal time. 12:00 at -05:00 gives 12:00 + 5 hours =
    // 17:00 UTC, since the value counts days.
    if (at.offsetHours)
        return at.local - *at.offsetHours / 24.0;
    // A time that is repeated or skipped in the zone is reported, but the zone's chosen instant is
    // still used.
    const core::ClockTimeInstant instant = zone.UtcOf(at.local);
    if (instant.kind != core::ClockTimeKind::Unique)
        Print("sarvelo: " + core::ClockTimeNote(zone, at.local)
              + (instant.kind == core::ClockTimeKind::Repeated
                     ? " (add an offset such as " + core::OffsetText(zone.OffsetHoursAt(instant.utc + 2.0 / 24))
                           + " for the second)"
                     : std::string())
              + "\n",
              stderr);
    return instant.utc;
}

settings::ClockMoment ChartMomentOf(const std::optional<AtMoment>& at, const session::ClockContext& context)
{
    const core::ClockZone zone = settings::ClockZoneOf(context.settings);
    // Without --at the chart is for the present moment.
    const double utc = at ? ResolveAtMoment(*at, zone) : context.UtcNow();
    return {zone.LocalOf(utc), utc};
}

bool DataCoversDays(const session::ClockContext& context, double first, double last, std::string_view option)
{
    // An empty list of years means the coverage is unknown, and no day is refused.
    const std::vector<ephemeris::YearRange> years = ephemeris::CoveredYears(context.settings.EphemDirectory);
    const core::CivilDateTime from = core::CivilFromValue(first), to = core::CivilFromValue(last);
    if (years.empty() || (ephemeris::CoversYear(years, from.year) && ephemeris::CoversYear(years, to.year)))
        return true;
    const auto date = [](const core::CivilDateTime& c) {
        char text[24];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(c.year), c.month, c.day);
        return std::string(text);
    };
    // The first day is reported when it lies outside the covered years, otherwise the last.
    const core::CivilDateTime& outside = ephemeris::CoversYear(years, from.year) ? to : from;
    Print("sarvelo: " + std::string(option) + ": " + date(outside) + " lies outside the years of the ephemeris data ("
              + ephemeris::YearsText(years) + ")\n",
          stderr);
    return false;
}

bool ApplyRunPlaceAndZone(const CliArgs& args, session::ClockContext& context)
{
    if (!args.place && !args.zone)
        return true;
    // Changes go to a copy, so a failure leaves the context as it was.
    settings::ClockSettings changed = context.settings;
    if (args.zone) {
        std::string why;
        // Loading the zone checks its name and caches the rules for the later commands.
        if (!platform::LoadZoneRules(*args.zone, &why)) {
            Print("sarvelo: --zone: " + ephemeris::JsonString(*args.zone) + " " + why + "\n", stderr);
            return false;
        }
        changed.TimeZoneName = *args.zone;
    }
    if (args.place) {
        const atlas::Atlas places = atlas::GeonamesAtlas();
        if (places.size() == 0) {
            Print("sarvelo: --place: the atlas has no places (the city database of libgeonames could not be read)\n",
                  stderr);
            return false;
        }
        // Every match is asked for, so the count can be reported; the first is used.
        const std::vector<atlas::AtlasMatch> matches = places.Search(*args.place, places.size());
        if (matches.empty()) {
            Print("sarvelo: --place: no place of the atlas matches " + ephemeris::JsonString(*args.place) + "\n",
                  stderr);
            return false;
        }
        const atlas::AtlasMatch& best = matches.front();
        if (matches.size() > 1)
            Print("sarvelo: --place " + std::string(core::TrimBlanks(*args.place)) + ": using "
                  + atlas::DisplayText(best) + " (the first of " + std::to_string(matches.size())
                  + " matches, the most populous of the closest)\n",
                  stderr);
        SetPlace(changed, best);
        // The atlas's zone is used only when --zone was not given and that zone loads; otherwise
        // the settings' zone stays.
        if (!args.zone && !best.zone.empty() && platform::LoadZoneRules(best.zone))
            changed.TimeZoneName = best.zone;
    }
    context.KeepSavedPlaceAndZone();
    context.settings = std::move(changed);
    return true;
}

// std::nullopt means the command may go on; 1 means the settings could not be loaded, and 2 means
// a run option was bad.
std::optional<int> LoadRunSettings(const CliArgs& args, session::ClockContext& context,
                                   const std::optional<std::string>& installDirectory)
{
    if (!LoadSettingsForCommand(context, installDirectory))
        return 1;
    // Place and zone are applied before the other overrides, and a failure there stops the
    // command.
    if (!ApplyRunPlaceAndZone(args, context))
        return 2;
    if (args.heliocentric)
        context.settings.Heliocentric = -1;
    if (args.houses)
        context.settings.Houses = *args.houses;
    if (args.precision)
        context.settings.Precision = *args.precision;
    // The ephemeris follows the settings, whether or not --precision changed them.
    context.ephemeris.precision = context.settings.Precision;
    // --ayanamsa implies the sidereal zodiac unless --zodiac is also given, in which case that
    // zodiac is kept with the ayanamsa.
    if (args.ayanamsa) {
        context.settings.Zodiac = *args.ayanamsa;
        context.settings.Zodiac.zodiac = args.zodiac ? *args.zodiac : ephemeris::Zodiac::Sidereal;
    } else if (args.zodiac) {
        context.settings.Zodiac.zodiac = *args.zodiac;
    }
    context.ephemeris.zodiac = context.settings.Zodiac;
    if (args.bodies) {
        std::string unknown;
        const std::optional<ephemeris::BodySet> bodies = ephemeris::ParseBodyKeys(*args.bodies, &unknown);
        if (!bodies) {
            // ParseBodyKeys leaves `unknown` empty when it fails with no name to blame, which is
            // reported as a missing name.
            Print("sarvelo: --bodies: " + (unknown.empty() ? std::string("a name is missing") : "no body is called '" + unknown + "'")
                      + "; the names are " + ephemeris::BodyKeysText(ephemeris::BodySet().set(), ", ") + ".\n",
                  stderr);
            return 2;
        }
        context.settings.Bodies = *bodies;
    }
    return std::nullopt;
}

ephemeris::ChartRequest RunNatalRequest(const RunNatal& natal, const session::ClockContext& context)
{
    ephemeris::ChartRequest request;
    // The birth moment and place combine with this run's house system and bodies, so --houses and
    // --bodies apply to the birth chart too.
    request.utc = natal.utc;
    request.latitudeDeg = natal.latitudeDeg;
    request.longitudeDeg = natal.longitudeDeg;
    request.houseSystem = context.settings.Houses;
    request.shown = context.settings.Bodies;
    return request;
}

ephemeris::Chart ComputeRunNatal(const RunNatal& natal, session::ClockContext& context)
{
    return ephemeris::ComputeChart(context.ephemeris, RunNatalRequest(natal, context), context.settings.EphemDirectory);
}

aspects::NatalPoints RunNatalPoints(const RunNatal& natal, session::ClockContext& context)
{
    // The last argument is true when the chart's birth time is known.
    return aspects::NatalPointsOf(ComputeRunNatal(natal, context), natal.name, !natal.timeUnknown);
}

std::optional<int> LoadRunNatalPoints(const CliArgs& args, session::ClockContext& context,
                                      std::optional<aspects::NatalPoints>& points)
{
    // `points` is cleared first, so it is empty on every early return.
    points.reset();
    std::optional<RunNatal> natal;
    if (const std::optional<int> status = LoadRunNatal(args, context, natal))
        return status;
    // With no --natal the command runs without birth points.
    if (!natal)
        return std::nullopt;
    try {
        points = RunNatalPoints(*natal, context);
    } catch (const core::ArithmeticError& e) {
        Print(std::string("sarvelo: the birth chart could not be computed: ") + e.what() + "\n", stderr);
        return 1;
    }
    return std::nullopt;
}

std::optional<int> LoadRunNatal(const CliArgs& args, const session::ClockContext& context, std::optional<RunNatal>& natal)
{
    // `natal` is cleared first, so it stays empty on every failure.
    natal.reset();
    if (!args.natal)
        return std::nullopt;
    const std::string& text = *args.natal;
    const auto fail = [](const std::string& why) {
        Print("sarvelo: --natal: " + why + "\n", stderr);
        return 2;
    };
    // FILE.aaf or FILE.aaf#NAME: a file of its own; otherwise a name in the
    // charts file beside the settings.
    std::string folded = text;
    // The text is folded to lower case only to find ".aaf" in any case; `text` keeps its case for
    // the file and chart names.
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string::size_type dot = folded.find(".aaf");
    // A file is meant only when ".aaf" ends the text or is followed by "#". For "charts.AAF#NAME"
    // the source is "charts.AAF" and the name is "NAME".
    const bool ownFile = dot != std::string::npos && (dot + 4 == text.size() || text[dot + 4] == '#');
    std::vector<charts::BirthChart> list;
    std::vector<charts::AafProblem> skipped;
    std::string name = text;
    std::string source;
    if (ownFile) {
        source = text.substr(0, dot + 4);
        // The name after "#", or empty when nothing follows "#" or there is no "#".
        name = dot + 4 < text.size() ? text.substr(dot + 5) : std::string();
        std::ifstream in(source, std::ios::binary);
        if (!in)
            return fail("cannot read " + ephemeris::JsonString(source));
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The file's content is checked before it is parsed, so another kind of file gets its own
        // message.
        if (!charts::LooksLikeAaf(bytes))
            return fail(ephemeris::JsonString(source) + " is not an AAF file");
        charts::AafContents contents = charts::ParseAaf(bytes);
        list = std::move(contents.charts);
        skipped = std::move(contents.problems);
    } else {
        // A chart name without a file is looked up in the charts file that belongs to the settings
        // file.
        source = charts::ChartsFilePath(context.settingsPath);
        charts::ChartStore store(source);
        std::string why;
        if (!store.Load(&why))
            return fail(why);
        list = store.Charts();
        skipped = store.SkippedRecords();
    }
    // An empty name takes the first chart, or none when the list is empty.
    const std::optional<std::size_t> index = name.empty() ? (list.empty() ? std::nullopt : std::optional<std::size_t>(0))
                                                          : charts::FindChart(list, name);
    if (!index) {
        // A record that is there but cannot be read is named with the reason.
        if (const charts::AafProblem* record = charts::FindSkippedRecord(skipped, name); record && !name.empty())
            return fail("the chart " + ephemeris::JsonString(name) + " in " + ephemeris::JsonString(source)
                        + " cannot be read: " + charts::SkippedText(*record));
        if (ownFile && list.empty()) {
            std::string reasons;
            // At most three reasons are listed for a file with no readable chart.
            for (std::size_t i = 0; i < skipped.size() && i < 3; ++i)
                reasons += (i ? "; " : ": ") + charts::SkippedText(skipped[i]);
            return fail(ephemeris::JsonString(source) + " holds no chart that can be read" + reasons);
        }
        std::string near;
        for (const std::string& n : charts::NearChartNames(list, name))
            near += (near.empty() ? "" : ", ") + ephemeris::JsonString(n);
        // Near names are suggested when there are any; otherwise an empty list is reported as
        // holding no charts.
        return fail("no chart " + ephemeris::JsonString(name) + " in " + ephemeris::JsonString(source) +
                    (!near.empty() ? " (near: " + near + ")" : list.empty() ? " (it holds no charts)" : ""));
    }
    const charts::BirthChart& chart = list[*index];
    const charts::BirthMoment moment = charts::BirthInstant(chart);
    // A chart whose birth moment cannot be resolved is refused with the reason BirthInstant gives.
    if (!moment.ok)
        return fail(ephemeris::JsonString(charts::FullName(chart)) + ": " + moment.error);
    // The coordinates are stored as floats, with the longitude converted by
    // charts::WestLongitudeDeg.
    natal = RunNatal{charts::FullName(chart), moment.utc, static_cast<float>(chart.latitudeDeg),
                     static_cast<float>(charts::WestLongitudeDeg(chart.eastLongitudeDeg)), chart.timeUnknown};
    return std::nullopt;
}

} // namespace sarvelo::program
