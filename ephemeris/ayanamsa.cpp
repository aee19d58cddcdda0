#include "ephemeris/ayanamsa.h"

#include "core/text.h"

#include <erfa.h>
#include <erfam.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace sarvelo::ephemeris {

namespace {

constexpr double kJ2000 = 2451545.0;
constexpr double kMjdZero = 2400000.5;
constexpr double kDegPerRad = 180.0 / std::numbers::pi;
constexpr double kRadPerArcsec = std::numbers::pi / 180.0 / 3600.0;

using Matrix = double[3][3];

// The precession of the mean equator and equinox from J2000.0 to `jd`
// (IAU 2006, without the frame bias).
void Precession2006(double jd, Matrix r)
{
    double rb[3][3], rbp[3][3];
    eraBp06(kMjdZero, jd - kMjdZero, rb, r, rbp);
}

void Precession1976(double jd, Matrix r) { eraPmat76(kMjdZero, jd - kMjdZero, r); }

// Newcomb's precession from J2000.0 to `jd`: his general formulae for the
// equatorial angles from B1850.0 in tropical millennia.
void PrecessionNewcomb(double jd, Matrix r)
{
    constexpr double kB1850 = 2396758.203580;
    constexpr double kMillennium = 365242.198782;
    const double t1 = (kJ2000 - kB1850) / kMillennium;
    const double T = (jd - kB1850) / kMillennium - t1;
    const double T2 = T * T, T3 = T2 * T;
    const double rate = 23035.5548 + 139.720 * t1 + 0.069 * t1 * t1;
    const double zeta = rate * T + (30.242 - 0.269 * t1) * T2 + 17.996 * T3;
    const double z = rate * T + (109.478 - 0.387 * t1) * T2 + 18.324 * T3;
    const double theta = (20051.125 - 85.294 * t1 - 0.365 * t1 * t1) * T + (-42.647 - 0.365 * t1) * T2 - 41.802 * T3;
    eraIr(r);
    eraRz(-zeta * kRadPerArcsec, r);
    eraRy(theta * kRadPerArcsec, r);
    eraRz(-z * kRadPerArcsec, r);
}

// The longitude, degrees, on the mean ecliptic of `epoch` (counted from
// the mean equinox of `epoch`, IAU 2006) of a direction in the J2000 frame.
double LongitudeOnEclipticOf(double epoch, double v[3])
{
    Matrix r;
    Precession2006(epoch, r);
    eraRx(eraObl06(kMjdZero, epoch - kMjdZero), r);
    double w[3];
    eraRxp(r, v, w);
    return std::atan2(w[1], w[0]) * kDegPerRad;
}

// The mean equinox of `jd` as `precession` places it, in the J2000 frame.
void EquinoxOf(double jd, void (*precession)(double, Matrix), double v[3])
{
    Matrix r;
    precession(jd, r);
    for (int i = 0; i < 3; ++i)
        v[i] = r[0][i];
}

struct Definition {
    double epoch;                        ///< Julian day (TT) of the defined value
    double degrees;                      ///< the mean ayanamsa there
    void (*precession)(double, Matrix);  ///< the precession it was defined with; null: IAU 2006
};

// The definitions, in the enum's order (User and True Chitra apart).
// Lahiri's 23 deg 15' 00.658" counted the nutation of its day (16.77"),
// which the mean value leaves out.
constexpr Definition kDefinitions[] = {
    {2435553.5, 23.250182778 - 0.004658035, Precession1976}, // Lahiri, 1956 March 21
    {2415020.0, 21.01444, PrecessionNewcomb},                 // Raman, 1900.0
    {2415020.0, 22.363889, PrecessionNewcomb},                // Krishnamurti, 1900.0
    {2433282.42346, 24.042044444, PrecessionNewcomb},         // Fagan-Bradley, 1950.0
    {0, 0, nullptr},                                          // True Chitra: from Spica
    {2415020.0, 21.082222, nullptr},                          // Yukteshwar, 1900.0
};

// A definition's mean ayanamsa at `jde`: its value less the longitude of
// the equinox of date on the ecliptic of its epoch; a value defined with an
// older precession first moves its zero point by the two precessions'
// difference between its epoch and J2000.0.
double FromDefinition(const Definition& d, double jde)
{
    double v[3];
    EquinoxOf(jde, Precession2006, v);
    double value = d.degrees - LongitudeOnEclipticOf(d.epoch, v);
    if (d.precession != nullptr) {
        double old[3];
        EquinoxOf(d.epoch, d.precession, old);
        value += LongitudeOnEclipticOf(d.epoch, old);
    }
    return value;
}

// Spica (HIP 65474) in the Hipparcos catalogue, new reduction (van Leeuwen
// 2007): ICRS place at J2000.0, proper motions (mas a year, the first in
// right ascension times cos dec), parallax (mas) and radial velocity (km/s).
constexpr double kSpicaRaHours = 13.0 + 25.0 / 60.0 + 11.57937 / 3600.0;
constexpr double kSpicaDecDeg = -(11.0 + 9.0 / 60.0 + 40.7501 / 3600.0);
constexpr double kSpicaPmRa = -42.35, kSpicaPmDec = -30.67, kSpicaParallax = 13.06, kSpicaVelocity = 1.0;

// Spica's longitude of date, degrees: the catalogue place moved by its
// proper motion, seen from the moving Earth (annual aberration), on the
// mean ecliptic and equinox of `jde`.
double SpicaLongitude(double jde)
{
    const double ra = kSpicaRaHours * 15.0 / kDegPerRad;
    const double dec = kSpicaDecDeg / kDegPerRad;
    double ra1 = 0, dec1 = 0, pmr1 = 0, pmd1 = 0, px1 = 0, rv1 = 0;
    eraStarpm(ra, dec, kSpicaPmRa * 1e-3 * kRadPerArcsec / std::cos(dec), kSpicaPmDec * 1e-3 * kRadPerArcsec,
              kSpicaParallax * 1e-3, kSpicaVelocity, kJ2000, 0.0, jde, 0.0, &ra1, &dec1, &pmr1, &pmd1, &px1, &rv1);
    double p[3];
    eraS2c(ra1, dec1, p);
    double heliocentric[2][3], barycentric[2][3];
    eraEpv00(jde, 0.0, heliocentric, barycentric);
    double v[3];
    for (int i = 0; i < 3; ++i)
        v[i] = barycentric[1][i] * ERFA_AULT / ERFA_DAYSEC; // in units of c
    const double sunDistance = eraPm(heliocentric[0]);
    const double inverseLorentz = std::sqrt(1.0 - eraPm(v) * eraPm(v));
    double seen[3];
    eraAb(p, v, sunDistance, inverseLorentz, seen);
    Matrix m;
    eraEcm06(jde, 0.0, m);
    double w[3];
    eraRxp(m, seen, w);
    return std::atan2(w[1], w[0]) * kDegPerRad;
}

std::string Lower(std::string_view text)
{
    std::string s(core::TrimBlanks(text));
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::optional<double> UserDegrees(std::string_view text)
{
    const std::string s(core::TrimBlanks(text));
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value) || value < kUserAyanamsaMin
        || value > kUserAyanamsaMax)
        return std::nullopt;
    return value;
}

