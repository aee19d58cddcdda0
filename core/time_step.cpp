#include "core/time_step.h"

#include "core/datetime.h"
#include "core/text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

namespace sarvelo::core {

namespace {

struct StepNames {
    TimeStep step;
    std::string_view key;
    std::string_view name;
};

constexpr std::array<StepNames, 7> kStepNames{{
    {TimeStep::Minute, "minute", "1 &minute"},
    {TimeStep::TenMinutes, "10minutes", "1&0 minutes"},
    {TimeStep::Hour, "hour", "1 &hour"},
    {TimeStep::Day, "day", "1 &day"},
    {TimeStep::Week, "week", "1 &week"},
    {TimeStep::Month, "month", "1 m&onth"},
    {TimeStep::Year, "year", "1 &year"},
}};

const StepNames& NamesOf(TimeStep step) { return kStepNames[static_cast<size_t>(step)]; }

// Whole days of a date-time value, as its calendar date counts them.
double DayOf(double value) { return std::floor(value); }

// Floor division of months (negative counts go back across years).
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

} // namespace

std::string_view TimeStepKey(TimeStep step) { return NamesOf(step).key; }

std::string_view TimeStepName(TimeStep step) { return NamesOf(step).name; }

std::optional<TimeStep> TimeStepFromKey(std::string_view key)
{
    std::string word(TrimBlanks(key));
    for (char& c : word)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const StepNames& n : kStepNames)
        if (n.key == word)
            return n.step;
    return std::nullopt;
}

StepAnchor AnchorOf(double local)
{
    const double day = DayOf(local);
    return {CivilFromValue(day).day, local - day};
}

SteppedTime StepTime(const ClockZone& zone, double local, double utc, const StepAnchor& anchor, TimeStep step,
                     int count)
{
    const auto byInstant = [&](double minutes) {
        SteppedTime t;
        t.utc = utc + count * minutes / 1440.0;
        t.local = t.asked = zone.LocalOf(t.utc);
        t.anchor = AnchorOf(t.local);
        return t;
    };
    double date = DayOf(local);
    StepAnchor next = anchor;
    switch (step) {
    case TimeStep::Minute:
        return byInstant(1);
    case TimeStep::TenMinutes:
        return byInstant(10);
    case TimeStep::Hour:
        return byInstant(60);
    case TimeStep::Day:
    case TimeStep::Week:
        date += static_cast<double>(count) * (step == TimeStep::Week ? 7 : 1);
        next.dayOfMonth = CivilFromValue(date).day;
        break;
    case TimeStep::Month:
    case TimeStep::Year: {
        const CivilDateTime c = CivilFromValue(date);
        const int64_t months = int64_t{c.year} * 12 + (c.month - 1) + int64_t{count} * (step == TimeStep::Year ? 12 : 1);
        const auto year = static_cast<int32_t>(FloorDiv(months, 12));
        const int month = static_cast<int>(months - int64_t{year} * 12) + 1;
        date = static_cast<double>(DaySerial(year, month, std::clamp(anchor.dayOfMonth, 1, DaysInMonth(year, month))));
        break;
    }
    }
    SteppedTime t;
    t.asked = date + anchor.timeOfDay;
    const ClockTimeInstant instant = zone.UtcOf(t.asked);
    t.utc = instant.utc;
    t.kind = instant.kind;
    // A skipped clock time shows the time it was moved to.
    t.local = instant.kind == ClockTimeKind::Skipped ? zone.LocalOf(instant.utc) : t.asked;
    t.anchor = next;
    return t;
}

std::string FromNowText(double days)
{
    const double minutes = std::round(std::fabs(days) * 1440.0);
    if (minutes == 0)
        return "now";
    const auto whole = static_cast<long long>(minutes);
    const long long d = whole / 1440;
    char text[64];
    if (d > 0)
        std::snprintf(text, sizeof text, "%c%lld d %02lld:%02lld from now", days < 0 ? '-' : '+', d, whole % 1440 / 60,
                      whole % 60);
    else
        std::snprintf(text, sizeof text, "%c%02lld:%02lld from now", days < 0 ? '-' : '+', whole / 60, whole % 60);
    return text;
}

} // namespace sarvelo::core
