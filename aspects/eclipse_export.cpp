/*
 * Builds each eclipse's listing and writes it out in several forms. ListEclipse fills only the
 * local circumstances that match the eclipse's kind (solar or lunar) and collects the birth points
 * near its degree. SeenHere reads the visibility span from that same half, and the line, JSON, CSV
 * and calendar writers all call it, so they agree on whether and when an eclipse is seen. Every
 * writer shows times in the zone's clock through LocalOf, except NextEclipseText, which prints
 * universal time. A contact time of 0 is skipped wherever contacts are written.
 */
#include "aspects/eclipse_export.h"

#include "aspects/aspect_list.h"
#include "core/angles.h"
#include "core/datetime.h"
#include "ephemeris/chart_text.h"
#include "ephemeris/zodiac.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace sarvelo::aspects {

namespace {

// Labels indexed by a contact's position in the contact arrays: four for solar contacts, six for
// lunar ones (penumbral, then umbral, then penumbral).
constexpr const char* kSolarContactNames[] = {"C1", "C2", "C3", "C4"};
constexpr const char* kLunarContactNames[] = {"P1", "U1", "U2", "U3", "U4", "P4"};

// Formats a date-time value as "YYYY-MM-DD hh:mm:ss"; `between` replaces the space between date
// and time.
std::string Stamp(double local, char between = ' ')
{
    const core::CivilDateTime c = core::CivilFromValue(local);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d%c%02d:%02d:%02d", static_cast<int>(c.year), c.month, c.day,
                  between, c.hour, c.minute, c.second);
    return text;
}

// With `sign` set, positive values get a plus: Fixed(0.898, 3, true) gives "+0.898", as the gamma
// in the line shows.
std::string Fixed(double value, int digits, bool sign = false)
{
    char text[32];
    std::snprintf(text, sizeof text, sign ? "%+.*f" : "%.*f", digits, value);
    return text;
}

/// "19°47' Leo".
std::string DegreeText(double lon)
{
    // Minutes are rounded down, so 19°47.9' shows as 19°47' and never rolls over into the next
    // degree or sign.
    const ephemeris::SignPosition p = ephemeris::SplitLongitude(lon, ephemeris::MinuteRounding::Down);
    char text[40];
    std::snprintf(text, sizeof text, "%d\u00B0%02d' %s", p.degrees, p.minutes, ephemeris::kSignName[p.sign]);
    return text;
}

/// "1°12'" of a distance in degrees.
std::string OrbText(double degrees)
{
    // The sign is dropped and the distance rounded to whole minutes before splitting it: -1.2
    // becomes 72 minutes, then "1°12'".
    const long minutes = std::lround(std::fabs(degrees) * 60.0);
    char text[24];
    std::snprintf(text, sizeof text, "%ld\u00B0%02ld'", minutes / 60, minutes % 60);
    return text;
}

// A fraction is rounded to a whole percent: 0.914 becomes "91%".
std::string Percent(double fraction) { return std::to_string(std::lround(fraction * 100.0)) + "%"; }

} // namespace

EclipseListing ListEclipse(SearchContext& ctx, const Eclipse& eclipse, const EarthPlace& place, const NatalPoints* natal)
{
    EclipseListing l;
    l.eclipse = eclipse;
    // Only the member matching the kind is filled; the other stays default-constructed. The lunar
    // case also needs the search context, while the solar case needs only the place.
    if (IsSolar(eclipse.kind))
        l.solar = SolarCircumstances(eclipse, place);
    else
        l.lunar = LunarCircumstances(ctx, eclipse, place);
    // Birth points are numbered 1 to kNatalPoints, and only the present ones are checked. The
    // signed distance is kept and the orb is inclusive: a point 1.2° from the eclipse's degree is
    // listed, and one 3.1° away is not.
    if (natal != nullptr)
        for (int p = 1; p <= kNatalPoints; ++p)
            if (natal->present[static_cast<size_t>(p)])
                if (const double d = core::SignedDiffDeg(eclipse.longitude, natal->lon[static_cast<size_t>(p)]);
                    std::fabs(d) <= kEclipseOrb)
                    l.natal.emplace_back(p, d);
    return l;
}

