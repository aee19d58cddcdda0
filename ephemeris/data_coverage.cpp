#include "ephemeris/data_coverage.h"

#include "core/julian.h"
#include "ephemeris/bodies.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

namespace sarvelo::ephemeris {

namespace {

// Days kept free at each end of a covered year: the zone (under a day),
// delta T (hours at most in the centuries of the data) and the neighbouring
// days the station search interpolates through.
constexpr double kMarginDays = 10;

constexpr int16_t kOuterBodies[] = {body::kJupiter, body::kSaturn, body::kUranus, body::kNeptune, body::kPluto};

// Sorts `runs` and joins those that overlap or touch.
std::vector<DayRange> Joined(std::vector<DayRange> runs)
{
    std::sort(runs.begin(), runs.end(), [](const DayRange& a, const DayRange& b) { return a.first < b.first; });
    std::vector<DayRange> joined;
    for (const DayRange& r : runs) {
        if (!joined.empty() && r.first <= joined.back().last)
            joined.back().last = std::max(joined.back().last, r.last);
        else
            joined.push_back(r);
    }
    return joined;
}

// The days both sorted, disjoint lists hold.
std::vector<DayRange> Common(const std::vector<DayRange>& a, const std::vector<DayRange>& b)
{
    std::vector<DayRange> common;
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const double first = std::max(a[i].first, b[j].first);
        const double last = std::min(a[i].last, b[j].last);
        if (first <= last)
            common.push_back({first, last});
        (a[i].last < b[j].last ? i : j)++;
    }
    return common;
}

std::vector<DayRange> BodyDays(const std::filesystem::path& dir, int16_t body)
{
    std::vector<DayRange> runs;
    const auto served = [&](const std::string& ext) {
        std::string why;
        return ReadServedDays((dir / (std::string(BodyFileName(body)) + ext)).string(), why);
    };
    const std::optional<DayRange> central = served("");
    if (!central)
        return {};
    runs.push_back(*central);
    for (const int direction : {-1, +1}) {
        std::string ext;
        while (const std::optional<std::string> next = NextSpanExtension(ext, direction)) {
            ext = *next;
            const std::optional<DayRange> days = served(ext);
            if (!days)
                break; // the store's walk stops here with a question
            runs.push_back(*days);
        }
    }
    // A file too short to serve any day is walked through but adds nothing.
    std::erase_if(runs, [](const DayRange& r) { return !(r.first <= r.last); });
    return Joined(std::move(runs));
}

double YearStart(int year) { return core::JulianDay(year, 1, 1, 0.0f); }

} // namespace

std::vector<DayRange> OuterBodyDays(const std::string& ephemDir)
{
    const std::filesystem::path dir(ephemDir);
    std::vector<DayRange> days = BodyDays(dir, kOuterBodies[0]);
    for (std::size_t k = 1; k < std::size(kOuterBodies) && !days.empty(); ++k)
        days = Common(days, BodyDays(dir, kOuterBodies[k]));
    return days;
}

std::vector<YearRange> CoveredYears(const std::vector<DayRange>& days)
{
    std::vector<YearRange> years;
    for (const DayRange& d : days) {
        // Years from a guess near each end, then stepped to the exact year.
        const auto guess = [](double jd) {
            return static_cast<int>(std::clamp(std::floor((jd - 1721059.5) / 365.2425), -1.0e6, 1.0e6));
        };
        int first = guess(d.first);
        while (YearStart(first) - kMarginDays < d.first)
            ++first;
        while (YearStart(first - 1) - kMarginDays >= d.first)
            --first;
        int last = guess(d.last);
        while (YearStart(last + 1) + kMarginDays > d.last)
            --last;
        while (YearStart(last + 2) + kMarginDays <= d.last)
            ++last;
        if (first <= last)
            years.push_back({first, last});
    }
    return years;
}

std::vector<YearRange> CoveredYears(const std::string& ephemDir) { return CoveredYears(OuterBodyDays(ephemDir)); }

bool CoversYear(const std::vector<YearRange>& years, int year)
{
    return std::any_of(years.begin(), years.end(), [&](const YearRange& r) { return r.first <= year && year <= r.last; });
}

std::string YearsText(const std::vector<YearRange>& years)
{
    std::string text;
    for (const YearRange& r : years) {
        if (!text.empty())
            text += ", ";
        text += std::to_string(r.first);
        if (r.last != r.first)
            text += " to " + std::to_string(r.last);
    }
    return text;
}

} // namespace sarvelo::ephemeris
