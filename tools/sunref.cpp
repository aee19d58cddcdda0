// sunref: reference sunrise and sunset instants from the Swiss Ephemeris,
// printed as rows of a C++ test table.
//
//   sunref [--swe-path DIR] NAME LAT LON_EAST ZONE_HOURS YEAR
//   e.g. sunref NewYork 40.7128 -74.0060 -5 2026
//
// For every local calendar day of YEAR (clock = universal time + ZONE_HOURS,
// a fixed offset): the first rising and the first setting of the Sun from
// local midnight to the next, from swe_rise_trans_true_hor with the centre
// of the disc at -0°50' on a horizon without refraction (SE_BIT_DISC_CENTER |
// SE_BIT_NO_REFRACTION, horizon height -50/60 degrees), geocentric and
// without the Sun's ecliptic latitude (SE_BIT_GEOCTR_NO_ECL_LAT), universal
// time rounded to the second. A day with neither is marked D (the Sun's
// centre above -0°50' at local noon: polar day) or N (polar night).
// Each instant is checked against swe_azalt (true altitude within 0.3').

#include <swephexp.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr double kHorizonDeg = -50.0 / 60.0;
constexpr int32 kFlags = SE_BIT_DISC_CENTER | SE_BIT_NO_REFRACTION | SE_BIT_GEOCTR_NO_ECL_LAT;

double TrueAltitude(double jdUt, double* geopos)
{
    double xx[6], xaz[3];
    char err[AS_MAXCH];
    if (swe_calc_ut(jdUt, SE_SUN, SEFLG_SWIEPH | SEFLG_EQUATORIAL, xx, err) < 0) {
        std::fprintf(stderr, "swe_calc_ut: %s\n", err);
        std::exit(1);
    }
    swe_azalt(jdUt, SE_EQU2HOR, geopos, 0, 0, xx, xaz);
    return xaz[1];
}

// The next rising or setting after jdUt, or 0 when there is none.
double Next(double jdUt, int32 which, double* geopos)
{
    double tret[10] = {0};
    char err[AS_MAXCH] = "";
    const int32 r = swe_rise_trans_true_hor(jdUt, SE_SUN, nullptr, SEFLG_SWIEPH, which | kFlags, geopos, 0, 0,
                                            kHorizonDeg, tret, err);
    if (r == -2)
        return 0;
    if (r < 0) {
        std::fprintf(stderr, "swe_rise_trans_true_hor: %s\n", err);
        std::exit(1);
    }
    const double alt = TrueAltitude(tret[0], geopos);
    if (std::fabs(alt - kHorizonDeg) * 60.0 > 0.3) {
        std::fprintf(stderr, "sunref: altitude %.4f at %.6f\n", alt, tret[0]);
        std::exit(1);
    }
    return tret[0];
}

std::string Text(double jdUt)
{
    if (jdUt == 0)
        return "\"\"";
    const double rounded = std::round(jdUt * 86400.0) / 86400.0;
    // Universal time as the program counts it: the calendar of the Julian
    // day itself (no leap seconds).
    int y, m, d;
    double hour;
    swe_revjul(rounded + 0.5 / 86400.0, SE_GREG_CAL, &y, &m, &d, &hour);
    const long secs = static_cast<long>(std::floor(hour * 3600.0));
    char buf[40];
    std::snprintf(buf, sizeof buf, "\"%04d-%02d-%02d %02ld:%02ld:%02ld\"", y, m, d, secs / 3600, secs / 60 % 60,
                  secs % 60);
    return buf;
}

} // namespace

int main(int argc, char** argv)
{
    std::string swePath = "/usr/share/libswe/ephe";
    int a = 1;
    if (argc > 2 && std::strcmp(argv[1], "--swe-path") == 0) {
        swePath = argv[2];
        a = 3;
    }
    if (argc - a != 5) {
        std::fprintf(stderr, "usage: sunref [--swe-path DIR] NAME LAT LON_EAST ZONE_HOURS YEAR\n");
        return 2;
    }
    swe_set_ephe_path(swePath.data());
    const char* name = argv[a];
    const double lat = std::atof(argv[a + 1]);
    const double lonEast = std::atof(argv[a + 2]);
    const double zoneHours = std::atof(argv[a + 3]);
    const int year = std::atoi(argv[a + 4]);
    double geopos[3] = {lonEast, lat, 0};
    char version[AS_MAXCH];
    std::printf("// sunref %s %s %s %s %d (Swiss Ephemeris %s)\n", name, argv[a + 1], argv[a + 2], argv[a + 3], year,
                swe_version(version));
    for (int m = 1; m <= 12; ++m) {
        for (int d = 1; d <= 31; ++d) {
            int yy, mm, dd;
            double hh;
            const double midnight = swe_julday(year, m, d, 0.0, SE_GREG_CAL) - zoneHours / 24.0;
            swe_revjul(midnight + zoneHours / 24.0, SE_GREG_CAL, &yy, &mm, &dd, &hh);
            if (mm != m)
                break;
            const double end = midnight + 1.0;
            double rise = Next(midnight, SE_CALC_RISE, geopos);
            double set = Next(midnight, SE_CALC_SET, geopos);
            if (rise >= end)
                rise = 0;
            if (set >= end)
                set = 0;
            char kind = '-';
            if (rise == 0 && set == 0)
                kind = TrueAltitude(midnight + 0.5, geopos) > kHorizonDeg ? 'D' : 'N';
            std::printf("    {%s, \"%04d-%02d-%02d\", '%c', %s, %s},\n", name, year, m, d, kind, Text(rise).c_str(),
                        Text(set).c_str());
        }
    }
    return 0;
}
