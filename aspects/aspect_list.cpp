/*
 * Turns one day's found events into the aspect list. BuildAspectListItems drops events that the
 * settings' masks and switches exclude, writes each remaining event as one line with its local
 * clock time, and sorts the lines by instant. ListDay runs SearchDay for a local date, can pass
 * the raw events to an OrbFinder, and packs the items into a DayListing. FormatDayText and
 * FormatDayJson then write that listing as plain lines or as one JSON object whose "events" follow
 * the same item order. The remaining helpers give dates, instants, zone offsets and special angles
 * the fixed widths these outputs use.
 */
#include "aspects/aspect_list.h"

#include "aspects/lunar.h"
#include "aspects/natal.h"

#include "core/datetime.h"
#include "ephemeris/chart_text.h"
#include "ephemeris/nakshatra.h"
#include "settings/chart_request.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sarvelo::aspects {

namespace {

// Bit 9 of AspectMask admits pairs that include the Moon. The next two constants are bits of
// EventMask: stations use bit 0, and ingresses use bit 1, which nakshatra changes also use.
constexpr int32_t kMoonBit = 1 << 9;
constexpr int32_t kStationsBit = 1 << 0;
constexpr int32_t kIngressesBit = 1 << 1;

// A pair with the Moon only while "Show Moon Aspects" is ticked; a classic
// aspect only while its own box is ticked. A special angle is switched on by
// its value (the search leaves out those of 0 and below).
bool AspectShown(const Event& e, int32_t aspectMask)
{
    // Classic aspect k is tested at bit k - 1, so aspect 3 needs bit value 4. Special angles
    // (aspect above kClassicAspects) skip this test and are only checked against the Moon bit.
    if (e.aspect <= kClassicAspects && (aspectMask & (1 << (e.aspect - 1))) == 0)
        return false;
    const bool withMoon = e.first == kMoonPosition || e.second == kMoonPosition;
    return !withMoon || (aspectMask & kMoonBit) != 0;
}

// Positions are 1-based, from 1 to kPositions inclusive.
bool ValidPosition(int p) { return p >= 1 && p <= kPositions; }

} // namespace

std::string AspectWords(const Event& e, float specialAngle)
{
    // A classic aspect is looked up by its number in kAspectName. A special angle is written from
    // its value, so 72 gives "72.00 Degrees".
    if (e.aspect <= kClassicAspects)
        return std::string(kAspectName[e.aspect]);
    return FormatSpecialAngle(specialAngle) + " Degrees";
}

std::string LocalDateTimeText(const core::ClockZone& zone, double universal)
{
    const double local = zone.LocalOf(universal);
    const core::CivilDateTime c = core::CivilFromValue(local);
    char buf[24];
    // Writes "Dec 04 " and then appends ClockTimeText of the same universal instant, so the date
    // and the time come from the same zone conversion.
    std::snprintf(buf, sizeof buf, "%s %02d ", core::MonthAbbrev(c.month), c.day);
    return buf + core::ClockTimeText(zone, universal);
}

std::string_view EventKindName(EventKind kind)
{
    switch (kind) {
    case EventKind::Aspect:
        return "Aspect";
    case EventKind::Special:
        return "Special angle";
    case EventKind::Station:
        return "Station";
    case EventKind::Ingress:
        return "Ingress";
    case EventKind::Transit:
        return "Transit";
    case EventKind::Phase:
        return "Phase";
    case EventKind::Void:
        return "Void";
    case EventKind::Nakshatra:
        return "Nakshatra";
    }
    // This is reached only for a value outside the listed enumerators.
    return "";
}

std::string_view StationDirectionWord(int16_t direction)
{
    // Any value other than 1 reads as "retrograde".
    return direction == 1 ? "direct" : "retrograde";
}

