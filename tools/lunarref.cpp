// lunarref: reference lunar phases and void-of-course periods from the Swiss
// Ephemeris, printed as rows of C++ test tables.
//
//   lunarref [--swe-path DIR] YEAR MONTH
//   e.g. lunarref 2026 12
//
// Apparent geocentric longitudes of date (swe_calc_ut, SEFLG_SWIEPH). A
// phase: the Moon's longitude less the Sun's is 0, 90, 180 or 270 degrees.
// A void period: from the Moon's last exact conjunction, sextile, square,
// trine or opposition to the Sun, Mercury ... Pluto before a sign ingress,
// until that ingress. Both for the month in universal time ([first day 0h,
// next month's first day 0h)), the void periods by their start. Sampled
// every 20 minutes and refined by bisection to 0.01 s. Each instant carries
// its tolerance: 2 minutes plus the time 5" takes at the relative speed
// there (the Moon's less the Sun's, the Moon's less the planet's, the Moon's).

#include "swe_reference.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using sarvelo::reference::Bisect;
using sarvelo::reference::SweAt;
using sarvelo::reference::ToleranceMinutes;
using sarvelo::reference::UtcText;
using sarvelo::reference::WrapDeg;

// Search positions of the body list and their Swiss Ephemeris numbers.
constexpr int kPlanetPosition[] = {1, 3, 4, 5, 6, 7, 8, 9, 10};
constexpr int kPlanetSwe[] = {SE_SUN, SE_MERCURY, SE_VENUS, SE_MARS, SE_JUPITER, SE_SATURN, SE_URANUS, SE_NEPTUNE, SE_PLUTO};
constexpr const char* kPlanetName[] = {"SUN", "MERCURY", "VENUS", "MARS", "JUPITER", "SATURN", "URANUS", "NEPTUNE", "PLUTO"};
constexpr double kForm[] = {0, 60, 90, 120, 180, 240, 270, 300};
constexpr int kFormAspect[] = {1, 4, 5, 6, 9, 6, 5, 4};
constexpr const char* kPhase[] = {"New Moon", "First Quarter", "Full Moon", "Last Quarter"};
constexpr double kStep = 1.0 / 72.0; // 20 minutes

// Every instant in [a, b) at which f passes 0 going up, from samples every kStep.
template <class F>
std::vector<double> Ups(F f, double a, double b)
{
    std::vector<double> out;
    double fa = f(a);
    for (double t = a; t < b; t += kStep) {
        const double fb = f(t + kStep);
        if (fa < 0 && fb >= 0 && fb - fa < 90)
            out.push_back(Bisect(f, t, t + kStep));
        fa = fb;
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    int a = 1;
    std::string swePath = "/usr/share/libswe/ephe";
    if (argc > 2 && std::strcmp(argv[1], "--swe-path") == 0) {
        swePath = argv[2];
        a = 3;
    }
    if (argc - a != 2) {
        std::fprintf(stderr, "usage: lunarref [--swe-path DIR] YEAR MONTH\n");
        return 2;
    }
    swe_set_ephe_path(swePath.data());
    const int year = std::atoi(argv[a]), month = std::atoi(argv[a + 1]);
    const double start = swe_julday(year, month, 1, 0.0, SE_GREG_CAL);
    const double end = swe_julday(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1, 0.0, SE_GREG_CAL);

    char version[AS_MAXCH];
    std::printf("// lunarref %d %d (Swiss Ephemeris %s)\n", year, month, swe_version(version));
    std::printf("// Phases: UTC, phase 0 to 3, tolerance (min)\n");
    struct Phase {
        double jd;
        int phase;
    };
    std::vector<Phase> phases;
    for (int k = 0; k < 4; ++k)
        for (double t : Ups([&](double u) { return WrapDeg(SweAt(SE_MOON, u).lon - SweAt(SE_SUN, u).lon, 90.0 * k); }, start, end))
            if (t >= start && t < end)
                phases.push_back({t, k});
    std::sort(phases.begin(), phases.end(), [](const Phase& x, const Phase& y) { return x.jd < y.jd; });
    for (const Phase& p : phases)
        std::printf("    {\"%s\", %d, %.1f}, // %s\n", UtcText(p.jd).c_str(), p.phase,
                    ToleranceMinutes(SweAt(SE_MOON, p.jd).speed - SweAt(SE_SUN, p.jd).speed), kPhase[p.phase]);

    // Ingresses up to four days past the month (the last period starting in
    // it ends at one); aspects from five days before it.
    std::vector<double> ingresses;
    for (int s = 0; s < 12; ++s)
        for (double t : Ups([&](double u) { return WrapDeg(SweAt(SE_MOON, u).lon, 30.0 * s); }, start - 5, end + 4))
            ingresses.push_back(t);
    std::sort(ingresses.begin(), ingresses.end());
    struct Aspect {
        double jd;
        int planet, aspect;
    };
    std::vector<Aspect> aspects;
    for (int p = 0; p < 9; ++p)
        for (int f = 0; f < 8; ++f)
            for (double t : Ups([&](double u) { return WrapDeg(SweAt(SE_MOON, u).lon - SweAt(kPlanetSwe[p], u).lon, kForm[f]); },
                                start - 5, end + 4))
                aspects.push_back({t, p, kFormAspect[f]});
    std::sort(aspects.begin(), aspects.end(), [](const Aspect& x, const Aspect& y) { return x.jd < y.jd; });

    std::printf("// Void periods: start UTC, end UTC, planet position, aspect, start and end tolerance (min)\n");
    for (double ingress : ingresses) {
        const Aspect* last = nullptr;
        for (const Aspect& x : aspects)
            if (x.jd < ingress)
                last = &x;
        if (last == nullptr || last->jd < start || last->jd >= end)
            continue;
        std::printf("    {\"%s\", \"%s\", %d, %d, %.1f, %.1f}, // MOON %d %s\n", UtcText(last->jd).c_str(), UtcText(ingress).c_str(),
                    kPlanetPosition[last->planet], last->aspect,
                    ToleranceMinutes(SweAt(SE_MOON, last->jd).speed - SweAt(kPlanetSwe[last->planet], last->jd).speed),
                    ToleranceMinutes(SweAt(SE_MOON, ingress).speed), last->aspect, kPlanetName[last->planet]);
    }
    return 0;
}
