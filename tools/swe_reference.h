#pragma once
// What the reference programs (tools/ and bench/, the only ones that link
// the Swiss Ephemeris) share: the apparent geocentric longitude and speed of
// a body, the wrapped difference of two angles, the bisection that refines a
// sign change of a sampled function, the tolerance of an event time and the
// text of a universal instant.

#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace sarvelo::reference {

struct LonSpeed {
    double lon = 0;   ///< degrees, [0, 360)
    double speed = 0; ///< degrees per day
};

/// Apparent geocentric longitude of date and its daily motion of the Swiss
/// Ephemeris body `sweBody` (SE_SUN ...) at the universal-time Julian day
/// `jdUt`: swe_calc_ut with SEFLG_SWIEPH | SEFLG_SPEED. An error of the
/// library ends the program (a reference without its data is no reference).
inline LonSpeed SweAt(int sweBody, double jdUt)
{
    double xx[6];
    char err[AS_MAXCH];
    if (swe_calc_ut(jdUt, sweBody, SEFLG_SWIEPH | SEFLG_SPEED, xx, err) < 0) {
        std::fprintf(stderr, "swe_calc_ut: %s\n", err);
        std::exit(1);
    }
    return {xx[0], xx[3]};
}

/// x less `form`, degrees, wrapped into [-180, 180).
inline double WrapDeg(double x, double form)
{
    double d = std::fmod(x - form, 360.0);
    if (d < -180.0)
        d += 360.0;
    if (d >= 180.0)
        d -= 360.0;
    return d;
}

/// Root of f in [a, b] (days), where f changes sign, by bisection to 1e-7
/// day (0.01 s).
template <class F>
double Bisect(F f, double a, double b)
{
    double fa = f(a);
    while (b - a > 1e-7) {
        const double m = (a + b) / 2;
        const double fm = f(m);
        if ((fm < 0) == (fa < 0)) {
            a = m;
            fa = fm;
        } else {
            b = m;
        }
    }
    return (a + b) / 2;
}

/// Tolerance of an event time, minutes: 2 plus the time 5" of position takes
/// at the rate `degPerDay` (the relative speed of two bodies, or one body's
/// speed for an ingress).
inline double ToleranceMinutes(double degPerDay)
{
    return 2.0 + (5.0 / 3600.0) / std::max(std::fabs(degPerDay) / 1440.0, 1e-12);
}

/// "YYYY-MM-DD HH:MM:SS", the Gregorian calendar of the Julian day `jd`
/// (universal time, no leap seconds) to the nearest second; a time that
/// rounds up to midnight keeps its day and shows its last second.
inline std::string UtcText(double jd)
{
    int y = 0, mo = 0, d = 0;
    double hour = 0;
    swe_revjul(jd, SE_GREG_CAL, &y, &mo, &d, &hour);
    const auto sec = std::min(86399L, static_cast<long>(std::floor(hour * 3600.0 + 0.5)));
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02ld:%02ld:%02ld", y, mo, d, sec / 3600, sec / 60 % 60, sec % 60);
    return buf;
}

} // namespace sarvelo::reference