std::string FormatUtcInstant(double universal)
{
    // A value of 0 means no instant and yields an empty string; JsonInstant turns that into null.
    if (universal == 0)
        return {};
    const core::CivilDateTime c = core::CivilFromValue(universal);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", static_cast<int>(c.year), c.month, c.day,
                  c.hour, c.minute, c.second);
    return buf;
}

std::string FormatListDate(int32_t year, int month, int day)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s %02d, %04d", core::MonthAbbrev(month), day, static_cast<int>(year));
    return buf;
}

std::string AspectListHeading(int32_t year, int month, int day)
{
    return "Aspects for " + FormatListDate(year, month, day);
}

namespace {

/// "UTC-05:00" of a zone in hours (negative west).
std::string ZoneText(double hours)
{
    // The magnitude is rounded to whole minutes before it is split, and the sign comes from hours.
    // For example, 5.75 gives 345 minutes and "UTC+05:45", and -5.5 gives "UTC-05:30".
    const long minutes = std::lround(std::fabs(hours) * 60.0);
    char buf[32];
    std::snprintf(buf, sizeof buf, "UTC%c%02ld:%02ld", hours < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return buf;
}

} // namespace

std::string PlaceAndZoneText(const settings::ClockSettings& s, double utc)
{
    std::string text = ephemeris::FormatPlaceLongitude(s.LongitudeDegrees + s.LongitudeMinutes / 60.0,
                                                       s.LongitudeDirection)
        + " " + ephemeris::FormatPlaceLatitude(s.LatitudeDegrees + s.LatitudeMinutes / 60.0, s.LatitudeDirection);
    // A named zone reports its abbreviation and the offset in force at utc, so summer time follows
    // the zone's rules. Otherwise the fixed GmtOffset is shown, and DaylightSaving is shown as its
    // absolute whole hours.
    if (const core::ClockZone zone = settings::ClockZoneOf(s); zone.IsNamed()) {
        text += ", zone " + zone.Name() + " (" + zone.AbbreviationAt(utc) + ", " + ZoneText(zone.OffsetHoursAt(utc))
              + ")";
    } else {
        text += ", zone " + ZoneText(s.GmtOffset);
        text += s.DaylightSaving != 0
            ? ", summer time +" + std::to_string(std::abs(static_cast<int>(s.DaylightSaving))) + " h"
            : ", no summer time";
    }
    text += s.Heliocentric != 0 ? ", heliocentric" : ", geocentric";
    return text;
}

std::string AspectListFileStem(int32_t year, int month, int day)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", static_cast<int>(year), month, day);
    return buf;
}

std::string FormatSpecialAngle(float angle)
{
    // Working in whole hundredths of the magnitude keeps frac between 0 and 99 and prints the sign
    // once. For example, 30.125 gives 3012.5, which rounds to 3013, giving whole 30, frac 13 and
    // "30.13".
    const double hundredths = std::round(static_cast<double>(angle) * 100.0); // half away from zero
    const double magnitude = std::fabs(hundredths);
    const auto whole = static_cast<long long>(magnitude / 100.0);
    const auto frac = static_cast<int>(magnitude - static_cast<double>(whole) * 100.0);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%lld.%02d", hundredths < 0 ? "-" : "", whole, frac);
    return buf;
}