// `from` and `to` are written only when the eclipse is seen; otherwise they keep their values, so
// callers set them to 0 first.
bool SeenHere(const EclipseListing& l, double* from, double* to)
{
    const bool solar = IsSolar(l.eclipse.kind);
    const bool seen = solar ? l.solar.visible : l.lunar.visible;
    if (seen && from != nullptr)
        *from = solar ? l.solar.visibleFrom : l.lunar.visibleFrom;
    if (seen && to != nullptr)
        *to = solar ? l.solar.visibleTo : l.lunar.visibleTo;
    return seen;
}

std::string EclipseLine(const EclipseListing& l, const core::ClockZone& zone)
{
    const Eclipse& e = l.eclipse;
    const bool solar = IsSolar(e.kind);
    // Greatest eclipse in local time, then the kind and the global magnitude; lunar eclipses add
    // their penumbral magnitude.
    std::string line = Stamp(zone.LocalOf(e.greatest)) + "  " + EclipseKindText(e.kind) + ", magnitude "
                     + Fixed(e.magnitude, 3);
    if (!solar)
        line += " (penumbral " + Fixed(e.penumbralMagnitude, 3) + ")";
    line += ", gamma " + Fixed(e.gamma, 3, true) + ", Saros " + std::to_string(e.saros) + "/"
          + std::to_string(e.sarosMember) + ", " + (solar ? "Sun " : "Moon ") + DegreeText(e.longitude) + "; here ";
    double from = 0, to = 0;
    // A solar eclipse not eclipsed here ends the local part. Otherwise it adds the local
    // magnitude, obscuration, maximum and the Sun's altitude in whole degrees, then the visible
    // span or the note that the Sun is down.
    if (solar) {
        const LocalSolar& s = l.solar;
        if (!s.eclipsed)
            line += "not eclipsed";
        else {
            line += s.how + " " + Percent(s.magnitude) + ", obscuration " + Percent(s.obscuration) + ", maximum "
                  + core::FormatHhMm(zone.LocalOf(s.maximum)) + " with the Sun at " + Fixed(s.sunAltitude, 0)
                  + "\u00B0";
            line += SeenHere(l, &from, &to)
                        ? ", seen " + core::FormatHhMm(zone.LocalOf(from)) + " to " + core::FormatHhMm(zone.LocalOf(to))
                        : ", not seen (the Sun is down)";
        }
    } else {
        line += SeenHere(l, &from, &to)
                    ? "seen " + core::FormatHhMm(zone.LocalOf(from)) + " to " + core::FormatHhMm(zone.LocalOf(to))
                    : "not seen (the Moon is down)";
        // Contacts with a time of 0 are skipped. A Moon altitude of 0 or below at a contact marks
        // it "(Moon down)".
        for (int c = 0; c < kLunarContacts; ++c)
            if (e.contacts[static_cast<size_t>(c)] != 0)
                line += std::string(c == 0 ? "; " : ", ") + kLunarContactNames[c] + " "
                      + core::FormatHhMm(zone.LocalOf(e.contacts[static_cast<size_t>(c)]))
                      + (l.lunar.moonAltitudes[static_cast<size_t>(c)] > 0 ? "" : " (Moon down)");
    }
    // The nearby birth points follow in listing order, each with its unsigned orb.
    for (size_t i = 0; i < l.natal.size(); ++i)
        line += std::string(i == 0 ? "; conjunct natal " : ", ") + std::string(NatalPointName(l.natal[i].first)) + " "
              + OrbText(l.natal[i].second);
    return line;
}

