/*
 * Turns searched days into the list's plain text, JSON or CSV, and builds the calendar UIDs that
 * the iCalendar writer elsewhere uses. CsvRow fills only the columns that fit an item's kind.
 * EventUid joins a second-precision stamp, a kind-specific slug of lower-case words and the mode.
 * PlainListingWriter is driven as Head, then Day for each day in order, then Tail. Its day count
 * and the first day's Julian day carry over between these calls, and the JSON tail reads them for
 * the zodiac members.
 */
#include "aspects/event_export.h"

#include "aspects/aspect_table.h"
#include "aspects/lunar.h"
#include "core/datetime.h"
#include "core/julian.h"
#include "ephemeris/chart_text.h"
#include "ephemeris/nakshatra.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <memory>

namespace sarvelo::aspects {

namespace {

// Suffix closing every UID that EventUid returns.
constexpr char kUidDomain[] = "@sarvelo";

/// Lower-case letters and digits of `text`, other runs as one '-'.
std::string UidWord(std::string_view text)
{
    // Runs of other characters become one dash, and a leading run adds nothing while the output is
    // empty: "  True Node." gives "true-node" once the trailing dash is popped below.
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c))
            out += static_cast<char>(std::tolower(c));
        else if (!out.empty() && out.back() != '-')
            out += '-';
    }
    while (!out.empty() && out.back() == '-')
        out.pop_back();
    return out;
}

// The fifteen fields below must stay in the order of CsvHeader's columns, because spreadsheets
// match them by position.
std::string CsvRow(const DayListing& day, const ListItem& item, bool orbs)
{
    std::string aspect, angle, direction, sign, first, second, body, phase, end;
    switch (item.event.kind) {
    case EventKind::Aspect:
        aspect = kAspectName[item.event.aspect];
        // An aspect shares the pair columns with a special angle; only a special angle fills
        // "angle".
        [[fallthrough]];
    case EventKind::Special:
        first = item.firstName;
        second = item.secondName;
        if (item.event.kind == EventKind::Special)
            angle = FormatSpecialAngle(item.angle);
        break;
    case EventKind::Station:
        body = item.firstName;
        direction = StationDirectionWord(item.event.direction);
        break;
    case EventKind::Ingress:
        body = item.firstName;
        sign = kSignName[item.event.sign];
        break;
    case EventKind::Transit:
        first = item.firstName;
        second = item.secondName;
        // Transit aspect numbers up to kClassicAspects are named aspects, and higher ones are
        // special angles shown by their formatted angle.
        if (item.event.aspect <= kClassicAspects)
            aspect = kAspectName[item.event.aspect];
        else
            angle = FormatSpecialAngle(item.angle);
        break;
    case EventKind::Phase:
        body = item.firstName;
        sign = kSignName[item.event.sign];
        phase = MoonPhaseName(item.event.phase);
        break;
    case EventKind::Void:
        body = item.firstName;
        sign = kSignName[item.event.sign];
        end = FormatUtcInstant(item.event.end);
        break;
    case EventKind::Nakshatra:
        body = item.firstName; // the nakshatra is named in the line
        break;
    }
    const std::string fields[] = {ListingDate(day), item.time, FormatUtcInstant(item.event.utc),
                                  std::string(EventKindName(item.event.kind)), first, aspect, second, angle,
                                  body, sign, direction, item.text, item.natal, phase, end};
    std::string row;
    for (const std::string& f : fields)
        row += (row.empty() ? "" : ",") + CsvField(f);
    // Both orb columns are written for every row, empty for kinds without orb periods, so each row
    // has as many columns as the header.
    if (orbs) {
        const bool period = HasOrbPeriod(item.event.kind);
        row += "," + (period ? FormatUtcInstant(item.event.begin) : "") + ","
             + (period ? FormatUtcInstant(item.event.end) : "");
    }
    // RFC 4180 ends each record with CRLF.
    return row + "\r\n";
}

} // namespace

std::optional<ExportFormat> ParseExportFormat(std::string_view name)
{
    if (name == "text")
        return ExportFormat::Text;
    if (name == "json")
        return ExportFormat::Json;
    if (name == "csv")
        return ExportFormat::Csv;
    if (name == "ics")
        return ExportFormat::Ics;
    return std::nullopt;
}

