#pragma once
// Lunar theory: the Moon (body 2) and the lunar node points (16 and 17).

#include "ephemeris/bodies.h"

#include <cstdint>

namespace sarvelo::ephemeris {

/// Computes body 2 (Moon) or the node points 16/17 at the Julian day `jd`
/// (ephemeris time) into `table`. Other body numbers return at once. Throws
/// core::ArithmeticError on a floating-point fault.
///
/// Moon: GeoLon (apparent, with `nutationLon` in degrees added) in [0, 360),
/// GeoLat, GeoDist (AU), GeoSpeed (degrees/day), and the heliocentric entries
/// from `earth`: HelLon, HelLat, HelDist of the geocentric vector plus the
/// Earth's; HelSpeed the change of HelLon over one day with the Earth moved by
/// its daily change and the Moon by GeoSpeed in longitude. The node points
/// are left alone.
/// Nodes: GeoLon[16] the true ascending node (TrueNodeLongitude, with
/// `nutationLon`) and GeoLon[17] the point opposite, both in [0, 360) and
/// exactly 180 degrees apart; latitudes 0, GeoSpeed 0, GeoDist 0.0025,
/// HelDist 1.
void ComputeLunar(int16_t body, const EarthState& earth, double jd, float nutationLon, BodyTable& table);

/// The mean arguments of the lunar theory, degrees in [0, 360).
struct LunarArguments {
    double moonLon;   ///< L', the Moon's mean longitude
    double perigee;   ///< longitude of the lunar perigee
    double node;      ///< Om, mean longitude of the ascending node
    double elong;     ///< D, mean elongation of the Moon from the Sun
    double moonAnom;  ///< l, the Moon's mean anomaly
    double argLat;    ///< F, the Moon's argument of latitude
    double sunLon;    ///< L, the Sun's mean longitude
    double sunAnom;   ///< M, the Sun's mean anomaly
};

/// The mean arguments at `jd` (ephemeris time), as polynomials in days from
/// 1900 January 0.5 (JD 2415020), without long-period corrections.
[[nodiscard]] LunarArguments LunarFundamentalArguments(double jd);

/// The rates of the mean arguments at `jd`, degrees per day, in the same
/// fields.
[[nodiscard]] LunarArguments LunarArgumentRates(double jd);

/// The true node: the ascending node of the Moon's osculating orbit at `jd`
/// (ephemeris time), the direction of r x v from the theory's geocentric
/// position and velocity on the ecliptic and mean equinox of date, plus
/// `nutationLon` (degrees). Degrees [0, 360), double precision. Throws
/// core::ArithmeticError on a floating-point fault.
[[nodiscard]] double TrueNodeLongitude(double jd, float nutationLon);

/// The mean lunar apogee (the Black Moon, Lilith, body 23) at `jd`
/// (ephemeris time) into `table`: the apogee of the mean lunar orbit (the
/// mean perigee plus half a turn, and the mean node, as polynomials in time
/// from J2000), carried from the orbit's plane onto the ecliptic with the
/// mean inclination 5.1453964 degrees, plus `nutationLon` (degrees).
/// GeoLon [0, 360), GeoLat, GeoSpeed (degrees/day, always direct), GeoDist
/// the mean orbit's apogee distance (AU). It has no heliocentric place:
/// HelLon -1, the other heliocentric entries 0.
void ComputeMeanApogee(double jd, float nutationLon, BodyTable& table);

/// The eccentricity factor E = 1 - 0.002495 T - 7.52e-6 T^2 of the solar terms,
/// T in Julian centuries from JD 2415020.
[[nodiscard]] double LunarEccentricityFactor(double T);

} // namespace sarvelo::ephemeris
