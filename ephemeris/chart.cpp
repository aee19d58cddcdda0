#include "ephemeris/chart.h"

#include "core/angles.h"
#include "core/arith.h"
#include "core/datetime.h"
#include "core/julian.h"
#include "core/text.h"
#include "core/vector_state.h"
#include "ephemeris/lunar.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace sarvelo::ephemeris {

using core::CosDeg;
using core::FloorMod;
using core::Mod360;
using core::Mod360D;

namespace {

using core::kJd1900;

// The chart request's asteroid and Chiron options: always off in this
// program, so Ceres to Vesta and Chiron are never computed.
constexpr bool kIncludeAsteroids = false;
constexpr bool kIncludeChiron = false;

// True when the direction text, trimmed on both sides, begins with `upper`
// in either case.
bool StartsWith(const std::string& direction, char upper)
{
    const std::string_view trimmed = core::TrimBlanks(direction);
    return !trimmed.empty() && std::toupper(static_cast<unsigned char>(trimmed[0])) == upper;
}

// One pass of nutation and obliquity at `jd`: the short nutation formula into
// eph.nutationLon, the obliquity and its cosine and sine into `g`, and the
// point opposite the mean node into body 17.
void NutationAndObliquity(Ephemeris& eph, ChartGlobals& g, double jd)
{
    eph.nutationLon = NutationShortFormula(jd);
    g.obliquity = MeanObliquity(jd);
    g.cosObliquity = core::CosDeg(g.obliquity);
    g.sinObliquity = core::SinDeg(g.obliquity);
    g.trueObliquity = g.obliquity + NutationInObliquity(jd);
    eph.table.GeoLon[body::kSouthNode] = Mod360(static_cast<float>(LunarFundamentalArguments(jd).node + 180.0));
    eph.table.GeoLat[body::kSouthNode] = 0.0f;
}

// One coordinate of the place: degrees + minutes / 60, negative when the
// trimmed direction text begins with `negativeLetter` (either case); the record
// keeps the settings text then, and `positiveSide` otherwise.
void SetPlace(float degrees, float minutes, const std::string& direction, char negativeLetter,
              const char* positiveSide, float& signedValue, double& recordValue, std::string& recordSide)
{
    const float value = minutes / 60.0f + degrees;
    const bool negative = StartsWith(direction, negativeLetter);
    signedValue = negative ? -value : value;
    recordSide = negative ? direction : positiveSide;
    recordValue = std::fabs(value);
}

void SetDate(int16_t& year, int16_t& month, int16_t& day, const core::CivilDateTime& c)
{
    year = static_cast<int16_t>(c.year);
    month = c.month;
    day = c.day;
}

} // namespace

BodyFlags AllBodiesEnabled()
{
    BodyFlags flags;
    flags.fill(true);
    return flags;
}

float MeanObliquity(double jde)
{
    const double T = (jde - kJd1900) / 36525.0;
    return static_cast<float>(
        core::CheckFinite(23.45229444 - 0.0130125 * T + (5.03e-7 * T - 1.64e-6) * T * T, "obliquity"));
}

float NutationInObliquity(double jd)
{
    const LunarArguments a = LunarFundamentalArguments(jd);
    const double arcsec = 9.2025 * core::CosDegD(a.node) + 0.5736 * core::CosDegD(2.0 * a.sunLon)
        + 0.0977 * core::CosDegD(2.0 * a.moonLon) - 0.0895 * core::CosDegD(2.0 * a.node);
    return static_cast<float>(core::CheckFinite(arcsec / 3600.0, "nutation in obliquity"));
}

float GreenwichSiderealBase(double jdUt)
{
    const double T = (jdUt - kJd1900) / 36525.0;
    // The daily term runs to thousands of hours: reduce it in double, since
    // a single-precision reduction would cost a tenth of a second of time.
    const double daily = core::CheckFinite(2400.051262 * T, "sidereal time");
    const double reduced = daily - 24.0 * std::floor(daily / 24.0);
    return FloorMod(static_cast<float>(6.64606555 + reduced + (0.0929 / 3600.0) * T * T), 24.0f);
}

float DecimalYear(int year, int month, int day)
{
    return static_cast<float>(year + (month - 1) / 12.0 + (day - 1) / 366.0);
}

