// Accuracy of the precise places against the Swiss Ephemeris.
//
// For instants spread evenly over the years the precise file serves (odd
// hours, dynamical time), computes the Sun, the Moon, Mercury to Pluto and
// the true node through ComputeBody with the precise precision, and compares
// the apparent geocentric longitude and latitude of date, and the daily
// motion in longitude, with swe_calc (SEFLG_SWIEPH | SEFLG_SPEED, apparent of
// date; SE_TRUE_NODE for the node) at the same Julian day (TT). Prints per
// body the median, the 95th percentile and the maximum of the absolute
// differences in arc seconds (the motion in arc seconds a day), and the
// instant of the maximum.
//
//   accuracy_precise [instants]      (default 2000)

#include "ephemeris/position_service.h"

#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace eph = sarvelo::ephemeris;

namespace {

struct Body {
    const char* name;
    int16_t ours;
    int32_t swe;
};

constexpr Body kBodies[] = {
    {"Sun", eph::body::kSun, SE_SUN},         {"Moon", eph::body::kMoon, SE_MOON},
    {"Mercury", eph::body::kMercury, SE_MERCURY}, {"Venus", eph::body::kVenus, SE_VENUS},
    {"Mars", eph::body::kMars, SE_MARS},      {"Jupiter", eph::body::kJupiter, SE_JUPITER},
    {"Saturn", eph::body::kSaturn, SE_SATURN}, {"Uranus", eph::body::kUranus, SE_URANUS},
    {"Neptune", eph::body::kNeptune, SE_NEPTUNE}, {"Pluto", eph::body::kPluto, SE_PLUTO},
    {"true node", eph::body::kNorthNode, SE_TRUE_NODE},
};

struct Stats {
    std::vector<double> values;
    double worstJd = 0, worst = -1;
    void Add(double v, double jd)
    {
        values.push_back(v);
        if (v > worst) {
            worst = v;
            worstJd = jd;
        }
    }
    double Quantile(double q)
    {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0 : values[static_cast<size_t>(q * static_cast<double>(values.size() - 1))];
    }
};

double Wrap(double d)
{
    d = std::fmod(d, 360.0);
    if (d >= 180)
        d -= 360;
    if (d < -180)
        d += 360;
    return d;
}

} // namespace

int main(int argc, char** argv)
{
    const int instants = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
    swe_set_ephe_path(const_cast<char*>(SWE_EPHE_PATH));
    std::string dir = SARVELO_BUILD_EPHEM_DIR;
    auto e = std::make_unique<eph::Ephemeris>();
    e->precision = eph::Precision::Precise;
    const std::optional<eph::DayRange> days = [&] {
        (void)e->precise.Covers(dir, 2451545.0);
        return e->precise.Days();
    }();
    if (!days) {
        std::fprintf(stderr, "accuracy_precise: no precise file in %s\n", dir.c_str());
        return 1;
    }
    std::vector<Stats> lon(std::size(kBodies)), lat(std::size(kBodies)), speed(std::size(kBodies));
    const double span = days->last - days->first - 2;
    for (int i = 0; i < instants; ++i) {
        const double jd = std::floor(days->first + 1 + span * i / instants) + (2 * (i % 12) + 1) / 24.0;
        for (size_t k = 0; k < std::size(kBodies); ++k) {
            const Body& b = kBodies[k];
            eph::ComputeBody(*e, b.ours, dir, jd);
            if (!e->fromPrecise[static_cast<size_t>(b.ours)]) {
                std::fprintf(stderr, "accuracy_precise: %s at JD %.4f is not precise\n", b.name, jd);
                return 1;
            }
            const eph::BodyPlace& p = e->precisePlaces[static_cast<size_t>(b.ours)];
            double xx[6];
            char err[AS_MAXCH];
            if (swe_calc(jd, b.swe, SEFLG_SWIEPH | SEFLG_SPEED, xx, err) < 0) {
                std::fprintf(stderr, "swe_calc: %s\n", err);
                return 1;
            }
            lon[k].Add(std::fabs(Wrap(p.lon - xx[0])) * 3600, jd);
            if (b.ours != eph::body::kNorthNode) {
                lat[k].Add(std::fabs(p.lat - xx[1]) * 3600, jd);
                speed[k].Add(std::fabs(p.speed - xx[3]) * 3600, jd);
            }
        }
    }
    std::printf("Precise places (JD %.1f to %.1f TT, %d instants) against swe_calc, apparent of date.\n",
                days->first, days->last, instants);
    std::printf("%-10s %28s %28s %24s\n", "", "longitude \" p50 / p95 / max", "latitude \" p50 / p95 / max",
                "motion \"/day p95 / max");
    for (size_t k = 0; k < std::size(kBodies); ++k) {
        const double worstJd = lon[k].worstJd;
        std::printf("%-10s %8.4f %8.4f %8.4f    ", kBodies[k].name, lon[k].Quantile(0.5), lon[k].Quantile(0.95),
                    lon[k].worst);
        if (!lat[k].values.empty())
            std::printf("%8.4f %8.4f %8.4f    %9.5f %9.5f", lat[k].Quantile(0.5), lat[k].Quantile(0.95), lat[k].worst,
                        speed[k].Quantile(0.95), speed[k].worst);
        std::printf("   (longitude's max at JD %.4f)\n", worstJd);
    }
    return 0;
}
