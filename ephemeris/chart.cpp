#include "ephemeris/chart.h"

#include "core/angles.h"
#include "core/arith.h"
#include "core/datetime.h"
#include "core/julian.h"
#include "core/vector_state.h"
#include "ephemeris/body_list.h"
#include "ephemeris/lunar.h"

#include <cmath>

namespace sarvelo::ephemeris {

using core::CosDeg;
using core::FloorMod;
using core::Mod360;
using core::Mod360D;

namespace {

using core::kJd1900;

// One pass of nutation and obliquity at `jd`: the short nutation formula into
// eph.nutationLon, the obliquities into `c`, and the point opposite the
// mean node into body 17 of the working table.
void NutationAndObliquity(Ephemeris& eph, Chart& c, double jd)
{
    eph.nutationLon = NutationShortFormula(jd);
    c.obliquity = MeanObliquity(jd);
    c.trueObliquity = c.obliquity + NutationInObliquity(jd);
    eph.table.GeoLon[body::kSouthNode] = Mod360(static_cast<float>(LunarFundamentalArguments(jd).node + 180.0));
    eph.table.GeoLat[body::kSouthNode] = 0.0f;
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

Chart ComputeChart(Ephemeris& eph, const ChartRequest& request, std::string ephemDir)
{
    core::CleanVectorState();
    BodyTable& t = eph.table;
    Chart c;
    c.request = request;

    // Universal time and its Julian day, from the instant to the second as
    // every search takes its instants; the first nutation pass belongs to it.
    const core::CivilDateTime ut = core::CivilFromValue(request.utc);
    c.utYear = static_cast<int16_t>(ut.year);
    c.utMonth = ut.month;
    c.utDay = ut.day;
    c.utHour = static_cast<float>(ut.hour + ut.minute / 60.0 + ut.second / 3600.0);
    c.jd = core::InstantJulianDay(request.utc);
    NutationAndObliquity(eph, c, c.jd);

    const float gmst = GreenwichSiderealBase(c.jd);
    c.deltaT = eph.store.LookupDeltaT(DecimalYear(ut.year, ut.month, ut.day), ephemDir);

    const float cosObliquity = core::CosDeg(c.obliquity);
    const float gast = FloorMod(c.utHour + gmst + 24.0f + eph.nutationLon * cosObliquity / 15.0f, 24.0f);
    c.localSiderealTime = FloorMod(gast - request.longitudeDeg / 15.0f + 24.0f, 24.0f);

    // Second pass at the ephemeris-time Julian day of all the bodies.
    c.jde = c.jd + c.deltaT / 86400.0;
    NutationAndObliquity(eph, c, c.jde);
    ComputeBody(eph, body::kNutation, ephemDir, c.jde);

    eph.fromPrecise.reset();
    ComputeBody(eph, body::kSun, ephemDir, c.jde);
    ComputeBody(eph, body::kMoon, ephemDir, c.jde);
    // The true node and its opposite point for this very moment.
    ComputeBody(eph, body::kNorthNode, ephemDir, c.jde);

    // The angles lie on the ecliptic of date: the true obliquity. (With the
    // mean one, the missing nutation of up to 9" moves the ascendant by
    // minutes of arc near the polar circles.)
    const HouseAngles houses = ComputeHouses(c.localSiderealTime, c.trueObliquity, request.latitudeDeg,
                                              request.houseSystem);
    c.cusps = houses.cusp;
    c.houseSystem = houses.system;
    c.houseFallback = houses.fallback;
    t.GeoLon[body::kVertex] = houses.vertex;
    t.GeoLon[body::kEastPoint] = houses.eastPoint;
    t.GeoLon[body::kAscendant] = houses.ascendant;
    t.GeoLon[body::kMidheaven] = houses.midheaven;
    c.zodiac = eph.zodiac;
    if (eph.zodiac.Sidereal()) {
        // The cusps and angles move with the zodiac; whole signs are the
        // sidereal signs, from the sidereal ascendant's.
        c.ayanamsa = MeanAyanamsa(eph.zodiac, c.jde);
        const double offset = eph.SiderealOffsetAt(c.jde);
        const auto shifted = [offset](float lon) {
            return core::Mod360(static_cast<float>(core::Mod360D(static_cast<double>(lon) - offset)));
        };
        for (size_t k = 1; k <= 12; ++k)
            c.cusps[k] = shifted(c.cusps[k]);
        for (int16_t b = body::kVertex; b <= body::kMidheaven; ++b)
            t.GeoLon[b] = shifted(t.GeoLon[b]);
        if (c.houseSystem == HouseSystem::WholeSign) {
            const double first = 30.0 * std::floor(t.GeoLon[body::kAscendant] / 30.0f);
            for (size_t k = 1; k <= 12; ++k)
                c.cusps[k] = static_cast<float>(core::Mod360D(first + 30.0 * static_cast<double>(k - 1)));
        }
    }
    for (int16_t b = body::kVertex; b <= body::kMidheaven; ++b)
        t.GeoLat[b] = 0.0f;

    const bool everyBody = request.bodies[body::kAllBodiesFlag];
    const auto shown = [&](int16_t b) {
        const int row = ListIndexOf(b);
        return row != 0 && request.shown[static_cast<size_t>(row)];
    };
    for (int16_t b = body::kMercury; b <= body::kPluto; ++b) {
        if ((request.bodies[b] || everyBody) && shown(b))
            ComputeBody(eph, b, ephemDir, c.jde);
        else
            t.MarkUnavailable(b);
    }
    if (shown(body::kLilith))
        ComputeBody(eph, body::kLilith, ephemDir, c.jde);
    else
        t.MarkUnavailable(body::kLilith);

    c.nutationLon = eph.nutationLon;
    for (int16_t b = 0; b < kChartBodies; ++b) {
        if (eph.fromPrecise[static_cast<size_t>(b)] && t.Available(b))
            c.bodies[b] = eph.precisePlaces[static_cast<size_t>(b)];
        else
            c.bodies[b] = {t.GeoLon[b], t.GeoLat[b], t.GeoDist[b], t.GeoSpeed[b],
                           t.HelLon[b], t.HelLat[b], t.HelDist[b], t.HelSpeed[b]};
    }
    c.precision = eph.fromPrecise[body::kSun] ? Precision::Precise : Precision::Classic;
    return c;
}

} // namespace sarvelo::ephemeris
