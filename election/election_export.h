#pragma once
// The intervals a search for times found, written out: one line each for
// people (local begin, end and length), CSV for spreadsheets, JSON for
// scripts, and the periods of a calendar (aspects/calendar writes them).
// Clock times are those of the search's zone, to the second.

#include "aspects/event_export.h"
#include "core/clock_zone.h"
#include "election/election_search.h"

#include <string>
#include <vector>

namespace sarvelo::election {

/// The clock time of a universal instant in `zone`, "2027-03-04 09:12:33".
[[nodiscard]] std::string LocalStamp(double utc, const core::ClockZone& zone);

/// An interval's length from its begin and end counted to the second:
/// "2:27:32", from a day on "3 d 02:27:32".
[[nodiscard]] std::string LengthText(const Interval& interval);

/// One line of the text: "2027-03-04 09:12:33  2027-03-04 11:40:05  2:27:32".
[[nodiscard]] std::string IntervalLine(const Interval& interval, const core::ClockZone& zone);

/// Every interval in one format: Text, one line each; Csv, the header row
/// "begin,end,length,begin_utc,end_utc" and one row each (CRLF line ends);
/// Json, {"conditions": ..., "intervals": [{"begin_utc", "end_utc", "begin",
/// "end", "seconds"}]} with the local times as ISO 8601 with their offset
/// ("2027-03-04T09:12:33-05:00"). Ics is not written here (IntervalPeriods).
[[nodiscard]] std::string FormatIntervals(aspects::ExportFormat format, const Intervals& intervals,
                                          const std::string& conditions, const core::ClockZone& zone);

/// Why a search found nothing, as a sentence without its full stop: "No
/// time from 2027-01-01 to 2027-12-31 meets the conditions: \"sun in
/// aries\" never holds" (or ": each holds at times, never all together").
[[nodiscard]] std::string NothingFoundText(const ElectionRequest& request, const ElectionResult& result);

/// The intervals as calendar periods: the summary is the conditions, the
/// description the local times and `placeText`.
[[nodiscard]] std::vector<aspects::CalendarPeriod> IntervalPeriods(const Intervals& intervals,
                                                                   const std::string& conditions,
                                                                   const core::ClockZone& zone,
                                                                   const std::string& placeText);

} // namespace sarvelo::election
