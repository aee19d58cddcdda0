/*
 * Writes day listings and date periods as text: iCalendar through libical, any other format
 * through the plain listing writer. FormatListing drives a ListingWriter in the order Head, Day
 * for each day, then Tail. For the calendar, Head serializes an empty calendar and splits it
 * before its closing line, and each event is a separately serialized VEVENT placed between the two
 * halves. PeriodsCalendar puts period events into the same frame.
 */
#include "aspects/calendar/calendar_export.h"

#include "aspects/aspect_table.h"
#include "core/datetime.h"

#include <libical/ical.h>

#include <stdexcept>
#include <utility>

namespace sarvelo::aspects {

namespace {

constexpr char kProductId[] = "-//Sarvelo//Sarvelo 2.1//EN";

struct ComponentDeleter {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

/// A component as iCalendar text (CRLF line ends, long lines folded).
std::string Serialize(icalcomponent* component)
{
    // The returned buffer belongs to the caller, so it is copied into a std::string before
    // icalmemory_free_buffer releases it.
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
    // The UTC zone makes the serializer write a UTC date-time with the trailing Z, not a floating
    // local time; is_date 0 keeps the hour, minute and second.
    t.zone = icaltimezone_get_utc_timezone();
    return t;
}

/// The calendar's own lines before its events and after them. They come
/// from the serializer too: an empty calendar, cut before its closing line.
std::pair<std::string, std::string> CalendarFrame()
{
    const Component calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(kProductId));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_method(ICAL_METHOD_PUBLISH));
    std::string text = Serialize(calendar.get());
    // rfind takes the last END:VCALENDAR. The head keeps VERSION, PRODID, CALSCALE and METHOD, and
    // the tail runs from the closing line to the end of the text, including its line end.
    const size_t end = text.rfind("END:VCALENDAR");
    if (end == std::string::npos)
        throw std::runtime_error("the calendar could not be written");
    std::string tail = text.substr(end);
    text.erase(end);
    return {text, tail};
}

// Tail returns what Head stored, so Head must be called first; otherwise Tail returns an empty
// string. m_settings is a reference, so the settings must outlive the writer.
class CalendarWriter final : public ListingWriter {
public:
    CalendarWriter(const settings::ClockSettings& settings, double stampUtc)
        : m_settings(settings), m_stampUtc(stampUtc)
    {
    }

    std::string Head() override
    {
        const auto [head, tail] = CalendarFrame();
        m_tail = tail;
        return head;
    }

    std::string Day(const DayListing& day) override
    {
        std::string out;
        // Items whose event time is 0 produce no calendar event.
        for (const ListItem& item : day.items)
            if (item.event.utc != 0)
                out += Event(day, item);
        return out;
    }

    std::string Tail() override { return m_tail; }

private:
    // The summary drops the clock time and the one separator after it. For example, time "14:05"
    // and text "14:05 SUN Trine MOON" give "SUN Trine MOON". If the text is no longer than the
    // time, it is kept whole.
    std::string Event(const DayListing& day, const ListItem& item) const
    {
        const bool helio = m_settings.Heliocentric != 0;
        // The line without its clock time, "SUN Trine MOON"; a station in
        // words spelt right: "MERCURY turns retrograde".
        std::string summary = item.event.kind == EventKind::Station
            ? item.firstName + " turns " + std::string(StationDirectionWord(item.event.direction))
            : item.text.size() > item.time.size() ? item.text.substr(item.time.size() + 1) : item.text;
        // A void period is one event from its start to its end.
        const bool period = item.event.kind == EventKind::Void && item.event.end > item.event.utc;
        if (period)
            summary = "Moon void of course";

        // For a void period, the description keeps the listed text without its time and then names
        // the listing day. Any other event starts with its local time. Both end with the place and
        // zone text for the event's moment.
        const std::string description = (period ? item.text.substr(item.time.size() + 1) + ", listed on "
                                                : item.time + " local time on ")
            + FormatListDate(day.year, day.month, day.day) + " at " + PlaceAndZoneText(m_settings, item.event.utc) + ".";

        const Component event(icalcomponent_new_vevent());
        // The UID comes from EventUid and depends on whether the heliocentric setting is on.
        icalcomponent_add_property(event.get(), icalproperty_new_uid(EventUid(item, helio).c_str()));
        icalcomponent_add_property(event.get(), icalproperty_new_dtstamp(IcalUtc(m_stampUtc)));
        icalcomponent_add_property(event.get(), icalproperty_new_dtstart(IcalUtc(item.event.utc)));
        // A moment, not the hour calendar programs give an event without an end.
        icalcomponent_add_property(event.get(), icalproperty_new_dtend(IcalUtc(period ? item.event.end : item.event.utc)));
        icalcomponent_add_property(event.get(), icalproperty_new_summary(summary.c_str()));
        icalcomponent_add_property(event.get(),
                                   icalproperty_new_categories(std::string(EventKindName(item.event.kind)).c_str()));
        icalcomponent_add_property(event.get(), icalproperty_new_description(description.c_str()));
        // TRANSPARENT marks the event as not taking up busy time in the reader's calendar.
        icalcomponent_add_property(event.get(), icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
        return Serialize(event.get());
    }

    const settings::ClockSettings& m_settings;
    double m_stampUtc;
    std::string m_tail; ///< the calendar's closing line, from the same serializer as its head
};

} // namespace

std::unique_ptr<ListingWriter> MakeListingWriter(ExportFormat format, const settings::ClockSettings& settings,
                                                 double stampUtc, bool orbs)
{
    // The orbs flag is passed only to the plain writer; the calendar writer does not use it.
    if (format == ExportFormat::Ics)
        return std::make_unique<CalendarWriter>(settings, stampUtc);
    return MakePlainListingWriter(format, orbs, settings.Zodiac);
}

// Each period becomes one VEVENT with the caller's own UID, start, end, summary and description,
// and no category. An empty vector gives a calendar with no events.
std::string PeriodsCalendar(const std::vector<CalendarPeriod>& periods, double stampUtc)
{
    auto [out, tail] = CalendarFrame();
    for (const CalendarPeriod& p : periods) {
        const Component event(icalcomponent_new_vevent());
        icalcomponent_add_property(event.get(), icalproperty_new_uid(p.uid.c_str()));
        icalcomponent_add_property(event.get(), icalproperty_new_dtstamp(IcalUtc(stampUtc)));
        icalcomponent_add_property(event.get(), icalproperty_new_dtstart(IcalUtc(p.startUtc)));
        icalcomponent_add_property(event.get(), icalproperty_new_dtend(IcalUtc(p.endUtc)));
        icalcomponent_add_property(event.get(), icalproperty_new_summary(p.summary.c_str()));
        icalcomponent_add_property(event.get(), icalproperty_new_description(p.description.c_str()));
        icalcomponent_add_property(event.get(), icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
        out += Serialize(event.get());
    }
    return out + tail;
}

std::string FormatListing(ExportFormat format, const std::vector<DayListing>& days,
                          const settings::ClockSettings& settings, double stampUtc)
{
    // The orbs argument is left out here, so the factory's own default for it applies.
    const std::unique_ptr<ListingWriter> writer = MakeListingWriter(format, settings, stampUtc);
    std::string out = writer->Head();
    for (const DayListing& day : days)
        out += writer->Day(day);
    return out + writer->Tail();
}

} // namespace sarvelo::aspects
