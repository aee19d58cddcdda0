#include "ephemeris/series.h"

#include "core/angles.h"
#include "core/arith.h"
#include "ephemeris/newcomb_terms.h"

#include <array>
#include <cmath>

namespace sarvelo::ephemeris {

namespace {

using core::ArcSinDeg;
using core::ArcTan2Deg;
using core::CosDegD;
using core::Mod360D;
using core::SinDegD;
using newcomb::Coord;
using newcomb::Planet;
using newcomb::Series;

// The series work in full double precision pi, not the helpers' shorter one.
constexpr double kPiFull = 3.141592653589793;
constexpr double kDegToRad = kPiFull / 180.0;
constexpr double kRadToDeg = 1.0 / kDegToRad;
constexpr float kTurn = 360.0f;
constexpr float kHalfTurn = 180.0f;
constexpr double kDaysPerYear = 365.25;

// Indices of the stored multiples of g run from -4 to 19.
constexpr int kMinJ = -4;
constexpr int kMaxJ = 19;

// "rev n": whole revolutions per century reduced on their own, so the large
// part of a mean longitude loses no precision.
double Rev(int n, double T) { return Mod360D(n * 360.0 * T); }

// Longitude into [0, 360) after one correction: at most one turn off.
float WrapLongitude(float lon)
{
    if (lon >= kTurn)
        lon -= kTurn;
    if (lon < 0.0f)
        lon += kTurn;
    // A value a hair below 0 plus 360 rounds to 360 in single precision.
    if (lon >= kTurn)
        lon = 0.0f;
    return lon;
}

} // namespace

struct SeriesState {
    // Fundamental arguments of the last body-0 call, radians.
    double sunMeanLon = 0, sunMeanAnom = 0;
    double moonMeanLon = 0, moonMeanAnom = 0, moonNode = 0, moonElong = 0;

    // Elements of the body being computed (angles in radians, mean motion in
    // radians per Julian year).
    double meanLon = 0, meanAnom = 0, ecc = 0, axis = 0, perihelion = 0, node = 0, incl = 0,
           meanMotion = 0;
    double longPeriodArcsec = 0;

    // Kepler results.
    double eccAnom = 0, trueAnom = 0, orbitLonDeg = 0, radius = 0;

    // Stored multiples of the body's mean anomaly g: single precision except
    // 16g, held here as their stored values; index j - kMinJ, negative j
    // holding -|j| g so that every argument is kg' - jg + c.
    std::array<double, kMaxJ - kMinJ + 1> gMul{};
    // Stored multiples of the perturber's mean anomaly g', index k (0 to 17):
    // 1 to 10 double, 11, 12, 13, 15, 17 single; 14 and 16 never occur.
    std::array<double, 18> gpMul{};

    // Accumulators: longitude and latitude in arc seconds, log10 r in 1e-9.
    double dLon = 0, dLogR = 0, dLat = 0;

