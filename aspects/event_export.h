#pragma once
// Listed days written out for other programs: the list's plain text, JSON
// for scripts, CSV (RFC 4180) for spreadsheets and iCalendar (RFC 5545) for
// calendar programs. Every format is made of a head, one piece per day and
// a tail, so a long run can be written day by day.

#include "aspects/aspect_list.h"
#include "settings/clock_settings.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sarvelo::aspects {

enum class ExportFormat { Text, Json, Csv, Ics };

/// The format named "text", "json", "csv" or "ics"; nothing for any other text.
[[nodiscard]] std::optional<ExportFormat> ParseExportFormat(std::string_view name);

/// `field` as one CSV field: as it is, or in double quotes with each quote
/// doubled when it holds a comma, a quote or a line break.
[[nodiscard]] std::string CsvField(std::string_view field);

/// The CSV header row, without its line end:
/// "date,time,utc,kind,first,aspect,second,angle,body,sign,direction,line".
[[nodiscard]] std::string_view CsvHeader();

/// The UID of an item's calendar event: made of its instant to the second,
/// its kind, what it is (aspect, angle, direction or sign), its bodies and the
/// mode, so the same event gets the same UID on every run, and a calendar
/// that imports it again updates it instead of adding a copy.
[[nodiscard]] std::string EventUid(const ListItem& item, bool heliocentric);

/// Writes listed days in one format. `settings` gives the mode, the place
/// and the zone that the iCalendar events describe; `stampUtc` (universal
/// date-time value) is the iCalendar DTSTAMP, the moment the file is made.
///
/// - Text: the list's text, FormatDayText per day, days separated by an
///   empty line.
/// - Json: {"days": [...]} of FormatDayJson.
/// - Csv: the header row, then one row per item; CRLF line ends.
/// - Ics: one VCALENDAR (PRODID naming the program), one VEVENT per item
///   with UID, DTSTAMP, DTSTART (the item's universal instant to the
///   second, no end or duration), SUMMARY (the line without its time),
///   CATEGORIES (the kind), DESCRIPTION (local time, place, zone, mode) and
///   TRANSP TRANSPARENT. Items without an instant are left out.
class ListingWriter {
public:
    ListingWriter(ExportFormat format, const settings::ClockSettings& settings, double stampUtc);
    ~ListingWriter();
    ListingWriter(const ListingWriter&) = delete;
    ListingWriter& operator=(const ListingWriter&) = delete;

    /// What comes before the first day.
    [[nodiscard]] std::string Head();
    /// One day; call in order, after Head.
    [[nodiscard]] std::string Day(const DayListing& day);
    /// What comes after the last day.
    [[nodiscard]] std::string Tail();

private:
    [[nodiscard]] std::string IcsEvent(const DayListing& day, const ListItem& item) const;

    ExportFormat m_format;
    const settings::ClockSettings& m_settings;
    double m_stampUtc;
    size_t m_days = 0;
    std::string m_icsTail; ///< the calendar's closing line, from the same serializer as its head
};

/// Head, every day and tail of one format in one text.
[[nodiscard]] std::string FormatListing(ExportFormat format, const std::vector<DayListing>& days,
                                        const settings::ClockSettings& settings, double stampUtc);

/// The present moment as a universal date-time value (the DTSTAMP of a file
/// made now).
[[nodiscard]] double UtcNow();

} // namespace sarvelo::aspects
