#include "ephemeris/lunar.h"

#include "core/angles.h"
#include "core/julian.h"
#include "core/arith.h"
#include "ephemeris/lunar_terms.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace sarvelo::ephemeris {

namespace {

using core::kJd1900;
constexpr double kDaysPerCentury = 36525.0;
constexpr double kArcsecPerDeg = 3600.0;
constexpr double kRadPerDeg = core::kPi / 180.0;

// 360 x (c0 + c1 d + c2 d^2 + c3 d^3) revolutions, reduced to [0, 360).
double Revolutions(double d, double c0, double c1, double c2, double c3)
{
    return core::Mod360D(360.0 * (((c3 * d + c2) * d + c1) * d + c0));
}

// A longitude in single precision in [0, 360): Mod360 can round a value a
// hair under a full turn up to exactly 360, which is stored as 0.
float OneTurn(double deg)
{
    const float r = core::Mod360(static_cast<float>(deg));
    return r == 360.0f ? 0.0f : r;
}

// The mean arguments as the series use them (degrees), and their rates
// (degrees per day).
struct SeriesArgs {
    double D, M, l, F;
};

// cos and sin of k x for k = -kLunarMaxMultiple to kLunarMaxMultiple, by
// repeated rotation from cos x and sin x: one pair of library calls per
// argument instead of one per term.
struct Multiples {
    static constexpr int kMid = kLunarMaxMultiple;
    std::array<double, 2 * kMid + 1> cos{}, sin{};

