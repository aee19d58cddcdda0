#include "core/clock_zone.h"

#include "core/angles.h"
#include "core/datetime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sarvelo::core {

namespace {

constexpr double kUnixEpochValue = 25569.0; // 1970-01-01 as a date-time value
constexpr int64_t kDaySeconds = 86400;

} // namespace

int64_t UnixSecondsOf(double utc)
{
    const double millis = std::round((utc - kUnixEpochValue) * 86400000.0);
    return static_cast<int64_t>(std::floor(millis / 1000.0));
}

std::string RepeatedHourMark(const ClockZone& zone, double utc)
{
    if (!zone.IsNamed() || zone.UtcOf(zone.LocalOf(utc)).kind != ClockTimeKind::Repeated)
        return "";
    return " " + zone.AbbreviationAt(utc);
}

std::string ClockTimeText(const ClockZone& zone, double utc)
{
    return FormatHhMm(zone.LocalOf(utc)) + RepeatedHourMark(zone, utc);
}

std::string ClockTimeNote(const ClockZone& zone, double local)
{
    const ClockTimeInstant instant = zone.UtcOf(local);
    if (instant.kind == ClockTimeKind::Unique)
        return "";
    const CivilDateTime day = CivilFromValue(local);
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d ", static_cast<int>(day.year), day.month, day.day);
    const std::string given = date + FormatHhMm(local);
    if (instant.kind == ClockTimeKind::Skipped)
        return given + " does not exist in " + zone.Name() + " (the clocks skip "
             + std::to_string(instant.shiftSeconds / 60) + " minutes); using " + FormatHhMm(zone.LocalOf(instant.utc));
    return given + " comes twice in " + zone.Name() + "; using the first, at UTC"
         + OffsetText(zone.OffsetHoursAt(instant.utc));
}

std::string OffsetText(double hours)
{
    const long minutes = std::lround(std::fabs(hours) * 60.0);
    char text[32];
    std::snprintf(text, sizeof text, "%c%02ld:%02ld", hours < 0 && minutes > 0 ? '-' : '+', minutes / 60,
                  minutes % 60);
    return text;
}

ClockZone ClockZone::Fixed(float zoneHours, int16_t summerHours)
{
    ClockZone zone;
    zone.m_zoneHours = zoneHours;
    zone.m_summerHours = summerHours;
    return zone;
}

ClockZone ClockZone::Named(std::shared_ptr<const ZoneRules> rules)
{
    ClockZone zone;
    zone.m_rules = std::move(rules);
    return zone;
}

std::string ClockZone::Name() const
{
    return m_rules ? m_rules->Name() : std::string();
}

double ClockZone::FixedZoneDays() const
{
    if (m_rules)
        return 0;
    const float offset = m_zoneHours;
    return (offset > 0 ? 1 : offset < 0 ? -1 : 0) * HmsToDays(std::fabs(offset), 0, 0);
}

double ClockZone::FixedSummerDays() const
{
    if (m_rules)
        return 0;
    return HmsToDays(static_cast<float>(std::abs(static_cast<int>(m_summerHours))), 0, 0);
}

double ClockZone::LocalOf(double utc) const
{
    if (!m_rules)
        return utc + FixedZoneDays() + FixedSummerDays();
    return utc + m_rules->At(UnixSecondsOf(utc)).offsetSeconds / 86400.0;
}

ClockTimeInstant ClockZone::UtcOf(double local) const
{
    if (!m_rules) {
        // Standard time is the clock less the summer time; universal time
        // is standard time less the zone.
        const double standard = local - HmsToDays(static_cast<float>(std::abs(m_summerHours)), 0, 0);
        return {standard + HmsToDays(-m_zoneHours, 0, 0), ClockTimeKind::Unique, 0};
    }
    // The clock time as if it were universal time, in seconds.
    const double seconds = (local - kUnixEpochValue) * 86400.0;
    const int64_t whole = static_cast<int64_t>(std::floor(seconds));
    const auto offsetAt = [&](int64_t at) { return m_rules->At(at).offsetSeconds; };
    const auto instant = [&](int offset, ClockTimeKind kind, int shift) {
        return ClockTimeInstant{local - offset / 86400.0, kind, shift};
    };
    // The offsets in force a day either side; a change of offset between
    // them makes the clock time skipped or repeated, or not concerned.
    const int before = offsetAt(whole - kDaySeconds);
    const int after = offsetAt(whole + kDaySeconds);
    const auto holds = [&](int offset) { return offsetAt(whole - offset) == offset; };
    if (before == after) {
        if (holds(before))
            return instant(before, ClockTimeKind::Unique, 0);
        // Two changes within a day (rare, historical): settle on the offset
        // in force at the instant it gives.
        int offset = before;
        for (int i = 0; i < 3 && !holds(offset); ++i)
            offset = offsetAt(whole - offset);
        return instant(offset, ClockTimeKind::Unique, 0);
    }
    const bool beforeHolds = holds(before), afterHolds = holds(after);
    if (beforeHolds && afterHolds)
        return instant(std::max(before, after), ClockTimeKind::Repeated, 0); // the earlier instant
    if (beforeHolds)
        return instant(before, ClockTimeKind::Unique, 0);
    if (afterHolds)
        return instant(after, ClockTimeKind::Unique, 0);
    // In the gap: read with the offset before the change, the time lands
    // after it, moved forward by the gap.
    return instant(before, ClockTimeKind::Skipped, after - before);
}

double ClockZone::OffsetHoursAt(double utc) const
{
    if (!m_rules)
        return (FixedZoneDays() + FixedSummerDays()) * 24.0;
    return m_rules->At(UnixSecondsOf(utc)).offsetSeconds / 3600.0;
}

bool ClockZone::SummerAt(double utc) const
{
    if (!m_rules)
        return m_summerHours != 0;
    return m_rules->At(UnixSecondsOf(utc)).summer;
}

std::string ClockZone::AbbreviationAt(double utc) const
{
    return m_rules ? m_rules->At(UnixSecondsOf(utc)).abbreviation : std::string();
}

} // namespace sarvelo::core