    // Unperturbed heliocentric position and daily velocity, AU and AU/day.
    float X = 0, Y = 0, Z = 0, VX = 0, VY = 0, VZ = 0;
    float geoDist = 0;
    double geoLonDeg = 0; // the last planet's apparent longitude before its rounding to single
};

SeriesContext::SeriesContext() : m_state(std::make_unique<SeriesState>()) {}
SeriesContext::~SeriesContext() = default;

namespace {

double& G(SeriesState& s, int j) { return s.gMul[j - kMinJ]; }

// Body 0: fundamental arguments of the Sun and the Moon, and the nutation in
// longitude (degrees).
void FundamentalArguments(SeriesState& s, double T, double T2, double T3, float& nutationLon)
{
    const double L = Mod360D(279.65 + (168.04 + 129602768.13 * T + 1.089 * T2) / 3600.0);
    const double M =
        Mod360D(358.45 + (93.04 + 129596579.1 * T - 0.54 * T2 - 0.012 * T3) / 3600.0);
    const double Lm = Mod360D(Rev(1336, T) + 270.4 + 307.8 * T +
                              (122.99 + 299.31 * T - 4.08 * T2 + 0.0068 * T3) / 3600.0);
    const double Mm = Mod360D(Rev(1325, T) + 296.1 + 198.8 * T +
                              (16.59 + 176.79 * T + 33.09 * T2 + 0.0518 * T3) / 3600.0);
    const double N =
        Mod360D(259.15 - 1934.1 * T + (119.79 - 151.23 * T + 7.48 * T2 + 0.008 * T3) / 3600.0);
    double D = Lm - L;
    if (D < 0.0)
        D += 360.0;

    s.sunMeanLon = L * kDegToRad;
    s.sunMeanAnom = M * kDegToRad;
    s.moonMeanLon = Lm * kDegToRad;
    s.moonMeanAnom = Mm * kDegToRad;
    s.moonNode = N * kDegToRad;
    s.moonElong = D * kDegToRad;

    const double l = s.sunMeanLon, m = s.sunMeanAnom, lm = s.moonMeanLon, mm = s.moonMeanAnom,
                 n = s.moonNode, d = s.moonElong;
    // The partial sum is held in single precision after each group of terms.
    float nut = static_cast<float>(-(17.2327 + 0.01737 * T) * std::sin(n) +
                                   0.2088 * std::sin(2.0 * n));
    nut = static_cast<float>(nut - 1.2729 * std::sin(2.0 * l) + 0.1261 * std::sin(m) -
                             0.0497 * std::sin(2.0 * l + m) + 0.0214 * std::sin(2.0 * l - m) +
                             0.0124 * std::sin(2.0 * l - n));
    nut = static_cast<float>(nut - 0.2037 * std::sin(2.0 * lm) + 0.0675 * std::sin(mm) -
                             0.0342 * std::sin(2.0 * lm - n) - 0.0261 * std::sin(2.0 * lm + mm) -
                             0.0149 * std::sin(mm - 2.0 * d) + 0.0114 * std::sin(2.0 * lm - mm));
    nutationLon = static_cast<float>(nut / 3600.0);
}

// Kepler's equation for the current elements: eccentric and true anomaly,
// unperturbed orbital longitude (degrees) and radius vector (AU).
void KeplerStep(SeriesState& s)
{
    const KeplerSolution k = SolveKepler(s.meanAnom, s.ecc);
    s.meanAnom = k.meanAnomRad;
    s.eccAnom = k.eccAnomRad;
    s.trueAnom = k.trueAnomRad;
    s.orbitLonDeg = (k.trueAnomRad - k.meanAnomRad + s.meanLon) * kRadToDeg;
    s.radius = s.axis * (1.0 - s.ecc * std::cos(k.eccAnomRad));
}

// Multiples 1g to 18g of the body's own mean anomaly, by repeated addition;
// single precision except 16g. 19g is 9g + 10g. Also clears the accumulators.
void StartPerturbations(SeriesState& s)
{
    const double g = s.meanAnom;
    G(s, 0) = 0.0;
    G(s, 1) = static_cast<float>(g);
    for (int j = 2; j <= 18; ++j) {
        const double sum = G(s, j - 1) + g;
        G(s, j) = j == 16 ? sum : static_cast<float>(sum);
    }
    G(s, 19) = G(s, 9) + G(s, 10);
    for (int j = 1; j <= -kMinJ; ++j)
        G(s, -j) = -G(s, j);
    s.dLon = s.dLogR = s.dLat = 0.0;
}

// Multiples of the perturber's mean anomaly (degrees): reduced, in radians,
// 2 to 10 by addition (double), 11 to 13 by further additions, 15 = 13 + 2,
// 17 = 15 + 2 (single).
void SetPerturber(SeriesState& s, double anomalyDeg)
{
    auto& p = s.gpMul;
    const double gp = Mod360D(anomalyDeg) * kDegToRad;
    p[0] = 0.0;
    p[1] = gp;
    for (int k = 2; k <= 10; ++k)
        p[k] = p[k - 1] + gp;
    for (int k = 11; k <= 13; ++k)
        p[k] = static_cast<float>(p[k - 1] + gp);
    p[14] = p[16] = 0.0;
    p[15] = static_cast<float>(p[13] + p[2]);
    p[17] = static_cast<float>(p[15] + p[2]);
}

// Adds one term set into the accumulators: A cos(kg' - jg + c) from the
// stored multiples.
void AddTermSet(SeriesState& s, Series body, Planet perturber)
{
    double acc[3] = {0.0, 0.0, 0.0};
    for (const newcomb::Term& t : newcomb::FindTermSet(body, perturber)) {
        const double arg = s.gpMul[t.k] - s.gMul[t.j - kMinJ] + t.phaseRad;
        acc[static_cast<int>(t.coord)] += t.amplitude * std::cos(arg);
    }
    s.dLon += acc[static_cast<int>(Coord::L)];
    s.dLogR += acc[static_cast<int>(Coord::R)];
    s.dLat += acc[static_cast<int>(Coord::B)];
}

struct Perturber {
    Planet planet;
    double (*anomalyDeg)(double T);
};

// Perturber mean anomalies (degrees) of each computed body, in evaluation order.
constexpr std::array<Perturber, 4> kMercuryPerturbers{{
    {Planet::Venus, [](double T) { return 212.536 + 58517.656 * T; }},
    {Planet::Earth, [](double T) { return -1.45 + 35999.213 * T; }},
    {Planet::Jupiter, [](double T) { return 225.36 + 3034.743 * T; }},
    {Planet::Saturn, [](double T) { return 175.68 + 1221.96 * T; }},
}};
constexpr std::array<Perturber, 5> kVenusPerturbers{{
    {Planet::Mercury, [](double T) { return 102.35 + 149472.6615 * T; }},
    {Planet::Earth, [](double T) { return 358.63 + 35999.3595 * T; }},
    {Planet::Mars, [](double T) { return 319.74 + 19140.2867 * T; }},
    {Planet::Jupiter, [](double T) { return 225.43 + 3034.893 * T; }},
    {Planet::Saturn, [](double T) { return 175.8 + 1222.0994 * T; }},
}};
constexpr std::array<Perturber, 5> kMarsPerturbers{{
    {Planet::Venus, [](double T) { return 212.388 + 58517.3715 * T; }},
    {Planet::Earth, [](double T) { return 358.415 + 35998.9285 * T; }},
    {Planet::Jupiter,
     [](double T) { return 225.209 + 3034.462 * T + 0.332 * SinDegD(134.4 + 38.5 * T); }},
    {Planet::Saturn,
     [](double T) { return 175.533 + 1221.669 * T - 0.808 * SinDegD(134.4 + 38.5 * T); }},
    {Planet::Uranus, [](double T) { return 74.188 + 428.049 * T; }},
}};
constexpr std::array<Perturber, 4> kSunPerturbers{{
    {Planet::Venus, [](double T) { return 212.445 + 58517.493 * T; }},
    {Planet::Mars, [](double T) { return 319.582 + 19139.977 * T; }},
    {Planet::Jupiter,
     [](double T) {
         return 225.281 + 3034.583 * T +
                (0.3315 - 0.00155 * T) * SinDegD(133.9099 + 38.39365 * T);
     }},
    {Planet::Saturn, [](double T) { return 175.596 + 1221.794 * T; }},
}};

void AddPerturbers(SeriesState& s, Series body, std::span<const Perturber> perturbers, double T)
{
    for (const Perturber& p : perturbers) {
        SetPerturber(s, p.anomalyDeg(T));
        AddTermSet(s, body, p.planet);
    }
}

// The Moon's perturbation of the Sun into the accumulators; returns the
// Moon's latitude sum (arc seconds).
double AddMoonOnSun(SeriesState& s)
{
    const MoonOnSun m = MoonPerturbationOfSun(s.moonElong, s.moonMeanAnom, s.sunMeanAnom,
                                              s.moonMeanLon - s.moonNode,
                                              2.0 * (s.sunMeanLon - s.moonNode));
    s.dLon += m.lonArcsec;
    s.dLogR += m.logRadius;
    return m.latArcsec;
}

double RadiusFactor(double dLogR) { return std::pow(10.0, dLogR * 1e-9); }

// Body 1: the Sun seen from the Earth, and the Earth's heliocentric state.
void SunStep(SeriesState& s, double T, double T2, double T3, EarthState& earth,
             BodyTable& table, float nutationLon)
{
    constexpr int b = 1;
    s.meanLon = s.sunMeanLon;
    s.meanAnom = s.sunMeanAnom;
    s.perihelion = (281.220833 + (6189.03 * T + 1.63 * T2 + 0.023 * T3) / 3600.0) * kDegToRad;
    s.ecc = 0.01675104 - 0.0000418 * T - 0.000000126 * T2;
    s.axis = 1.00000023;
    s.meanMotion = 360.0 * kDaysPerYear / (365.25636042 + 0.00000011 * T) * kDegToRad;

    double P = 0.266 * SinDegD(31.8 + 119.0 * T) + 6.4 * SinDegD(231.19 + 20.2 * T) +
               (1.882 - 0.016 * T) * SinDegD(57.24 + 150.27 * T);
    s.longPeriodArcsec = P;
    s.meanAnom += P / 3600.0 * kDegToRad;
    KeplerStep(s);
    P += 0.202 * SinDegD(315.6 + 893.3 * T);
    s.longPeriodArcsec = P;
    s.meanLon += P / 3600.0 * kDegToRad;
    s.orbitLonDeg += P / 3600.0;

    StartPerturbations(s);
    // Mercury's anomaly is used unreduced and only as 1g'.
    s.gpMul[1] = (102.199 + 149472.35 * T) * kDegToRad;
    AddTermSet(s, Series::Sun, Planet::Mercury);
    AddPerturbers(s, Series::Sun, kSunPerturbers, T);
    const double moonLat = AddMoonOnSun(s);

    const double lambda = Mod360D(s.orbitLonDeg + s.dLon / 3600.0);
    const double R = s.radius * RadiusFactor(s.dLogR);
    const double beta = (moonLat - s.dLat) / 3600.0;

    table.GeoLon[b] = static_cast<float>(lambda);
    table.GeoLat[b] = static_cast<float>(beta);
    table.GeoDist[b] = static_cast<float>(R);
    table.HelLon[b] = static_cast<float>(Mod360D(lambda + 180.0));
    table.HelLat[b] = static_cast<float>(-beta);
    table.HelDist[b] = static_cast<float>(R);

    earth.EarthX = static_cast<float>(-R * CosDegD(beta) * CosDegD(lambda));
    earth.EarthY = static_cast<float>(-R * CosDegD(beta) * SinDegD(lambda));
    earth.EarthZ = static_cast<float>(-R * SinDegD(beta));

    // Velocity from the unperturbed ellipse.
    const double a = s.axis, e = s.ecc, E = s.eccAnom, w = s.perihelion;
    const double bAxis = a * std::sqrt(1.0 - e * e);
    const double k = a * s.meanMotion / kDaysPerYear / R;
    earth.EarthVX = static_cast<float>(k * (a * std::cos(w) * std::sin(E) +
                                            bAxis * std::sin(w) * std::cos(E)));
    earth.EarthVY = static_cast<float>(k * (a * std::sin(w) * std::sin(E) -
                                            bAxis * std::cos(w) * std::cos(E)));

    float speed = ArcTan2Deg(-earth.EarthY - earth.EarthVY, -earth.EarthX - earth.EarthVX) -
                  table.GeoLon[b];
    if (speed < -kHalfTurn)
        speed += kTurn;
    table.GeoSpeed[b] = speed;
    table.HelSpeed[b] = speed;

    // Apparent longitude: nutation and aberration.
    table.GeoLon[b] = WrapLongitude(static_cast<float>(
        table.GeoLon[b] + nutationLon - 20.47 / R / 3600.0));
}

// Mean elements of Mercury, Venus or Mars (degrees, then radians).
void PlanetElements(SeriesState& s, int16_t body, double T, double T2, double T3)
{
    double lon = 0, anom = 0, peri = 0, node = 0, incl = 0, motion = 0, lp = 0;
    switch (body) {
    case 3:
        lon = Mod360D(Rev(415, T) + 178.15 + (104.68 + 266654.8 * T + 1.084 * T2) / 3600.0);
        anom = Mod360D(Rev(415, T) + 102.25 + (105.77 + 261055.04 * T + 0.024 * T2) / 3600.0);
        peri = 75.85 + (178.91 + 5599.76 * T + 1.061 * T2) / 3600.0;
        s.ecc = 0.20561421 + 0.00002046 * T - 0.00000003 * T2;
        node = 47.1 + (165.4 + 4266.75 * T + 0.626 * T2) / 3600.0;
        incl = 7.0 + (10.37 + 6.699 * T - 0.066 * T2) / 3600.0;
        s.axis = 0.3870986;
        motion = (5381016.3093 - 0.000495 * T) / 3600.0;
        break;
    case 4:
        lon = Mod360D(Rev(162, T) + 342.75 + (61.39 + 717162.88 * T + 1.1148 * T2) / 3600.0);
        anom = Mod360D(Rev(162, T) + 212.6 + (11.6 + 712093.95 * T + 4.63 * T2) / 3600.0);
        peri = 130.15 + (49.8 + 5068.93 * T - 3.515 * T2) / 3600.0;
        s.ecc = 0.00682069 - 0.00004774 * T + 0.000000091 * T2;
        node = 75.75 + (106.73 + 3239.46 * T + 1.476 * T2) / 3600.0;
        incl = 3.35 + (157.07 + 3.621 * T - 0.0035 * T2) / 3600.0;
        s.axis = 0.7233316;
        motion = (2106641.3832 + 0.000096 * T) / 3600.0;
        lp = (2.761 - 0.022 * T) * SinDegD(237.24 + 150.27 * T) +
             0.269 * SinDegD(212.2 + 119.05 * T) - 0.208 * SinDegD(175.8 + 1223.5 * T);
        break;
    default: // 5
        lon = Mod360D(Rev(53, T) + 293.7 + (171.46 + 222117.33 * T + 1.1184 * T2) / 3600.0);
        anom = Mod360D(Rev(53, T) + 319.5 +
                       (105.93 + 215490.6 * T + 0.6509 * T2 + 0.0043 * T3) / 3600.0);
        peri = 334.2 + (65.53 + 6626.73 * T + 0.4675 * T2 - 0.0043 * T3) / 3600.0;
        s.ecc = 0.0933129 + 0.000092064 * T - 0.000000077 * T2;
        node = 48.75 + (131.19 + 2775.57 * T - 0.005 * T2 - 0.0192 * T3) / 3600.0;
        incl = 1.85 + (1.2 - 2.43 * T + 0.0454 * T2) / 3600.0;
        s.axis = 1.523691462;
        motion = (689050.9262 + 0.000169 * T) / 3600.0;
        lp = 0.606 * SinDegD(212.87 + 119.051 * T) + 0.009 * SinDegD(325.0 + 753.67 * T) +
             0.13 * SinDegD(74.0 + 163.0 * T) + 0.28 * SinDegD(300.0 + 40.8 * T) +
             0.319 * SinDegD(116.88 + 773.444 * T) + 52.49 * SinDegD(47.48 + 19.771 * T) -
             37.05 - 13.5 * T;
        break;
    }
    s.longPeriodArcsec = lp;
    s.meanLon = (lon + lp / 3600.0) * kDegToRad;
    s.meanAnom = (anom + lp / 3600.0) * kDegToRad;
    s.perihelion = peri * kDegToRad;
    s.node = node * kDegToRad;
    s.incl = incl * kDegToRad;
    s.meanMotion = motion * kDegToRad;
}

// Mercury, Venus or Mars: heliocentric and geocentric table entries.
void PlanetOutput(SeriesState& s, int16_t b, const EarthState& earth, BodyTable& table,
                  float nutationLon)
{
    const double node = s.node, incl = s.incl;
    const double u = (s.orbitLonDeg + s.dLon / 3600.0) * kDegToRad - node;
    const double t = std::pow(std::tan(incl / 2.0), 2);
    const double lambda =
        Mod360D((u + node - t * std::sin(2.0 * u) + t * t / 2.0 * std::sin(4.0 * u) -
                 t * t * t / 3.0 * std::sin(6.0 * u)) *
                kRadToDeg);
    const double beta =
        ArcSinDeg(static_cast<float>(std::sin(incl) * std::sin(u))) + s.dLat / 3600.0;
    const double r = s.radius * RadiusFactor(s.dLogR);
    table.HelLon[b] = static_cast<float>(lambda);
    table.HelLat[b] = static_cast<float>(beta);
    table.HelDist[b] = static_cast<float>(r);

    // Daily motion from the unperturbed ellipse.
    const double w = s.perihelion - node, e = s.ecc, a = s.axis, E = s.eccAnom;
    const double cw = std::cos(w), sw = std::sin(w), cn = std::cos(node), sn = std::sin(node),
                 ci = std::cos(incl), si = std::sin(incl);
    const double bAxis = a * std::sqrt(1.0 - e * e);
    const double P[3] = {a * (cw * cn - sw * sn * ci), a * (cw * sn + sw * cn * ci), a * (sw * si)};
    const double Q[3] = {bAxis * (-sw * cn - cw * sn * ci), bAxis * (-sw * sn + cw * cn * ci),
                         bAxis * (cw * si)};
    const double cE = std::cos(E), sE = std::sin(E);
    const double rate = s.meanMotion / kDaysPerYear / (1.0 - e * cE);
    s.X = static_cast<float>((cE - e) * P[0] + sE * Q[0]);
    s.Y = static_cast<float>((cE - e) * P[1] + sE * Q[1]);
    s.Z = static_cast<float>((cE - e) * P[2] + sE * Q[2]);
    s.VX = static_cast<float>(rate * (-sE * P[0] + cE * Q[0]));
    s.VY = static_cast<float>(rate * (-sE * P[1] + cE * Q[1]));
    s.VZ = static_cast<float>(rate * (-sE * P[2] + cE * Q[2]));

    table.HelSpeed[b] = core::WrapHalfTurn(ArcTan2Deg(s.Y + s.VY, s.X + s.VX) - ArcTan2Deg(s.Y, s.X));
    const float gx = s.X - earth.EarthX, gy = s.Y - earth.EarthY;
    const float speed = core::WrapHalfTurn(ArcTan2Deg(gy + s.VY - earth.EarthVY, gx + s.VX - earth.EarthVX) -
                                 ArcTan2Deg(gy, gx));
    table.GeoSpeed[b] = speed;

    // Geocentric position from the perturbed coordinates, worked in double
    // and rounded into the table.
    const double x = r * CosDegD(beta) * CosDegD(lambda) - earth.EarthX;
    const double y = r * CosDegD(beta) * SinDegD(lambda) - earth.EarthY;
    const double z = r * SinDegD(beta) - earth.EarthZ;
    const double dist = std::sqrt(x * x + y * y + z * z);
    s.geoDist = static_cast<float>(dist);

    // Light time (as geocentric motion over the light's travel) and nutation.
    s.geoLonDeg = Mod360D(core::ArcTan2DegD(y, x) - kLightDaysPerAu * dist * speed + nutationLon);
    table.GeoLon[b] = WrapLongitude(static_cast<float>(s.geoLonDeg));
    table.GeoLat[b] = ArcSinDeg(static_cast<float>(z / dist));
    table.GeoDist[b] = s.geoDist;
}

void PlanetStep(SeriesState& s, int16_t body, double T, double T2, double T3,
                const EarthState& earth, BodyTable& table, float nutationLon)
{
    PlanetElements(s, body, T, T2, T3);
    KeplerStep(s);
    StartPerturbations(s);
    switch (body) {
    case 3:
        AddPerturbers(s, Series::Mercury, kMercuryPerturbers, T);
        break;
    case 4:
        AddPerturbers(s, Series::Venus, kVenusPerturbers, T);
        break;
    default: // 5: the correction of the ellipse comes first
        s.dLon = 0.043 * std::sin(G(s, 2));
        s.dLogR = -465.0 * std::cos(G(s, 1)) - 105.0 * std::cos(G(s, 2));
        AddPerturbers(s, Series::Mars, kMarsPerturbers, T);
        break;
    }
    PlanetOutput(s, body, earth, table, nutationLon);
}

void CheckEntry(const BodyTable& t, int16_t b)
{
    for (float v : {t.GeoLon[b], t.GeoLat[b], t.GeoDist[b], t.GeoSpeed[b], t.HelLon[b],
                    t.HelLat[b], t.HelDist[b], t.HelSpeed[b]})
        core::CheckFinite(v, "CalcSeriesBody");
}

} // namespace

double LastPlanetGeoLongitude(const SeriesContext& ctx) { return ctx.state().geoLonDeg; }

FundamentalArgs LastFundamentalArgs(const SeriesContext& ctx)
{
    const SeriesState& s = ctx.state();
    return {s.sunMeanLon * kRadToDeg,   s.sunMeanAnom * kRadToDeg, s.moonMeanLon * kRadToDeg,
            s.moonMeanAnom * kRadToDeg, s.moonNode * kRadToDeg,    s.moonElong * kRadToDeg};
}

KeplerSolution SolveKepler(double meanAnomRad, double ecc)
{
    // A non-finite anomaly or an eccentricity outside [0, 1) would never
    // converge; report it instead of looping.
    core::CheckFinite(meanAnomRad, "SolveKepler");
    if (!(ecc >= 0.0 && ecc < 1.0))
        throw core::ArithmeticError("SolveKepler");
    // One turn, both ways: an anomaly pushed past 2 pi by a long-period
    // correction would otherwise put the true anomaly on the wrong half turn.
    double M = meanAnomRad;
    if (M < 0.0)
        M += 2.0 * kPiFull;
    if (M >= 2.0 * kPiFull)
        M -= 2.0 * kPiFull;

    double E = M;
    double previous;
    do {
        previous = E;
        E = M + ecc * std::sin(previous);
    } while (std::fabs(previous - E) > 1e-10);

    double v = 2.0 * std::atan(std::sqrt((1.0 + ecc) / (1.0 - ecc)) * std::sin(E / 2.0) /
                               std::cos(E / 2.0));
    if (v < 0.0)
        v += kPiFull;
    if (E >= kPiFull && v < kPiFull)
        v += kPiFull;
    return {M, E, v};
}

MoonOnSun MoonPerturbationOfSun(double D, double Mm, double M, double F, double H)
{
    MoonOnSun m;
    m.lonArcsec = 6.454 * std::sin(D) + 0.013 * std::sin(3.0 * D) + 0.177 * std::sin(D + Mm) -
                  0.424 * std::sin(D - Mm) + 0.039 * std::sin(3.0 * D - Mm) -
                  0.064 * std::sin(D + M) + 0.172 * std::sin(D - M) -
                  0.013 * std::sin(D - Mm - M) - 0.013 * std::sin(H);
    // The bracket is in units of 1e-8.
    m.logRadius = 10.0 * (1336.0 * std::cos(D) + 3.0 * std::cos(3.0 * D) +
                          37.0 * std::cos(D + Mm) - 133.0 * std::cos(D - Mm) +
                          8.0 * std::cos(3.0 * D - Mm) - 14.0 * std::cos(D + M) +
                          36.0 * std::cos(D - M) - 3.0 * std::cos(D - Mm - M) +
                          3.0 * std::cos(H));
    m.latArcsec = 0.576 * std::sin(F) + 0.016 * std::sin(F + Mm) - 0.047 * std::sin(F - Mm) +
                  0.021 * std::sin(F - H) + 0.005 * std::sin(F - H - Mm) +
                  0.005 * std::sin(F + M) + 0.005 * std::sin(F - M);
    return m;
}

void CalcSeriesBody(SeriesContext& ctx, int16_t body, EarthState& earth, double T, double T2,
                    BodyTable& table, float& nutationLon)
{
    if (body < 0 || body == 2 || body > 5)
        return;
    SeriesState& s = ctx.state();
    const core::FpGuard guard;
    core::CheckFinite(T, "CalcSeriesBody");
    core::CheckFinite(T2, "CalcSeriesBody");
    const double T3 = T2 * T;
    switch (body) {
    case 0:
        FundamentalArguments(s, T, T2, T3, nutationLon);
        core::CheckFinite(nutationLon, "CalcSeriesBody");
        break;
    case 1:
        SunStep(s, T, T2, T3, earth, table, nutationLon);
        CheckEntry(table, body);
        break;
    default:
        PlanetStep(s, body, T, T2, T3, earth, table, nutationLon);
        CheckEntry(table, body);
        break;
    }
    guard.check("CalcSeriesBody");
}

} // namespace sarvelo::ephemeris
