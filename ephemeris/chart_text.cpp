/*
 * Turns a computed chart and its header into the position table as plain text lines and into one
 * JSON object, and reads a local clock moment typed as text. FormatPositionsText and
 * FormatPositionsJson both walk the body list's rows in order. They skip rows the chart's request
 * does not show and read each body's place by its body number. A birth chart given through
 * NatalText follows the live one with the same row loop, always in its geocentric places. The
 * small helpers below format places, numbers, signs, nakshatra marks and JSON strings.
 */
#include "ephemeris/chart_text.h"

#include "core/datetime.h"
#include "core/text.h"
#include "ephemeris/body_list.h"
#include "ephemeris/nakshatra.h"
#include "ephemeris/zodiac.h"

#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace sarvelo::ephemeris {

namespace {

// Number of the fixed run of `count` digits at text[pos], or -1.
int Digits(std::string_view text, std::size_t pos, std::size_t count)
{
    // The run must lie wholly inside the text. A short text or any non-digit inside it (a sign, a
    // blank) gives -1, which no real field can give, so callers need only test for a negative
    // value.
    if (pos + count > text.size())
        return -1;
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The letter of a direction text, a blank for none.
char SideLetter(std::string_view side)
{
    // A direction the helper does not recognise gives a blank, so the place text keeps its fixed
    // width.
    const char letter = core::DirectionLetter(side);
    return letter == '\0' ? ' ' : letter;
}

// Place text: whole degrees, side letter, minutes with a small upward
// correction (seconds) so that 74d01m stored as 74.01666 prints 01.
std::string FormatPlace(double degrees, std::string_view side, int degreeDigits, double correctionSec)
{
    const double whole = std::floor(degrees);
    // The correction is added before flooring. 74.01666 has the fraction 0.01666, and times 60
    // that is 0.9996, which would print 00. With 2 seconds (0.000556 degrees) added it is 1.033,
    // which prints 01.
    int minutes = static_cast<int>(std::floor((degrees - whole + correctionSec / 3600.0) * 60.0));
    // A fraction near a whole degree plus the correction can reach 60; it is held at 59 rather
    // than carried into the degrees.
    if (minutes > 59)
        minutes = 59;
    char buf[32];
    // The degrees are cut to the digit count (modulo 1000 or 100) and zero-padded through the *
    // width, so 74.0167 with side "W" and three digits gives "074W01".
    std::snprintf(buf, sizeof buf, "%0*d%c%02d", degreeDigits, static_cast<int>(whole) % (degreeDigits == 3 ? 1000 : 100),
                  SideLetter(side), minutes % 100);
    return buf;
}

// Numbers in their shortest exact form (single-precision values as singles);
// JSON has no infinities or NaN.
template <typename T> std::string Number(T value)
{
    // Infinite and NaN values become JSON null, since to_chars would write text that JSON cannot
    // parse.
    if (!std::isfinite(value))
        return "null";
    char buf[40];
    // to_chars without a format writes the shortest text that reads back to the same value of T. A
    // float written as a float therefore avoids the tail its widening would show: 0.1f as a double
    // prints 0.10000000149011612.
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}


const char* SignName(int sign)
{
    // Anything outside 1 to 12 prints "?" instead of indexing the name table.
    return sign >= 1 && sign <= 12 ? kSignName[sign] : "?";
}

// One line of the position table: name, degrees, sign, minutes, decimal
// longitude and the retrograde mark.
// What follows a body's decimal longitude in the text: "R" while it is
// retrograde, and for a sidereal longitude (not negative) its nakshatra,
// pada and lord ("Rohini 3 Moon").
std::string TableMark(bool retrograde, double siderealLon)
{
    // A negative siderealLon means a tropical chart, so only the retrograde mark is returned.
    std::string mark = retrograde ? "R" : "";
    if (siderealLon < 0.0)
        return mark;
    const NakshatraPosition n = NakshatraOf(siderealLon);
    // The leading "R  " or three blanks keep the nakshatra name in the same column whether or not
    // the body is retrograde.
    return (retrograde ? "R  " : "   ") + std::string(kNakshatraName[static_cast<size_t>(n.nakshatra)]) + " "
        + std::to_string(n.pada) + " " + std::string(kDashaLordName[static_cast<size_t>(n.lord)]);
}

std::string TableLine(const std::string& name, double lon, bool roundMinutes, const char* mark)
{
    char buf[128];
    // The range test is negated so that NaN also fails; the -1 of a body without a position lands
    // here as well.
    if (!(lon >= 0.0 && lon < 360.0)) {
        std::snprintf(buf, sizeof buf, "%-15s no position\n", name.c_str());
        return buf;
    }
    // Bodies and angles pass true and get the table's minute rounding; the house cusps pass false
    // and have their minutes rounded down.
    const SignPosition p = SplitLongitude(lon, roundMinutes ? MinuteRounding::Table : MinuteRounding::Down);
    std::snprintf(buf, sizeof buf, "%-15s %2d %-11s %02d   %6.2f %s", name.c_str(), p.degrees,
                  SignName(p.sign), p.minutes, lon, mark);
    std::string line = buf;
    // An empty mark leaves trailing blanks from the format; they are stripped so each line ends at
    // its last field.
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line + "\n";
}

} // namespace

std::optional<double> ParseLocalMoment(std::string_view text)
{
    // Blanks around the moment are dropped first, so only the two exact lengths remain to be
    // accepted.
    text = core::TrimBlanks(text);
    // YYYY-MM-DD HH:MM or YYYY-MM-DD HH:MM:SS
    if (text.size() != 16 && text.size() != 19)
        return std::nullopt;
    // The separators sit at fixed positions: "2026-03-08 14:05" has '-' at 4 and 7, the blank at
    // 10 and ':' at 13; the seconds form adds ':' at 16.
    if (text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':')
        return std::nullopt;
    if (text.size() == 19 && text[16] != ':')
        return std::nullopt;
    const int year = Digits(text, 0, 4);
    const int month = Digits(text, 5, 2);
    const int day = Digits(text, 8, 2);
    const int hour = Digits(text, 11, 2);
    const int minute = Digits(text, 14, 2);
    const int second = text.size() == 19 ? Digits(text, 17, 2) : 0;
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    // The date helper checks the calendar (2026-02-30); the clock fields are bounded here, so
    // 24:00 and :60 are refused.
    if (!core::IsValidDate(year, month, day) || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return core::DateTimeValue(year, month, day, hour, minute, second);
}

std::string FormatPlaceLongitude(double degrees, std::string_view side)
{
    // Longitude uses three degree digits and a 2-second correction; latitude uses two digits and a
    // 1-second one.
    return FormatPlace(degrees, side, 3, 2.0);
}

std::string FormatPlaceLatitude(double degrees, std::string_view side)
{
    return FormatPlace(degrees, side, 2, 1.0);
}

std::string HouseSystemLine(const Chart& chart)
{
    // An empty fallback line means the cusps follow the requested system, so only that system's
    // display name is given.
    const std::string fallback =
        HouseFallbackLine(chart.request.houseSystem, chart.houseSystem, chart.request.latitudeDeg);
    return fallback.empty() ? std::string(HouseSystemNames(chart.houseSystem).displayName) : fallback;
}

std::string FormatPositionsText(const ChartTextInput& in)
{
    const ChartRecord& r = in.record;
    std::string out;
    char buf[64];
    // The header holds the mode, the record's local date and time, and the place as the wheel
    // prints it. A sidereal zodiac adds its caption at the chart's ephemeris-time day.
    out += in.heliocentric ? "HELIOCENTRIC\n" : "GEOCENTRIC\n";
    std::snprintf(buf, sizeof buf, "%s %02d, %04d\n", core::MonthAbbrev(r.month), r.day, r.year);
    out += buf;
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d\n", r.hour, r.minute, r.second);
    out += buf;
    out += FormatPlaceLongitude(r.longitude, r.longitudeSide) + "\n";
    out += FormatPlaceLatitude(r.latitude, r.latitudeSide) + "\n";
    if (in.chart.zodiac.Sidereal())
        out += "ZODIAC " + ZodiacCaption(in.chart.zodiac, in.chart.jde) + "\n";
    out += "\n";

    // The row index selects the shown flag and the name; the row's body number selects the place.
    for (int i = 1; i <= kListedBodies; ++i) {
        const int16_t b = kBodyList[i].number;
        if (!in.chart.request.shown[static_cast<size_t>(i)])
            continue;
        if (in.heliocentric && !kBodyList[i].heliocentric)
            continue; // no Moon and no node around the Sun
        const BodyPlace& place = in.chart.Body(b);
        // In heliocentric mode the table shows the place seen from the Sun and never marks a body
        // retrograde.
        const double lon = in.heliocentric ? place.helLon : place.lon;
        const bool retrograde = !in.heliocentric && place.speed < 0.0;
        // Passing -1 for a tropical zodiac keeps the nakshatra text off.
        out += TableLine(std::string(ListedName(i, in.heliocentric)), lon, true,
                         TableMark(retrograde, in.chart.zodiac.Sidereal() ? lon : -1.0).c_str());
    }
    out += "\n";
    for (int house = 1; house <= 12; ++house) {
        std::snprintf(buf, sizeof buf, "HOUSE %d", house);
        // Cusps are read from index 1 to 12; index 0 of the array is never printed.
        out += TableLine(buf, in.chart.cusps[house], false, "");
    }
    out += "HOUSE SYSTEM " + HouseSystemLine(in.chart) + "\n";
    // The angles apart from the cusps: in Equal, Whole Sign and Morinus
    // houses cusps 1 and 10 are not the Ascendant and the Midheaven.
    out += TableLine("ASC", in.chart.Body(body::kAscendant).lon, true, "");
    out += TableLine("MC", in.chart.Body(body::kMidheaven).lon, true, "");
    // A natal entry without a chart prints nothing of the birth.
    if (in.natal && in.natal->chart) {
        // The birth chart: its places as seen from the Earth, its angles.
        const Chart& n = *in.natal->chart;
        out += std::string(in.natal->progressed ? "\nPROGRESSED " : "\nNATAL ") + in.natal->name + "\n" + in.natal->utc
             + (in.natal->timeUnknown ? ", time unknown" : "") + "\n\n";
        for (int i = 1; i <= kListedBodies; ++i) {
            // The birth chart uses its own shown rows and its own zodiac, and always its
            // geocentric places, whatever the live mode.
            if (!n.request.shown[static_cast<size_t>(i)])
                continue;
            const BodyPlace& place = n.Body(kBodyList[i].number);
            out += TableLine(std::string(ListedName(i, false)), place.lon, true,
                             TableMark(place.speed < 0.0, n.zodiac.Sidereal() ? place.lon : -1.0).c_str());
        }
        // Without a birth time the birth's angles are left out.
        if (!in.natal->timeUnknown) {
            out += TableLine("ASC", n.Body(body::kAscendant).lon, true, "");
            out += TableLine("MC", n.Body(body::kMidheaven).lon, true, "");
        }
    }
    return out;
}

std::string JsonString(std::string_view text)
{
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    return out + "\"";
}

std::string FormatPositionsJson(const ChartTextInput& in)
{
    const ChartRecord& r = in.record;
    const Chart& g = in.chart;
    // The theories' places are singles, written as such; the precise
    // places keep their doubles.
    const auto valueOf = [](const Chart& chart) {
        // The precision is captured per chart, so a live chart and a birth chart of different
        // precision each write their places at their own width.
        return [precise = chart.precision == Precision::Precise](double value) {
            return precise ? Number(value) : Number(static_cast<float>(value));
        };
    };
    // The angles are always written as singles, whatever the precision.
    const auto single = [](double value) { return Number(static_cast<float>(value)); }; // the angles
    // The moment is the record's local clock reading with no zone suffix; the zone members follow
    // separately.
    char moment[64];
    std::snprintf(moment, sizeof moment, "%04d-%02d-%02dT%02d:%02d:%02d", r.year, r.month, r.day, r.hour,
                  r.minute, r.second);

    std::string out = "{";
    out += "\"moment\": " + JsonString(moment);
    out += ", \"zone\": " + Number(r.zone);
    out += ", \"daylight_saving\": " + std::to_string(in.daylightSaving);
    out += ", \"zone_name\": " + (in.zoneName.empty() ? std::string("null") : JsonString(in.zoneName));
    out += ", \"utc_offset\": " + Number(in.utcOffsetHours);
    out += std::string(", \"heliocentric\": ") + (in.heliocentric ? "true" : "false");
    out += std::string(", \"precision\": ") + JsonString(PrecisionKey(g.precision));
    out += ", " + ZodiacJsonMembers(g.zodiac, g.jde);
    out += ", \"jd_ut\": " + Number(g.jd);
    out += ", \"jd_et\": " + Number(g.jde);
    out += ", \"delta_t\": " + Number(g.deltaT);
    out += ", \"sidereal_time\": " + Number(g.localSiderealTime);
    out += ", \"obliquity\": " + Number(g.obliquity);
    out += ", \"nutation\": " + Number(g.nutationLon);
    // The bodies, cusps and angles of a chart, in one shape for the live
    // chart and a birth chart.
    const auto places = [&](const Chart& chart, bool heliocentric, bool houses) {
        // The whole member list, from "bodies" to "mc", is built here so that the live chart and
        // the natal object share it; the caller adds the leading comma.
        const auto place = valueOf(chart);
        std::string text = "\"bodies\": [";
        // Unshown rows are skipped, so any row may be the first element written, and the comma
        // depends on this flag.
        bool first = true;
        for (int i = 1; i <= kListedBodies; ++i) {
            if (!chart.request.shown[static_cast<size_t>(i)])
                continue;
            const int16_t b = kBodyList[i].number;
            if (!first)
                text += ", ";
            first = false;
            text += "{\"name\": " + JsonString(std::string(ListedName(i, heliocentric)));
            text += ", \"body\": " + std::to_string(b);
            const BodyPlace& p = chart.Body(b);
            text += ", \"lon\": " + place(p.lon);
            text += ", \"lat\": " + place(p.lat);
            // In heliocentric mode the nakshatra comes from the heliocentric longitude, though
            // "lon" stays geocentric; a body without a position gets no nakshatra.
            if (chart.zodiac.Sidereal() && p.Available()) {
                const NakshatraPosition n = NakshatraOf(heliocentric ? p.helLon : p.lon);
                text += ", \"nakshatra\": " + JsonString(kNakshatraName[static_cast<size_t>(n.nakshatra)]);
                text += ", \"pada\": " + std::to_string(n.pada);
                text += ", \"lord\": " + JsonString(kDashaLordName[static_cast<size_t>(n.lord)]);
            }
            // Only what the body has: the node is a point of the Moon's
            // orbit (no distance; its motion is not followed), and neither
            // it nor the mean apogee has a place seen from the Sun. The
            // Moon's is the Earth's plus its own.
            const bool node = b == body::kNorthNode;
            if (!node) {
                text += ", \"dist\": " + place(p.dist);
                text += ", \"speed\": " + place(p.speed);
            }
            // The Moon is named here because its row is not a heliocentric one, yet its place seen
            // from the Sun is kept.
            if (kBodyList[i].heliocentric || b == body::kMoon) {
                text += ", \"helio_lon\": " + place(p.helLon);
                text += ", \"helio_lat\": " + place(p.helLat);
                text += ", \"helio_dist\": " + place(p.helDist);
            }
            // Unlike the text table, retrograde here follows the geocentric speed's sign in both
            // modes.
            if (!node)
                text += std::string(", \"retrograde\": ") + (p.speed < 0.0 ? "true" : "false");
            text += "}";
        }
        // A chart without houses still writes the four members, as null, so readers find the same
        // keys in every case.
        if (!houses)
            return text + "], \"cusps\": null, \"house_system\": null, \"asc\": null, \"mc\": null";
        text += "], \"cusps\": [";
        for (int house = 1; house <= 12; ++house)
            text += (house > 1 ? ", " : "") + Number(chart.cusps[house]);
        text += "], \"house_system\": " + JsonString(HouseSystemNames(chart.houseSystem).cliName);
        text += ", \"asc\": " + single(chart.Body(body::kAscendant).lon);
        text += ", \"mc\": " + single(chart.Body(body::kMidheaven).lon);
        return text;
    };
    // The live chart passes its own mode and always its houses; vertex and east point are written
    // only for the live chart.
    out += ", " + places(g, in.heliocentric, true);
    out += ", \"vertex\": " + single(g.Body(body::kVertex).lon);
    out += ", \"east_point\": " + single(g.Body(body::kEastPoint).lon);
    if (in.natal && in.natal->chart) {
        out += std::string(in.natal->progressed ? ", \"progressed\"" : ", \"natal\"") + ": {\"name\": "
             + JsonString(in.natal->name);
        out += ", \"utc\": " + JsonString(in.natal->utc);
        if (in.natal->timeUnknown)
            out += ", \"time_unknown\": true";
        // The birth chart uses geocentric names and gets houses only when its time is known; the
        // object is closed here.
        out += ", " + places(*in.natal->chart, false, !in.natal->timeUnknown) + "}";
    }
    out += "}\n";
    return out;
}

} // namespace sarvelo::ephemeris