constexpr std::array<std::string_view, kAyanamsaCount> kKeys{"lahiri",      "raman",      "krishnamurti", "fagan-bradley",
                                                             "true-chitra", "yukteshwar", "user"};
constexpr std::array<std::string_view, kAyanamsaCount> kNames{"Lahiri",      "Raman",      "Krishnamurti", "Fagan-Bradley",
                                                              "True Chitra", "Yukteshwar", "User"};

} // namespace

std::string_view AyanamsaKey(Ayanamsa a) { return kKeys[static_cast<size_t>(a)]; }
std::string_view AyanamsaName(Ayanamsa a) { return kNames[static_cast<size_t>(a)]; }

std::string AyanamsaKeyList()
{
    std::string list;
    for (const std::string_view key : kKeys) {
        if (!list.empty())
            list += ", ";
        list += key;
    }
    return list + " (user:DEGREES)";
}

std::optional<ZodiacChoice> ParseAyanamsa(std::string_view text)
{
    const std::string s = Lower(text);
    ZodiacChoice choice;
    choice.zodiac = Zodiac::Sidereal;
    for (size_t i = 0; i + 1 < kKeys.size(); ++i)
        if (s == kKeys[i]) {
            choice.ayanamsa = static_cast<Ayanamsa>(i);
            return choice;
        }
    if (s == "kp") {
        choice.ayanamsa = Ayanamsa::Krishnamurti;
        return choice;
    }
    const std::string_view number = s.starts_with("user:") ? std::string_view(s).substr(5) : std::string_view(s);
    if (const std::optional<double> degrees = UserDegrees(number)) {
        choice.ayanamsa = Ayanamsa::User;
        choice.userDegrees = *degrees;
        return choice;
    }
    return std::nullopt;
}

