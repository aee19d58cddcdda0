// housesref: reference house cusps from the Swiss Ephemeris, printed as rows
// of a C++ test table.
//
//   housesref [--swe-path DIR]
//
// For each place and instant of the lists below and each of the eleven house
// systems: the sidereal angle ARMC = 15 x swe_sidtime(jd_ut) + longitude east
// (apparent sidereal time, with the nutation), the true obliquity of the
// ecliptic (swe_calc_ut of SE_ECL_NUT, xx[0]) and the twelve cusps of
// swe_houses_armc_ex2(ARMC, latitude, obliquity, letter). These are the
// values swe_houses would use at that instant; the table carries ARMC and the
// obliquity so that a test can feed the same two numbers to the program's
// house division and compare like with like. A row whose call reports an
// error (the system is not defined at that latitude and the library divided
// the houses by Porphyry instead) is marked with fellBack = true.

#include <swephexp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Place {
    const char* name;
    double latDeg, lonEastDeg;
};

// The equator, about 40 degrees north and south, 60 north and south, and 70
// north (inside the polar circle).
constexpr Place kPlaces[] = {
    {"Equator", 0.0, -78.5},     {"North40", 40.7128, -74.0060}, {"South41", -41.2866, 174.7756},
    {"North60", 60.1699, 24.9384}, {"South60", -60.0, -45.0},    {"North70", 70.0, 19.0},
};

struct Instant {
    const char* text; // universal time
    int year, month, day;
    double hour;
};

constexpr Instant kInstants[] = {
    {"2026-03-20 12:00", 2026, 3, 20, 12.0},
    {"2026-06-21 03:30", 2026, 6, 21, 3.5},
    {"2026-12-13 18:45", 2026, 12, 13, 18.75},
    // ARMC near 250 degrees at 70 north: the ascendant of the horizon
    // formula sets west of the midheaven there.
    {"2026-03-21 03:30", 2026, 3, 21, 3.5},
};

// The program's systems in its own order, by the library's letters.
constexpr struct {
    const char* name;
    int letter;
} kSystems[] = {
    {"Placidus", 'P'},   {"Koch", 'K'},        {"Porphyry", 'O'},    {"Regiomontanus", 'R'},
    {"Campanus", 'C'},   {"Alcabitius", 'B'},  {"Equal", 'A'},       {"WholeSign", 'W'},
    {"Topocentric", 'T'}, {"Morinus", 'M'},    {"Meridian", 'X'},
};

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--swe-path") == 0) {
        swe_set_ephe_path(argv[2]);
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: housesref [--swe-path DIR]\n");
        return 2;
    }
    char version[AS_MAXCH];
    std::printf("// housesref (Swiss Ephemeris %s)\n", swe_version(version));
    for (const Instant& when : kInstants) {
        const double jdUt = swe_julday(when.year, when.month, when.day, when.hour, SE_GREG_CAL);
        double nut[6];
        char err[AS_MAXCH] = "";
        if (swe_calc_ut(jdUt, SE_ECL_NUT, SEFLG_SWIEPH, nut, err) < 0) {
            std::fprintf(stderr, "swe_calc_ut: %s\n", err);
            return 1;
        }
        const double eps = nut[0];
        for (const Place& place : kPlaces) {
            const double armc = swe_degnorm(swe_sidtime(jdUt) * 15.0 + place.lonEastDeg);
            for (const auto& system : kSystems) {
                double cusps[13] = {0};
                double ascmc[10] = {0};
                double cuspSpeed[13] = {0};
                double ascmcSpeed[10] = {0};
                err[0] = '\0';
                const int r = swe_houses_armc_ex2(armc, place.latDeg, eps, system.letter, cusps, ascmc, cuspSpeed,
                                                  ascmcSpeed, err);
                std::printf("    {\"%s\", \"%s\", %.4f, %.8f, %.8f, HouseSystem::%s, %s,\n     {", place.name,
                            when.text, place.latDeg, armc, eps, system.name, r < 0 ? "true" : "false");
                for (int house = 1; house <= 12; ++house)
                    std::printf("%s%.6f", house > 1 ? ", " : "", cusps[house]);
                std::printf("}},\n");
            }
        }
    }
    swe_close();
    return 0;
}