std::string NextEclipseText(const EclipseListing& l)
{
    const Eclipse& e = l.eclipse;
    const core::CivilDateTime c = core::CivilFromValue(e.greatest);
    char when[40];
    // Universal hour and minute only; seconds are not shown.
    std::snprintf(when, sizeof when, "%s %d %02d:%02d UT", core::MonthAbbrev(c.month), c.day, c.hour, c.minute);
    std::string text = "Next eclipse: " + EclipseKindText(e.kind) + " " + when + ", ";
    if (IsSolar(e.kind))
        text += l.solar.visible ? l.solar.how + " here " + Percent(l.solar.magnitude) : "not seen here";
    else
        text += l.lunar.visible ? "seen here" : "not seen here";
    return text;
}

std::string EclipsesJson(const std::vector<EclipseListing>& listings, const core::ClockZone& zone, const std::string& place)
{
    using ephemeris::JsonString;
    // Each instant becomes an object holding both the universal stamp and the local stamp.
    const auto instant = [&](double utc) {
        return "{\"utc\": " + JsonString(FormatUtcInstant(utc)) + ", \"local\": " + JsonString(Stamp(zone.LocalOf(utc)))
             + "}";
    };
    std::string out = "{\"place\": " + JsonString(place) + ", \"eclipses\": [";
    for (size_t i = 0; i < listings.size(); ++i) {
        const EclipseListing& l = listings[i];
        const Eclipse& e = l.eclipse;
        const bool solar = IsSolar(e.kind);
        // Each eclipse after the first is preceded by a comma, and each starts on its own indented
        // line.
        out += std::string(i ? ",\n  " : "\n  ") + "{\"kind\": " + JsonString(EclipseKindText(e.kind))
             + ", \"greatest\": " + instant(e.greatest) + ", \"magnitude\": " + Fixed(e.magnitude, 4);
        if (!solar)
            out += ", \"penumbral_magnitude\": " + Fixed(e.penumbralMagnitude, 4);
        out += ", \"gamma\": " + Fixed(e.gamma, 4) + ", \"saros\": " + std::to_string(e.saros)
             + ", \"saros_member\": " + std::to_string(e.sarosMember) + ", \"longitude\": " + Fixed(e.longitude, 4)
             + ", \"degree\": " + JsonString(DegreeText(e.longitude)) + ", \"local\": {";
        double from = 0, to = 0;
        const bool seen = SeenHere(l, &from, &to);
        out += std::string("\"seen\": ") + (seen ? "true" : "false");
        if (seen)
            out += ", \"seen_from\": " + instant(from) + ", \"seen_to\": " + instant(to);
        out += ", \"contacts\": [";
        bool firstContact = true;
        // Solar contacts and their altitudes come from the local solar circumstances. Lunar
        // contacts come from the eclipse itself, paired with the Moon's altitude at the place.
        const size_t count = solar ? 4 : kLunarContacts;
        for (size_t c = 0; c < count; ++c) {
            const double at = solar ? l.solar.contacts[c] : e.contacts[c];
            if (at == 0)
                continue;
            const double altitude = solar ? l.solar.contactAltitudes[c] : l.lunar.moonAltitudes[c];
            out += std::string(firstContact ? "" : ", ") + "{\"contact\": "
                 + JsonString(solar ? kSolarContactNames[c] : kLunarContactNames[c]) + ", \"utc\": "
                 + JsonString(FormatUtcInstant(at)) + ", \"local\": " + JsonString(Stamp(zone.LocalOf(at)))
                 + ", \"altitude\": " + Fixed(altitude, 1) + "}";
            firstContact = false;
        }
        out += "]";
        // Details of the local maximum appear only when the place is eclipsed; otherwise "how" is
        // "none". Lunar eclipses give the Moon's altitude at greatest instead.
        if (solar && l.solar.eclipsed)
            out += ", \"how\": " + JsonString(l.solar.how) + ", \"maximum\": " + instant(l.solar.maximum)
                 + ", \"magnitude\": " + Fixed(l.solar.magnitude, 4) + ", \"obscuration\": "
                 + Fixed(l.solar.obscuration, 4) + ", \"sun_altitude\": " + Fixed(l.solar.sunAltitude, 1);
        if (solar && !l.solar.eclipsed)
            out += ", \"how\": \"none\"";
        if (!solar)
            out += ", \"moon_altitude\": " + Fixed(l.lunar.altitudeAtGreatest, 1);
        out += "}, \"natal\": [";
        for (size_t n = 0; n < l.natal.size(); ++n)
            out += std::string(n ? ", " : "") + "{\"point\": " + JsonString(NatalPointName(l.natal[n].first))
                 + ", \"orb\": " + Fixed(l.natal[n].second, 3) + "}";
        out += "]}";
    }
    // An empty list closes on the same line, as {"place": ..., "eclipses": []}.
    return out + (listings.empty() ? "]}\n" : "\n]}\n");
}