std::string CsvField(std::string_view field)
{
    // Fields with no comma, quote or line break pass through unquoted.
    if (field.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(field);
    std::string out = "\"";
    for (const char c : field) {
        // Each quote is doubled inside the enclosing quotes: a"b becomes "a""b".
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

std::string CsvHeader(bool orbs)
{
    return std::string("date,time,utc,kind,first,aspect,second,angle,body,sign,direction,line,natal,phase,end_utc")
         + (orbs ? ",orb_begin_utc,orb_end_utc" : "");
}

// The same item always gives the same UID, so a calendar that imports it again updates the event
// instead of adding a copy.
std::string EventUid(const ListItem& item, bool heliocentric)
{
    const core::CivilDateTime c = core::CivilFromValue(item.event.utc);
    char stamp[40];
    // The stamp is the universal time in the basic form YYYYMMDDTHHMMSSZ, so two events of one
    // kind and bodies differ only by when they fall.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02dT%02d%02d%02dZ", static_cast<int>(c.year), c.month, c.day,
                  c.hour, c.minute, c.second);
    std::string what;
    switch (item.event.kind) {
    case EventKind::Aspect:
        what = "aspect-" + UidWord(kAspectName[item.event.aspect]) + "-" + UidWord(item.firstName) + "-"
            + UidWord(item.secondName);
        break;
    case EventKind::Special:
        what = "angle-" + UidWord(FormatSpecialAngle(item.angle)) + "-" + UidWord(item.firstName) + "-"
            + UidWord(item.secondName);
        break;
    case EventKind::Station:
        what = "station-" + UidWord(item.firstName) + "-" + std::string(StationDirectionWord(item.event.direction));
        break;
    case EventKind::Ingress:
        what = "ingress-" + UidWord(item.firstName) + "-" + UidWord(kSignName[item.event.sign]);
        break;
    case EventKind::Transit:
        what = "transit-"
            + (item.event.aspect <= kClassicAspects ? UidWord(kAspectName[item.event.aspect])
                                                   : UidWord(FormatSpecialAngle(item.angle)))
            + "-" + UidWord(item.firstName) + "-" + UidWord(item.secondName) + "-natal-" + UidWord(item.natal);
        break;
    case EventKind::Phase:
        what = "phase-" + UidWord(MoonPhaseName(item.event.phase));
        break;
    case EventKind::Void:
        // The same period listed running on a later day keeps its UID.
        what = "void-moon";
        break;
    case EventKind::Nakshatra:
        what = "nakshatra-" + UidWord(item.firstName) + "-"
            + UidWord(std::string(ephemeris::kNakshatraName[static_cast<size_t>(item.event.sign)]));
        break;
    }
    // The mode suffix keeps a geocentric and a heliocentric event at the same instant from sharing
    // a UID.
    return std::string(stamp) + "-" + what + (heliocentric ? "-helio" : "-geo") + kUidDomain;
}

namespace {

class PlainListingWriter final : public ListingWriter {
public:
    PlainListingWriter(ExportFormat format, bool orbs, const ephemeris::ZodiacChoice& zodiac)
        : m_format(format), m_orbs(orbs), m_zodiac(zodiac)
    {
    }

    std::string Head() override
    {
        switch (m_format) {
        case ExportFormat::Json: return "{\"days\": [";
        case ExportFormat::Csv: return CsvHeader(m_orbs) + "\r\n";
        default: return {};
        }
    }

    std::string Day(const DayListing& day) override
    {
        // The counter is read before it is incremented, so only the first call sees zero.
        const bool first = m_days++ == 0;
        // The first day's local midnight as a Julian day; Tail passes it to ZodiacJsonMembers so
        // the ayanamsa is that of the run's start.
        if (first)
            m_firstJd = core::kJdOfDateTimeZero + core::DateTimeValue(day.year, day.month, day.day, 0, 0, 0);
        switch (m_format) {
        // Text days are separated by an empty line: each day after the first starts with a
        // newline.
        case ExportFormat::Text: return (first ? "" : "\n") + FormatDayText(day);
        // A comma goes before every day except the first, keeping the JSON array valid.
        case ExportFormat::Json: return (first ? "\n  " : ",\n  ") + FormatDayJson(day);
        case ExportFormat::Csv: {
            std::string out;
            for (const ListItem& item : day.items)
                out += CsvRow(day, item, m_orbs);
            return out;
        }
        default: return {};
        }
    }

    std::string Tail() override
    {
        if (m_format == ExportFormat::Json)
            return std::string(m_days == 0 ? "]" : "\n]") + ", " + ephemeris::ZodiacJsonMembers(m_zodiac, m_firstJd)
                + "}\n";
        return {};
    }

private:
    ExportFormat m_format;
    bool m_orbs = false;
    ephemeris::ZodiacChoice m_zodiac;
    double m_firstJd = 2451545.0; ///< the first day's start (J2000.0 until one is written)
    size_t m_days = 0;
};

} // namespace

std::unique_ptr<ListingWriter> MakePlainListingWriter(ExportFormat format, bool orbs,
                                                      const ephemeris::ZodiacChoice& zodiac)
{
    // The calendar format has no plain writer; callers needing Ics must use the calendar library's
    // MakeListingWriter.
    if (format == ExportFormat::Ics)
        return nullptr;
    return std::make_unique<PlainListingWriter>(format, orbs, zodiac);
}

double UtcNow()
{
    // Unix time 0 is 1970-01-01, date-time value 25569.
    return 25569.0 + static_cast<double>(std::time(nullptr)) / 86400.0;
}

} // namespace sarvelo::aspects