    explicit Multiples(double deg)
    {
        const double c1 = core::CosDegD(deg);
        const double s1 = core::SinDegD(deg);
        cos[kMid] = 1.0;
        sin[kMid] = 0.0;
        for (int k = 1; k <= kMid; ++k) {
            cos[kMid + k] = cos[kMid + k - 1] * c1 - sin[kMid + k - 1] * s1;
            sin[kMid + k] = sin[kMid + k - 1] * c1 + cos[kMid + k - 1] * s1;
            cos[kMid - k] = cos[kMid + k];
            sin[kMid - k] = -sin[kMid + k];
        }
    }
};

struct ArgMultiples {
    Multiples D, M, l, F;
};

// cos and sin of a term's argument D*D + M*M + l*l + F*F.
struct Phase {
    double cos, sin;
};

Phase TermPhase(const LunarTerm& t, const ArgMultiples& m)
{
    constexpr int mid = Multiples::kMid;
    double c = m.D.cos[mid + t.D];
    double s = m.D.sin[mid + t.D];
    for (const auto& [mult, k] : {std::pair{&m.M, t.M}, std::pair{&m.l, t.l}, std::pair{&m.F, t.F}}) {
        const double ck = mult->cos[mid + k];
        const double sk = mult->sin[mid + k];
        const double cNext = c * ck - s * sk;
        s = s * ck + c * sk;
        c = cNext;
    }
    return {c, s};
}

// A series sum in arc seconds and its rate in arc seconds per day.
struct Sum {
    double value = 0;
    double ratePerDay = 0;
};

// Sum of coefficient x sin (or cos) of each term's argument. scaleByE: solar
// terms carry E once per multiple of M. fFactor: what terms in F are
// multiplied by (1 where there is none). The rate, when `rates` holds the
// arguments' rates, is the derivative with the coefficients held fixed (E and
// the factor change by parts in a million a century).
template <std::size_t N>
Sum SumTerms(const std::array<LunarTerm, N>& terms, const ArgMultiples& m, bool cosine, double E,
             bool scaleByE, double fFactor, const SeriesArgs* rates)
{
    Sum sum;
    for (const LunarTerm& t : terms) {
        double c = t.coefficientArcsec;
        if (scaleByE)
            for (int k = std::abs(t.M); k > 0; --k)
                c *= E;
        if (t.F != 0)
            c *= fFactor;
        const Phase ph = TermPhase(t, m);
        sum.value += c * (cosine ? ph.cos : ph.sin);
        if (rates) {
            const double argRate = (t.D * rates->D + t.M * rates->M + t.l * rates->l + t.F * rates->F) * kRadPerDeg;
            sum.ratePerDay += c * argRate * (cosine ? -ph.sin : ph.cos);
        }
    }
    return sum;
}

// The long-period corrections of the mean elements, arc seconds, the
// inclination factor and the factor of the terms in F (its square).
struct ElementCorrections {
    double moonLon = 0, perigee = 0, node = 0, sunAnom = 0;
    double inclination = 1;
    double fFactor = 1;
};

ElementCorrections LongPeriodCorrections(double d)
{
    std::array<double, kLunarLongPeriodArgs.size()> argDeg{};
    for (std::size_t i = 0; i < argDeg.size(); ++i) {
        const LunarLongPeriodArg& a = kLunarLongPeriodArgs[i];
        argDeg[i] = Revolutions(d, a.phaseRev, a.rate1e12RevPerDay * 1e-12,
                                a.quad1e16RevPerDay2 * 1e-16, 0.0);
    }
    ElementCorrections c;
    double factorSum = 0.0;
    for (const LunarElementCorrection& e : kLunarElementCorrections) {
        const double arg = argDeg[static_cast<std::size_t>(e.argument - 1)];
        const double v = e.coefficientArcsec * (e.cosine ? core::CosDegD(arg) : core::SinDegD(arg));
        switch (e.target) {
        case LunarElement::MeanLongitude: c.moonLon += v; break;
        case LunarElement::Perigee: c.perigee += v; break;
        case LunarElement::Node: c.node += v; break;
        case LunarElement::SunAnomaly: c.sunAnom += v; break;
        case LunarElement::NodeFactor: factorSum += v; break;
        }
    }
    // The series' inclination relative to its mean value; the terms in F of
    // the longitude and of S scale with its square.
    c.inclination = 1.000002708 + 139.978 * factorSum / kArcsecPerDeg / 360.0;
    c.fFactor = c.inclination * c.inclination;
    return c;
}

// The Moon's place on the ecliptic and mean equinox of date, and what the
// distance and the node take from the same evaluation.
struct MoonSeries {
    double lonDeg = 0;           ///< longitude, degrees, not reduced
    double latDeg = 0;           ///< latitude, degrees
    double lonRateDegPerDay = 0; ///< d lon / dt (when asked for)
    double latRateDegPerDay = 0; ///< d lat / dt (when asked for)
    double parallaxArcsec = 0;   ///< horizontal parallax (when asked for)
    double meanNodeDeg = 0;      ///< Om, the mean node, [0, 360)
};

// The theory's series at jd (ephemeris time), in double precision. With
// `rates` the time derivatives of longitude and latitude come along (from
// the mean motions and the periodic terms; the long-period corrections
// change by under 0.1" a day and are held fixed); with `parallax` the
// parallax series.
MoonSeries EvaluateMoon(double jd, bool rates, bool parallax)
{
    const double d = jd - kJd1900;
    const double T = d / kDaysPerCentury;
    const LunarArguments m = LunarFundamentalArguments(jd);
    const LunarArguments mRate = LunarArgumentRates(jd);
    const double E = LunarEccentricityFactor(T);
    const ElementCorrections corr = LongPeriodCorrections(d);

    // Mean arguments with the long-period corrections.
    const SeriesArgs a{
        m.elong + (corr.moonLon - corr.sunAnom) / kArcsecPerDeg,
        m.sunAnom + corr.sunAnom / kArcsecPerDeg,
        m.moonAnom + (corr.moonLon - corr.perigee) / kArcsecPerDeg,
        m.argLat + (corr.moonLon - corr.node) / kArcsecPerDeg,
    };
    const SeriesArgs aRate{mRate.elong, mRate.sunAnom, mRate.moonAnom, mRate.argLat};
    const SeriesArgs* r = rates ? &aRate : nullptr;
    const ArgMultiples mult{Multiples(a.D), Multiples(a.M), Multiples(a.l), Multiples(a.F)};

    MoonSeries out;
    out.meanNodeDeg = m.node;

    // Longitude perturbation, arc seconds.
    const Sum lon = SumTerms(kLunarLongitudeTerms, mult, false, E, true, corr.fFactor, r);
    double p = corr.moonLon + lon.value;
    double pRate = lon.ratePerDay;
    for (const LunarLongPeriodTerm& t : kLunarLongPeriodTerms) {
        const double arg = t.phaseRad + t.rateRadPerCentury * T;
        p += t.coefficientArcsec * std::sin(arg);
        if (rates)
            pRate += t.coefficientArcsec * std::cos(arg) * t.rateRadPerCentury / kDaysPerCentury;
    }
    p = core::CheckFinite(p, "lunar longitude");
    out.lonDeg = m.moonLon + p / kArcsecPerDeg;
    out.lonRateDegPerDay = mRate.moonLon + pRate / kArcsecPerDeg;

    // Latitude through the auxiliary angle S. gamma1C changes the amplitude
    // of the whole series by the ratio k; sin S carries the inclination
    // factor g once and sin 3S three times.
    const Sum aux = SumTerms(kLunarLatitudeAuxTerms, mult, false, E, true, corr.fFactor, r);
    const double S = a.F + aux.value / kArcsecPerDeg;
    const double sRate = (aRate.F + aux.ratePerDay / kArcsecPerDeg) * kRadPerDeg; // radians a day
    const Sum gamma = SumTerms(kLunarLatitudeGamma1cTerms, mult, true, E, false, 1.0, r);
    const double k = 1.0 + gamma.value / kLunarLatitudeSinSArcsec;
    const double g = corr.inclination;
    const double g3 = g * g * g;
    const Sum rest = SumTerms(kLunarLatitudeTerms, mult, false, E, false, 1.0, r);
    const double inner = kLunarLatitudeSinSArcsec * g * core::SinDegD(S)
        + kLunarLatitudeSin3SArcsec * g3 * core::SinDegD(3.0 * S) + rest.value;
    out.latDeg = core::CheckFinite(k * inner / kArcsecPerDeg, "lunar latitude");
    if (rates) {
        const double innerRate = kLunarLatitudeSinSArcsec * g * core::CosDegD(S) * sRate
            + 3.0 * kLunarLatitudeSin3SArcsec * g3 * core::CosDegD(3.0 * S) * sRate + rest.ratePerDay;
        out.latRateDegPerDay =
            (gamma.ratePerDay / kLunarLatitudeSinSArcsec * inner + k * innerRate) / kArcsecPerDeg;
    }

    if (parallax)
        out.parallaxArcsec = kLunarParallaxConstArcsec
            + SumTerms(kLunarParallaxTerms, mult, true, E, false, 1.0, nullptr).value;
    return out;
}

void ComputeMoon(const EarthState& earth, double jd, float nutationLon, BodyTable& table)
{
    const MoonSeries moon = EvaluateMoon(jd, false, true);
    table.GeoLon[body::kMoon] = OneTurn(moon.lonDeg + nutationLon);
    const double latDeg = moon.latDeg;
    table.GeoLat[body::kMoon] = static_cast<float>(latDeg);

    // Distance from the horizontal parallax; motion by the law of areas.
    const double distAu = core::CheckFinite(
        6.37816 / (149600.0 * core::SinDegD(moon.parallaxArcsec / kArcsecPerDeg)), "lunar distance");
    table.GeoDist[body::kMoon] = static_cast<float>(distAu);
    constexpr double kEcc = 0.05490049f;
    const double ratio = 0.00257185 / distAu;
    const double speed = 13.176358 * std::sqrt(1.0 - kEcc * kEcc) * ratio * ratio;
    table.GeoSpeed[body::kMoon] = static_cast<float>(core::CheckFinite(speed, "lunar speed"));

    // Heliocentric entries: the geocentric vector plus the Earth's. The motion
    // is that of the point one day on: the Moon moved by GeoSpeed along its
    // longitude, the Earth by its daily change.
    const double lonDeg = table.GeoLon[body::kMoon];
    const double geoX = distAu * core::CosDegD(latDeg) * core::CosDegD(lonDeg);
    const double geoY = distAu * core::CosDegD(latDeg) * core::SinDegD(lonDeg);
    const double geoZ = distAu * core::SinDegD(latDeg);
    const double x = geoX + earth.EarthX;
    const double y = geoY + earth.EarthY;
    const double z = geoZ + earth.EarthZ;
    const double r = core::CheckFinite(std::sqrt(x * x + y * y + z * z), "lunar radius");
    const float helLon = core::ArcTan2Deg(static_cast<float>(y), static_cast<float>(x));
    table.HelLon[body::kMoon] = helLon;
    table.HelDist[body::kMoon] = static_cast<float>(r);
    table.HelLat[body::kMoon] = core::ArcSinDeg(static_cast<float>(z / r));
    const double lon1 = lonDeg + speed;
    const double x1 = distAu * core::CosDegD(latDeg) * core::CosDegD(lon1) + earth.EarthX + earth.EarthVX;
    const double y1 = distAu * core::CosDegD(latDeg) * core::SinDegD(lon1) + earth.EarthY + earth.EarthVY;
    table.HelSpeed[body::kMoon] =
        core::WrapHalfTurn(core::ArcTan2Deg(static_cast<float>(y1), static_cast<float>(x1)) - helLon);
}

void ComputeNodes(double jd, float nutationLon, BodyTable& table)
{
    const double node = TrueNodeLongitude(jd, nutationLon);
    // On a grid of 2^-15 degree (0.11"), where a longitude below 360 and the
    // same plus or minus 180 are both exact in single precision, so the two
    // points stay exactly half a turn apart.
    const double onGrid = core::Mod360D(std::round(node * 32768.0) / 32768.0);
    const double opposite = onGrid < 180.0 ? onGrid + 180.0 : onGrid - 180.0;

    table.GeoLon[body::kNorthNode] = static_cast<float>(onGrid);
    table.GeoLon[body::kSouthNode] = static_cast<float>(opposite);
    for (const int16_t b : {body::kNorthNode, body::kSouthNode}) {
        table.GeoLat[b] = 0.0f;
        table.HelLat[b] = 0.0f;
        table.GeoDist[b] = 0.0025f;
        table.HelDist[b] = 1.0f;
        // No daily motion: the true node turns back and forth every few
        // days, and those turns are not stations.
        table.GeoSpeed[b] = 0.0f;
    }
}

// The mean arguments as polynomials in revolutions of d = jd - 2415020.
struct ArgumentPolynomial {
    double LunarArguments::*field;
    double c0, c1, c2, c3; // revolutions, per day, per day^2, per day^3
};

constexpr std::array<ArgumentPolynomial, 8> kArgumentPolynomials{{
    {&LunarArguments::moonLon, 0.7512060108, 0.036601101463356, -2.3598e-15, 1.077e-22},
    {&LunarArguments::perigee, 0.92869320988, 0.00030945577864, -2.149845e-14, -7.125e-22},
    {&LunarArguments::node, 0.71995354167, -0.000147094228332, 4.3263e-15, 1.266e-22},
    {&LunarArguments::elong, 0.97427079475, 0.033863192198393, -2.99023e-15, 1.077e-22},
    {&LunarArguments::moonAnom, 0.82251280093, 0.036291645684716, 1.913865e-14, 8.203e-22},
    {&LunarArguments::argLat, 0.03125246914, 0.036748195691688, -6.68609e-15, -1.9e-23},
    {&LunarArguments::sunLon, 0.77693521605, 0.002737909264963, 6.3044e-16, 0.0},
    {&LunarArguments::sunAnom, 0.9957662037, 0.002737778519279, -3.1233e-16, -1.9e-22},
}};

} // namespace

