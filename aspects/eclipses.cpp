#include "aspects/eclipses.h"

#include "aspects/sampling.h"

#include "core/angles.h"
#include "core/julian.h"
#include "ephemeris/chart.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace sarvelo::aspects {

namespace {

using core::InstantJulianDay;
namespace body = ephemeris::body;

constexpr double kRad = std::numbers::pi / 180.0;
constexpr double kEarthRadiusKm = 6378.137;
constexpr double kAuEarthRadii = 149597870.7 / kEarthRadiusKm;
constexpr double kSunRadius = 696000.0 / kEarthRadiusKm; ///< Earth radii
constexpr double kMoonRadius = 1737.4 / kEarthRadiusKm;  ///< Earth radii
constexpr double kFlattening = 1.0 / 298.257223563;
constexpr double kSynodicMonth = 29.530588861;
constexpr double kLunationZero = 2451550.09766; ///< Julian day of the mean New Moon of lunation 0 (2000 January 6)

// Seconds as a fraction of a day.
constexpr double Seconds(double s) { return s / 86400.0; }

struct Vec {
    double x = 0, y = 0, z = 0;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Norm(Vec a) { return std::sqrt(Dot(a, a)); }

/// Rectangular coordinates of an ecliptic place of date, equatorial (with
/// the obliquity `eps`, degrees) or ecliptic (eps 0).
Vec Rectangular(double lonDeg, double latDeg, double r, double epsDeg)
{
    const double l = lonDeg * kRad, b = latDeg * kRad, e = epsDeg * kRad;
    const double xe = r * std::cos(b) * std::cos(l), ye = r * std::cos(b) * std::sin(l), ze = r * std::sin(b);
    return {xe, ye * std::cos(e) - ze * std::sin(e), ye * std::sin(e) + ze * std::cos(e)};
}

/// The apparent places of the Sun and the Moon at an instant.
struct SunMoon {
    double jd = 0;
    double sunLon = 0, sunLat = 0, sunDist = 0; ///< degrees, AU
    double moonLon = 0, moonLat = 0, moonDist = 0;
    double eps = 0; ///< true obliquity, degrees
    double gmst = 0; ///< Greenwich sidereal time, degrees
};

SunMoon Places(SearchContext& ctx, double utc)
{
    SunMoon p;
    p.jd = InstantJulianDay(utc);
    ComputeAfterSun(ctx, p.jd, {body::kMoon});
    const ephemeris::BodyTable& t = ctx.positions.Table();
    p.sunLon = ctx.positions.GeoLongitude(body::kSun);
    p.sunLat = t.GeoLat[body::kSun];
    p.sunDist = t.GeoDist[body::kSun];
    p.moonLon = ctx.positions.GeoLongitude(body::kMoon);
    p.moonLat = t.GeoLat[body::kMoon];
    p.moonDist = t.GeoDist[body::kMoon];
    p.eps = static_cast<double>(ephemeris::MeanObliquity(p.jd)) + ephemeris::NutationInObliquity(p.jd);
    const double hours = (utc - std::floor(utc)) * 24.0;
    p.gmst = (static_cast<double>(ephemeris::GreenwichSiderealBase(p.jd)) + hours) * 15.0;
    return p;
}

// The Besselian elements' rows in Eclipse::elements.
enum Element { kX, kY, kD, kMu, kL1, kL2, kTanF1, kTanF2 };

std::array<double, 8> Besselian(SearchContext& ctx, double utc)
{
    const SunMoon p = Places(ctx, utc);
    const Vec sun = Rectangular(p.sunLon, p.sunLat, p.sunDist * kAuEarthRadii, p.eps);
    const Vec moon = Rectangular(p.moonLon, p.moonLat, p.moonDist * kAuEarthRadii, p.eps);
    const Vec axis = sun - moon;
    const double g = Norm(axis);
    const Vec u{axis.x / g, axis.y / g, axis.z / g};
    const double a = std::atan2(u.y, u.x), d = std::asin(u.z);
    const Vec i{-std::sin(a), std::cos(a), 0.0};
    const Vec j{-std::sin(d) * std::cos(a), -std::sin(d) * std::sin(a), std::cos(d)};
    const double z = Dot(moon, u);
    const double f1 = std::asin((kSunRadius + kMoonRadius) / g), f2 = std::asin((kSunRadius - kMoonRadius) / g);
    std::array<double, 8> e{};
    e[kX] = Dot(moon, i);
    e[kY] = Dot(moon, j);
    e[kD] = d / kRad;
    e[kMu] = p.gmst - a / kRad;
    e[kTanF1] = std::tan(f1);
    e[kTanF2] = std::tan(f2);
    e[kL1] = z * e[kTanF1] + kMoonRadius / std::cos(f1);
    e[kL2] = z * e[kTanF2] - kMoonRadius / std::cos(f2);
    return e;
}

/// The element row `k` of an eclipse at `utc`, by four-point Lagrange
/// interpolation between its hourly values.
double Interpolate(const Eclipse& e, int k, double utc)
{
    const auto& v = e.elements[static_cast<size_t>(k)];
    const double tau = (utc - e.elementsStart) * 24.0;
    const int j0 = std::clamp(static_cast<int>(std::floor(tau)) - 1, 0, static_cast<int>(v.size()) - 4);
    double sum = 0;
    for (int a = 0; a < 4; ++a) {
        double w = 1;
        for (int b = 0; b < 4; ++b)
            if (b != a)
                w *= (tau - (j0 + b)) / static_cast<double>(a - b);
        sum += w * v[static_cast<size_t>(j0 + a)];
    }
    return sum;
}

/// The root of f within [a, b], where f(a) and f(b) differ in sign, to a
/// tenth of a second.
double Bisect(const std::function<double(double)>& f, double a, double b)
{
    double fa = f(a);
    while (b - a > Seconds(0.1)) {
        const double m = (a + b) / 2, fm = f(m);
        if ((fm < 0) == (fa < 0)) {
            a = m;
            fa = fm;
        } else {
            b = m;
        }
    }
    return (a + b) / 2;
}

/// Fills the hourly nodes of an eclipse's rows from `start` (nine hours).
template <class Rows>
void FillNodes(Eclipse& e, double start, Rows rowsAt)
{
    e.elementsStart = start;
    for (int i = 0; i < 9; ++i) {
        const std::array<double, 8> r = rowsAt(start + i / 24.0);
        for (size_t k = 0; k < r.size(); ++k)
            e.elements[k][static_cast<size_t>(i)] = r[k];
    }
}

/// The instant within the nodes' span at which the point (row kx, row ky)
/// passes closest to the origin: a minute's sampling of the interpolation,
/// refined by golden sections to a tenth of a second.
double Closest(const Eclipse& e, int kx, int ky)
{
    const auto r2 = [&](double t) {
        const double x = Interpolate(e, kx, t), y = Interpolate(e, ky, t);
        return x * x + y * y;
    };
    const double from = e.elementsStart, to = e.elementsStart + 8.0 / 24.0;
    double best = from, least = r2(from);
    for (double t = from; t <= to; t += Seconds(60))
        if (const double v = r2(t); v < least) {
            best = t;
            least = v;
        }
    double a = std::max(from, best - Seconds(60)), b = std::min(to, best + Seconds(60));
    const double g = (std::sqrt(5.0) - 1) / 2;
    while (b - a > Seconds(0.1)) {
        const double c = b - g * (b - a), d = a + g * (b - a);
        if (r2(c) < r2(d))
            b = d;
        else
            a = c;
    }
    return (a + b) / 2;
}

/// Nodes centred on the closest approach of (kx, ky) near `t0`: centred on
/// t0 first, again on the approach when it lies more than two hours off.
template <class Rows>
double CentredNodes(Eclipse& e, double t0, int kx, int ky, Rows rowsAt)
{
    FillNodes(e, t0 - 4.0 / 24.0, rowsAt);
    double t = Closest(e, kx, ky);
    if (std::fabs(t - t0) > 2.0 / 24.0) {
        FillNodes(e, t - 4.0 / 24.0, rowsAt);
        t = Closest(e, kx, ky);
    }
    return t;
}

/// The Meeus lunation number of the syzygy nearest `utc` (a New Moon for
/// solar, a Full Moon, half a lunation on, for lunar).
int Lunation(double utc, bool solar)
{
    const double k = (InstantJulianDay(utc) - kLunationZero) / kSynodicMonth - (solar ? 0.0 : 0.5);
    return static_cast<int>(std::lround(k));
}

/// Whether the syzygy of lunation `k` (+0.5 for a Full Moon) brings an
/// eclipse by the mean elements of Meeus, Astronomical Algorithms ch. 54
/// (the shadow's axis within the penumbra's reach of the Earth): the
/// Saros series' first and last members.
bool MeanEclipse(int lunation, bool solar, double margin = 0.0)
{
    const double k = lunation + (solar ? 0.0 : 0.5);
    const double T = k / 1236.85;
    const auto deg = [](double x) { return std::fmod(x, 360.0) * kRad; };
    const double F = deg(160.7108 + 390.67050284 * k - 0.0016118 * T * T);
    const double M = deg(2.5534 + 29.10535670 * k), Mp = deg(201.5643 + 385.81693528 * k);
    const double Om = deg(124.7746 - 1.56375588 * k);
    const double E = 1 - 0.002516 * T;
    const double F1 = F - 0.02665 * kRad * std::sin(Om);
    const double P = 0.2070 * E * std::sin(M) + 0.0024 * E * std::sin(2 * M) - 0.0392 * std::sin(Mp)
                   + 0.0116 * std::sin(2 * Mp) - 0.0073 * E * std::sin(Mp + M) + 0.0067 * E * std::sin(Mp - M)
                   + 0.0118 * std::sin(2 * F1);
    const double Q = 5.2207 - 0.0048 * E * std::cos(M) + 0.0020 * E * std::cos(2 * M) - 0.3299 * std::cos(Mp)
                   - 0.0060 * E * std::cos(Mp + M) + 0.0041 * E * std::cos(Mp - M);
    const double W = std::fabs(std::cos(F1));
    const double gamma = (P * std::cos(F1) + Q * std::sin(F1)) * (1 - 0.0048 * W);
    const double u = 0.0059 + 0.0046 * E * std::cos(M) - 0.0182 * std::cos(Mp) + 0.0004 * std::cos(2 * Mp)
                   - 0.0005 * std::cos(M + Mp);
    return std::fabs(gamma) < (solar ? 1.5433 : 1.5573) + u + margin;
}

/// Saros series and member of the eclipse of lunation `k`. The series
/// follow each other by an inex (358 lunations), the members of one by a
/// saros (223); counted from a series known by its number: the solar
/// eclipse of 2017 August 21 (lunation 218) is of series 145, the lunar
/// one of 2019 January 21 (lunation 235) of series 134. The member is
/// counted back, saros by saros, to the first eclipse of the series.
std::pair<int, int> Saros(int k, bool solar)
{
    const int k0 = solar ? 218 : 235, s0 = solar ? 145 : 134;
    // 358 b = k - k0 (mod 223): b by the inverse of 358 modulo 223.
    int inverse = 1;
    while ((358 * inverse) % 223 != 1)
        ++inverse;
    int b = static_cast<int>((((static_cast<long long>(k - k0) * inverse) % 223) + 223) % 223);
    if (b > 111)
        b -= 223;
    int member = 1;
    // The first members of a lunar series are the faintest penumbral
    // eclipses, which the mean elements reach with a little room.
    for (int back = k - 223; MeanEclipse(back, solar, solar ? 0.0 : 0.005) && member < 200; back -= 223)
        ++member;
    return {s0 + b, member};
}

/// Fills a solar eclipse at the New Moon near `t0`; false when there is none.
bool SolarEclipseNear(SearchContext& ctx, double t0, Eclipse& e)
{
    const double greatest = CentredNodes(e, t0, kX, kY, [&](double t) { return Besselian(ctx, t); });
    const double x = Interpolate(e, kX, greatest), y = Interpolate(e, kY, greatest);
    const double d = Interpolate(e, kD, greatest) * kRad;
    const double l1 = Interpolate(e, kL1, greatest), l2 = Interpolate(e, kL2, greatest);
    // The Earth's flattening shortens the fundamental plane's y.
    const double e2 = kFlattening * (2 - kFlattening);
    const double rho1 = std::sqrt(1 - e2 * std::cos(d) * std::cos(d));
    const double y1 = y / rho1;
    const double m1 = std::hypot(x, y1);
    if (m1 >= 1 + l1)
        return false;
    e.greatest = greatest;
    e.gamma = std::copysign(std::hypot(x, y), y);
    if (m1 < 1) {
        const double zeta = std::sqrt(1 - m1 * m1);
        const double L1 = l1 - zeta * Interpolate(e, kTanF1, greatest);
        const double L2 = l2 - zeta * Interpolate(e, kTanF2, greatest);
        e.magnitude = (L1 - L2) / (L1 + L2);
        e.kind = L2 < 0 ? (l2 > 0 ? EclipseKind::SolarHybrid : EclipseKind::SolarTotal) : EclipseKind::SolarAnnular;
    } else {
        // The shadow's axis misses the Earth: the greatest eclipse is on the
        // limb. The umbra's edge may still touch it (a total or annular
        // eclipse that is not central), and then the magnitude is the ratio
        // of the diameters.
        const double delta = m1 - 1;
        const bool umbral = m1 < 1 + std::fabs(l2);
        e.magnitude = umbral ? (l1 - l2) / (l1 + l2) : (l1 - delta) / (l1 + l2);
        e.kind = umbral ? (l2 < 0 ? EclipseKind::SolarTotal : EclipseKind::SolarAnnular) : EclipseKind::SolarPartial;
    }
    ComputeAfterSun(ctx, InstantJulianDay(greatest), {});
    e.longitude = ctx.positions.GeoLongitude(body::kSun);
    return true;
}

// The rows of a lunar eclipse's nodes in Eclipse::elements.
enum ShadowRow { kU, kV, kUmbra, kPenumbra, kMoonSize, kMoonDistance, kMoonLon };

/// The Moon against the Earth's shadow at one instant: the Moon's offset
/// from the shadow's axis (degrees, along the ecliptic and north of it), the
/// radii of the umbra and the penumbra at the Moon's distance and the Moon's
/// own (degrees), its distance (Earth radii) and longitude. The shadow is
/// enlarged by a fiftieth for the Earth's atmosphere.
std::array<double, 8> Shadow(SearchContext& ctx, double utc)
{
    const SunMoon p = Places(ctx, utc);
    const double moonEr = p.moonDist * kAuEarthRadii, sunEr = p.sunDist * kAuEarthRadii;
    const double piM = std::asin(1 / moonEr) / kRad, piS = std::asin(1 / sunEr) / kRad;
    const double sS = std::asin(kSunRadius / sunEr) / kRad;
    std::array<double, 8> r{};
    r[kU] = core::SignedDiffDeg(p.moonLon, p.sunLon + 180.0) * std::cos(p.moonLat * kRad);
    r[kV] = p.moonLat + p.sunLat;
    r[kUmbra] = 1.01 * piM - sS + piS;
    r[kPenumbra] = 1.01 * piM + sS + piS;
    r[kMoonSize] = std::asin(kMoonRadius / moonEr) / kRad;
    r[kMoonDistance] = moonEr;
    r[kMoonLon] = p.moonLon;
    return r;
}

/// Fills a lunar eclipse at the Full Moon near `t0`; false when there is none.
bool LunarEclipseNear(SearchContext& ctx, double t0, Eclipse& e)
{
    const double greatest = CentredNodes(e, t0, kU, kV, [&](double t) {
        std::array<double, 8> r = Shadow(ctx, t);
        // The longitude made continuous across 0 for the interpolation.
        r[kMoonLon] = std::fmod(r[kMoonLon] + 540.0, 360.0) - 180.0;
        return r;
    });
    const auto at = [&](int k, double t) { return Interpolate(e, k, t); };
    const auto sigma = [&](double t) { return std::hypot(at(kU, t), at(kV, t)); };
    const double moon = at(kMoonSize, greatest), distance = sigma(greatest);
    const double penumbral = (at(kPenumbra, greatest) + moon - distance) / (2 * moon);
    if (penumbral <= 0)
        return false;
    e.greatest = greatest;
    e.penumbralMagnitude = penumbral;
    e.magnitude = (at(kUmbra, greatest) + moon - distance) / (2 * moon);
    e.kind = e.magnitude >= 1 ? EclipseKind::LunarTotal
           : e.magnitude > 0  ? EclipseKind::LunarPartial
                              : EclipseKind::LunarPenumbral;
    // Gamma in Earth radii at the Moon's distance.
    e.gamma = std::copysign(std::sin(distance * kRad) * at(kMoonDistance, greatest), at(kV, greatest));
    e.longitude = std::fmod(at(kMoonLon, greatest) + 360.0, 360.0);
    // The contacts: where the Moon's edge meets the penumbra's and the
    // umbra's, before and after the greatest eclipse.
    const auto contact = [&](const std::function<double(double)>& radius, bool before) {
        const auto outside = [&](double t) { return sigma(t) - radius(t); };
        const double step = before ? -Seconds(60) : Seconds(60);
        const double from = e.elementsStart, to = e.elementsStart + 8.0 / 24.0;
        for (double t = greatest; t + step >= from && t + step <= to; t += step)
            if (outside(t + step) > 0)
                return before ? Bisect(outside, t + step, t) : Bisect(outside, t, t + step);
        return 0.0;
    };
    const auto outerPenumbra = [&](double t) { return at(kPenumbra, t) + at(kMoonSize, t); };
    const auto outerUmbra = [&](double t) { return at(kUmbra, t) + at(kMoonSize, t); };
    const auto innerUmbra = [&](double t) { return at(kUmbra, t) - at(kMoonSize, t); };
    e.contacts[kP1] = contact(outerPenumbra, true);
    e.contacts[kP4] = contact(outerPenumbra, false);
    if (e.magnitude > 0) {
        e.contacts[kU1] = contact(outerUmbra, true);
        e.contacts[kU4] = contact(outerUmbra, false);
    }
    if (e.magnitude >= 1) {
        e.contacts[kU2] = contact(innerUmbra, true);
        e.contacts[kU3] = contact(innerUmbra, false);
    }
    return true;
}

/// The geocentric place of an observer: rho sin phi' and rho cos phi'.
std::pair<double, double> Geocentric(const EarthPlace& place)
{
    const double b = 1 - kFlattening;
    const double u = std::atan(b * std::tan(place.latitudeDeg * kRad));
    return {b * std::sin(u), std::cos(u)};
}

/// The circles' overlap: the fraction of the disc of radius R that a disc of
/// radius r covers with their centres `delta` apart.
double CoveredFraction(double R, double r, double delta)
{
    if (delta >= R + r)
        return 0.0;
    if (delta <= std::fabs(R - r))
        return r >= R ? 1.0 : (r * r) / (R * R);
    const double a = r * r * std::acos(std::clamp((delta * delta + r * r - R * R) / (2 * delta * r), -1.0, 1.0));
    const double b = R * R * std::acos(std::clamp((delta * delta + R * R - r * r) / (2 * delta * R), -1.0, 1.0));
    const double c = 0.5 * std::sqrt(std::max(0.0, (-delta + r + R) * (delta + r - R) * (delta - r + R) * (delta + r + R)));
    return (a + b - c) / (std::numbers::pi * R * R);
}

} // namespace

std::string EclipseKindText(EclipseKind kind)
{
    switch (kind) {
    case EclipseKind::SolarTotal: return "total solar";
    case EclipseKind::SolarAnnular: return "annular solar";
    case EclipseKind::SolarHybrid: return "hybrid solar";
    case EclipseKind::SolarPartial: return "partial solar";
    case EclipseKind::LunarTotal: return "total lunar";
    case EclipseKind::LunarPartial: return "partial lunar";
    case EclipseKind::LunarPenumbral: return "penumbral lunar";
    }
    return {};
}

std::vector<Eclipse> FindEclipses(SearchContext& ctx, const TimeWindow& w, bool solar, bool lunar)
{
    std::vector<Eclipse> found;
    for (int pass = 0; pass < 2; ++pass) {
        const bool isSolar = pass == 0;
        if ((isSolar && !solar) || (!isSolar && !lunar))
            continue;
        // The syzygies whose mean elements allow an eclipse, with room to
        // spare; each refined to the true one (the Moon's elongation 0 or
        // 180 degrees) by Newton steps on its mean rate.
        for (int k = Lunation(w.start - 1.0, isSolar); k <= Lunation(w.end + 1.0, isSolar); ++k) {
            if (!MeanEclipse(k, isSolar, 0.1))
                continue;
            const double lunation = k + (isSolar ? 0.0 : 0.5);
            double t0 = kLunationZero + kSynodicMonth * lunation - core::kJdOfDateTimeZero;
            for (int step = 0; step < 4; ++step) {
                ComputeAfterSun(ctx, InstantJulianDay(t0), {body::kMoon});
                const double elongation =
                    ctx.positions.GeoLongitude(body::kMoon) - ctx.positions.GeoLongitude(body::kSun);
                const double dt = core::SignedDiffDeg(elongation, isSolar ? 0.0 : 180.0) / 12.19;
                t0 -= dt;
                if (std::fabs(dt) < Seconds(60))
                    break;
            }
            Eclipse e;
            if (!(isSolar ? SolarEclipseNear(ctx, t0, e) : LunarEclipseNear(ctx, t0, e)))
                continue;
            if (e.greatest < w.start || e.greatest >= w.end)
                continue;
            std::tie(e.saros, e.sarosMember) = Saros(k, isSolar);
            found.push_back(e);
        }
    }
    std::sort(found.begin(), found.end(), [](const Eclipse& a, const Eclipse& b) { return a.greatest < b.greatest; });
    return found;
}

LocalSolar SolarCircumstances(const Eclipse& e, const EarthPlace& place)
{
    LocalSolar local;
    const std::pair<double, double> geocentric = Geocentric(place);
    const double rs = geocentric.first, rc = geocentric.second;
    struct State {
        double delta, L1, L2, zeta;
    };
    const auto at = [&](double t) {
        const double x = Interpolate(e, kX, t), y = Interpolate(e, kY, t);
        const double d = Interpolate(e, kD, t) * kRad;
        const double H = (Interpolate(e, kMu, t) + place.eastLongitudeDeg) * kRad;
        const double xi = rc * std::sin(H);
        const double eta = rs * std::cos(d) - rc * std::sin(d) * std::cos(H);
        const double zeta = rs * std::sin(d) + rc * std::cos(d) * std::cos(H);
        return State{std::hypot(x - xi, y - eta), Interpolate(e, kL1, t) - zeta * Interpolate(e, kTanF1, t),
                     Interpolate(e, kL2, t) - zeta * Interpolate(e, kTanF2, t), zeta};
    };
    const double from = e.elementsStart, to = e.elementsStart + 8.0 / 24.0;
    // The local maximum: the least distance from the axis, sampled each
    // minute and refined by golden sections.
    double best = from, bestDelta = at(from).delta;
    for (double t = from; t <= to; t += Seconds(60))
        if (const double d = at(t).delta; d < bestDelta) {
            best = t;
            bestDelta = d;
        }
    double a = std::max(from, best - Seconds(60)), b = std::min(to, best + Seconds(60));
    const double g = (std::sqrt(5.0) - 1) / 2;
    while (b - a > Seconds(0.1)) {
        const double c = b - g * (b - a), d = a + g * (b - a);
        if (at(c).delta < at(d).delta)
            b = d;
        else
            a = c;
    }
    local.maximum = (a + b) / 2;
    State m = at(local.maximum);
    local.eclipsed = m.delta < m.L1;
    if (!local.eclipsed) {
        local.sunAltitude = std::asin(std::clamp(m.zeta, -1.0, 1.0)) / kRad;
        return local;
    }
    // The contacts: the penumbra's edge (first and fourth), the umbra's or
    // the antumbra's (second and third).
    const bool central = m.delta < std::fabs(m.L2);
    const auto outer = [&](double t) { const State s = at(t); return s.delta - s.L1; };
    const auto inner = [&](double t) { const State s = at(t); return s.delta - std::fabs(s.L2); };
    const auto edge = [&](const std::function<double(double)>& f, bool before) {
        const double step = before ? -Seconds(60) : Seconds(60);
        for (double t = local.maximum; t + step >= from && t + step <= to; t += step)
            if (f(t + step) > 0)
                return before ? Bisect(f, t + step, t) : Bisect(f, t, t + step);
        return 0.0;
    };
    local.contacts[0] = edge(outer, true);
    local.contacts[3] = edge(outer, false);
    if (central) {
        local.contacts[1] = edge(inner, true);
        local.contacts[2] = edge(inner, false);
    }
    for (size_t i = 0; i < 4; ++i)
        if (local.contacts[i] != 0)
            local.contactAltitudes[i] = std::asin(std::clamp(at(local.contacts[i]).zeta, -1.0, 1.0)) / kRad;
    // Seen while the Sun's centre stands above the horizon (refraction
    // lifts it by 34'): from the first contact or sunrise to the fourth or
    // sunset.
    const double horizon = std::sin(-34.0 / 60.0 * kRad);
    const double c1 = local.contacts[0] != 0 ? local.contacts[0] : from;
    const double c4 = local.contacts[3] != 0 ? local.contacts[3] : to;
    const auto up = [&](double t) { return at(t).zeta - horizon; };
    double first = 0, last = 0;
    double previous = c1;
    bool wasUp = false;
    for (double t = c1;; t = std::min(t + Seconds(60), c4)) {
        const bool isUp = up(t) > 0;
        if (isUp && !wasUp && first == 0)
            first = t == c1 ? c1 : Bisect(up, previous, t);
        if (!isUp && wasUp)
            last = Bisect(up, previous, t);
        if (isUp)
            last = t;
        wasUp = isUp;
        previous = t;
        if (t >= c4)
            break;
    }
    // A maximum below the horizon is seen at the sunrise or sunset nearest it.
    if (first != 0 && up(local.maximum) <= 0)
        local.maximum = std::fabs(first - local.maximum) < std::fabs(last - local.maximum) ? first : last;
    m = at(local.maximum);
    local.sunAltitude = std::asin(std::clamp(m.zeta, -1.0, 1.0)) / kRad;
    local.magnitude = (m.L1 - m.delta) / (m.L1 + m.L2);
    local.obscuration = CoveredFraction((m.L1 + m.L2) / 2, (m.L1 - m.L2) / 2, m.delta);
    local.how = central ? (m.L2 < 0 ? "total" : "annular") : "partial";
    local.visible = first != 0;
    local.visibleFrom = first;
    local.visibleTo = last;
    return local;
}

LocalLunar LunarCircumstances(SearchContext& ctx, const Eclipse& e, const EarthPlace& place)
{
    LocalLunar local;
    const double phi = place.latitudeDeg * kRad;
    // The Moon's altitude seen from the place (its parallax taken off).
    const auto altitude = [&](double t) {
        const SunMoon p = Places(ctx, t);
        const Vec v = Rectangular(p.moonLon, p.moonLat, 1.0, p.eps);
        const double ra = std::atan2(v.y, v.x), dec = std::asin(v.z);
        const double H = (p.gmst + place.eastLongitudeDeg) * kRad - ra;
        const double h = std::asin(std::sin(phi) * std::sin(dec) + std::cos(phi) * std::cos(dec) * std::cos(H));
        const double parallax = std::asin(1 / (p.moonDist * kAuEarthRadii));
        return (h - parallax * std::cos(h)) / kRad;
    };
    for (size_t i = 0; i < kLunarContacts; ++i)
        if (e.contacts[i] != 0)
            local.moonAltitudes[i] = altitude(e.contacts[i]);
    local.altitudeAtGreatest = altitude(e.greatest);
    // Up at some time from P1 to P4: each quarter hour, the rising and
    // setting found between.
    const double from = e.contacts[kP1], to = e.contacts[kP4];
    if (from == 0 || to == 0)
        return local;
    double previous = from, before = altitude(from);
    if (before > 0)
        local.visibleFrom = from;
    for (double t = std::min(from + Seconds(900), to);; t = std::min(t + Seconds(900), to)) {
        const double now = altitude(t);
        if ((now > 0) != (before > 0)) {
            const double edge = Bisect(altitude, previous, t);
            if (now > 0 && local.visibleFrom == 0)
                local.visibleFrom = edge;
            if (now <= 0)
                local.visibleTo = edge;
        }
        if (now > 0)
            local.visibleTo = t;
        previous = t;
        before = now;
        if (t >= to)
            break;
    }
    local.visible = local.visibleFrom != 0;
    return local;
}

} // namespace sarvelo::aspects