std::vector<ListItem> BuildAspectListItems(const DayEvents& day, const settings::ClockSettings& settings)
{
    const bool helio = settings.Heliocentric != 0;
    // The request supplies the zone that LocalClockText uses for every line.
    const SearchRequest request = SearchRequestFor(settings);
    // Names depend on the mode, so in heliocentric mode the Sun's row is named "EARTH".
    const auto name = [helio](int position) { return std::string(ephemeris::ListedName(position, helio)); };
    std::vector<ListItem> items;

    for (const Event& e : day.events) {
        if (e.kind == EventKind::Phase) {
            // Phase must be 0 to 3 and sign 1 to 12 to index MoonPhaseName and kSignName; any
            // other event is skipped.
            if (settings.ShowPhases == 0 || e.phase < 0 || e.phase > 3 || e.sign < 1 || e.sign > 12)
                continue;
            ListItem item;
            item.event = e;
            item.time = LocalClockText(request, e.utc);
            item.firstName = name(kMoonPosition);
            // The text takes the full clock text before item.time is cut to "HH:MM". The line
            // therefore keeps any zone marker that the repeated hour carries.
            item.text = item.time + " " + std::string(MoonPhaseName(e.phase)) + " in " + std::string(kSignName[e.sign]);
            item.time.resize(std::min<std::size_t>(item.time.size(), 5)); // see below
            items.push_back(std::move(item));
            continue;
        }
        // Every kind except Phase is dropped here if its first position is out of range, before
        // any name lookup.
        if (!ValidPosition(e.first))
            continue;
        ListItem item;
        item.event = e;
        item.time = LocalClockText(request, e.utc);
        item.firstName = name(e.first);
        switch (e.kind) {
        case EventKind::Aspect:
        case EventKind::Special:
            // The kind must match the aspect number: Aspect needs a number of kClassicAspects or
            // less, and Special needs one above it. A mismatch is dropped.
            if (!ValidPosition(e.second) || e.aspect < 1 || e.aspect > kAllAspects
                || (e.kind == EventKind::Aspect) != (e.aspect <= kClassicAspects)
                || !AspectShown(e, settings.AspectMask))
                continue;
            item.secondName = name(e.second);
            if (e.kind == EventKind::Special)
                item.angle = settings.SpecialAngles[e.aspect - kClassicAspects];
            item.text = item.time + " " + item.firstName + " " + AspectWords(e, item.angle) + " " + item.secondName;
            break;
        case EventKind::Transit: {
            // The Moon's switch is about the moving Moon; a transit to the
            // birth Moon is as slow as its moving body.
            Event moving = e;
            // Here second holds a natal point number. Clearing it makes AspectShown test the Moon
            // bit against the moving body alone.
            moving.second = 0;
            // Transits are never listed in heliocentric mode, and the natal point must be between
            // 1 and kNatalPoints.
            if (helio || e.second < 1 || e.second > kNatalPoints || e.aspect < 1 || e.aspect > kAllAspects
                || !AspectShown(moving, settings.AspectMask))
                continue;
            item.secondName = std::string(NatalPointName(e.second));
            item.natal = day.natalName;
            if (e.aspect > kClassicAspects)
                item.angle = settings.SpecialAngles[e.aspect - kClassicAspects];
            item.text = item.time + " " + item.firstName + " " + AspectWords(e, item.angle) + " " + item.secondName
                + " (natal)";
            break;
        }
        case EventKind::Station:
            // Only a direction of exactly 1 or -1 is listed.
            if ((settings.EventMask & kStationsBit) == 0 || (e.direction != 1 && e.direction != -1))
                continue;
            item.text = item.time + " " + item.firstName + (e.direction == 1 ? " Direct" : " Retrogade");
            break;
        case EventKind::Ingress:
            if ((settings.EventMask & kIngressesBit) == 0 || e.sign < 1 || e.sign > 12)
                continue;
            item.text = item.time + " " + item.firstName + " Ingress " + std::string(kSignName[e.sign]);
            break;
        case EventKind::Nakshatra:
            // Nakshatra changes share the ingress bit, and their index runs from 1 to 27 into
            // kNakshatraName.
            if ((settings.EventMask & kIngressesBit) == 0 || e.sign < 1 || e.sign > 27)
                continue;
            item.text = item.time + " " + item.firstName + " Nakshatra "
                + std::string(ephemeris::kNakshatraName[static_cast<size_t>(e.sign)]);
            break;
        case EventKind::Void:
            // A void period whose end is not after its start is dropped.
            if (settings.ShowVoidMoon == 0 || e.end <= e.utc)
                continue;
            if (e.running != 0) {
                // Begun before the listed day: listed at the day's start.
                item.time = LocalClockText(request, day.window.start);
                item.text = item.time + " Moon void of course since " + LocalDateTimeText(request.zone, e.utc) + " until "
                    + LocalDateTimeText(request.zone, e.end);
            } else {
                item.text = item.time + " Moon void of course until " + LocalDateTimeText(request.zone, e.end);
            }
            break;
        case EventKind::Phase:
            continue;
        }
        // The line names the zone in the repeated hour; the exports' time
        // column keeps the clock time alone (they carry the offset).
        item.time.resize(std::min<std::size_t>(item.time.size(), 5));
        items.push_back(std::move(item));
    }

    // In order of the instant (the minute shown hides the seconds, and a
    // day that turns the clocks back shows an hour twice); a void period
    // running at the day's start is listed at that start.
    const auto instant = [&day](const ListItem& item) {
        // A running void period sorts at day.window.start instead of at its earlier true start.
        return item.event.kind == EventKind::Void && item.event.running != 0 ? day.window.start : item.event.utc;
    };
    // Because stable_sort is used, events with equal instants keep the order they had in
    // day.events.
    std::stable_sort(items.begin(), items.end(),
                     [&](const ListItem& a, const ListItem& b) { return instant(a) < instant(b); });
    return items;
}

