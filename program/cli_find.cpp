// Headless --find: the times over a run of local days when every condition
// holds at the settings' place, as text, JSON, CSV or iCalendar.

#include "aspects/aspect_list.h"
#include "aspects/natal.h"
#include "core/arith.h"
#include "core/datetime.h"
#include "election/condition.h"
#include "election/election_export.h"
#include "election/election_search.h"
#include "ephemeris/chart_text.h"
#include "ephemeris/data_coverage.h"
#include "program/cli.h"
#include "session/cli_prompts.h"
#include "session/clock_context.h"
#include "settings/chart_request.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

namespace sarvelo::program {

namespace {

/// Days --find searches without --days: a year.
constexpr int kFindDays = 365;

/// The longest --min-length, minutes (a week).
constexpr double kMaxMinutes = 7 * 1440;

// Reads --min-length as minutes, accepting only text that std::from_chars consumes whole, from 0
// to kMaxMinutes (10080). "90" gives 90 and "1.5" gives 1.5, while "90m" stops short of the end
// and an empty string is refused.
std::optional<double> Minutes(const std::string& text)
{
    double minutes = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), minutes);
    // The test is written as !(minutes >= 0.0) so that a parsed NaN, which compares false with
    // everything, is refused along with negatives; "inf" fails the upper bound.
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || !(minutes >= 0.0)
        || minutes > kMaxMinutes)
        return std::nullopt;
    return minutes;
}

} // namespace

// Turns a run of local days into a UTC window clipped to the years the ephemeris data covers. Any
// note the cut makes is printed under the given option's name, and nothing is returned when the
// cut leaves no time.
std::optional<aspects::TimeWindow> RunSpan(const session::ClockContext& context, const RunDays& days,
                                           std::string_view option)
{
    const core::ClockZone zone = settings::ClockZoneOf(context.settings);
    // Without a first day the run starts today: the current value floored to a whole day.
    const double first = days.first ? *days.first : std::floor(context.Now());
    // Both ends are whole local days converted by the settings' zone. With count 365 the window
    // runs from the start of the first day to the start of the day 365 later, end excluded.
    const aspects::TimeWindow asked{zone.UtcOf(first).utc, zone.UtcOf(first + days.count).utc};
    const election::CutSpan cut = election::CutToYears(asked, ephemeris::CoveredYears(context.settings.EphemWorkPath));
    if (!cut.line.empty())
        Print("sarvelo: " + std::string(option) + ": " + cut.line + "\n", stderr);
    // An empty or inverted span after the cut means none of the asked days has data; callers turn
    // this into status 2.
    if (cut.span.end <= cut.span.start)
        return std::nullopt;
    return cut.span;
}