std::string AyanamsaText(const ZodiacChoice& choice)
{
    if (choice.ayanamsa != Ayanamsa::User)
        return std::string(AyanamsaKey(choice.ayanamsa));
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "user:%.6g", choice.userDegrees);
    return buffer;
}

std::string_view ZodiacKey(Zodiac z) { return z == Zodiac::Sidereal ? "sidereal" : "tropical"; }

std::optional<Zodiac> ParseZodiac(std::string_view text)
{
    const std::string s = Lower(text);
    if (s == "tropical")
        return Zodiac::Tropical;
    if (s == "sidereal")
        return Zodiac::Sidereal;
    return std::nullopt;
}

double MeanAyanamsa(const ZodiacChoice& choice, double jde)
{
    switch (choice.ayanamsa) {
    case Ayanamsa::TrueChitra: {
        const double a = SpicaLongitude(jde) - 180.0;
        return a < -180.0 ? a + 360.0 : a;
    }
    case Ayanamsa::User: return FromDefinition({kJ2000, choice.userDegrees, nullptr}, jde);
    default: return FromDefinition(kDefinitions[static_cast<size_t>(choice.ayanamsa)], jde);
    }
}

double SiderealOffset(const ZodiacChoice& choice, double jde)
{
    if (!choice.Sidereal())
        return 0.0;
    double dpsi = 0, deps = 0;
    eraNut00b(jde, 0.0, &dpsi, &deps);
    return MeanAyanamsa(choice, jde) + dpsi * kDegPerRad;
}

std::string ZodiacJsonMembers(const ZodiacChoice& choice, double jde)
{
    if (!choice.Sidereal())
        return "\"zodiac\": \"tropical\", \"ayanamsa\": null";
    char value[40];
    std::snprintf(value, sizeof value, "%.7f", MeanAyanamsa(choice, jde));
    return std::string("\"zodiac\": \"sidereal\", \"ayanamsa\": ") + value + ", \"ayanamsa_name\": \""
        + AyanamsaText(choice) + "\"";
}

std::string ZodiacCaption(const ZodiacChoice& choice, double jde)
{
    if (!choice.Sidereal())
        return "Tropical";
    const long minutes = std::lround(MeanAyanamsa(choice, jde) * 60.0);
    return "Sidereal (" + std::string(AyanamsaName(choice.ayanamsa)) + " " + std::to_string(minutes / 60) + "\u00B0"
        + (minutes % 60 < 10 ? "0" : "") + std::to_string(minutes % 60) + "\u2032)";
}

} // namespace sarvelo::ephemeris