SearchRequest SearchRequestFor(const settings::ClockSettings& settings)
{
    SearchRequest request;
    request.heliocentric = settings.Heliocentric != 0;
    request.specialAngles = settings.SpecialAngles;
    request.zone = settings::ClockZoneOf(settings);
    request.phases = settings.ShowPhases != 0;
    request.voidMoon = settings.ShowVoidMoon != 0;
    request.bodies = settings.Bodies;
    // Nakshatra changes are searched only when the zodiac is sidereal.
    request.nakshatras = settings.Zodiac.Sidereal();
    return request;
}

DayListing ListDay(SearchContext& ctx, const settings::ClockSettings& settings, int32_t year, int month, int day,
                   OrbFinder* orbs)
{
    // SearchDay takes the day from this date value through DayWindow, which floors it to the local
    // day.
    DayEvents events = SearchDay(ctx, core::DateTimeValue(year, month, day));
    // The OrbFinder sees every found event, before the settings filter them.
    if (orbs != nullptr)
        orbs->AddPeriods(events.events);
    // The last field records whether an OrbFinder took part, so FormatEventJson later adds the
    // begin and end instants.
    return {year, month, day, BuildAspectListItems(events, settings), orbs != nullptr};
}

std::string FormatDayText(const DayListing& day)
{
    // With no items, the text is the heading line alone.
    std::string out = AspectListHeading(day.year, day.month, day.day) + "\n";
    for (const ListItem& item : day.items)
        out += item.text + "\n";
    return out;
}

namespace {

using ephemeris::JsonString;

// Shortest text that reads back as the same single, with a decimal point
// (72 gives 72.0).
std::string JsonAngle(float angle)
{
    char buf[32];
    // to_chars without a format gives the shortest text that reads back as the same float; for 72
    // that is "72".
    const auto r = std::to_chars(buf, buf + sizeof buf, angle);
    std::string text(buf, r.ptr);
    // Text without a point or exponent gets ".0", so 72 becomes "72.0", while "1e+20" is left as
    // it is.
    if (text.find_first_of(".eE") == std::string::npos)
        text += ".0";
    return text;
}

// An instant of the JSON, null for none.
std::string JsonInstant(double universal)
{
    const std::string text = FormatUtcInstant(universal);
    return text.empty() ? "null" : JsonString(text);
}

} // namespace

