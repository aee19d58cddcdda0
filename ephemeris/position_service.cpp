#include "ephemeris/position_service.h"

#include "core/angles.h"
#include "core/julian.h"
#include "core/arith.h"
#include "ephemeris/lunar.h"

#include <cmath>
#include <optional>

namespace sarvelo::ephemeris {

using core::ArcSinDeg;
using core::ArcTan2DegD;
using core::Mod360;
using core::Mod360D;
using core::SinDeg;

namespace {

using core::kJd1900;

/// The Earth a file body is seen from: heliocentric position (AU) and daily
/// change (AU/day); only the x and y rates are used.
struct Observer {
    Vec3d pos, rate;
};

// The asteroids and Chiron are seen from the tabulated Earth wherever its
// file serves: the series' Earth drifts from the reference by about a second
// of arc a century (4" by 2400), which a body an AU or two away inherits
// almost whole. Jupiter to Pluto, and every body where the file does not
// serve, are seen from the series' Earth, as the Sun is.
Observer ObserverFor(Ephemeris& eph, int16_t b, const std::string& ephemDir, double jd)
{
    Observer o;
    if (!HasSpanChain(b) && eph.store.ReadEarthBlock(jd, ephemDir, o.pos, o.rate))
        return o;
    const EarthState& e = eph.earth;
    return {{e.EarthX, e.EarthY, e.EarthZ}, {e.EarthVX, e.EarthVY, 0}};
}

// Heliocentric x, y, z (AU) and rates (AU/day) of a file body into the table,
// turned geocentric with the Earth `e`; light time and nutation go on the
// geocentric longitude only. Worked in double, rounded into the table; the
// apparent longitude is also kept unrounded.
void StoreFileBody(Ephemeris& eph, int16_t b, const Vec3d& p, const Vec3d& v, const Observer& e)
{
    BodyTable& t = eph.table;

    const double helLon = ArcTan2DegD(p.y, p.x);
    t.HelLon[b] = static_cast<float>(helLon);
    t.HelSpeed[b] = static_cast<float>(core::SignedDiffDeg(ArcTan2DegD(p.y + v.y, p.x + v.x), helLon));
    const double r = core::CheckFinite(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), "file body radius");
    t.HelDist[b] = static_cast<float>(r);
    t.HelLat[b] = ArcSinDeg(static_cast<float>(core::CheckFinite(p.z / r, "file body latitude")));

    const double gx = p.x - e.pos.x;
    const double gy = p.y - e.pos.y;
    const double gz = p.z - e.pos.z;
    const double lon = ArcTan2DegD(gy, gx);
    const double speed = core::SignedDiffDeg(ArcTan2DegD(gy + v.y - e.rate.y, gx + v.x - e.rate.x), lon);
    t.GeoSpeed[b] = static_cast<float>(speed);
    const double dist = core::CheckFinite(std::sqrt(gx * gx + gy * gy + gz * gz), "file body distance");
    t.GeoDist[b] = static_cast<float>(dist);
    t.GeoLat[b] = ArcSinDeg(static_cast<float>(core::CheckFinite(gz / dist, "file body latitude")));

    const double apparent = Mod360D(lon - kLightDaysPerAu * dist * speed + eph.nutationLon);
    eph.geoLonDouble[b] = apparent;
    t.GeoLon[b] = Mod360(static_cast<float>(apparent));
}

// The precise place of `body` at jd into the table, when the precision asks
// for it and the precise file serves jd; false otherwise (the theories then
// compute it).
bool ComputePrecise(Ephemeris& eph, int16_t body, const std::string& ephemDir, double jd)
{
    const auto b = static_cast<size_t>(body);
    eph.fromPrecise[b] = false;
    if (eph.precision != Precision::Precise || !HasPrecisePlace(body) || !eph.precise.Covers(ephemDir, jd))
        return false;
    const std::optional<BodyPlace> place = eph.precise.Place(body, jd);
    if (!place)
        return false;
    if (body == body::kSun)
        if (const std::optional<EarthState> earth = eph.precise.Earth(jd))
            eph.earth = *earth; // the Earth the theories' bodies are seen from, too
    BodyTable& t = eph.table;
    t.GeoLon[body] = core::Mod360(static_cast<float>(place->lon));
    t.GeoLat[body] = static_cast<float>(place->lat);
    t.GeoDist[body] = static_cast<float>(place->dist);
    t.GeoSpeed[body] = static_cast<float>(place->speed);
    t.HelLon[body] = place->helLon < 0 ? place->helLon : core::Mod360(static_cast<float>(place->helLon));
    t.HelLat[body] = static_cast<float>(place->helLat);
    t.HelDist[body] = static_cast<float>(place->helDist);
    t.HelSpeed[body] = static_cast<float>(place->helSpeed);
    eph.precisePlaces[b] = *place;
    eph.geoLonDouble[b] = place->lon;
    eph.fromPrecise[b] = true;
    return true;
}

} // namespace

float NutationShortFormula(double jd)
{
    const double d = jd - kJd1900;
    const double T = d / 36525.0;
    const double moonLon = Mod360D(360.0 * (((1.077e-22 * d - 2.3598e-15) * d + 0.036601101463356) * d + 0.7512060108));
    const double node = Mod360D(360.0 * (((1.266e-22 * d + 4.3263e-15) * d - 0.000147094228332) * d + 0.71995354167));
    const float moonAnomaly = Mod360(static_cast<float>(Mod360D(477198.8489 * T) + 0.00919166666 * T * T + 296.1046083));
    const double sunLon = Mod360D(360.0 * ((6.3044e-16 * d + 0.002737909264963) * d + 0.77693521605));
    const float sunAnomaly = Mod360(static_cast<float>(Mod360D(35999.04975 * T) - 0.00015 * T * T + 358.4758444));

    const double arcsec = -(17.2327 + 0.01737 * T) * SinDeg(static_cast<float>(node))
        - 1.2729 * SinDeg(static_cast<float>(2.0 * sunLon))
        + 0.2088 * SinDeg(static_cast<float>(2.0 * node))
        - 0.2037 * SinDeg(static_cast<float>(2.0 * moonLon))
        + 0.1261 * SinDeg(sunAnomaly)
        + 0.0675 * SinDeg(moonAnomaly);
    return static_cast<float>(core::CheckFinite(arcsec / 3600.0, "nutation"));
}

