#pragma once
// Analytical series of the Sun, Mercury, Venus and Mars (Newcomb's theories)
// and the nutation in longitude.

#include "ephemeris/bodies.h"

#include <cstdint>
#include <memory>

namespace sarvelo::ephemeris {

/// State the series keep between calls: body 1 uses the fundamental
/// arguments of the last body-0 call, bodies 3 to 5 the Earth of the last
/// body-1 call. Defined in series.cpp.
struct SeriesState;

/// Owns a SeriesState (the state is large and private to the series).
class SeriesContext {
public:
    SeriesContext();
    ~SeriesContext();
    SeriesContext(const SeriesContext&) = delete;
    SeriesContext& operator=(const SeriesContext&) = delete;
    SeriesState& state() { return *m_state; }
    const SeriesState& state() const { return *m_state; }

private:
    std::unique_ptr<SeriesState> m_state;
};

/// One body of the series at T Julian centuries from JD 2415020.0 (ephemeris
/// time), T2 = T squared. Body 0: fundamental arguments and nutationLon
/// (degrees). Body 1: the Sun's table entry and `earth`. Bodies 3 to 5: the
/// planet's table entry, reading `earth` and nutationLon. Body 2 and bodies
/// above 5 do nothing. Throws core::ArithmeticError on a floating-point fault.
void CalcSeriesBody(SeriesContext& ctx, int16_t body, EarthState& earth, double T, double T2,
                    BodyTable& table, float& nutationLon);

/// The fundamental arguments of the last body-0 call, degrees [0, 360):
/// the Sun's mean longitude and mean anomaly, the Moon's mean longitude, mean
/// anomaly and ascending node, and the mean elongation D = L' - L.
struct FundamentalArgs {
    double sunMeanLonDeg = 0, sunMeanAnomDeg = 0;
    double moonMeanLonDeg = 0, moonMeanAnomDeg = 0, moonNodeDeg = 0, moonElongDeg = 0;
};
[[nodiscard]] FundamentalArgs LastFundamentalArgs(const SeriesContext& ctx);

/// GeoLon of the last of bodies 3 to 5 computed, before its rounding to
/// single precision: degrees [0, 360).
[[nodiscard]] double LastPlanetGeoLongitude(const SeriesContext& ctx);

/// Kepler's equation M = E - e sin E by iteration to 1e-10 rad, for 0 <= e < 1.
/// meanAnomRad is first brought into [0, 2 pi). Returns that reduced mean
/// anomaly, the eccentric anomaly E and the true anomaly v, both [0, 2 pi)
/// and on the same half turn. Throws core::ArithmeticError for a non-finite
/// anomaly or an eccentricity outside [0, 1).
struct KeplerSolution {
    double meanAnomRad = 0, eccAnomRad = 0, trueAnomRad = 0;
};
[[nodiscard]] KeplerSolution SolveKepler(double meanAnomRad, double ecc);

/// The Moon's perturbation of the Sun from the lunar arguments (radians): D
/// the mean elongation, Mm the Moon's and M the Sun's mean anomaly, F = L' - N
/// and H = 2 (L - N). Longitude and the Moon's latitude sum in arc seconds,
/// log10 of the radius vector in units of 1e-9.
struct MoonOnSun {
    double lonArcsec = 0, logRadius = 0, latArcsec = 0;
};
[[nodiscard]] MoonOnSun MoonPerturbationOfSun(double D, double Mm, double M, double F, double H);

} // namespace sarvelo::ephemeris
