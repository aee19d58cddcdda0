#include "aspects/aspect_list.h"

#include "core/datetime.h"
#include "ephemeris/chart_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sarvelo::aspects {

namespace {

constexpr int32_t kMoonBit = 1 << 9;
constexpr int32_t kStationsBit = 1 << 0;
constexpr int32_t kIngressesBit = 1 << 1;

// A pair with the Moon only while "Show Moon Aspects" is ticked; a classic
// aspect only while its own box is ticked. A special angle is switched on by
// its value (the search leaves out those of 0 and below).
bool AspectShown(const AspectEvent& e, int32_t aspectMask)
{
    if (e.AspectNumber <= kClassicAspects && (aspectMask & (1 << (e.AspectNumber - 1))) == 0)
        return false;
    const bool withMoon = e.FirstBody == kMoonPosition || e.SecondBody == kMoonPosition;
    return !withMoon || (aspectMask & kMoonBit) != 0;
}

bool ValidPosition(int p) { return p >= 1 && p <= kPositions; }

} // namespace

std::string_view ListItemKindName(ListItemKind kind)
{
    switch (kind) {
    case ListItemKind::Aspect:
        return "Aspect";
    case ListItemKind::Special:
        return "Special angle";
    case ListItemKind::Station:
        return "Station";
    case ListItemKind::Ingress:
        return "Ingress";
    }
    return "";
}

std::string_view StationDirectionWord(int16_t direction)
{
    return direction == 1 ? "direct" : "retrograde";
}

std::string FormatUtcInstant(double universal)
{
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
    const long minutes = std::lround(std::fabs(hours) * 60.0);
    char buf[32];
    std::snprintf(buf, sizeof buf, "UTC%c%02ld:%02ld", hours < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return buf;
}

} // namespace

std::string PlaceAndZoneText(const settings::ClockSettings& s)
{
    std::string text = ephemeris::FormatPlaceLongitude(s.LongitudeDegrees + s.LongitudeMinutes / 60.0,
                                                       s.LongitudeDirection)
        + " " + ephemeris::FormatPlaceLatitude(s.LatitudeDegrees + s.LatitudeMinutes / 60.0, s.LatitudeDirection);
    text += ", zone " + ZoneText(s.GmtOffset);
    text += s.DaylightSaving != 0
        ? ", summer time +" + std::to_string(std::abs(static_cast<int>(s.DaylightSaving))) + " h"
        : ", no summer time";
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
    const auto name = [helio](int position) { return std::string(ephemeris::ListedName(position, helio)); };
    std::vector<ListItem> items;

    for (const AspectEvent& e : day.events) {
        if (e.IsEmpty() || !ValidPosition(e.FirstBody) || !ValidPosition(e.SecondBody))
            continue;
        ListItem item;
        item.time = e.Time;
        item.utcMoment = e.UtcMoment;
        item.aspectNumber = e.AspectNumber;
        item.first = e.FirstBody;
        item.second = e.SecondBody;
        item.firstName = name(e.FirstBody);
        item.secondName = name(e.SecondBody);
        if (e.AspectNumber < 1 || e.AspectNumber > kAllAspects || !AspectShown(e, settings.AspectMask))
            continue;
        if (e.AspectNumber <= kClassicAspects) {
            item.kind = ListItemKind::Aspect;
            item.text = e.Time + " " + item.firstName + " " + std::string(kAspectName[e.AspectNumber]) + " "
                + item.secondName;
        } else {
            item.kind = ListItemKind::Special;
            item.angle = settings.SpecialAngles[e.AspectNumber - kClassicAspects];
            item.text = e.Time + " " + item.firstName + " " + FormatSpecialAngle(item.angle) + " Degrees "
                + item.secondName;
        }
        items.push_back(std::move(item));
    }

    // A station or ingress line: time, body name, then `rest`.
    const auto bodyItem = [&](ListItemKind kind, int p, const std::string& time, double utc,
                              const std::string& rest) {
        ListItem item;
        item.kind = kind;
        item.time = time;
        item.utcMoment = utc;
        item.body = static_cast<int16_t>(p);
        item.firstName = name(p);
        item.text = time + " " + item.firstName + rest;
        return item;
    };
    if (settings.EventMask & kStationsBit) {
        for (int p = 1; p <= kPositions; ++p) {
            const int16_t dir = day.stations.Direction[p];
            if (dir != 1 && dir != -1)
                continue;
            items.push_back(bodyItem(ListItemKind::Station, p, day.stations.Time[p], day.stations.UtcMoment[p],
                                     dir == 1 ? " Direct" : " Retrogade"));
            items.back().direction = dir;
        }
    }
    if (settings.EventMask & kIngressesBit) {
        for (int p = 1; p <= kPositions; ++p) {
            const int16_t sign = day.ingresses.Sign[p];
            if (sign < 1 || sign > 12)
                continue;
            items.push_back(bodyItem(ListItemKind::Ingress, p, day.ingresses.Time[p], day.ingresses.UtcMoment[p],
                                     " Ingress " + std::string(kSignName[sign])));
            items.back().sign = sign;
        }
    }

    // "HH:MM" texts sort as clock times.
    std::stable_sort(items.begin(), items.end(),
                     [](const ListItem& a, const ListItem& b) { return a.time < b.time; });
    return items;
}

