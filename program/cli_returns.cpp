// Headless --returns: the instants at which one body comes back to its place
// in a birth chart, over a run of local days, as text or JSON.

#include "aspects/aspect_list.h"
#include "aspects/natal.h"
#include "aspects/returns.h"
#include "core/arith.h"
#include "core/datetime.h"
#include "election/election_export.h"
#include "election/election_search.h"
#include "ephemeris/chart_text.h"
#include "ephemeris/data_coverage.h"
#include "ephemeris/zodiac.h"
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

/// Days --returns lists without --days: a year.
constexpr int kReturnDays = 365;

} // namespace

// Returns 2 for a wrong command line or a birth or span outside the data, 1 when the computation
// or a write fails, and 0 otherwise, including when no return falls in the span.
int RunReturnsCommand(const CliArgs& args)
{
    // This is the body's index in the chart's body list, used below for both the natal longitude
    // and the body's name. Only the seven bodies named in the message have one.
    const std::optional<int> position = aspects::ReturnBodyOf(args.returnsBody);
    if (!position) {
        Print("sarvelo: --returns: no returns for " + ephemeris::JsonString(args.returnsBody)
                  + "; the bodies are sun, moon, mercury, venus, mars, jupiter and saturn\n",
              stderr);
        return 2;
    }
    // This is checked before the settings are loaded. natal is dereferenced below on the rule that
    // LoadRunNatal fills it whenever --natal is given and it returns no status.
    if (!args.natal) {
        Print("sarvelo: --returns: returns are to a birth chart; name one with --natal\n", stderr);
        return 2;
    }
    const std::optional<aspects::ExportFormat> format = ReadRunFormat(args);
    if (!format)
        return 2;
    // CSV and iCalendar pass ReadRunFormat but have no form for returns.
    if (*format != aspects::ExportFormat::Text && *format != aspects::ExportFormat::Json) {
        Print("sarvelo: --returns: the formats are text and json\n", stderr);
        return 2;
    }
    RunDays days;
    if (const std::optional<int> status = ReadRunDays(args, kReturnDays, days))
        return *status;

    session::ClockContext context(SettingsPathFor(args), std::make_unique<session::CliPrompts>("sarvelo"));
    if (const std::optional<int> status = LoadRunSettings(args, context))
        return *status;
    std::optional<RunNatal> natal;
    if (const std::optional<int> status = LoadRunNatal(args, context, natal))
        return *status;
    const std::vector<ephemeris::YearRange> years = ephemeris::CoveredYears(context.settings.EphemWorkPath);
    // The birth is tested as a one-second window (1/86400 of a day). If cutting it to the data's
    // years leaves nothing, the birth lies outside the data.
    const election::CutSpan birth = election::CutToYears({natal->utc, natal->utc + 1.0 / 86400.0}, years);
    if (birth.span.end <= birth.span.start) {
        Print("sarvelo: --returns: the birth of " + ephemeris::JsonString(natal->name) + " lies outside the data's years\n",
              stderr);
        return 2;
    }

    const core::ClockZone zone = settings::ClockZoneOf(context.settings);
    const std::optional<aspects::TimeWindow> span = RunSpan(context, days, "--returns");
    if (!span)
        return 2;

    std::vector<aspects::ReturnPass> found;
    double natalLon = 0;
    try {
        // The body's natal longitude, taken from the computed birth chart, is the place every
        // return comes back to.
        const aspects::NatalPoints points = aspects::NatalPointsOf(ComputeRunNatal(*natal, context), natal->name);
        natalLon = points.lon[static_cast<size_t>(*position)];
        aspects::EphemerisSource source(context.ephemeris, context.settings.EphemWorkPath);
        aspects::SearchRequest request;
        aspects::SearchContext ctx{source, request};
        found = aspects::FindReturns(ctx, *span, *position, natalLon);
    } catch (const core::ArithmeticError& e) {
        Print("sarvelo: the returns could not be computed: " + std::string(e.what()) + "\n", stderr);
        return 1;
    } catch (const std::runtime_error& e) {
        Print("sarvelo: " + std::string(e.what()) + "\n", stderr);
        return 1;
    }

    const std::string body(ephemeris::kBodyList[static_cast<size_t>(*position)].name);
    // Only the first ten characters of each stamp, the date part, are shown. The end is moved back
    // one second, so a span ending at the start of a day names the day before, the last one
    // searched.
    const std::string spanText = election::LocalStamp(span->start, zone).substr(0, 10) + " to "
                               + election::LocalStamp(span->end - 1.0 / 86400.0, zone).substr(0, 10);
    if (*format == aspects::ExportFormat::Text) {
        // An s is added to ReturnName for the plural. The heading gives the natal place in signs,
        // the person, the dates, and the settings' place and zone.
        std::string text = aspects::ReturnName(*position) + "s to " + body + " " + ephemeris::SignSecondsText(natalLon) + " of "
                         + ephemeris::JsonString(natal->name) + ", " + spanText + ", "
                         + aspects::PlaceAndZoneText(context.settings, span->start) + "\n";
        for (const aspects::ReturnPass& r : found)
            text += election::LocalStamp(r.event.utc, zone) + "  " + aspects::ReturnLabel(r) + "\n";
        if (found.empty())
            text += "No " + body + " return from " + spanText + ".\n";
        Print(text, stdout);
    } else {
        // The natal longitude in JSON has six decimals, and the 32-character buffer holds any
        // longitude with room to spare.
        char lon[32];
        std::snprintf(lon, sizeof lon, "%.6f", natalLon);
        std::string json = "{\"natal\": " + ephemeris::JsonString(natal->name) + ", \"body\": "
                         + ephemeris::JsonString(body) + ", \"natal_longitude\": " + lon + ", \"returns\": [";
        for (size_t i = 0; i < found.size(); ++i) {
            const aspects::ReturnPass& r = found[i];
            // Each return begins on a new indented line, with a comma before all but the first,
            // and a direction under 0 is written as retrograde. An empty list closes as "[]}" on
            // the header's line.
            json += std::string(i ? ",\n  " : "\n  ") + "{\"local\": "
                  + ephemeris::JsonString(election::LocalStamp(r.event.utc, zone))
                  + ", \"utc\": " + ephemeris::JsonString(aspects::FormatUtcInstant(r.event.utc))
                  + ", \"pass\": " + std::to_string(r.pass) + ", \"passes\": " + std::to_string(r.passes)
                  + ", \"direction\": " + (r.event.direction < 0 ? "\"retrograde\"" : "\"direct\"") + "}";
        }
        json += found.empty() ? "]}\n" : "\n]}\n";
        Print(json, stdout);
    }
    // A failed write to standard output turns the run into status 1.
    if (std::ferror(stdout) != 0) {
        Print("sarvelo: the returns could not be written to the standard output\n", stderr);
        return 1;
    }
    return 0;
}

} // namespace sarvelo::program
