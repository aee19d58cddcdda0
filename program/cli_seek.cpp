// Headless --next and --previous: the nearest event of some kinds after or
// before one moment, as the aspect list shows it.

#include "aspects/aspect_list.h"
#include "aspects/event_seek.h"
#include "core/arith.h"
#include "core/datetime.h"
#include "ephemeris/chart_text.h"
#include "ephemeris/data_coverage.h"
#include "program/cli.h"
#include "session/cli_prompts.h"
#include "session/clock_context.h"
#include "settings/chart_request.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace sarvelo::program {

namespace {

/// "2026-12-14" of a local date-time value.
std::string IsoDate(double local)
{
    // The value is floored first, so any time of a day gives that day's date.
    const core::CivilDateTime c = core::CivilFromValue(std::floor(local));
    char text[24];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(c.year), c.month, c.day);
    return text;
}

/// "2026-12-14 16:05" of a local date-time value.
std::string IsoMinute(double local) { return IsoDate(local) + " " + core::FormatHhMm(local); }

/// The event found as --next prints it: its local date and the list's line,
/// or the list's JSON object of the line with the date ("day") in front and,
/// for a void period, which end of it was found ("edge").
std::string SeekOutput(const aspects::ListedMoment& m, const core::ClockZone& zone, bool json)
{
    // The day is the local date of the event's UTC instant in the settings' zone.
    const std::string day = IsoDate(zone.LocalOf(m.utc));
    if (!json)
        return day + " " + aspects::ListedMomentText(m, zone) + "\n";
    std::string object = aspects::FormatEventJson(m.item);
    std::string head = "{\"day\": " + ephemeris::JsonString(day) + ", ";
    if (m.item.event.kind == aspects::EventKind::Void)
        head += std::string("\"edge\": ") + (m.voidEnd ? "\"end\", " : "\"start\", ");
    // object.substr(1) drops the event object's opening brace, so its fields follow "day" and
    // "edge" in one object, as {"day": …, "edge": "end", …}. This needs FormatEventJson to return
    // text starting with "{".
    return head + object.substr(1) + "\n";
}

} // namespace

// Returns 2 for wrong kinds or options, 1 when the moment lies outside the data, the search fails
// or no event is found, and 0 when an event is printed.
int RunSeekCommand(const CliArgs& args)
{
    // One flag chooses the direction, and the option name built from it is used only in messages.
    const char* const option = args.seekForward ? "--next" : "--previous";
    std::string unknown;
    // kinds is a bit set of the kinds named. On a word it does not know, ParseSeekKinds puts that
    // word in unknown, so an empty unknown means no kind was named at all.
    const std::optional<int32_t> kinds = aspects::ParseSeekKinds(args.seekKinds, &unknown);
    if (!kinds) {
        Print(std::string("sarvelo: ") + option + ": "
                  + (unknown.empty() ? std::string("no kind given") : "unknown kind " + ephemeris::JsonString(unknown))
                  + "; the kinds are aspect, transit, ingress, station, phase and void\n",
              stderr);
        return 2;
    }
    // The transit bit needs a birth chart; without --natal it is refused before the settings are
    // loaded.
    if ((*kinds & settings::kRemindTransit) != 0 && !args.natal) {
        Print(std::string("sarvelo: ") + option + " transit: transits are to a birth chart; name one with --natal\n",
              stderr);
        return 2;
    }
    std::optional<AtMoment> at;
    if (!ParseAtOption(args, at))
        return 2;
    session::ClockContext context(SettingsPathFor(args), std::make_unique<session::CliPrompts>("sarvelo"));
    if (const std::optional<int> status = LoadRunSettings(args, context))
        return *status;
    std::optional<aspects::NatalPoints> points;
    if (const std::optional<int> status = LoadRunNatalPoints(args, context, points))
        return *status;
    const settings::ClockMoment from = ChartMomentOf(at, context);

    const core::ClockZone zone = settings::ClockZoneOf(context.settings);
    const std::vector<ephemeris::YearRange> years = ephemeris::CoveredYears(context.settings.EphemDirectory);
    // The search is bounded by a window from the data's years, which must contain the start
    // moment; otherwise nothing is searched and the status is 1.
    const std::optional<aspects::TimeWindow> limits = aspects::DataWindow(years, zone, from.utc);
    if (!limits) {
        Print("sarvelo: " + IsoMinute(from.local) + " lies outside the data's years ("
                  + (years.empty() ? "no data for Jupiter to Pluto in " + context.settings.EphemDirectory
                                   : ephemeris::YearsText(years))
                  + ")\n",
              stderr);
        return 1;
    }
    aspects::SearchRequest request = aspects::SearchRequestFor(context.settings);
    // points lives until the end of the function, so the request's pointer stays valid through the
    // search.
    request.natal = points ? &*points : nullptr;
    aspects::EphemerisSource source(context.ephemeris, context.settings.EphemWorkPath);
    aspects::SearchContext search{source, request};
    aspects::SeekResult found;
    try {
        found = aspects::SeekEvent(search, context.settings, from.utc, args.seekForward, *kinds, *limits);
    } catch (const core::ArithmeticError& e) {
        Print(std::string("sarvelo: the events could not be computed: ") + e.what() + "\n", stderr);
        return 1;
    } catch (const std::runtime_error& e) {
        Print(std::string("sarvelo: ") + e.what() + "\n", stderr);
        return 1;
    }
    // Found is printed on standard output; DataEnd means the search ran out of data in the
    // direction asked.
    switch (found.status) {
    case aspects::SeekStatus::Found:
        Print(SeekOutput(found.moment, zone, args.json), stdout);
        return 0;
    case aspects::SeekStatus::DataEnd:
        Print(std::string("sarvelo: no event of the kinds asked for ") + (args.seekForward ? "after " : "before ")
                  + IsoMinute(from.local) + " within the data's years (" + ephemeris::YearsText(years) + ")\n",
              stderr);
        return 1;
    // NoneCanCome, like any value not listed, falls through to the message after the switch: the
    // list's options or the bodies shown rule out every kind asked for.
    case aspects::SeekStatus::NoneCanCome:
        break;
    }
    Print("sarvelo: no event of the kinds asked for can come: the list does not show them (Aspects > Options) or "
          "the bodies shown make none\n",
          stderr);
    return 1;
}

} // namespace sarvelo::program