DayListing ListDay(SearchContext& ctx, int32_t year, int month, int day)
{
    const DayEvents events = SearchDay(ctx, core::DateTimeValue(year, month, day));
    return {year, month, day, BuildAspectListItems(events, ctx.settings)};
}

std::string FormatDayText(const DayListing& day)
{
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
    const auto r = std::to_chars(buf, buf + sizeof buf, angle);
    std::string text(buf, r.ptr);
    if (text.find_first_of(".eE") == std::string::npos)
        text += ".0";
    return text;
}

std::string JsonEvent(const ListItem& item)
{
    const std::string utc = FormatUtcInstant(item.utcMoment);
    std::string out = "{\"time\": " + JsonString(item.time) + ", \"utc\": " + (utc.empty() ? "null" : JsonString(utc))
        + ", \"kind\": ";
    switch (item.kind) {
    case ListItemKind::Aspect:
        out += "\"aspect\", \"aspect\": " + std::to_string(item.aspectNumber)
            + ", \"name\": " + JsonString(kAspectName[item.aspectNumber])
            + ", \"first\": " + JsonString(item.firstName) + ", \"second\": " + JsonString(item.secondName);
        break;
    case ListItemKind::Special:
        out += "\"special\", \"angle\": " + JsonAngle(item.angle) + ", \"first\": " + JsonString(item.firstName)
            + ", \"second\": " + JsonString(item.secondName);
        break;
    case ListItemKind::Station:
        out += "\"station\", \"body\": " + JsonString(item.firstName) + ", \"direction\": "
            + JsonString(StationDirectionWord(item.direction));
        break;
    case ListItemKind::Ingress:
        out += "\"ingress\", \"body\": " + JsonString(item.firstName) + ", \"sign\": "
            + JsonString(kSignName[item.sign]);
        break;
    }
    return out + "}";
}

} // namespace

std::string ListingDate(const DayListing& day)
{
    char date[24];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", static_cast<int>(day.year), day.month, day.day);
    return date;
}

std::string FormatDayJson(const DayListing& day)
{
    std::string out = "{\"day\": " + JsonString(ListingDate(day)) + ", \"heading\": "
        + JsonString(AspectListHeading(day.year, day.month, day.day)) + ", \"lines\": [";
    for (size_t i = 0; i < day.items.size(); ++i)
        out += (i > 0 ? ", " : "") + JsonString(day.items[i].text);
    out += "], \"events\": [";
    for (size_t i = 0; i < day.items.size(); ++i)
        out += (i > 0 ? ", " : "") + JsonEvent(day.items[i]);
    return out + "]}";
}

} // namespace sarvelo::aspects