// Returns 2 for a wrong command line or a span without data, 1 when a chart or the search fails or
// standard output cannot be written, and 0 otherwise, even when nothing is found. Conditions,
// format, length and days are all checked before the settings file is loaded.
int RunFindCommand(const CliArgs& args, PeriodsCalendarMaker calendars)
{
    const election::ParsedConditions parsed = election::ParseConditions(args.find.value_or(""));
    if (parsed.error) {
        Print("sarvelo: --find: " + parsed.error->message + "\n", stderr);
        return 2;
    }
    const std::optional<aspects::ExportFormat> format = ReadRunFormat(args);
    if (!format)
        return 2;
    // A null calendar maker means this program cannot write iCalendar, so ics is refused before
    // any work is done.
    if (calendars == nullptr && *format == aspects::ExportFormat::Ics) {
        Print("sarvelo: --format ics: this program writes no calendar\n", stderr);
        return 2;
    }
    // Without --min-length an interval must last one minute. The value goes to the request in
    // seconds, so --min-length 90 becomes 5400.
    double leastMinutes = 1.0;
    if (args.minLength) {
        const std::optional<double> minutes = Minutes(*args.minLength);
        if (!minutes) {
            Print("sarvelo: --min-length: expected minutes from 0 to 10080, got " + ephemeris::JsonString(*args.minLength)
                      + "\n",
                  stderr);
            return 2;
        }
        leastMinutes = *minutes;
    }
    RunDays days;
    if (const std::optional<int> status = ReadRunDays(args, kFindDays, days))
        return *status;

    session::ClockContext context(SettingsPathFor(args), std::make_unique<session::CliPrompts>("sarvelo"));
    if (const std::optional<int> status = LoadRunSettings(args, context))
        return *status;
    std::optional<RunNatal> natal;
    if (const std::optional<int> status = LoadRunNatal(args, context, natal))
        return *status;

    const core::ClockZone zone = settings::ClockZoneOf(context.settings);
    const std::optional<aspects::TimeWindow> span = RunSpan(context, days, "--find");
    if (!span)
        return 2;

    election::ElectionRequest request = election::ElectionRequestFor(context.settings, *span);
    request.conditions = parsed.conditions;
    request.leastSeconds = leastMinutes * 60.0;
    // points is declared at function scope because request.natal keeps its address through
    // FindTimes below.
    aspects::NatalPoints points;
    if (natal) {
        try {
            points = RunNatalPoints(*natal, context);
        } catch (const core::ArithmeticError& e) {
            Print(std::string("sarvelo: the birth chart could not be computed: ") + e.what() + "\n", stderr);
            return 1;
        }
        request.natal = &points;
    }

    const std::string conditions = election::ConditionsText(request.conditions);
    election::ElectionResult result;
    try {
        // Lines of text come as they are found; the other formats once whole.
        const bool stream = *format == aspects::ExportFormat::Text;
        // With text, the callback prints each interval as FindTimes reports it. The other formats
        // ignore the callback and are written from result.intervals once the search ends.
        result = election::FindTimes(context.ephemeris, context.settings.EphemWorkPath, request,
                                     [&](const election::Interval& i) {
                                         if (stream)
                                             Print(election::IntervalLine(i, zone) + "\n", stdout);
                                     });
        // An error in the result is reported as a fault of the --natal input and ends with status
        // 2, after any lines already streamed.
        if (!result.error.empty()) {
            Print("sarvelo: --find: " + result.error + " (--natal)\n", stderr);
            return 2;
        }
        for (const std::string& note : result.notes)
            Print("sarvelo: --find: " + note + "\n", stderr);
        // For ics, the intervals become periods titled with the conditions' text and the place and
        // zone at the span's start, stamped with the current UTC time.
        if (*format == aspects::ExportFormat::Ics)
            Print(calendars(election::IntervalPeriods(result.intervals, conditions, zone,
                                                      aspects::PlaceAndZoneText(context.settings, request.span.start)),
                            aspects::UtcNow()),
                  stdout);
        else if (!stream)
            Print(election::FormatIntervals(*format, result.intervals, conditions, zone), stdout);
    } catch (const core::ArithmeticError& e) {
        Print("sarvelo: the search could not be computed: " + std::string(e.what()) + "\n", stderr);
        return 1;
    } catch (const std::runtime_error& e) {
        Print("sarvelo: " + std::string(e.what()) + "\n", stderr);
        return 1;
    }
    // With no interval, text output puts the reason on standard output. Other formats leave
    // standard output to their empty document and put the reason on standard error, where its
    // first letter is replaced by a lowercase n to follow the prefix.
    if (result.intervals.empty()) {
        const std::string why = election::NothingFoundText(request, result);
        if (*format == aspects::ExportFormat::Text)
            Print(why + ".\n", stdout);
        else
            Print("sarvelo: --find: n" + why.substr(1) + "\n", stderr);
    }
    // Checked once at the end, the error flag of stdout catches a failed write from any Print
    // above, streamed lines included.
    if (std::ferror(stdout) != 0) {
        Print("sarvelo: the times could not be written to the standard output\n", stderr);
        return 1;
    }
    return 0;
}

} // namespace sarvelo::program