namespace {

// The body's tropical place at jd into the table (the whole of ComputeBody
// in the tropical zodiac).
void ComputeTropical(Ephemeris& eph, int16_t body, std::string& ephemDir, double jd)
{
    const double T = (jd - kJd1900) / 36525.0;
    const double T2 = T * T;

    if (body == body::kNorthNode || body == body::kSouthNode) {
        // Both points at once, exactly half a turn apart.
        if (ComputePrecise(eph, body::kNorthNode, ephemDir, jd)
            && ComputePrecise(eph, body::kSouthNode, ephemDir, jd))
            return;
        eph.fromPrecise[body::kNorthNode] = eph.fromPrecise[body::kSouthNode] = false;
    } else if (body != body::kNutation && ComputePrecise(eph, body, ephemDir, jd)) {
        return;
    }

    switch (body) {
    case body::kNutation:
        eph.nutationLon = NutationShortFormula(jd);
        break;
    case body::kSun:
        // The series' own nutation and fundamental arguments, then the Sun
        // and the Earth state.
        CalcSeriesBody(eph.series, body::kNutation, eph.earth, T, T2, eph.table, eph.nutationLon);
        CalcSeriesBody(eph.series, body::kSun, eph.earth, T, T2, eph.table, eph.nutationLon);
        break;
    case body::kMercury:
    case body::kVenus:
    case body::kMars:
        CalcSeriesBody(eph.series, body, eph.earth, T, T2, eph.table, eph.nutationLon);
        eph.geoLonDouble[body] = LastPlanetGeoLongitude(eph.series);
        return;
    case body::kMoon:
    case body::kNorthNode:
    case body::kSouthNode:
        ComputeLunar(body, eph.earth, jd, eph.nutationLon, eph.table);
        for (const int16_t b : {body::kMoon, body::kNorthNode, body::kSouthNode})
            eph.geoLonDouble[b] = eph.table.GeoLon[b];
        return;
    case body::kLilith:
        ComputeMeanApogee(jd, eph.nutationLon, eph.table);
        break;
    default:
        if (body >= body::kCeres && body <= body::kPluto) {
            // An asteroid or Chiron has a position only where its single
            // file serves; elsewhere it is without one, and nobody is asked.
            if (!HasSpanChain(body)) {
                const std::optional<DayRange> days = eph.store.SingleFileDays(body, ephemDir);
                if (!days || jd < days->first || jd > days->last) {
                    eph.table.MarkUnavailable(body);
                    break;
                }
            }
            Vec3d pos, rate;
            if (eph.store.ReadBodyBlock(body, jd, ephemDir, pos, rate)) {
                StoreFileBody(eph, body, pos, rate, ObserverFor(eph, body, ephemDir, jd));
                return;
            }
            eph.table.MarkUnavailable(body);
        }
        break;
    }
    if (body > body::kNutation && body < kBodyTableSize)
        eph.geoLonDouble[body] = eph.table.GeoLon[body];
}

// The longitudes body `b`'s last computation wrote, moved back by `offset`
// degrees: the table's, the unrounded one and the precise place's.
void ShiftLongitudes(Ephemeris& eph, int16_t b, double offset)
{
    BodyTable& t = eph.table;
    if (!t.Available(b))
        return;
    const auto i = static_cast<size_t>(b);
    eph.geoLonDouble[i] = Mod360D(eph.geoLonDouble[i] - offset);
    t.GeoLon[b] = Mod360(static_cast<float>(Mod360D(static_cast<double>(t.GeoLon[b]) - offset)));
    if (t.HelLon[b] >= 0.0f)
        t.HelLon[b] = Mod360(static_cast<float>(Mod360D(static_cast<double>(t.HelLon[b]) - offset)));
    if (eph.fromPrecise[i]) {
        BodyPlace& p = eph.precisePlaces[i];
        p.lon = Mod360D(p.lon - offset);
        if (p.helLon >= 0.0)
            p.helLon = Mod360D(p.helLon - offset);
    }
}

} // namespace

double Ephemeris::SiderealOffsetAt(double jd)
{
    if (!zodiac.Sidereal())
        return 0.0;
    if (jd != m_offsetJd || !(zodiac == m_offsetZodiac)) {
        m_offset = SiderealOffset(zodiac, jd);
        m_offsetJd = jd;
        m_offsetZodiac = zodiac;
    }
    return m_offset;
}

void ComputeBody(Ephemeris& eph, int16_t body, std::string& ephemDir, double jd)
{
    ComputeTropical(eph, body, ephemDir, jd);
    if (!eph.zodiac.Sidereal() || body == body::kNutation)
        return;
    const double offset = eph.SiderealOffsetAt(jd);
    // Either node point is computed with the other.
    if (body == body::kNorthNode || body == body::kSouthNode) {
        ShiftLongitudes(eph, body::kNorthNode, offset);
        ShiftLongitudes(eph, body::kSouthNode, offset);
    } else {
        ShiftLongitudes(eph, body, offset);
    }
}

} // namespace sarvelo::ephemeris
