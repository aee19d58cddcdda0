// Headless --positions: the chart of one local moment under the settings
// file, as the position table or as JSON.

#include "program/app.h"
#include "program/cli_positions.h"
#include "session/clock_context.h"
#include "program/settings_start.h"
#include "windows/tables.h"
#include "core/arith.h"
#include "session/cli_prompts.h"
#include "aspects/aspect_list.h"
#include "ephemeris/chart.h"
#include "ephemeris/chart_text.h"
#include "ephemeris/progression.h"
#include "settings/chart_request.h"
#include "settings/settings_file.h"

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace sarvelo::program {

// The overload without a directory passes none, so the directory found from the program's place is
// used.
int RunPositionsCommand(const CliArgs& args)
{
    return RunPositionsCommand(args, std::nullopt);
}

int RunPositionsCommand(const CliArgs& args, const std::optional<std::string>& installDirectory)
{
    // --at is read before the settings file, so a bad moment ends with status 2 before the
    // settings are touched.
    std::optional<AtMoment> at;
    if (!ParseAtOption(args, at))
        return 2;

    session::ClockContext context(SettingsPathFor(args), std::make_unique<session::CliPrompts>("sarvelo"));
    if (const std::optional<int> status = LoadRunSettings(args, context, installDirectory))
        return *status;
    std::optional<RunNatal> natal;
    if (const std::optional<int> status = LoadRunNatal(args, context, natal))
        return *status;
    // --progressed needs the birth chart of --natal, so it is checked after that chart has been
    // loaded.
    if (args.progressed && !natal) {
        Print("sarvelo: --progressed: a progression is of a birth chart; name one with --natal\n", stderr);
        return 2;
    }
    const settings::ClockMoment when = ChartMomentOf(at, context);
    // Only a moment given with --at is checked against the data's days; without --at the chart is
    // of the current moment.
    if (at && !DataCoversDays(context, when.local, when.local, "--at"))
        return 2;
    // With a named zone "daylight_saving" tells the summer time in force at
    // the chart's instant (the chart record's zone follows it already).
    settings::SyncFixedZone(context.settings, when.utc);
    const core::ClockZone zone = settings::ClockZoneOf(context.settings);

    const ephemeris::ChartRecord record = settings::ChartRecordFor(context.settings, when);
    const ephemeris::ChartRequest request = settings::ChartRequestFor(context.settings, when);
    ephemeris::Chart chart;
    // birth stays default-built without --natal and is read only when natal is set.
    ephemeris::Chart birth;
    try {
        chart = ephemeris::ComputeChart(context.ephemeris, request, context.settings.EphemDirectory);
        // With --progressed, birth holds the birth chart progressed to the chart's UTC instant.
        // The instant printed with it below is then that progressed chart's own, not the birth's.
        if (natal && args.progressed)
            birth = ephemeris::ComputeProgressedChart(context.ephemeris, RunNatalRequest(*natal, context), when.utc,
                                                      context.settings.EphemDirectory);
        else if (natal)
            birth = ComputeRunNatal(*natal, context);
    } catch (const core::ArithmeticError& e) {
        Print(std::string("sarvelo: the chart could not be computed: ") + e.what() + "\n", stderr);
        return 1;
    }

    ephemeris::ChartTextInput input{record,
                                          chart,
                                          context.settings.Heliocentric != 0,
                                          context.settings.DaylightSaving,
                                          zone.Name(),
                                          zone.OffsetHoursAt(when.utc)};
    if (natal)
        input.natal = ephemeris::NatalText{natal->name,
                                           aspects::FormatUtcInstant(args.progressed ? birth.request.utc : natal->utc),
                                           &birth, args.progressed, natal->timeUnknown};
    // Any compute failure has already returned 1, so the output is written whole and the status is
    // 0.
    Print(args.json ? ephemeris::FormatPositionsJson(input) : ephemeris::FormatPositionsText(input), stdout);
    return 0;
}

} // namespace sarvelo::program
