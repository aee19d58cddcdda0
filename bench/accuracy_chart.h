#pragma once
// Accuracy of whole charts against the Swiss Ephemeris, a section of the
// accuracy program.
//
// 1. Houses: ComputeChart for a place and a universal-time moment (zone 0, no
//    summer time) against swe_houses_ex(jd_ut, Placidus) for the same Julian
//    day and place: the twelve cusps, the ascendant, the midheaven, the
//    vertex and the east point, at latitudes from the equator to 66 degrees
//    north and south (target: maximum 30" for cusps, ascendant and
//    midheaven), and inside the polar circles, where both sides fall back to
//    Porphyry's division (no target: the reference switches on the latitude,
//    the program where a semi-arc fails).
// 2. Bodies: every shown body of a chart (New York, local clock moments)
//    against swe_calc (apparent geocentric of date) at the chart's own
//    ephemeris-time Julian day.

#include "core/angles.h"
#include "core/datetime.h"
#include "ephemeris/chart.h"
#include "settings/chart_request.h"

#include <swephexp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace chart_accuracy {

namespace eph = sarvelo::ephemeris;

struct Spread {
    std::vector<double> values; // arc seconds
    double worst = -1;
    double worstJd = 0;

    void Add(double arcsec, double jd)
    {
        values.push_back(arcsec);
        if (arcsec > worst)
            worst = arcsec, worstJd = jd;
    }
    double P95() const
    {
        if (values.empty())
            return 0;
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, static_cast<size_t>(std::ceil(0.95 * v.size())) - 1)];
    }
};

inline double ArcsecApart(double a, double b)
{
    return std::fabs(sarvelo::core::SignedDiffDeg(a, b)) * 3600.0;
}

// Settings for a place given in whole minutes (west and north positive).
inline sarvelo::settings::ClockSettings PlaceSettings(int lonWestMinutes, int latNorthMinutes, float gmtOffset)
{
    sarvelo::settings::ClockSettings s;
    s.EphemDirectory = SARVELO_BUILD_EPHEM_DIR;
    s.GmtOffset = gmtOffset;
    s.LongitudeDegrees = static_cast<float>(std::abs(lonWestMinutes) / 60);
    s.LongitudeMinutes = static_cast<float>(std::abs(lonWestMinutes) % 60);
    s.LongitudeDirection = lonWestMinutes < 0 ? "E" : "W";
    s.LatitudeDegrees = static_cast<float>(std::abs(latNorthMinutes) / 60);
    s.LatitudeMinutes = static_cast<float>(std::abs(latNorthMinutes) % 60);
    s.LatitudeDirection = latNorthMinutes < 0 ? "S" : "N";
    s.AspectInterval = "D";
    return s;
}

inline eph::BodyFlags NoPlanets()
{
    eph::BodyFlags f;
    f.fill(false);
    return f;
}

// A moment of local clock time from 1900 to 2100, spread by an irrational step.
inline double MomentOf(int i, int count)
{
    const double first = sarvelo::core::DateTimeValue(1900, 1, 1);
    const double last = sarvelo::core::DateTimeValue(2100, 1, 1);
    return first + (last - first) * (i + std::fmod(i * 0.6180339887, 1.0)) / count;
}

