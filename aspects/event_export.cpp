#include "aspects/event_export.h"

#include "aspects/aspect_table.h"
#include "core/datetime.h"
#include "ephemeris/chart_text.h"

#include <libical/ical.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <stdexcept>

namespace sarvelo::aspects {

namespace {

constexpr char kProductId[] = "-//Sarvelo//Sarvelo 2.1//EN";
constexpr char kUidDomain[] = "@sarvelo";

struct ComponentDeleter {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

/// A component as iCalendar text (CRLF line ends, long lines folded).
std::string Serialize(icalcomponent* component)
{
    char* text = icalcomponent_as_ical_string_r(component);
    if (text == nullptr)
        throw std::runtime_error("the calendar could not be written");
    std::string out(text);
    icalmemory_free_buffer(text);
    return out;
}

/// A universal date-time value as an iCalendar UTC date-time.
icaltimetype IcalUtc(double universal)
{
    const core::CivilDateTime c = core::CivilFromValue(universal);
    icaltimetype t = icaltime_null_time();
    t.year = static_cast<int>(c.year);
    t.month = c.month;
    t.day = c.day;
    t.hour = c.hour;
    t.minute = c.minute;
    t.second = c.second;
    t.is_date = 0;
    t.zone = icaltimezone_get_utc_timezone();
    return t;
}

/// "UTC-05:00" of a zone in hours (negative west).
std::string ZoneText(double hours)
{
    const long minutes = std::lround(std::fabs(hours) * 60.0);
    char buf[32];
    std::snprintf(buf, sizeof buf, "UTC%c%02ld:%02ld", hours < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return buf;
}

/// Lower-case letters and digits of `text`, other runs as one '-'.
std::string UidWord(std::string_view text)
{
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

std::string CsvRow(const DayListing& day, const ListItem& item)
{
    std::string aspect, angle, direction, sign, first, second, body;
    switch (item.kind) {
    case ListItemKind::Aspect:
        aspect = kAspectName[item.aspectNumber];
        [[fallthrough]];
    case ListItemKind::Special:
        first = item.firstName;
        second = item.secondName;
        if (item.kind == ListItemKind::Special)
            angle = FormatSpecialAngle(item.angle);
        break;
    case ListItemKind::Station:
        body = item.firstName;
        direction = item.direction == 1 ? "Direct" : "Retrogade";
        break;
    case ListItemKind::Ingress:
        body = item.firstName;
        sign = kSignName[item.sign];
        break;
    }
    const std::string fields[] = {ListingDate(day), item.time, FormatUtcInstant(item.utcMoment),
                                  std::string(ListItemKindName(item.kind)), first, aspect, second, angle,
                                  body, sign, direction, item.text};
    std::string row;
    for (const std::string& f : fields)
        row += (row.empty() ? "" : ",") + CsvField(f);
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
    if (field.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(field);
    std::string out = "\"";
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

std::string_view CsvHeader()
{
    return "date,time,utc,kind,first,aspect,second,angle,body,sign,direction,line";
}

std::string EventUid(const ListItem& item, bool heliocentric)
{
    const core::CivilDateTime c = core::CivilFromValue(item.utcMoment);
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02dT%02d%02d%02dZ", static_cast<int>(c.year), c.month, c.day,
                  c.hour, c.minute, c.second);
    std::string what;
    switch (item.kind) {
    case ListItemKind::Aspect:
        what = "aspect-" + UidWord(kAspectName[item.aspectNumber]) + "-" + UidWord(item.firstName) + "-"
            + UidWord(item.secondName);
        break;
    case ListItemKind::Special:
        what = "angle-" + UidWord(FormatSpecialAngle(item.angle)) + "-" + UidWord(item.firstName) + "-"
            + UidWord(item.secondName);
        break;
    case ListItemKind::Station:
        what = "station-" + UidWord(item.firstName) + (item.direction == 1 ? "-direct" : "-retrograde");
        break;
    case ListItemKind::Ingress:
        what = "ingress-" + UidWord(item.firstName) + "-" + UidWord(kSignName[item.sign]);
        break;
    }
    return std::string(stamp) + "-" + what + (heliocentric ? "-helio" : "-geo") + kUidDomain;
}

ListingWriter::ListingWriter(ExportFormat format, const settings::ClockSettings& settings, double stampUtc)
    : m_format(format), m_settings(settings), m_stampUtc(stampUtc)
{
}

ListingWriter::~ListingWriter() = default;

std::string ListingWriter::Head()
{
    switch (m_format) {
    case ExportFormat::Text:
        return {};
    case ExportFormat::Json:
        return "{\"days\": [";
    case ExportFormat::Csv:
        return std::string(CsvHeader()) + "\r\n";
    case ExportFormat::Ics: {
        // The calendar's own lines come from the serializer too: an empty
        // calendar, cut before its closing line, is the head.
        const Component calendar(icalcomponent_new_vcalendar());
        icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
        icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(kProductId));
        icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
        icalcomponent_add_property(calendar.get(), icalproperty_new_method(ICAL_METHOD_PUBLISH));
        std::string text = Serialize(calendar.get());
        const size_t end = text.rfind("END:VCALENDAR");
        if (end == std::string::npos)
            throw std::runtime_error("the calendar could not be written");
        m_icsTail = text.substr(end);
        text.erase(end);
        return text;
    }
    }
    return {};
}

std::string ListingWriter::Day(const DayListing& day)
{
    const bool first = m_days++ == 0;
    switch (m_format) {
    case ExportFormat::Text:
        return (first ? "" : "\n") + FormatDayText(day);
    case ExportFormat::Json:
        return (first ? "\n  " : ",\n  ") + FormatDayJson(day);
    case ExportFormat::Csv: {
        std::string out;
        for (const ListItem& item : day.items)
            out += CsvRow(day, item);
        return out;
    }
    case ExportFormat::Ics: {
        std::string out;
        for (const ListItem& item : day.items)
            if (item.utcMoment != 0)
                out += IcsEvent(day, item);
        return out;
    }
    }
    return {};
}

std::string ListingWriter::Tail()
{
    switch (m_format) {
    case ExportFormat::Text:
    case ExportFormat::Csv:
        return {};
    case ExportFormat::Json:
        return m_days == 0 ? "]}\n" : "\n]}\n";
    case ExportFormat::Ics:
        return m_icsTail;
    }
    return {};
}

std::string ListingWriter::IcsEvent(const DayListing& day, const ListItem& item) const
{
    const bool helio = m_settings.Heliocentric != 0;
    // The line without its clock time: "SUN Trine MOON".
    const std::string summary =
        item.text.size() > item.time.size() ? item.text.substr(item.time.size() + 1) : item.text;

    const settings::ClockSettings& s = m_settings;
    std::string description =
        item.time + " local time on " + FormatListDate(day.year, day.month, day.day);
    description += " at " + ephemeris::FormatPlaceLongitude(s.LongitudeDegrees + s.LongitudeMinutes / 60.0,
                                                           s.LongitudeDirection);
    description += " " + ephemeris::FormatPlaceLatitude(s.LatitudeDegrees + s.LatitudeMinutes / 60.0,
                                                        s.LatitudeDirection);
    description += ", zone " + ZoneText(s.GmtOffset);
    description += s.DaylightSaving != 0
        ? ", summer time +" + std::to_string(std::abs(static_cast<int>(s.DaylightSaving))) + " h"
        : ", no summer time";
    description += helio ? ", heliocentric." : ", geocentric.";

    const Component event(icalcomponent_new_vevent());
    icalcomponent_add_property(event.get(), icalproperty_new_uid(EventUid(item, helio).c_str()));
    icalcomponent_add_property(event.get(), icalproperty_new_dtstamp(IcalUtc(m_stampUtc)));
    icalcomponent_add_property(event.get(), icalproperty_new_dtstart(IcalUtc(item.utcMoment)));
    icalcomponent_add_property(event.get(), icalproperty_new_summary(summary.c_str()));
    icalcomponent_add_property(event.get(),
                               icalproperty_new_categories(std::string(ListItemKindName(item.kind)).c_str()));
    icalcomponent_add_property(event.get(), icalproperty_new_description(description.c_str()));
    icalcomponent_add_property(event.get(), icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    return Serialize(event.get());
}

std::string FormatListing(ExportFormat format, const std::vector<DayListing>& days,
                          const settings::ClockSettings& settings, double stampUtc)
{
    ListingWriter writer(format, settings, stampUtc);
    std::string out = writer.Head();
    for (const DayListing& day : days)
        out += writer.Day(day);
    return out + writer.Tail();
}

double UtcNow()
{
    // Unix time 0 is 1970-01-01, date-time value 25569.
    return 25569.0 + static_cast<double>(std::time(nullptr)) / 86400.0;
}

} // namespace sarvelo::aspects
