// transitref: reference transit instants from the Swiss Ephemeris, printed
// as rows of a C++ test table.
//
//   transitref [--swe-path DIR] BIRTH_UTC LAT LON_EAST YEAR MONTH
//   e.g. transitref "1990-06-15 14:30:00" 40.7128 -74.0060 2026 12
//
// The birth points: apparent geocentric longitudes of date (swe_calc_ut,
// SEFLG_SWIEPH) of the Sun, the Moon, Mercury to Pluto and the true node at
// the birth instant (universal time), and the Ascendant and the Midheaven of
// swe_houses at the place (longitude east positive). The transits: every
// instant of the month (universal time, [first day 0h, next month's first day
// 0h)) at which one of those eleven bodies, moving, has an apparent longitude
// less a birth point equal to +A or -A, A one of the nine classic aspect
// angles or 72 degrees: sampled every 20 minutes and refined by bisection to
// 0.01 s. Each row carries its tolerance: 2 minutes plus the time 5" takes at
// the moving body's speed there.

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
using sarvelo::reference::ToleranceMinutes;
using sarvelo::reference::UtcText;
using sarvelo::reference::WrapDeg;

constexpr int kBodies = 11;
constexpr int kSweBody[kBodies + 1] = {-1, SE_SUN, SE_MOON, SE_MERCURY, SE_VENUS, SE_MARS, SE_JUPITER,
                                       SE_SATURN, SE_URANUS, SE_NEPTUNE, SE_PLUTO, SE_TRUE_NODE};
constexpr const char* kName[] = {"", "SUN", "MOON", "MERCURY", "VENUS", "MARS", "JUPITER", "SATURN", "URANUS",
                                 "NEPTUNE", "PLUTO", "NORTH T.N.", "ASC", "MC"};
constexpr int kPoints = 13;
constexpr double kAngle[] = {0, 0, 30, 45, 60, 90, 120, 135, 150, 180, 72};
constexpr const char* kAspect[] = {"", "Conjunction", "Semisextile", "Semisquare", "Sextile", "Square",
                                   "Trine", "Sesquisquare", "Quincunx", "Opposition", "72deg"};
constexpr double kStep = 1.0 / 72.0; // 20 minutes

// Position of body 1 (the Sun) to 11 (the true node).
sarvelo::reference::LonSpeed At(int body, double jdUt) { return sarvelo::reference::SweAt(kSweBody[body], jdUt); }

struct Row {
    double jd;
    int aspect, body, point;
    double tolerance;
};

} // namespace

int main(int argc, char** argv)
{
    int a = 1;
    std::string swePath = "/usr/share/libswe/ephe";
    if (argc > 2 && std::strcmp(argv[1], "--swe-path") == 0) {
        swePath = argv[2];
        a = 3;
    }
    if (argc - a != 5) {
        std::fprintf(stderr, "usage: transitref [--swe-path DIR] \"YYYY-MM-DD HH:MM:SS\" LAT LON_EAST YEAR MONTH\n");
        return 2;
    }
    swe_set_ephe_path(swePath.data());
    int by = 0, bm = 0, bd = 0, bh = 0, bmin = 0;
    double bs = 0;
    if (std::sscanf(argv[a], "%d-%d-%d %d:%d:%lf", &by, &bm, &bd, &bh, &bmin, &bs) != 6) {
        std::fprintf(stderr, "transitref: bad birth instant %s\n", argv[a]);
        return 2;
    }
    const double lat = std::atof(argv[a + 1]), lonEast = std::atof(argv[a + 2]);
    const int year = std::atoi(argv[a + 3]), month = std::atoi(argv[a + 4]);

    const double birth = swe_julday(by, bm, bd, bh + bmin / 60.0 + bs / 3600.0, SE_GREG_CAL);
    double natal[kPoints + 1] = {};
    for (int b = 1; b <= kBodies; ++b)
        natal[b] = At(b, birth).lon;
    double cusps[13], ascmc[10];
    swe_houses(birth, lat, lonEast, 'P', cusps, ascmc);
    natal[12] = ascmc[SE_ASC];
    natal[13] = ascmc[SE_MC];

    char version[AS_MAXCH];
    std::printf("// transitref \"%s\" %s %s %d %d (Swiss Ephemeris %s)\n", argv[a], argv[a + 1], argv[a + 2], year,
                month, swe_version(version));
    std::printf("// Birth points, degrees:\n");
    for (int p = 1; p <= kPoints; ++p)
        std::printf("    %.7f, // %s\n", natal[p], kName[p]);

    const double start = swe_julday(year, month, 1, 0.0, SE_GREG_CAL);
    const double end = swe_julday(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1, 0.0, SE_GREG_CAL);
    const int n = static_cast<int>(std::ceil((end - start) / kStep)) + 3;
    std::vector<double> times(n);
    std::vector<std::vector<double>> lon(n, std::vector<double>(kBodies + 1));
    for (int m = 0; m < n; ++m) {
        times[m] = start - kStep + m * kStep;
        for (int b = 1; b <= kBodies; ++b)
            lon[m][b] = At(b, times[m]).lon;
    }
    std::vector<Row> rows;
    for (int k = 1; k <= 10; ++k) {
        std::vector<double> forms{kAngle[k]};
        if (kAngle[k] != 0 && kAngle[k] != 180)
            forms.push_back(-kAngle[k]);
        for (int b = 1; b <= kBodies; ++b)
            for (int p = 1; p <= kPoints; ++p)
                for (double form : forms)
                    for (int m = 0; m + 1 < n; ++m) {
                        const double fa = WrapDeg(lon[m][b] - natal[p], form);
                        const double fb = WrapDeg(lon[m + 1][b] - natal[p], form);
                        if ((fa < 0) == (fb < 0) || std::fabs(fa) > 90 || std::fabs(fb) > 90)
                            continue;
                        const double t = Bisect([&](double u) { return WrapDeg(At(b, u).lon - natal[p], form); },
                                                times[m], times[m + 1]);
                        if (t < start || t >= end)
                            continue;
                        rows.push_back({t, k, b, p, std::min(999.0, ToleranceMinutes(At(b, t).speed))});
                    }
    }
    std::sort(rows.begin(), rows.end(), [](const Row& x, const Row& y) { return x.jd < y.jd; });
    std::printf("// Transits: day, aspect number (10: 72 degrees), moving body, birth point, UTC, tolerance (min)\n");
    for (const Row& r : rows) {
        const std::string utc = UtcText(r.jd);
        std::printf("    {\"%s\", %d, %d, %d, \"%s\", %.1f}, // %s %s %s\n", utc.substr(0, 10).c_str(), r.aspect, r.body,
                    r.point, utc.substr(11).c_str(), r.tolerance, kName[r.body], kAspect[r.aspect], kName[r.point]);
    }
    return 0;
}