inline bool ReportHouses(int instants)
{
    struct Row {
        const char* band;
        double latitude; // degrees, north positive
        bool hasTarget;
    };
    const Row rows[] = {
        {"equator", 0.0, true},      {"tropical", 10.5, true}, {"tropical", -17.25, true},
        {"tropical", 23.0, true},    {"tropical", -23.4, true}, {"mid", 40.7167, true},
        {"mid", -33.9, true},        {"mid", 51.5, true},      {"mid", -45.0, true},
        {"60-66", 60.0, true},       {"60-66", -61.5, true},   {"60-66", 63.0, true},
        {"60-66", 65.0, true},       {"60-66", -66.0, true},   {"60-66", 66.0, true},
        {"polar", 70.0, false},      {"polar", -75.0, false},  {"polar", 80.0, false},
    };
    constexpr double kTarget = 30.0;
    std::printf("\nHouses (Placidus) against swe_houses_ex, %d instants 1900-2100 UT per latitude, "
                "longitudes round the globe\n", instants);
    std::printf("%-9s %8s %9s %9s %9s %9s %9s %9s %9s %9s %6s\n", "band", "latitude", "cusp max\"",
                "cusp p95\"", "ASC max\"", "ASC p95\"", "MC max\"", "MC p95\"", "vertex\"", "EP max\"",
                "porph");
    bool met = true;
    Spread allCusps;
    eph::Ephemeris e;
    for (const Row& row : rows) {
        Spread cusps, asc, mc, vertex, east;
        int porphyry = 0;
        for (int i = 0; i < instants; ++i) {
            const int lonWest =
                static_cast<int>(std::lround((std::fmod(i * 0.38196601, 1.0) * 360.0 - 180.0) * 60.0));
            const sarvelo::settings::ClockSettings s =
                PlaceSettings(lonWest, static_cast<int>(std::lround(row.latitude * 60.0)), 0.0f);
            eph::ChartRequest request = sarvelo::settings::ChartRequestFor(s, MomentOf(i, instants));
            request.bodies = NoPlanets();
            const eph::Chart g = eph::ComputeChart(e, request, s.EphemDirectory);

            double ref[13], angles[10];
            swe_houses_ex(g.jd, 0, request.latitudeDeg, -request.longitudeDeg, 'P', ref, angles);
            for (int h = 1; h <= 12; ++h)
                cusps.Add(ArcsecApart(g.cusps[h], ref[h]), g.jd);
            asc.Add(ArcsecApart(g.Body(eph::body::kAscendant).lon, angles[SE_ASC]), g.jd);
            mc.Add(ArcsecApart(g.Body(eph::body::kMidheaven).lon, angles[SE_MC]), g.jd);
            vertex.Add(ArcsecApart(g.Body(eph::body::kVertex).lon, angles[SE_VERTEX]), g.jd);
            east.Add(ArcsecApart(g.Body(eph::body::kEastPoint).lon, angles[SE_EQUASC]), g.jd);
            porphyry += g.houseSystem == eph::HouseSystem::Porphyry;
        }
        const bool ok = !row.hasTarget || (cusps.worst <= kTarget && asc.worst <= kTarget && mc.worst <= kTarget);
        met = met && ok;
        if (row.hasTarget)
            allCusps.values.insert(allCusps.values.end(), cusps.values.begin(), cusps.values.end());
        std::printf("%-9s %8.2f %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %6d%s\n", row.band, row.latitude,
                    cusps.worst, cusps.P95(), asc.worst, asc.P95(), mc.worst, mc.P95(), vertex.worst, east.worst,
                    porphyry, row.hasTarget ? (ok ? "" : " !") : " (no target)");
    }
    std::printf("All latitudes with a target: cusp p95 %.2f\"; %s\n", allCusps.P95(),
                met ? "house target (30\" max) met." : "house target (30\" max) missed where marked !.");
    return met;
}

inline bool ReportChartBodies(int instants)
{
    struct Shown {
        const char* name;
        int16_t body;
        int32_t swe;
    };
    const std::array<Shown, 11> shown{{{"Sun", 1, SE_SUN},
                                       {"Moon", 2, SE_MOON},
                                       {"Mercury", 3, SE_MERCURY},
                                       {"Venus", 4, SE_VENUS},
                                       {"Mars", 5, SE_MARS},
                                       {"Jupiter", 10, SE_JUPITER},
                                       {"Saturn", 11, SE_SATURN},
                                       {"Uranus", 13, SE_URANUS},
                                       {"Neptune", 14, SE_NEPTUNE},
                                       {"Pluto", 15, SE_PLUTO},
                                       {"True node", 16, SE_TRUE_NODE}}};
    std::array<Spread, 11> lon;
    std::array<int, 11> missing{};
    eph::Ephemeris e;
    const sarvelo::settings::ClockSettings s = PlaceSettings(74 * 60 + 1, 40 * 60 + 43, -5.0f);
    for (int i = 0; i < instants; ++i) {
        const eph::Chart g =
            eph::ComputeChart(e, sarvelo::settings::ChartRequestFor(s, MomentOf(i, instants)), s.EphemDirectory);
        for (size_t k = 0; k < shown.size(); ++k) {
            double xx[6];
            char err[AS_MAXCH];
            if (!g.Body(shown[k].body).Available() || swe_calc(g.jde, shown[k].swe, SEFLG_SWIEPH, xx, err) < 0) {
                ++missing[k];
                continue;
            }
            lon[k].Add(ArcsecApart(g.Body(shown[k].body).lon, xx[0]), g.jde);
        }
    }
    std::printf("\nChart bodies (ComputeChart, New York, %d local moments 1900-2100) against swe_calc at the "
                "chart's jd_et\n", instants);
    std::printf("%-10s %10s %10s %8s\n", "body", "lon max\"", "lon p95\"", "missing");
    for (size_t k = 0; k < shown.size(); ++k)
        std::printf("%-10s %10.2f %10.2f %8d\n", shown[k].name, lon[k].worst, lon[k].P95(), missing[k]);
    return true;
}

} // namespace chart_accuracy
