/*
 * Formats the intervals an election search found, for display and for export. Values count days in
 * UTC. Stamp writes a value's civil fields; LocalStamp and LocalIso first convert through the
 * ClockZone. LengthText measures whole seconds after rounding each end. FormatIntervals builds
 * text, CSV or JSON from these pieces, IntervalPeriods builds calendar periods for the ICS case,
 * and NothingFoundText explains an empty result.
 */
#include "election/election_export.h"

#include "aspects/aspect_list.h"
#include "core/datetime.h"
#include "ephemeris/chart_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace sarvelo::election {

namespace {

// Values count days, so multiplying by 86400 gives seconds: 0.5 gives 43200. Each end is rounded
// on its own before lengths are subtracted.
int64_t WholeSeconds(double value) { return std::llround(value * 86400.0); }

std::string Stamp(double value, char between)
{
    const core::CivilDateTime c = core::CivilFromValue(value);
    char text[48];
    // %04d pads years below 1000 to four digits. `between` is 'T' for ISO text and a blank for
    // display.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d%c%02d:%02d:%02d", static_cast<int>(c.year), c.month, c.day,
                  between, c.hour, c.minute, c.second);
    return text;
}

// "2027-03-04T09:12:33-05:00".
std::string LocalIso(double utc, const core::ClockZone& zone)
{
    return Stamp(zone.LocalOf(utc), 'T') + core::OffsetText(zone.OffsetHoursAt(utc));
}

} // namespace

std::string LocalStamp(double utc, const core::ClockZone& zone) { return Stamp(zone.LocalOf(utc), ' '); }

std::string LengthText(const Interval& interval)
{
    // Days are split off only when there is at least one whole day: 90061 seconds prints "1 d
    // 01:01:01", while 3725 seconds prints "1:02:05" with the hour unpadded.
    const int64_t seconds = WholeSeconds(interval.end) - WholeSeconds(interval.begin);
    const int64_t days = seconds / 86400, rest = seconds % 86400;
    char text[48];
    if (days > 0)
        std::snprintf(text, sizeof text, "%lld d %02lld:%02lld:%02lld", static_cast<long long>(days),
                      static_cast<long long>(rest / 3600), static_cast<long long>(rest / 60 % 60),
                      static_cast<long long>(rest % 60));
    else
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(rest / 3600),
                      static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
    return text;
}

std::string IntervalLine(const Interval& interval, const core::ClockZone& zone)
{
    return LocalStamp(interval.begin, zone) + "  " + LocalStamp(interval.end, zone) + "  " + LengthText(interval);
}

std::string FormatIntervals(aspects::ExportFormat format, const Intervals& intervals, const std::string& conditions,
                            const core::ClockZone& zone)
{
    std::string out;
    switch (format) {
    case aspects::ExportFormat::Text:
        for (const Interval& i : intervals)
            out += IntervalLine(i, zone) + "\n";
        break;
    case aspects::ExportFormat::Csv:
        // CRLF line ends, with the UTC columns after the local ones.
        out = "begin,end,length,begin_utc,end_utc\r\n";
        for (const Interval& i : intervals)
            out += LocalStamp(i.begin, zone) + "," + LocalStamp(i.end, zone) + "," + LengthText(i) + ","
                + aspects::FormatUtcInstant(i.begin) + "," + aspects::FormatUtcInstant(i.end) + "\r\n";
        break;
    case aspects::ExportFormat::Json: {
        // Text fields go through JsonString for quoting and escaping; "seconds" is a bare integer.
        out = "{\"conditions\": " + ephemeris::JsonString(conditions) + ", \"intervals\": [";
        bool first = true;
        for (const Interval& i : intervals) {
            out += std::string(first ? "" : ", ") + "{\"begin_utc\": " + ephemeris::JsonString(aspects::FormatUtcInstant(i.begin))
                + ", \"end_utc\": " + ephemeris::JsonString(aspects::FormatUtcInstant(i.end))
                + ", \"begin\": " + ephemeris::JsonString(LocalIso(i.begin, zone))
                + ", \"end\": " + ephemeris::JsonString(LocalIso(i.end, zone))
                + ", \"seconds\": " + std::to_string(WholeSeconds(i.end) - WholeSeconds(i.begin)) + "}";
            first = false;
        }
        out += "]}\n";
        break;
    }
    // No text is built for ICS; IntervalPeriods supplies its periods.
    case aspects::ExportFormat::Ics: break;
    }
    return out;
}

std::vector<aspects::CalendarPeriod> IntervalPeriods(const Intervals& intervals, const std::string& conditions,
                                                     const core::ClockZone& zone, const std::string& placeText)
{
    std::vector<aspects::CalendarPeriod> periods;
    // FNV-1a of what was searched: the same on every run and machine.
    uint64_t what = 14695981039346656037ULL;
    // The hash covers the conditions and the place joined by "@", so a UID changes when either
    // changes and repeats when the same search runs again.
    for (const char c : conditions + "@" + placeText)
        what = (what ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    for (const Interval& i : intervals) {
        aspects::CalendarPeriod p;
        p.startUtc = i.begin;
        p.endUtc = i.end;
        char uid[96];
        // The UID is the begin and end seconds plus 16 hex digits of the hash, so two intervals of
        // one search differ by their times.
        std::snprintf(uid, sizeof uid, "%lld-%lld-%016llx@find.sarvelo", static_cast<long long>(WholeSeconds(i.begin)),
                      static_cast<long long>(WholeSeconds(i.end)), static_cast<unsigned long long>(what));
        p.uid = uid;
        p.summary = conditions;
        p.description = LocalStamp(i.begin, zone) + " to " + LocalStamp(i.end, zone) + " (" + LengthText(i)
            + ") at " + placeText + ".";
        periods.push_back(std::move(p));
    }
    return periods;
}

std::string NothingFoundText(const ElectionRequest& request, const ElectionResult& result)
{
    // The end moves back one second, so a span that ends at midnight names the last day it covers.
    // substr(0, 10) keeps the date, YYYY-MM-DD.
    std::string why = "No time from " + LocalStamp(request.span.start, request.zone).substr(0, 10) + " to "
        + LocalStamp(request.span.end - 1.0 / 86400.0, request.zone).substr(0, 10) + " meets the conditions";
    // neverTrue indexes request.conditions. Without it, several conditions get the "never all
    // together" ending, and a single condition ends the sentence at "meets the conditions".
    if (result.neverTrue)
        why += ": \"" + ConditionText(request.conditions[*result.neverTrue]) + "\" never holds";
    else if (request.conditions.size() > 1)
        why += ": each holds at times, never all together";
    return why;
}

} // namespace sarvelo::election
