/*
 * Turns a birth chart's date, clock time and zone into an instant in universal time, and checks
 * whether a chart is fit to keep. The calendar helpers pick Julian or Gregorian reckoning by the
 * switch on 15 October 1582 and convert between civil dates and Julian days. BirthZone builds a
 * clock zone from the chart's zone kind, and BirthInstant uses it to get the UT instant and a text
 * naming the offset. CheckChart tests the fields, then runs BirthInstant, and runs it again
 * without the Julian day when one is set.
 */
#include "charts/birth_chart.h"

#include "core/julian.h"
#include "platform/zone_rules.h"

#include <cmath>
#include <cstdio>

namespace sarvelo::charts {

namespace {

/// Julian day of 15 October 1582, 0h: the first day of the Gregorian calendar.
constexpr double kGregorianStartJd = 2299160.5;
// One second as a fraction of a day.
constexpr double kSecondDays = 1.0 / 86400.0;

// Applies to negative years too, since C++ `%` gives 0 for every multiple of 4.
bool IsJulianLeap(int32_t year) { return year % 4 == 0; }
bool IsGregorianLeap(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

/// "+00:21:48" / "-05:00": an offset to the second.
std::string OffsetSecondsText(double hours)
{
    // The offset is rounded to whole seconds first: -0.3633 hours gives 1307.88, which rounds to
    // 1308 s and prints as "-00:21:48".
    const long seconds = std::lround(std::fabs(hours) * 3600.0);
    char text[32];
    // Whole minutes use the short form. Its sign is '-' only when some seconds remain, so a tiny
    // negative offset that rounds to zero shows as "+00:00".
    if (seconds % 60 == 0)
        std::snprintf(text, sizeof text, "%c%02ld:%02ld", hours < 0 && seconds > 0 ? '-' : '+', seconds / 3600,
                      seconds / 60 % 60);
    else
        std::snprintf(text, sizeof text, "%c%02ld:%02ld:%02ld", hours < 0 ? '-' : '+', seconds / 3600,
                      seconds / 60 % 60, seconds % 60);
    return text;
}

// In AAF a comma would split the field and a line break would end the chunk.
bool HasCommaOrBreak(const std::string& text)
{
    return text.find_first_of(",\r\n") != std::string::npos;
}

} // namespace

std::string FullName(const BirthChart& chart)
{
    // With no first name only the name is used; otherwise it reads "First Name".
    return chart.firstName.empty() ? chart.name : chart.firstName + " " + chart.name;
}

// Compares year, then month, then day against 15 October 1582. So 4 October 1582 is Julian, while
// 15 October and any day in November 1582 are Gregorian.
Calendar CalendarOf(int32_t year, int month, int day)
{
    if (year != 1582)
        return year < 1582 ? Calendar::Julian : Calendar::Gregorian;
    if (month != 10)
        return month < 10 ? Calendar::Julian : Calendar::Gregorian;
    return day < 15 ? Calendar::Julian : Calendar::Gregorian;
}

const char* CalendarName(Calendar calendar)
{
    return calendar == Calendar::Julian ? "Julian" : "Gregorian";
}

bool IsValidBirthDate(int32_t year, int month, int day)
{
    if (month < 1 || month > 12 || day < 1)
        return false;
    // These days never happened: the switch jumped from 4 to 15 October.
    if (year == 1582 && month == 10 && day > 4 && day < 15)
        return false;
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The leap rule follows the date's own calendar. So 1500 has a 29 February (Julian) but 1700
    // does not.
    const bool leap = CalendarOf(year, month, day) == Calendar::Julian ? IsJulianLeap(year) : IsGregorianLeap(year);
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool IsChartJulianDay(double jd) { return jd > 0 && jd < 5373484.5; }

// Meeus, Astronomical Algorithms, ch. 7: the century term only for Gregorian dates.
double JulianDayOfDate(int32_t year, int month, int day)
{
    // Worked example, 1 January 2000: y=1999, m=13, a=19, b=-13. Then 2452653 + 428 + 1 - 13 -
    // 1524.5 gives 2451544.5.
    const bool gregorian = CalendarOf(year, month, day) == Calendar::Gregorian;
    double y = year;
    double m = month;
    if (month <= 2) {
        y -= 1;
        m += 12;
    }
    double b = 0;
    if (gregorian) {
        const double a = std::floor(y / 100);
        b = 2 - a + std::floor(a / 4);
    }
    return std::floor(365.25 * (y + 4716)) + std::floor(30.6001 * (m + 1)) + day + b - 1524.5;
}

CivilDate DateOfJulianDay(double jd)
{
    // z is the day number counted from noon. The century correction applies from z = 2299161,
    // which is 15 October 1582, matching CalendarOf.
    const double z = std::floor(jd + 0.5);
    double a = z;
    if (z >= kGregorianStartJd + 0.5) {
        const double alpha = std::floor((z - 1867216.25) / 36524.25);
        a = z + 1 + alpha - std::floor(alpha / 4);
    }
    const double b = a + 1524;
    const double c = std::floor((b - 122.1) / 365.25);
    const double d = std::floor(365.25 * c);
    const double e = std::floor((b - d) / 30.6001);
    CivilDate date;
    date.day = static_cast<int>(b - d - std::floor(30.6001 * e));
    // e of 14 or 15 means January or February, which the algorithm counts as months 13 and 14 of
    // the year before. Hence the year is c-4715.
    date.month = static_cast<int>(e < 14 ? e - 1 : e - 13);
    date.year = static_cast<int32_t>(date.month > 2 ? c - 4716 : c - 4715);
    return date;
}

std::optional<core::ClockZone> BirthZone(const BirthChart& chart, std::string* why)
{
    switch (chart.zoneKind) {
    case ZoneKind::Named: {
        std::string reason;
        // Names that do not look like zone names are never loaded, and then `reason` stays empty.
        auto rules = platform::LooksLikeZoneName(chart.zoneName)
                         ? platform::LoadZoneRules(chart.zoneName, &reason)
                         : nullptr;
        if (!rules) {
            if (why)
                *why = "the zone \"" + chart.zoneName + "\" " + (reason.empty() ? "is not a zone name" : reason);
            return std::nullopt;
        }
        // Before the zone's standard time, the birthplace's own mean time.
        return core::ClockZone::Named(platform::AtPlace(std::move(rules), chart.eastLongitudeDeg));
    }
    case ZoneKind::LocalMean:
        // Local mean time is the longitude divided by 15, in hours, with no summer time. For
        // example, 8.1833° E gives +0.5456 h.
        return core::ClockZone::Fixed(static_cast<float>(chart.eastLongitudeDeg / 15.0), 0);
    case ZoneKind::Fixed:
        break;
    }
    // The summer hours are rounded to a whole number here; BirthInstant itself works with the
    // exact double.
    return core::ClockZone::Fixed(static_cast<float>(chart.zoneHours), static_cast<int16_t>(std::lround(chart.summerHours)));
}

BirthMoment BirthInstant(const BirthChart& chart)
{
    BirthMoment moment;
    std::string why;
    const std::optional<core::ClockZone> zone = BirthZone(chart, &why);
    if (!zone) {
        moment.error = why;
        return moment;
    }
    // Fixed offsets and local mean time are worked in double: the clock zone keeps hours as float.
    auto fixedOffsetHours = [&] {
        return chart.zoneKind == ZoneKind::LocalMean ? chart.eastLongitudeDeg / 15.0 : chart.zoneHours + chart.summerHours;
    };
    // A Julian day takes over the instant, so the date and time are not checked on this path.
    if (chart.julianDayUt) {
        moment.fromJulianDay = true;
        moment.julianDayUt = *chart.julianDayUt;
        moment.utc = moment.julianDayUt - core::kJdOfDateTimeZero;
    } else {
        if (!IsValidBirthDate(chart.year, chart.month, chart.day)) {
            moment.error = "the date " + std::to_string(chart.day) + "." + std::to_string(chart.month) + "."
                         + std::to_string(chart.year) + " does not exist";
            return moment;
        }
        if (chart.hour < 0 || chart.hour > 23 || chart.minute < 0 || chart.minute > 59 || chart.second < 0
            || chart.second > 59) {
            moment.error = "the clock time is out of range";
            return moment;
        }
        // The local clock time, in days from core::kJdOfDateTimeZero.
        const double local = JulianDayOfDate(chart.year, chart.month, chart.day) - core::kJdOfDateTimeZero
                           + (chart.hour * 3600.0 + chart.minute * 60.0 + chart.second) * kSecondDays;
        // A named zone resolves the local time through its rules, and the result records its kind
        // and a note.
        if (zone->IsNamed()) {
            const core::ClockTimeInstant instant = zone->UtcOf(local);
            moment.utc = instant.utc;
            moment.kind = instant.kind;
            moment.note = core::ClockTimeNote(*zone, local);
        } else {
            // For example, 12:00 with zone +1 and summer time 1 gives 10:00 UT.
            moment.utc = local - fixedOffsetHours() / 24.0;
        }
        moment.julianDayUt = moment.utc + core::kJdOfDateTimeZero;
    }
    // The offset shown is taken at the UT instant, whichever path produced it.
    switch (chart.zoneKind) {
    case ZoneKind::Named:
        moment.offsetHours = zone->OffsetHoursAt(moment.utc);
        moment.zoneText = chart.zoneName + " " + zone->AbbreviationAt(moment.utc) + " UTC"
                        + OffsetSecondsText(moment.offsetHours);
        break;
    case ZoneKind::LocalMean:
        moment.offsetHours = fixedOffsetHours();
        moment.zoneText = "LMT UTC" + OffsetSecondsText(moment.offsetHours);
        break;
    case ZoneKind::Fixed:
        moment.offsetHours = fixedOffsetHours();
        moment.zoneText = "UTC" + OffsetSecondsText(moment.offsetHours);
        if (chart.summerHours != 0)
            moment.zoneText += " (summer time " + OffsetSecondsText(chart.summerHours) + ")";
        break;
    }
    moment.ok = true;
    return moment;
}

std::string CheckChart(const BirthChart& chart)
{
    // "*" is AAF's mark for an unknown value, so it counts as no name.
    if (chart.name.empty() || chart.name == "*")
        return "the chart has no name";
    const std::pair<const std::string*, const char*> fields[] = {
        {&chart.name, "name"},   {&chart.firstName, "first name"}, {&chart.sex, "type"},
        {&chart.place, "place"}, {&chart.country, "country"},      {&chart.zoneName, "zone"},
        {&chart.zoneAbbreviation, "zone abbreviation"},
    };
    for (const auto& [text, what] : fields)
        if (HasCommaOrBreak(*text))
            return std::string("the ") + what + " holds a comma or a line break";
    // Any other value is refused before the date arithmetic runs.
    if (chart.year < -4712 || chart.year > 9999)
        return "the year " + std::to_string(chart.year) + " is out of range (-4712 to 9999)";
    if (!std::isfinite(chart.latitudeDeg) || std::fabs(chart.latitudeDeg) > 90)
        return "the latitude is not between 90 S and 90 N";
    if (!std::isfinite(chart.eastLongitudeDeg) || std::fabs(chart.eastLongitudeDeg) > 180)
        return "the longitude is not between 180 W and 180 E";
    if (chart.zoneKind == ZoneKind::Fixed
        && (!std::isfinite(chart.zoneHours) || std::fabs(chart.zoneHours) > 15 || !std::isfinite(chart.summerHours)
            || std::fabs(chart.summerHours) > 3))
        return "the zone offset is out of range";
    if (chart.julianDayUt && !IsChartJulianDay(*chart.julianDayUt))
        return "the Julian day is out of range";
    const BirthMoment moment = BirthInstant(chart);
    if (!moment.ok)
        return moment.error;
    // If this second run fails, the chart is refused because its date or clock time is invalid,
    // even though the Julian day gives the instant.
    if (chart.julianDayUt) {
        // The date is shown even when the Julian day decides.
        BirthChart dated = chart;
        dated.julianDayUt.reset();
        const BirthMoment shown = BirthInstant(dated);
        if (!shown.ok)
            return shown.error;
    }
    // An empty text means the chart passed every check.
    return "";
}

} // namespace sarvelo::charts
