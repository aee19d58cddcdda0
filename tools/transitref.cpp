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

#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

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

struct LonSpeed {
    double lon = 0, speed = 0;
};

LonSpeed At(int body, double jdUt)
{
    double xx[6];
    char err[AS_MAXCH];
    if (swe_calc_ut(jdUt, kSweBody[body], SEFLG_SWIEPH | SEFLG_SPEED, xx, err) < 0) {
        std::fprintf(stderr, "swe_calc_ut: %s\n", err);
        std::exit(1);
    }
    return {xx[0], xx[3]};
}

// x wrapped into [-180, 180) after taking away `form`.
double Wrap(double x, double form)
{
    double d = std::fmod(x - form, 360.0);
    if (d < -180.0)
        d += 360.0;
    if (d >= 180.0)
        d -= 360.0;
    return d;
}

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
                        const double fa = Wrap(lon[m][b] - natal[p], form);
                        const double fb = Wrap(lon[m + 1][b] - natal[p], form);
                        if ((fa < 0) == (fb < 0) || std::fabs(fa) > 90 || std::fabs(fb) > 90)
                            continue;
                        const double t = Bisect([&](double u) { return Wrap(At(b, u).lon - natal[p], form); },
                                                times[m], times[m + 1]);
                        if (t < start || t >= end)
                            continue;
                        const double perMinute = std::fabs(At(b, t).speed) / 1440.0;
                        rows.push_back({t, k, b, p, std::min(999.0, 2.0 + (5.0 / 3600.0) / std::max(perMinute, 1e-12))});
                    }
    }
    std::sort(rows.begin(), rows.end(), [](const Row& x, const Row& y) { return x.jd < y.jd; });
    std::printf("// Transits: day, aspect number (10: 72 degrees), moving body, birth point, UTC, tolerance (min)\n");
    for (const Row& r : rows) {
        int y = 0, mo = 0, d = 0;
        double hour = 0;
        swe_revjul(r.jd, SE_GREG_CAL, &y, &mo, &d, &hour);
        auto sec = static_cast<long>(std::floor(hour * 3600.0 + 0.5));
        if (sec >= 86400) // rounding up to midnight: keep the day, last second
            sec = 86399;
        std::printf("    {\"%04d-%02d-%02d\", %d, %d, %d, \"%02ld:%02ld:%02ld\", %.1f}, // %s %s %s\n", y, mo, d, r.aspect,
                    r.body, r.point, sec / 3600, sec / 60 % 60, sec % 60, r.tolerance, kName[r.body], kAspect[r.aspect],
                    kName[r.point]);
    }
    return 0;
}
