// Headless --eclipses: the eclipses of a run of local days, each with how it
// is seen at the settings' place and the birth points near its degree, as
// text, JSON, CSV or iCalendar.

#include "aspects/aspect_list.h"
#include "aspects/eclipse_export.h"
#include "core/arith.h"
#include "election/election_export.h"
#include "election/election_search.h"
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

/// Days --eclipses lists without --days: a year.
constexpr int kEclipseDays = 365;

} // namespace

// Returns 2 for bad options, an unwritable calendar format or a span that cannot be formed, and 1
// for computation or output failures. `calendars` may be null, in which case only ics is refused.
int RunEclipsesCommand(const CliArgs& args, PeriodsCalendarMaker calendars)
{
    const std::optional<aspects::ExportFormat> format = ReadRunFormat(args);
    if (!format)
        return 2;
    // The format is settled before any settings are loaded, so a bad format fails without reading
    // the settings file.
    if (calendars == nullptr && *format == aspects::ExportFormat::Ics) {
        Print("sarvelo: --format ics: this program writes no calendar\n", stderr);
        return 2;
    }
    RunDays days;
    // Without --days the run covers kEclipseDays days.
    if (const std::optional<int> status = ReadRunDays(args, kEclipseDays, days))
        return *status;
    session::ClockContext context(SettingsPathFor(args), std::make_unique<session::CliPrompts>("sarvelo"));
    if (const std::optional<int> status = LoadRunSettings(args, context))
        return *status;
    std::optional<aspects::NatalPoints> points;
    if (const std::optional<int> status = LoadRunNatalPoints(args, context, points))
        return *status;

    const core::ClockZone zone = settings::ClockZoneOf(context.settings);
    // A null span ends the run with status 2.
    const std::optional<aspects::TimeWindow> span = RunSpan(context, days, "--eclipses");
    if (!span)
        return 2;

    // The settings' place: latitude north positive, longitude west positive.
    const aspects::EarthPlace place{settings::SignedLatitude(context.settings),
                                    -settings::SignedLongitude(context.settings)};
    std::vector<aspects::EclipseListing> listings;
    try {
        aspects::EphemerisSource source(context.ephemeris, context.settings.EphemWorkPath);
        // The search uses a default request, not SearchRequestFor(settings) as the almanac command
        // does.
        aspects::SearchRequest request;
        aspects::SearchContext ctx{source, request};
        // Each eclipse is listed for the place, and against the birth points only when --natal
        // loaded them.
        for (const aspects::Eclipse& e : aspects::FindEclipses(ctx, *span))
            listings.push_back(aspects::ListEclipse(ctx, e, place, points ? &*points : nullptr));
    } catch (const core::ArithmeticError& e) {
        Print("sarvelo: the eclipses could not be computed: " + std::string(e.what()) + "\n", stderr);
        return 1;
    } catch (const std::runtime_error& e) {
        Print("sarvelo: " + std::string(e.what()) + "\n", stderr);
        return 1;
    }

    // Place and zone text is taken at the span's start.
    const std::string placeText = aspects::PlaceAndZoneText(context.settings, span->start);
    switch (*format) {
    case aspects::ExportFormat::Text: {
        // The end date uses span->end less one second, so it names the last day included rather
        // than the following day. substr(0, 10) keeps only the date part of each local stamp.
        std::string text = "Eclipses from " + election::LocalStamp(span->start, zone).substr(0, 10) + " to "
                         + election::LocalStamp(span->end - 1.0 / 86400.0, zone).substr(0, 10) + ", " + placeText
                         + "\n";
        for (const aspects::EclipseListing& l : listings)
            text += aspects::EclipseLine(l, zone) + "\n";
        if (listings.empty())
            text += "No eclipse in these days.\n";
        Print(text, stdout);
        break;
    }
    case aspects::ExportFormat::Json: Print(aspects::EclipsesJson(listings, zone, placeText), stdout); break;
    case aspects::ExportFormat::Csv: Print(aspects::EclipsesCsv(listings, zone), stdout); break;
    case aspects::ExportFormat::Ics:
        // The calendar writer receives the eclipse periods and the current UTC time.
        Print(calendars(aspects::EclipsePeriods(listings, zone), aspects::UtcNow()), stdout);
        break;
    }
    // Checked once after all output: a failed write earlier in the run still returns 1, even
    // though part of the output may have been printed.
    if (std::ferror(stdout) != 0) {
        Print("sarvelo: the eclipses could not be written to the standard output\n", stderr);
        return 1;
    }
    return 0;
}

} // namespace sarvelo::program