LunarArguments LunarFundamentalArguments(double jd)
{
    const double d = core::CheckFinite(jd - kJd1900, "lunar arguments");
    LunarArguments a{};
    for (const ArgumentPolynomial& p : kArgumentPolynomials)
        a.*p.field = Revolutions(d, p.c0, p.c1, p.c2, p.c3);
    return a;
}

LunarArguments LunarArgumentRates(double jd)
{
    const double d = core::CheckFinite(jd - kJd1900, "lunar arguments");
    LunarArguments a{};
    for (const ArgumentPolynomial& p : kArgumentPolynomials)
        a.*p.field = 360.0 * ((3.0 * p.c3 * d + 2.0 * p.c2) * d + p.c1);
    return a;
}

double TrueNodeLongitude(double jd, float nutationLon)
{
    // The orbit's pole is the direction of r x v. With the Moon at longitude
    // L and latitude B moving at L' and B', r x v = r^2 (L' cos B e_B - B' e_L),
    // e_L and e_B the unit vectors of increasing longitude and latitude: the
    // distance and its rate drop out. The ascending node lies at
    // atan2(h_x, -h_y).
    const MoonSeries moon = EvaluateMoon(jd, true, false);
    const double cosL = core::CosDegD(moon.lonDeg), sinL = core::SinDegD(moon.lonDeg);
    const double cosB = core::CosDegD(moon.latDeg), sinB = core::SinDegD(moon.latDeg);
    const double along = moon.lonRateDegPerDay * cosB;
    const double hx = -along * sinB * cosL + moon.latRateDegPerDay * sinL;
    const double hy = -along * sinB * sinL - moon.latRateDegPerDay * cosL;
    const double node = std::atan2(hx, -hy) / kRadPerDeg;
    return core::Mod360D(core::CheckFinite(node + nutationLon, "true node"));
}