std::string FormatEventJson(const ListItem& item, bool orbs)
{
    const std::string utc = FormatUtcInstant(item.event.utc);
    // "utc" is null when the event's instant is 0.
    std::string out = "{\"time\": " + JsonString(item.time) + ", \"utc\": " + (utc.empty() ? "null" : JsonString(utc))
        + ", \"kind\": ";
    switch (item.event.kind) {
    case EventKind::Aspect:
        out += "\"aspect\", \"aspect\": " + std::to_string(item.event.aspect)
            + ", \"name\": " + JsonString(kAspectName[item.event.aspect])
            + ", \"first\": " + JsonString(item.firstName) + ", \"second\": " + JsonString(item.secondName);
        break;
    case EventKind::Special:
        out += "\"special\", \"angle\": " + JsonAngle(item.angle) + ", \"first\": " + JsonString(item.firstName)
            + ", \"second\": " + JsonString(item.secondName);
        break;
    case EventKind::Station:
        out += "\"station\", \"body\": " + JsonString(item.firstName) + ", \"direction\": "
            + JsonString(StationDirectionWord(item.event.direction));
        break;
    case EventKind::Ingress:
        out += "\"ingress\", \"body\": " + JsonString(item.firstName) + ", \"sign\": "
            + JsonString(kSignName[item.event.sign]);
        break;
    case EventKind::Transit:
        // The name comes through AspectWords, so a special angle reads like "72.00 Degrees" and
        // also gets its "angle" field below.
        out += "\"transit\", \"aspect\": " + std::to_string(item.event.aspect)
            + ", \"name\": " + JsonString(AspectWords(item.event, item.angle));
        if (item.event.aspect > kClassicAspects)
            out += ", \"angle\": " + JsonAngle(item.angle);
        out += ", \"first\": " + JsonString(item.firstName) + ", \"second\": " + JsonString(item.secondName)
            + ", \"natal\": " + JsonString(item.natal);
        break;
    case EventKind::Phase:
        out += "\"phase\", \"phase\": " + JsonString(MoonPhaseName(item.event.phase)) + ", \"sign\": "
            + JsonString(kSignName[item.event.sign]);
        break;
    case EventKind::Nakshatra:
        out += "\"nakshatra\", \"body\": " + JsonString(item.firstName) + ", \"nakshatra\": "
            + JsonString(ephemeris::kNakshatraName[static_cast<size_t>(item.event.sign)]);
        break;
    case EventKind::Void:
        // "end_utc" is written as a quoted string from FormatUtcInstant, not through JsonInstant.
        out += "\"void\", \"end_utc\": " + JsonString(FormatUtcInstant(item.event.end)) + ", \"sign\": "
            + JsonString(kSignName[item.event.sign]) + ", \"running\": " + (item.event.running != 0 ? "true" : "false");
        break;
    }
    // The begin and end instants are added only when the listing was built with an OrbFinder and
    // the kind has an orb period.
    if (orbs && HasOrbPeriod(item.event.kind))
        out += ", \"begin_utc\": " + JsonInstant(item.event.begin) + ", \"end_utc\": " + JsonInstant(item.event.end);
    return out + "}";
}

std::string ListingDate(const DayListing& day)
{
    char date[24];
    // Gives the listed date as a zero-padded "YYYY-MM-DD", for example "2026-12-12".
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", static_cast<int>(day.year), day.month, day.day);
    return date;
}

std::string FormatDayJson(const DayListing& day)
{
    std::string out = "{\"day\": " + JsonString(ListingDate(day)) + ", \"heading\": "
        + JsonString(AspectListHeading(day.year, day.month, day.day)) + ", \"lines\": [";
    // "lines" and "events" walk the same items in the same order, so entry i of each describes one
    // item.
    for (size_t i = 0; i < day.items.size(); ++i)
        out += (i > 0 ? ", " : "") + JsonString(day.items[i].text);
    out += "], \"events\": [";
    for (size_t i = 0; i < day.items.size(); ++i)
        out += (i > 0 ? ", " : "") + FormatEventJson(day.items[i], day.orbs);
    return out + "]}";
}

} // namespace sarvelo::aspects
