// Accuracy of the computed positions against the Swiss Ephemeris.
//
// For instants spread evenly over 1850-2150 (dynamical time), computes the
// program's bodies through ComputeBody and compares the apparent geocentric
// longitude and latitude of date with swe_calc (SEFLG_SWIEPH, apparent of
// date) at the same Julian day (ET). Prints per comparison the maximum and
// the 95th percentile of the absolute differences in arc seconds, the instant
// of the maximum, and whether the maximum longitude difference meets its
// target.
//
// To add bodies or points, append rows to the table in Comparisons(): each row
// names how to get the program's value once the instant's set is computed (a
// new body also goes into kSetOrder; a point that is not a body, such as a
// house cusp, computes its own value from the Julian day), and how to get the
// reference value.
//
//   accuracy [instants]      (default 1000; at least 500)

#include "core/angles.h"
#include "ephemeris/position_service.h"
#include "accuracy_chart.h"

#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace eph = sarvelo::ephemeris;

namespace {

struct LonLat {
    double lonDeg = 0;
    double latDeg = 0;
    bool valid = false;
};

struct Comparison {
    const char* name;
    double targetArcsec; ///< target for the maximum longitude difference
    std::function<LonLat(const eph::Ephemeris&, double jdEt)> ours; ///< after ComputeSet
    std::function<LonLat(double jdEt)> reference;
};

// Bodies computed at each instant, in the chart's order: nutation, Sun (and
// the Earth), Moon, Mercury to Mars, the true node.
constexpr int16_t kSetOrder[] = {eph::body::kNutation, eph::body::kSun,     eph::body::kMoon,
                                 eph::body::kMercury,  eph::body::kVenus,   eph::body::kMars,
                                 eph::body::kNorthNode, eph::body::kJupiter, eph::body::kSaturn,
                                 eph::body::kUranus,    eph::body::kNeptune, eph::body::kPluto};

void ComputeSet(eph::Ephemeris& e, double jdEt)
{
    std::string dir = SARVELO_BUILD_EPHEM_DIR;
    for (int16_t b : kSetOrder) {
        eph::ComputeBody(e, b, dir, jdEt);
    }
}

std::function<LonLat(const eph::Ephemeris&, double)> TableEntry(int16_t b)
{
    return [b](const eph::Ephemeris& e, double) {
        return LonLat{e.table.GeoLon[b], e.table.GeoLat[b], e.table.Available(b)};
    };
}

std::function<LonLat(double)> SweBody(int32_t ipl)
{
    return [ipl](double jdEt) {
        double xx[6];
        char err[AS_MAXCH];
        if (swe_calc(jdEt, ipl, SEFLG_SWIEPH, xx, err) < 0) {
            std::fprintf(stderr, "swe_calc(%d) at JD %.4f: %s\n", ipl, jdEt, err);
            return LonLat{};
        }
        return LonLat{xx[0], xx[1], true};
    };
}

std::vector<Comparison> Comparisons()
{
    return {
        {"Sun", 3.0, TableEntry(eph::body::kSun), SweBody(SE_SUN)},
        {"Moon", 15.0, TableEntry(eph::body::kMoon), SweBody(SE_MOON)},
        {"Mercury", 6.0, TableEntry(eph::body::kMercury), SweBody(SE_MERCURY)},
        {"Venus", 6.0, TableEntry(eph::body::kVenus), SweBody(SE_VENUS)},
        {"Mars", 10.0, TableEntry(eph::body::kMars), SweBody(SE_MARS)},
        {"True node", 60.0, TableEntry(eph::body::kNorthNode), SweBody(SE_TRUE_NODE)},
        // The file bodies (data files of the build); accuracy_files covers 1800-2399.
        {"Jupiter", 2.0, TableEntry(eph::body::kJupiter), SweBody(SE_JUPITER)},
        {"Saturn", 2.0, TableEntry(eph::body::kSaturn), SweBody(SE_SATURN)},
        {"Uranus", 2.0, TableEntry(eph::body::kUranus), SweBody(SE_URANUS)},
        {"Neptune", 2.0, TableEntry(eph::body::kNeptune), SweBody(SE_NEPTUNE)},
        {"Pluto", 2.0, TableEntry(eph::body::kPluto), SweBody(SE_PLUTO)},
    };
}

struct Stats {
    std::vector<double> dLon, dLat;
    double worstLon = -1, worstLonJd = 0;
    double worstLat = -1, worstLatJd = 0;
    int missing = 0;
};

double Percentile95(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = static_cast<size_t>(std::ceil(0.95 * v.size())) - 1;
    return v[std::min(i, v.size() - 1)];
}

// Calendar date of a Julian day, for the report.
std::string DateOf(double jd)
{
    int y, m, d;
    double h;
    swe_revjul(jd, SE_GREG_CAL, &y, &m, &d, &h);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %05.2fh (JD %.4f)", y, m, d, h, jd);
    return buf;
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(500, std::atoi(argv[1])) : 1000;
    swe_set_ephe_path(const_cast<char*>(SWE_EPHE_PATH));

    const double jdStart = 2396758.5; // 1850-01-01 0h
    const double jdEnd = 2506331.5;   // 2150-01-01 0h
    // Evenly spread, with an irrational day fraction so that the instants do
    // not all fall on the same time of day or lunar phase pattern.
    const double step = (jdEnd - jdStart) / count;

    const std::vector<Comparison> rows = Comparisons();
    std::vector<Stats> stats(rows.size());
    eph::Ephemeris e;
    for (int i = 0; i < count; ++i) {
        const double jd = jdStart + i * step + std::fmod(i * 0.6180339887, 1.0);
        ComputeSet(e, jd);
        for (size_t r = 0; r < rows.size(); ++r) {
            const LonLat ours = rows[r].ours(e, jd);
            const LonLat ref = rows[r].reference(jd);
            Stats& s = stats[r];
            if (!ours.valid || !ref.valid) {
                ++s.missing;
                continue;
            }
            const double dl = std::fabs(sarvelo::core::SignedDiffDeg(ours.lonDeg, ref.lonDeg)) * 3600.0;
            const double db = std::fabs(ours.latDeg - ref.latDeg) * 3600.0;
            s.dLon.push_back(dl);
            s.dLat.push_back(db);
            if (dl > s.worstLon)
                s.worstLon = dl, s.worstLonJd = jd;
            if (db > s.worstLat)
                s.worstLat = db, s.worstLatJd = jd;
        }
    }
    swe_close();

    std::printf("Apparent geocentric positions of date against the Swiss Ephemeris, "
                "%d instants 1850-2150 (ET)\n",
                count);
    std::printf("%-10s %10s %10s %10s %10s %8s  %s\n", "body", "lon max\"", "lon p95\"",
                "lat max\"", "lat p95\"", "target\"", "instant of the longitude maximum");
    bool allMet = true;
    for (size_t r = 0; r < rows.size(); ++r) {
        const Stats& s = stats[r];
        if (s.dLon.empty()) {
            std::printf("%-10s  no positions: the program gave none for this body "
                        "(%d instants missing)\n",
                        rows[r].name, s.missing);
            allMet = false;
            continue;
        }
        const bool met = s.worstLon <= rows[r].targetArcsec;
        allMet = allMet && met;
        std::printf("%-10s %10.2f %10.2f %10.2f %10.2f %8.1f%s %s\n", rows[r].name, s.worstLon,
                    Percentile95(s.dLon), s.worstLat, Percentile95(s.dLat),
                    rows[r].targetArcsec, met ? " " : "!", DateOf(s.worstLonJd).c_str());
        if (s.missing)
            std::printf("%-10s  (%d instants without a position)\n", "", s.missing);
    }
    std::printf("%s\n", allMet ? "All longitude targets met."
                               : "Longitude targets marked ! are missed.");

    // Whole charts: houses and angles, and every shown body.
    swe_set_ephe_path(const_cast<char*>(SWE_EPHE_PATH));
    chart_accuracy::ReportHouses(count / 2);
    chart_accuracy::ReportChartBodies(count);
    swe_close();
    return 0;
}
