// Headless --events: the aspect list of one or more local days under the
// settings file, as text, JSON, CSV or iCalendar, written day by day.

#include "aspects/aspect_list.h"
#include "aspects/aspect_search.h"
#include "aspects/event_export.h"
#include "aspects/orb_period.h"
#include "program/app.h"
#include "program/cli.h"
#include "session/clock_context.h"
#include "program/settings_start.h"
#include "core/arith.h"
#include "session/cli_prompts.h"
#include "core/datetime.h"
#include "ephemeris/chart_text.h"
#include "settings/settings_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace sarvelo::program {

namespace {

/// Most days one run lists (a century).
constexpr int kMaxDays = 36525;

/// Runs longer than this many days show their progress on a terminal.
constexpr int kProgressAfterDays = 366;

/// Runs of at least this many days are searched by two threads, each on its
/// own half (the days are independent of each other).
constexpr int kTwoThreadsFromDays = 60;

/// The second half of a run, searched by a thread of its own on its own
/// ephemeris state: the listings of days [first, first + count) from `start`.
class SecondHalf {
public:
    SecondHalf(const session::ClockContext& context, const aspects::SearchRequest& request, double start, int first, int count,
               bool orbs)
        : m_prompts("sarvelo"), m_dir(context.settings.EphemWorkPath), m_request(request),
          m_settings(context.settings), m_listings(static_cast<size_t>(count))
    {
        m_eph.precision = context.ephemeris.precision;
        m_eph.zodiac = context.ephemeris.zodiac;
        m_eph.store.SetPrompts(&m_prompts);
        m_thread = std::thread([this, start, first, count, orbs] {
            try {
                aspects::EphemerisSource source(m_eph, m_dir);
                aspects::SampleMemo midnights;
                // The half continues the run: a void period running at its
                // first day's start was listed by the first half.
                midnights.lastDayEnd = aspects::DayWindow(m_request, start + first).start;
                aspects::SearchContext search{source, m_request, &midnights};
                std::optional<aspects::OrbFinder> periods;
                if (orbs)
                    periods.emplace(search, m_settings.Orbs);
                for (int i = 0; i < count; ++i) {
                    const core::CivilDateTime c = core::CivilFromValue(start + first + i);
                    m_eph.store.SetChartDay(start + first + i);
                    m_listings[static_cast<size_t>(i)] =
                        aspects::ListDay(search, m_settings, c.year, c.month, c.day, periods ? &*periods : nullptr);
                }
            } catch (...) {
                m_error = std::current_exception();
            }
        });
    }
    SecondHalf(const SecondHalf&) = delete;
    SecondHalf& operator=(const SecondHalf&) = delete;
    ~SecondHalf()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    /// Waits for the half; rethrows what stopped it.
    const std::vector<aspects::DayListing>& Listings()
    {
        if (m_thread.joinable())
            m_thread.join();
        if (m_error)
            std::rethrow_exception(m_error);
        return m_listings;
    }

private:
    session::CliPrompts m_prompts;
    ephemeris::Ephemeris m_eph;
    std::string m_dir;
    const aspects::SearchRequest& m_request;
    const settings::ClockSettings& m_settings;
    std::vector<aspects::DayListing> m_listings;
    std::exception_ptr m_error;
    std::thread m_thread;
};

/// Whole number of `text` when it is nothing but decimal digits (an optional
/// leading minus for the year).
std::optional<long long> WholeNumber(std::string_view text)
{
    long long value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || text[0] == '+')
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> ParseDayText(const std::string& text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const auto y = WholeNumber(std::string_view(text).substr(0, 4));
    const auto m = WholeNumber(std::string_view(text).substr(5, 2));
    const auto d = WholeNumber(std::string_view(text).substr(8, 2));
    if (!y || !m || !d || *y < 1 || !core::IsValidDate(static_cast<int32_t>(*y), static_cast<int>(*m), static_cast<int>(*d)))
        return std::nullopt;
    return core::DateTimeValue(static_cast<int32_t>(*y), static_cast<int>(*m), static_cast<int>(*d));
}

std::optional<int> ReadRunDays(const CliArgs& args, int defaultCount, RunDays& days)
{
    days = RunDays{std::nullopt, defaultCount};
    if (args.day) {
        const std::string& text = *args.day;
        days.first = ParseDayText(text);
        if (!days.first) {
            Print("sarvelo: --day: expected a date YYYY-MM-DD, got " + ephemeris::JsonString(text) + "\n", stderr);
            return 2;
        }
    }
    if (args.days) {
        const std::string& text = *args.days;
        const auto n = WholeNumber(text);
        if (!n || *n < 1 || *n > kMaxDays) {
            Print("sarvelo: --days: expected a whole number from 1 to " + std::to_string(kMaxDays) + ", got "
                      + ephemeris::JsonString(text) + "\n",
                  stderr);
            return 2;
        }
        days.count = static_cast<int>(*n);
    }
    if (days.first && *days.first + (days.count - 1) > core::DateTimeValue(9999, 12, 31)) {
        Print("sarvelo: --day and --days run past 9999-12-31\n", stderr);
        return 2;
    }
    return std::nullopt;
}

std::optional<aspects::ExportFormat> ReadRunFormat(const CliArgs& args)
{
    aspects::ExportFormat format = args.json ? aspects::ExportFormat::Json : aspects::ExportFormat::Text;
    if (args.format) {
        const std::string& text = *args.format;
        const auto named = aspects::ParseExportFormat(text);
        if (!named) {
            Print("sarvelo: --format: expected text, json, csv or ics, got " + ephemeris::JsonString(text) + "\n",
                  stderr);
            return std::nullopt;
        }
        if (args.json && *named != aspects::ExportFormat::Json) {
            Print("sarvelo: --json and --format " + text + " ask for two formats; give one\n", stderr);
            return std::nullopt;
        }
        format = *named;
    }
    return format;
}

int RunEventsCommand(const CliArgs& args, ListingWriterMaker writers)
{
    const std::optional<aspects::ExportFormat> named = ReadRunFormat(args);
    if (!named)
        return 2;
    const aspects::ExportFormat format = *named;
    if (writers == nullptr && format == aspects::ExportFormat::Ics) {
        // RunHeadless leaves calendars to the program that has their writer.
        Print("sarvelo: --format ics: this program writes no calendar\n", stderr);
        return 2;
    }
    RunDays days;
    if (const std::optional<int> status = ReadRunDays(args, 1, days))
        return *status;
    const std::optional<double> first = days.first;
    const int count = days.count;

    session::ClockContext context(SettingsPathFor(args), std::make_unique<session::CliPrompts>("sarvelo"));
    if (const std::optional<int> status = LoadRunSettings(args, context))
        return *status;
    std::optional<aspects::NatalPoints> points;
    if (const std::optional<int> status = LoadRunNatalPoints(args, context, points))
        return *status;
    const double start = first ? *first : std::floor(context.Now());
    if (first && !DataCoversDays(context, *first, *first + (count - 1), "--day"))
        return 2;

    aspects::EphemerisSource source(context.ephemeris, context.settings.EphemWorkPath);
    aspects::SampleMemo midnights; // one day's end is the next day's start
    aspects::SearchRequest request = aspects::SearchRequestFor(context.settings);
    // With --natal the days add the transits to the birth chart.
    request.natal = points ? &*points : nullptr;
    aspects::SearchContext search{source, request, &midnights};
    // --orbs: the periods are walked with the same positions; the hits of a
    // period met again on a later day take the period found before.
    std::optional<aspects::OrbFinder> orbs;
    if (args.orbs)
        orbs.emplace(search, context.settings.Orbs);
    const std::unique_ptr<aspects::ListingWriter> writer =
        writers != nullptr ? writers(format, context.settings, aspects::UtcNow(), args.orbs)
                           : aspects::MakePlainListingWriter(format, args.orbs, context.settings.Zodiac);

    const bool progress = count > kProgressAfterDays && isatty(STDERR_FILENO) == 1;
    try {
        Print(writer->Head(), stdout);
        // A long run: the second half on another core meanwhile.
        const int firstHalf = count >= kTwoThreadsFromDays && std::thread::hardware_concurrency() > 1 ? count / 2 : count;
        std::unique_ptr<SecondHalf> second;
        if (firstHalf < count)
            second = std::make_unique<SecondHalf>(context, request, start, firstHalf, count - firstHalf, args.orbs);
        for (int i = 0; i < count; ++i) {
            const core::CivilDateTime c = core::CivilFromValue(start + i);
            if (i < firstHalf) {
                context.ephemeris.store.SetChartDay(start + i);
                Print(writer->Day(aspects::ListDay(search, context.settings, c.year, c.month, c.day,
                                                   orbs ? &*orbs : nullptr)),
                      stdout);
            } else {
                Print(writer->Day(second->Listings()[static_cast<size_t>(i - firstHalf)]), stdout);
            }
            if (progress && (i % 30 == 0 || i + 1 == count)) {
                char line[80];
                std::snprintf(line, sizeof line, "\rsarvelo: %04d-%02d-%02d, day %d of %d", static_cast<int>(c.year),
                              c.month, c.day, i + 1, count);
                Print(line, stderr);
            }
        }
        Print(writer->Tail(), stdout);
    } catch (const core::ArithmeticError& e) {
        Print(std::string(progress ? "\n" : "") + "sarvelo: the events could not be computed: " + e.what() + "\n",
              stderr);
        return 1;
    } catch (const std::runtime_error& e) {
        Print(std::string(progress ? "\n" : "") + "sarvelo: " + e.what() + "\n", stderr);
        return 1;
    }
    if (progress)
        Print("\r\033[K", stderr); // the progress line goes away
    if (std::ferror(stdout) != 0) {
        Print("sarvelo: the events could not be written to the standard output\n", stderr);
        return 1;
    }
    return 0;
}

} // namespace sarvelo::program
