/*
 * Builds the almanac for one instant and turns it into panel lines and JSON. ComputeAlmanac reads
 * the Sun's and the Moon's longitudes from a chart, then fills in the lunar searches, the
 * panchang, the planetary hour and the sun times. It sets validUntil to the earliest instant at
 * which any of them, the shown phase name or the whole percent lit can change. The text and JSON
 * writers only format a finished AlmanacView or PlanetaryDay. CyclePhaseName and NextShownChange
 * share kPhaseNameHalfWidth, so the validity bound keeps pace with the names.
 */
#include "almanac/almanac.h"

#include "aspects/aspect_list.h"
#include "core/datetime.h"
#include "ephemeris/body_list.h"
#include "ephemeris/chart.h"
#include "ephemeris/chart_text.h"
#include "ephemeris/nakshatra.h"
#include "ephemeris/zodiac.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

namespace sarvelo::almanac {

namespace {

// "Dec 24 01:28" in the request's zone.
std::string LocalDayAndTime(const aspects::SearchRequest& request, double utc)
{
    const core::CivilDateTime c = core::CivilFromValue(request.zone.LocalOf(utc));
    char text[32];
    std::snprintf(text, sizeof text, "%s %02d %s", core::MonthAbbrev(c.month), c.day,
                  aspects::LocalClockText(request, utc).c_str());
    return text;
}

// "Saturn" for the body list's "SATURN".
std::string RulerName(int16_t row)
{
    // ListedName gives capitals; the loop lowers every character from the second on and leaves the
    // first as it is.
    std::string name(ephemeris::ListedName(row, false));
    for (size_t i = 1; i < name.size(); ++i)
        name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    return name;
}

// The principal phases' names hold this many degrees either side.
constexpr double kPhaseNameHalfWidth = 6;

// An instant of 0 or less prints null, which is how AlmanacJson writes a sunrise or sunset that is
// missing.
std::string Json(double utc) { return utc > 0 ? ephemeris::JsonString(aspects::FormatUtcInstant(utc)) : "null"; }

// The first instant at which the cycle's name or the whole percent lit can
// change, never later than the real one: the Moon gains at most about 15.4°
// a day on the Sun, so the lit share moves at most 0.135 of the disc a day.
double NextShownChange(double elongationDeg, double illumination, double utc)
{
    // The rates are rounded up, so the times derived from them are lower bounds. kLeastStep is one
    // minute in days and keeps the result from landing on utc itself when an edge is exactly at
    // hand.
    constexpr double kMaxGainDegPerDay = 15.5;
    constexpr double kMaxLitPerDay = 0.135;
    constexpr double kLeastStep = 60.0 / 86400.0;
    double degrees = 360;
    for (int p = 0; p < 4; ++p) {
        // Each principal phase has two name edges, 90p - 6 and 90p + 6. Adding 720 keeps the
        // distance ahead in [0, 360), even for the edge -6. Example: elongation 80 puts the edge
        // 84 at 4 degrees ahead, which is 4 / 15.5 = 0.26 day.
        for (const double edge : {90.0 * p - kPhaseNameHalfWidth, 90.0 * p + kPhaseNameHalfWidth}) {
            const double ahead = std::fmod(edge - elongationDeg + 720.0, 360.0);
            if (ahead > 0)
                degrees = std::min(degrees, ahead);
        }
    }
    // The shown percent is rounded: it changes at the next half percent.
    const double percent = 100 * illumination;
    // floor(percent + 0.5) rounds as std::lround does in AlmanacLines for these non-negative
    // values, so the edge found is the one at which the panel's percent changes.
    const double shown = std::floor(percent + 0.5);
    // Both neighbouring half-percent edges count, because the lit share falls after Full Moon. At
    // elongation 80 the share is 41.32%, shown as 41; the nearer edge, 41.5, is 0.0018 of the disc
    // away, and 0.0018 / 0.135 = 0.013 day, about 19 minutes.
    const double toPercentEdge = std::min(percent - (shown - 0.5), shown + 0.5 - percent) / 100;
    return utc + std::max(std::min(degrees / kMaxGainDegPerDay, toPercentEdge / kMaxLitPerDay), kLeastStep);
}

} // namespace

// Any AlmanacView value that changes over time needs its end folded into validUntil below;
// otherwise validUntil can lie past the instant that value changes.
AlmanacView ComputeAlmanac(aspects::SearchContext& anySearch, SunContext& sun, const Place& place, double utc)
{
    // The Moon's phases, ingresses and void are geocentric whatever the
    // chart shows, and know nothing of a birth chart.
    aspects::SearchRequest geocentric = anySearch.request;
    geocentric.heliocentric = false;
    geocentric.natal = nullptr;
    // The new context shares the caller's positions and memo but uses the altered copy of the
    // request; anySearch is left untouched.
    aspects::SearchContext search{anySearch.positions, geocentric, anySearch.memo};
    AlmanacView v;
    v.utc = utc;
    ephemeris::ChartRequest request;
    request.utc = utc;
    request.latitudeDeg = static_cast<float>(place.latitudeDeg);
    request.longitudeDeg = static_cast<float>(place.longitudeDeg);
    // No bodies are requested; only the chart's Sun and Moon longitudes, its zodiac and its jde
    // are read below.
    request.bodies.fill(false);
    const ephemeris::Chart chart = ephemeris::ComputeChart(sun.eph, request, sun.ephemDir);
    const double moon = chart.Body(ephemeris::body::kMoon).lon;
    const double sunLon = chart.Body(ephemeris::body::kSun).lon;
    // Adding 720 before fmod keeps the difference non-negative: a Moon at 10 and a Sun at 350 give
    // (10 - 350 + 720) mod 360 = 20.
    v.elongationDeg = std::fmod(moon - sunLon + 720.0, 360.0);
    // The lit share depends on elongation alone: 0 at 0 degrees, 0.5 at 90 and 1 at 180.
    v.illumination = (1 - std::cos(v.elongationDeg * std::numbers::pi / 180)) / 2;
    // Longitudes in [0, 360) give signs 1 to 12; a Moon at 95 degrees is in sign 4.
    v.moonSign = static_cast<int16_t>(std::floor(moon / 30) + 1);
    v.zodiac = chart.zodiac;
    v.jde = chart.jde;
    v.panchang = PanchangAt(search, sun.eph.zodiac, sun.eph.zodiac, utc);

    v.nextPhase = aspects::NextPhase(search, utc);
    v.nextIngressUtc = aspects::NextMoonIngress(search, utc);
    v.voidPeriod = aspects::VoidAround(search, utc);
    v.voidNow = v.voidPeriod.start <= utc && utc < v.voidPeriod.end;
    const core::ClockZone& zone = search.request.zone;
    v.hour = PlanetaryHourAt(sun, place, zone, utc);
    v.sun = SunTimes(sun, place, zone, zone.LocalOf(utc));

    // While the Moon is void, the void line changes at the void's end; otherwise it changes at the
    // next void's start. The local day window's end is included as well.
    double until = std::min({v.nextPhase.utc, v.nextIngressUtc, v.voidNow ? v.voidPeriod.end : v.voidPeriod.start,
                             aspects::DayWindow(search.request, zone.LocalOf(utc)).end});
    if (v.hour)
        until = std::min(until, v.hour->endUtc);
    // All four panchang ends count even where those lines are not shown, which can only make
    // validUntil earlier.
    until = std::min({until, v.panchang.tithiEnd, v.panchang.karanaEnd, v.panchang.nakshatraEnd, v.panchang.yogaEnd});
    v.validUntil = std::min(until, NextShownChange(v.elongationDeg, v.illumination, utc));
    return v;
}

std::string_view CyclePhaseName(double elongationDeg)
{
    static constexpr std::string_view kNames[] = {"New Moon",  "Waxing Crescent", "First Quarter", "Waxing Gibbous",
                                                  "Full Moon", "Waning Gibbous",  "Last Quarter",  "Waning Crescent"};
    // The four principal phases hold a few degrees either side of their
    // instants; the others fill the rest.
    const double e = std::fmod(elongationDeg + 360.0, 360.0);
    // Adding 360 before fmod brings inputs above -360 into [0, 360). std::remainder then gives a
    // signed distance within 180 degrees, so 358 is 2 degrees from New Moon and is named New Moon.
    for (int p = 0; p < 4; ++p) {
        const double d = std::fabs(std::remainder(e - 90.0 * p, 360.0));
        if (d < kPhaseNameHalfWidth)
            return kNames[2 * p];
    }
    // Outside every principal band, the quadrant picks the odd slot: 100 degrees gives 2 * 1 + 1 =
    // 3, Waxing Gibbous. Since e / 90 stays below 4, the index never passes 7.
    return kNames[2 * static_cast<int>(e / 90) + 1];
}

// The six fixed lines and the four sidereal panchang lines must stay equal in number to
// kAlmanacLines and kPanchangLines.
std::vector<std::string> AlmanacLines(const AlmanacView& v, const aspects::SearchRequest& request)
{
    std::vector<std::string> lines;
    char text[128];
    std::snprintf(text, sizeof text, "%s, %d%% lit", std::string(CyclePhaseName(v.elongationDeg)).c_str(),
                  static_cast<int>(std::lround(100 * v.illumination)));
    lines.emplace_back(text);
    lines.push_back(std::string(aspects::MoonPhaseName(v.nextPhase.phase)) + " " +
                    LocalDayAndTime(request, v.nextPhase.utc));
    lines.push_back(v.voidNow ? "Moon void of course until " + LocalDayAndTime(request, v.voidPeriod.end)
                              : "Next void at " + LocalDayAndTime(request, v.voidPeriod.start));
    lines.push_back("Moon in " + std::string(ephemeris::kSignName[static_cast<size_t>(v.moonSign)]) + " until " +
                    LocalDayAndTime(request, v.nextIngressUtc));
    // When there is no hour, the reason given depends on where utc falls against the day's sunrise
    // and sunset. The sunrise test comes first.
    if (v.hour) {
        lines.push_back("Hour of " + RulerText(v.hour->ruler) + " until " +
                        aspects::LocalClockText(request, v.hour->endUtc));
    } else if (v.sun.riseUtc && v.utc < *v.sun.riseUtc) {
        lines.emplace_back("No planetary hours before sunrise"); // the first sunrise after a polar night
    } else if (v.sun.setUtc && v.utc >= *v.sun.setUtc) {
        lines.emplace_back("No planetary hours tonight"); // no sunrise ends this night
    } else {
        lines.emplace_back("No planetary hours today");
    }
    if (v.sun.kind == SunDayKind::PolarDay) {
        lines.emplace_back("Polar day: the Sun does not set");
    } else if (v.sun.kind == SunDayKind::PolarNight) {
        lines.emplace_back("Polar night: the Sun does not rise");
    } else {
        // A time of another day than the shown one carries its date.
        const double shownDay = std::floor(request.zone.LocalOf(v.utc));
        // Sunrise and sunset to the nearest minute, as almanacs print them
        // (07:45:54 is 07:46).
        const auto sunTime = [&](const std::optional<double>& exact) {
            if (!exact)
                return std::string("none");
            // Rounding to the minute works on the day value (1440 minutes a day) before the date
            // test. With a whole-minute zone offset, a sunset at 23:59:40 local rounds to 00:00 of
            // the next day and is printed with its date.
            const double utc = std::round(*exact * 1440.0) / 1440.0;
            return std::floor(request.zone.LocalOf(utc)) == shownDay ? aspects::LocalClockText(request, utc)
                                                                     : LocalDayAndTime(request, utc);
        };
        lines.push_back("Sunrise " + sunTime(v.sun.riseUtc) + ", sunset " + sunTime(v.sun.setUtc));
    }
    if (v.zodiac.Sidereal()) {
        const Panchang& p = v.panchang;
        const auto until = [&](double utc) { return " until " + LocalDayAndTime(request, utc); };
        // The vara is appended only when a planetary hour exists, since it needs that hour's day
        // ruler.
        lines.push_back(std::string(PakshaName(p.tithi)) + " " + std::string(TithiName(p.tithi)) + until(p.tithiEnd)
                        + (v.hour ? ", " + std::string(VaraName(v.hour->dayRuler)) : std::string()));
        lines.push_back("Nakshatra " + std::string(ephemeris::kNakshatraName[static_cast<size_t>(p.nakshatra)])
                        + until(p.nakshatraEnd));
        lines.push_back("Yoga " + std::string(YogaName(p.yoga)) + until(p.yogaEnd));
        lines.push_back("Karana " + std::string(KaranaName(p.karana)) + until(p.karanaEnd));
    }
    return lines;
}

std::vector<HourRow> HourRows(const PlanetaryDay& day, double utc)
{
    std::vector<HourRow> rows;
    // day.hours gives the count, 12 or 24, so boundaryUtc must hold hours + 1 filled values. The
    // half-open test marks at most one row, and none when utc lies outside the day.
    for (int k = 0; k < day.hours; ++k) {
        HourRow row;
        row.number = k + 1;
        row.ruler = HourRuler(day.ruler, k + 1);
        row.startUtc = day.boundaryUtc[static_cast<size_t>(k)];
        row.endUtc = day.boundaryUtc[static_cast<size_t>(k + 1)];
        row.current = row.startUtc <= utc && utc < row.endUtc;
        rows.push_back(row);
    }
    return rows;
}

std::string RulerText(int16_t ruler)
{
    // ruler must be a valid body-list row, since it indexes kBodyList directly.
    return std::string(ephemeris::kBodyList[static_cast<size_t>(ruler)].glyph) + " " + RulerName(ruler);
}

std::vector<std::string> HourTableLines(const std::optional<PlanetaryDay>& day, double utc,
                                        const aspects::SearchRequest& request)
{
    if (!day)
        return {"No planetary hours: the Sun does not rise and set here that day"};
    // The heading's date is the local date of the day's sunrise, so a table built after midnight
    // still names the day that began at that sunrise.
    const core::CivilDateTime c = core::CivilFromValue(request.zone.LocalOf(day->riseUtc));
    char text[160];
    std::snprintf(text, sizeof text, "Planetary hours of %s %02d, %04d, day of %s", core::MonthAbbrev(c.month), c.day,
                  static_cast<int>(c.year), RulerText(day->ruler).c_str());
    std::vector<std::string> lines{text};
    for (const HourRow& row : HourRows(*day, utc)) {
        // The rulers' names padded by letters, not by the glyph's bytes.
        std::string ruler = RulerText(row.ruler);
        // The width counts RulerName's letters rather than RulerText's bytes, because the glyph
        // takes several UTF-8 bytes. Names of 8 letters or more get no padding.
        ruler.append(std::size_t(8) - std::min<std::size_t>(8, RulerName(row.ruler).size()), ' ');
        std::snprintf(text, sizeof text, "%s %2d  %s  %s  %s", row.current ? "\u25b6" : " ", row.number,
                      ruler.c_str(), aspects::LocalClockText(request, row.startUtc).c_str(),
                      aspects::LocalClockText(request, row.endUtc).c_str());
        lines.emplace_back(text);
    }
    return lines;
}

std::string HourTableJson(const std::optional<PlanetaryDay>& day, double utc)
{
    if (!day)
        return "{\"day_ruler\": null, \"hours\": []}\n";
    std::string out = "{\"day_ruler\": " + ephemeris::JsonString(ephemeris::ListedName(day->ruler, false)) +
                      ", \"hours\": [";
    bool first = true;
    for (const HourRow& row : HourRows(*day, utc)) {
        out += std::string(first ? "" : ", ") + "{\"number\": " + std::to_string(row.number) +
               ", \"ruler\": " + ephemeris::JsonString(ephemeris::ListedName(row.ruler, false)) +
               ", \"start_utc\": " + Json(row.startUtc) + ", \"end_utc\": " + Json(row.endUtc) +
               ", \"current\": " + (row.current ? "true" : "false") + "}";
        first = false;
    }
    return out + "]}\n";
}

std::string AlmanacJson(const AlmanacView& v)
{
    std::string out = "{\"moon\": {";
    out += "\"phase\": " + ephemeris::JsonString(CyclePhaseName(v.elongationDeg));
    char number[32];
    std::snprintf(number, sizeof number, "%.1f", 100 * v.illumination);
    out += ", \"illumination\": " + std::string(number);
    out += ", \"sign\": " + ephemeris::JsonString(ephemeris::kSignName[static_cast<size_t>(v.moonSign)]);
    out += ", \"next_phase\": {\"name\": " + ephemeris::JsonString(aspects::MoonPhaseName(v.nextPhase.phase)) +
           ", \"utc\": " + Json(v.nextPhase.utc) + "}";
    out += ", \"next_ingress_utc\": " + Json(v.nextIngressUtc);
    // The void object is written only while the Moon is void; an upcoming void becomes null.
    out += ", \"void\": " + (v.voidNow ? "{\"start_utc\": " + Json(v.voidPeriod.start) + ", \"end_utc\": " +
                                             Json(v.voidPeriod.end) + "}"
                                       : std::string("null"));
    out += "}, \"sun\": {\"rise_utc\": " + Json(v.sun.riseUtc.value_or(0)) +
           ", \"set_utc\": " + Json(v.sun.setUtc.value_or(0)) + "}";
    if (v.hour) {
        out += ", \"planetary_day\": " + ephemeris::JsonString(ephemeris::ListedName(v.hour->dayRuler, false));
        out += ", \"planetary_hour\": {\"ruler\": " + ephemeris::JsonString(ephemeris::ListedName(v.hour->ruler, false)) +
               ", \"number\": " + std::to_string(v.hour->number) + ", \"start_utc\": " + Json(v.hour->startUtc) +
               ", \"end_utc\": " + Json(v.hour->endUtc) + "}";
    } else {
        out += ", \"planetary_day\": null, \"planetary_hour\": null";
    }
    const Panchang& p = v.panchang;
    // limb writes the name-and-end objects; the tithi is written out in full because it also
    // carries its number and paksha.
    const auto limb = [](std::string_view name, double end) {
        return "{\"name\": " + ephemeris::JsonString(name) + ", \"end_utc\": " + Json(end) + "}";
    };
    out += ", \"panchang\": {\"tithi\": {\"number\": " + std::to_string(p.tithi)
        + ", \"name\": " + ephemeris::JsonString(TithiName(p.tithi)) + ", \"paksha\": " + ephemeris::JsonString(PakshaName(p.tithi))
        + ", \"end_utc\": " + Json(p.tithiEnd) + "}";
    out += ", \"nakshatra\": " + limb(ephemeris::kNakshatraName[static_cast<size_t>(p.nakshatra)], p.nakshatraEnd);
    out += ", \"yoga\": " + limb(YogaName(p.yoga), p.yogaEnd);
    out += ", \"karana\": " + limb(KaranaName(p.karana), p.karanaEnd);
    // The vara needs the planetary day's ruler, so it is null without an hour; the closing brace
    // ends the panchang object.
    out += ", \"vara\": " + (v.hour ? ephemeris::JsonString(VaraName(v.hour->dayRuler)) : std::string("null")) + "}";
    out += ", " + ephemeris::ZodiacJsonMembers(v.zodiac, v.jde);
    return out + "}\n";
}

} // namespace sarvelo::almanac
