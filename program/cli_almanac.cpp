// Headless --almanac: the Moon's phase, sign and void of course, the
// planetary hour, sunrise and sunset of one moment at the settings' place.

#include "almanac/almanac.h"
#include "core/arith.h"
#include "program/cli.h"
#include "session/cli_prompts.h"
#include "session/clock_context.h"
#include "settings/chart_request.h"

#include <memory>
#include <string>

namespace sarvelo::program {

// Returns 2 for a bad --at or a moment outside the ephemeris data, 1 when the computation throws
// core::ArithmeticError, 0 after printing; a status from LoadRunSettings is returned as it is.
int RunAlmanacCommand(const CliArgs& args)
{
    std::optional<AtMoment> at;
    if (!ParseAtOption(args, at))
        return 2;
    session::ClockContext context(SettingsPathFor(args), std::make_unique<session::CliPrompts>("sarvelo"));
    if (const std::optional<int> status = LoadRunSettings(args, context))
        return *status;
    const settings::ClockMoment when = ChartMomentOf(at, context);
    // Only an explicit --at is checked against the data's coverage, as a one-day range from the
    // local moment to itself; the present moment is used unchecked.
    if (at && !DataCoversDays(context, when.local, when.local, "--at"))
        return 2;
    const aspects::SearchRequest request = aspects::SearchRequestFor(context.settings);
    aspects::EphemerisSource source(context.ephemeris, context.settings.EphemWorkPath);
    aspects::SearchContext search{source, request};
    almanac::SunContext sun{context.ephemeris, context.settings.EphemWorkPath};
    // Signed latitude and longitude are passed as the settings give them, with no change of sign.
    const almanac::Place place{settings::SignedLatitude(context.settings), settings::SignedLongitude(context.settings)};
    try {
        // --hours prints only the planetary hour table and returns before ComputeAlmanac runs. The
        // optional day is handed on as it is, so the table writers receive the case where
        // PlanetaryDayAt found no day.
        if (args.hours) {
            const std::optional<almanac::PlanetaryDay> day =
                almanac::PlanetaryDayAt(sun, place, request.zone, when.utc);
            if (args.json) {
                Print(almanac::HourTableJson(day, when.utc), stdout);
            } else {
                std::string text;
                for (const std::string& line : almanac::HourTableLines(day, when.utc, request))
                    text += line + "\n";
                Print(text, stdout);
            }
            return 0;
        }
        const almanac::AlmanacView view = almanac::ComputeAlmanac(search, sun, place, when.utc);
        if (args.json) {
            Print(almanac::AlmanacJson(view), stdout);
        } else {
            std::string text;
            for (const std::string& line : almanac::AlmanacLines(view, request))
                text += line + "\n";
            Print(text, stdout);
        }
    } catch (const core::ArithmeticError& e) {
        Print(std::string("sarvelo: the almanac could not be computed: ") + e.what() + "\n", stderr);
        return 1;
    }
    return 0;
}

} // namespace sarvelo::program
