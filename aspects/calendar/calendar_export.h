#pragma once
// Listed days as iCalendar (RFC 5545) for calendar programs, written with
// libical; this library also makes the writers of the other formats, so a
// program that links it writes every one.

#include "aspects/event_export.h"

#include <memory>
#include <string>
#include <vector>

namespace sarvelo::aspects {

/// The writer of `format`. `settings` gives the mode, the place and the zone
/// that the iCalendar events describe; `stampUtc` (universal date-time
/// value) is the iCalendar DTSTAMP, the moment the file is made.
///
/// Ics: one VCALENDAR (PRODID naming the program), one VEVENT per item with
/// UID, DTSTAMP, DTSTART (the item's universal instant to the second), DTEND
/// equal to DTSTART (a moment; a void period's end, its SUMMARY "Moon void
/// of course"), SUMMARY (the line without its time; for a
/// station "MERCURY turns retrograde" or "... turns direct"), CATEGORIES (the kind),
/// DESCRIPTION (local time, place, zone, mode) and TRANSP TRANSPARENT. Items
/// without an instant are left out; the orb periods are not written (an
/// aspect stays a moment). The other formats: MakePlainListingWriter
/// (`orbs`: the CSV's columns of the orb periods).
[[nodiscard]] std::unique_ptr<ListingWriter> MakeListingWriter(ExportFormat format,
                                                               const settings::ClockSettings& settings,
                                                               double stampUtc, bool orbs = false);

/// One VCALENDAR (as the Ics listing's) holding a VEVENT for each period:
/// UID, DTSTAMP (`stampUtc`), DTSTART, DTEND, SUMMARY, DESCRIPTION and TRANSP
/// TRANSPARENT.
[[nodiscard]] std::string PeriodsCalendar(const std::vector<CalendarPeriod>& periods, double stampUtc);

/// Head, every day and tail of one format in one text.
[[nodiscard]] std::string FormatListing(ExportFormat format, const std::vector<DayListing>& days,
                                        const settings::ClockSettings& settings, double stampUtc);

} // namespace sarvelo::aspects