double LunarEccentricityFactor(double T)
{
    return 1.0 - 0.002495 * T - 7.52e-6 * T * T;
}

void ComputeLunar(int16_t body, const EarthState& earth, double jd, float nutationLon, BodyTable& table)
{
    if (body == body::kMoon)
        ComputeMoon(earth, jd, nutationLon, table);
    else if (body == body::kNorthNode || body == body::kSouthNode)
        ComputeNodes(jd, nutationLon, table);
}

namespace {

/// Ecliptic longitude and latitude of the mean apogee, degrees, without
/// nutation, at `T` Julian centuries from J2000 (ephemeris time).
std::pair<double, double> MeanApogeeOnEcliptic(double T)
{
    // The mean perigee and the mean node (Chapront et al. 1998, as in
    // Meeus, Astronomical Algorithms, ch. 47 and 50).
    const double perigee =
        83.3532465 + (4069.0137287 + (-0.0103200 + (-1.0 / 80053.0 + T / 18999000.0) * T) * T) * T;
    const double node =
        125.0445479 + (-1934.1362891 + (0.0020754 + (1.0 / 467441.0 - T / 60616000.0) * T) * T) * T;
    constexpr double kInclination = 5.1453964;
    // The apogee lies on the orbit, half a turn from the perigee, `u` past
    // the node; carried onto the ecliptic.
    const double u = core::Mod360D(perigee + 180.0 - node);
    const double lon = node + core::ArcTan2DegD(core::SinDegD(u) * core::CosDegD(kInclination), core::CosDegD(u));
    const double lat = std::asin(core::SinDegD(u) * core::SinDegD(kInclination)) * 180.0 / core::kPi;
    return {core::Mod360D(lon), lat};
}

} // namespace

void ComputeMeanApogee(double jd, float nutationLon, BodyTable& table)
{
    constexpr double kJ2000 = 2451545.0;
    constexpr double kApogeeDistanceAu = 0.0027106;
    const double T = core::CheckFinite((jd - kJ2000) / 36525.0, "mean apogee");
    const auto [lon, lat] = MeanApogeeOnEcliptic(T);
    const double next = MeanApogeeOnEcliptic(T + 1.0 / 36525.0).first;
    const int16_t b = body::kLilith;
    table.GeoLon[b] = core::Mod360(static_cast<float>(core::Mod360D(lon + nutationLon)));
    table.GeoLat[b] = static_cast<float>(lat);
    table.GeoDist[b] = static_cast<float>(kApogeeDistanceAu);
    table.GeoSpeed[b] = static_cast<float>(core::SignedDiffDeg(next, lon));
    table.HelLon[b] = -1.0f;
    table.HelLat[b] = table.HelDist[b] = table.HelSpeed[b] = 0.0f;
}

} // namespace sarvelo::ephemeris