std::string EclipsesCsv(const std::vector<EclipseListing>& listings, const core::ClockZone& zone)
{
    // Rows end in CR LF. Each field goes through CsvField, and all birth points share one column
    // as space-separated "point orb" pairs.
    std::string out = "greatest,greatest_utc,kind,magnitude,gamma,saros,saros_member,longitude,here,"
                      "local_magnitude,obscuration,seen_from_utc,seen_to_utc,natal\r\n";
    for (const EclipseListing& l : listings) {
        const Eclipse& e = l.eclipse;
        const bool solar = IsSolar(e.kind);
        double from = 0, to = 0;
        const bool seen = SeenHere(l, &from, &to);
        std::string natal;
        for (const auto& [point, orb] : l.natal)
            natal += (natal.empty() ? "" : " ") + std::string(NatalPointName(point)) + " " + Fixed(orb, 2);
        const std::string fields[] = {
            Stamp(zone.LocalOf(e.greatest)), FormatUtcInstant(e.greatest), EclipseKindText(e.kind),
            Fixed(e.magnitude, 4), Fixed(e.gamma, 4), std::to_string(e.saros), std::to_string(e.sarosMember),
            Fixed(e.longitude, 4), solar ? (l.solar.eclipsed ? l.solar.how : "none") : (seen ? "seen" : "not seen"),
            solar && l.solar.eclipsed ? Fixed(l.solar.magnitude, 4) : "",
            solar && l.solar.eclipsed ? Fixed(l.solar.obscuration, 4) : "", seen ? FormatUtcInstant(from) : "",
            seen ? FormatUtcInstant(to) : "", natal};
        std::string row;
        for (const std::string& f : fields)
            row += (row.empty() ? "" : ",") + CsvField(f);
        out += row + "\r\n";
    }
    return out;
}

std::vector<CalendarPeriod> EclipsePeriods(const std::vector<EclipseListing>& listings, const core::ClockZone& zone)
{
    std::vector<CalendarPeriod> periods;
    for (const EclipseListing& l : listings) {
        double from = 0, to = 0;
        // Eclipses that are not seen, or whose span is empty (to <= from), produce no event.
        if (!SeenHere(l, &from, &to) || to <= from)
            continue;
        CalendarPeriod p;
        p.startUtc = from;
        p.endUtc = to;
        const std::string kind = EclipseKindText(l.eclipse.kind);
        // The kind text has its first letter capitalised: "total solar" becomes "Total solar
        // eclipse".
        p.summary = std::string(1, static_cast<char>(std::toupper(kind[0]))) + kind.substr(1) + " eclipse";
        p.description = EclipseLine(l, zone);
        // The UID is built only from the first ten characters of the universal stamp of greatest,
        // so each export gives the same eclipse the same UID.
        p.uid = "eclipse-" + FormatUtcInstant(l.eclipse.greatest).substr(0, 10) + "@sarvelo";
        periods.push_back(std::move(p));
    }
    return periods;
}

} // namespace sarvelo::aspects
