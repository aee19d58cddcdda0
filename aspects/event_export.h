#pragma once
// Listed days written out for other programs: the list's plain text, JSON
// for scripts, CSV (RFC 4180) for spreadsheets and iCalendar (RFC 5545) for
// calendar programs. Every format is made of a head, one piece per day and
// a tail, so a long run can be written day by day.

#include "aspects/aspect_list.h"
#include "ephemeris/ayanamsa.h"
#include "settings/clock_settings.h"

#include <memory>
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
/// "date,time,utc,kind,first,aspect,second,angle,body,sign,direction,line,natal,phase,end_utc",
/// with the orb periods (`orbs`) two more, ",orb_begin_utc,orb_end_utc",
/// filled for the aspects, special angles and transits.
/// Each row fills the columns of its kind and leaves the others empty; a
/// transit's "second" is the birth point and "natal" the birth chart's name;
/// a phase gives "body" MOON, "sign" the Moon's and "phase" its name; a void
/// period "body" MOON, "utc" its start, "end_utc" its end and "sign" the sign
/// then entered.
[[nodiscard]] std::string CsvHeader(bool orbs = false);

/// The UID of an item's calendar event: made of its instant to the second,
/// its kind, what it is (aspect, angle, direction or sign), its bodies (and
/// a transit's birth chart) and the mode, so the same event gets the same UID on every run, and a calendar
/// that imports it again updates it instead of adding a copy.
[[nodiscard]] std::string EventUid(const ListItem& item, bool heliocentric);

/// Writes listed days in one format: a head, one piece per day (in order,
/// after the head) and a tail, so a long run can be written day by day.
///
/// - Text: the list's text, FormatDayText per day, days separated by an
///   empty line.
/// - Json: {"days": [...]} of FormatDayJson, then the zodiac's members
///   (ephemeris::ZodiacJsonMembers, the ayanamsa of the first day's start).
/// - Csv: the header row, then one row per item; CRLF line ends.
/// - Ics: see aspects/calendar/calendar_export.h.
class ListingWriter {
public:
    virtual ~ListingWriter() = default;

    /// What comes before the first day.
    [[nodiscard]] virtual std::string Head() = 0;
    /// One day; call in order, after Head.
    [[nodiscard]] virtual std::string Day(const DayListing& day) = 0;
    /// What comes after the last day.
    [[nodiscard]] virtual std::string Tail() = 0;
};

/// The writer of the Text, Json or Csv format; nullptr for Ics. The calendar
/// is written with libical, in a library of its own
/// (aspects/calendar/calendar_export.h, whose MakeListingWriter makes every
/// format), so that a program that writes none does not load it.
/// With `orbs` the CSV has the two columns of the orb periods; `zodiac` is
/// the one the listed days were searched in.
[[nodiscard]] std::unique_ptr<ListingWriter> MakePlainListingWriter(ExportFormat format, bool orbs = false,
                                                                    const ephemeris::ZodiacChoice& zodiac = {});

/// A period for a calendar program: one event from its start to its end.
struct CalendarPeriod {
    double startUtc = 0; ///< universal date-time value, to the second
    double endUtc = 0;
    std::string uid;     ///< the same period gets the same UID on every run
    std::string summary;
    std::string description;
};

/// The present moment as a universal date-time value (the DTSTAMP of a file
/// made now).
[[nodiscard]] double UtcNow();

} // namespace sarvelo::aspects