void ComputeChart(Ephemeris& eph, const settings::ClockSettings& settings, const BodyFlags& enabled,
                  ChartRecord& chart, ChartGlobals& g, double when)
{
    core::CleanVectorState();
    BodyTable& t = eph.table;
    std::string ephemDir = settings.EphemDirectory;

    // Standard time: the clock moment less the summer-time hours; minutes and
    // seconds are the clock's own.
    const core::CivilDateTime clock = core::CivilFromValue(when);
    const double standard = when - core::HmsToDays(static_cast<float>(std::abs(settings.DaylightSaving)), 0, 0);
    const core::CivilDateTime standardClock = core::CivilFromValue(standard);
    SetDate(g.stdYear, g.stdMonth, g.stdDay, standardClock);
    g.stdHour = static_cast<float>(standardClock.hour + clock.minute / 60.0 + clock.second / 3600.0);

    // The record shows the clock as it is.
    SetDate(chart.year, chart.month, chart.day, clock);
    chart.hour = clock.hour;
    chart.minute = clock.minute;
    chart.second = clock.second;
    chart.interval = settings.AspectInterval;

    // Place: west and north positive.
    SetPlace(settings.LongitudeDegrees, settings.LongitudeMinutes, settings.LongitudeDirection, 'E', "W",
             g.signedLongitude, chart.longitude, chart.longitudeSide);
    SetPlace(settings.LatitudeDegrees, settings.LatitudeMinutes, settings.LatitudeDirection, 'S', "N",
             g.signedLatitude, chart.latitude, chart.latitudeSide);

    g.zone = -settings.GmtOffset;
    chart.zone = g.zone;

    // Universal time and its Julian day, from the universal instant to the
    // second as every search takes its instants; the first nutation pass
    // belongs to it.
    const core::CivilDateTime ut = core::CivilFromValue(standard + core::HmsToDays(g.zone, 0, 0));
    const int32_t utYear = ut.year;
    const int16_t utMonth = ut.month, utDay = ut.day;
    g.utHour = static_cast<float>(ut.hour + ut.minute / 60.0 + ut.second / 3600.0);
    g.jd = core::InstantJulianDay(standard + core::HmsToDays(g.zone, 0, 0));
    NutationAndObliquity(eph, g, g.jd);
    g.utYear = static_cast<int16_t>(utYear);
    g.utMonth = utMonth;
    g.utDay = utDay;

    const float gmst = GreenwichSiderealBase(g.jd);
    g.deltaT = eph.store.LookupDeltaT(DecimalYear(utYear, utMonth, utDay), ephemDir);

    const float gast = FloorMod(g.utHour + gmst + 24.0f + eph.nutationLon * g.cosObliquity / 15.0f, 24.0f);
    g.localSiderealTime = FloorMod(gast - g.signedLongitude / 15.0f + 24.0f, 24.0f);

    // Second pass at the ephemeris-time Julian day of all the bodies.
    g.jde = g.jd + g.deltaT / 86400.0;
    NutationAndObliquity(eph, g, g.jde);
    int16_t lunarOption = 0;
    ComputeBody(eph, 0, body::kNutation, ephemDir, g.jde, lunarOption);

    ComputeBody(eph, 0, body::kSun, ephemDir, g.jde, lunarOption);
    ComputeLunar(body::kMoon, eph.earth, g.jde, lunarOption, eph.nutationLon, t);
    // The true node and its opposite point for this very moment (the lunar
    // theory sets its own option to 2 for the nodes; keep the chart's at 0).
    int16_t nodeOption = 0;
    ComputeLunar(body::kNorthNode, eph.earth, g.jde, nodeOption, eph.nutationLon, t);

    // The angles lie on the ecliptic of date: the true obliquity. (With the
    // mean one, the missing nutation of up to 9" moves the ascendant by
    // minutes of arc near the polar circles.)
    const HouseAngles houses = ComputeHouses(g.localSiderealTime, g.trueObliquity, g.signedLatitude);
    g.HouseCusp = houses.cusp;
    g.houseDivision = houses.division;
    t.GeoLon[body::kVertex] = houses.vertex;
    t.GeoLon[body::kEastPoint] = houses.eastPoint;
    t.GeoLon[body::kAscendant] = houses.ascendant;
    t.GeoLon[body::kMidheaven] = houses.midheaven;
    for (int16_t b = body::kVertex; b <= body::kMidheaven; ++b)
        t.GeoLat[b] = 0.0f;

    const bool everyBody = enabled[body::kAllBodiesFlag];
    for (int16_t b = body::kMercury; b <= body::kPluto; ++b) {
        bool wanted = enabled[b] || everyBody;
        if (b >= body::kCeres && b <= body::kVesta)
            wanted = wanted && kIncludeAsteroids && utYear >= 1487 && utYear <= 2101;
        if (b == body::kChiron)
            wanted = wanted && kIncludeChiron && utYear >= 1487 && utYear <= 2101;
        if (wanted)
            ComputeBody(eph, 0, b, ephemDir, g.jde, lunarOption);
        else
            t.MarkUnavailable(b);
    }
}

} // namespace sarvelo::ephemeris
