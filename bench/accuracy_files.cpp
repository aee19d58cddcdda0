// Accuracy of the ephemeris data files and of the bodies computed from them,
// against the Swiss Ephemeris.
//
// 1. Interpolation: for every tabular file of the generated directory, the
//    heliocentric position interpolated with Everett's formula (as the file
//    store does, result in single precision) at every midpoint between two
//    tabular points, against swe_calc from the same source the file was made
//    from (the Swiss Ephemeris files where the span lies inside their range,
//    the analytical ephemeris elsewhere). Per body: the maximum and RMS angle
//    between the two directions as seen from the Sun, and the part that the
//    interpolation itself adds (the same formula on the reference points in
//    double precision).
// 2. Apparent geocentric longitudes and latitudes of the file bodies through
//    ComputeBody (nutation, Sun and Earth first, as the chart does) against
//    swe_calc (SEFLG_SWIEPH, apparent of date) at the same Julian day (ET),
//    1800-2399, and against the same without the Sun's light deflection.
// 3. The analytical ephemeris (Moshier) against the Swiss Ephemeris files on
//    their common range 1800-2399: heliocentric direction and apparent
//    geocentric longitude of Jupiter to Pluto, the accuracy of the spans
//    before 1800 and after 2399.
//
//   accuracy_files [instants]   (default 20000 instants for parts 2 and 3)

#include "core/angles.h"
#include "ephemeris/file_store.h"
#include "ephemeris/position_service.h"

#include <swephexp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace eph = sarvelo::ephemeris;
namespace fs = std::filesystem;

namespace {

constexpr double kArcsecPerRad = 206264.80624709636;
constexpr int32_t kHelio = SEFLG_HELCTR | SEFLG_XYZ | SEFLG_NONUT | SEFLG_TRUEPOS;
constexpr double kJd1800 = 2378496.5; // 1800-01-01 0h
constexpr double kJd2400 = 2597641.5; // 2400-01-01 0h

struct FileBody {
    int16_t body;
    const char* name;
    int32_t ipl;
    double targetArcsec; ///< apparent geocentric longitude target
};

constexpr FileBody kFileBodies[] = {
    {eph::body::kJupiter, "JUPITER", SE_JUPITER, 2.0}, {eph::body::kSaturn, "SATURN", SE_SATURN, 2.0},
    {eph::body::kUranus, "URANUS", SE_URANUS, 2.0},    {eph::body::kNeptune, "NEPTUNE", SE_NEPTUNE, 2.0},
    {eph::body::kPluto, "PLUTO", SE_PLUTO, 2.0},       {eph::body::kCeres, "CERES", SE_CERES, 2.0},
    {eph::body::kPallas, "PALLAS", SE_PALLAS, 2.0},    {eph::body::kJuno, "JUNO", SE_JUNO, 2.0},
    {eph::body::kVesta, "VESTA", SE_VESTA, 2.0},       {eph::body::kChiron, "CHIRON", SE_CHIRON, 2.0},
};
/// The Earth's file, which the asteroids and Chiron are seen from: its
/// interpolation only (section 1); its error is seen from the Sun, 1 AU away,
/// as a body near the Earth sees it.
constexpr FileBody kEarthFile{eph::kEarthSlot, "EARTH", SE_EARTH, 0};

using Vec = std::array<double, 3>;

double AngleArcsec(const Vec& a, const Vec& b)
{
    const Vec c{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double cross = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    return std::atan2(cross, dot) * kArcsecPerRad;
}

bool Swe(double jd, int32_t ipl, int32_t flags, double* xx)
{
    char err[AS_MAXCH];
    return swe_calc(jd, ipl, flags, xx, err) >= 0;
}

/// Rectangular position from swe_calc (which writes six values).
bool SweXyz(double jd, int32_t ipl, int32_t flags, Vec& v)
{
    double xx[6];
    if (!Swe(jd, ipl, flags, xx))
        return false;
    v = {xx[0], xx[1], xx[2]};
    return true;
}

struct Tabular {
    uint16_t count = 0;
    double jd0 = 0;
    int step = 0;
    std::vector<Vec> points; ///< record k = point k - 2
};

bool ReadTabular(const fs::path& path, Tabular& t)
{
    std::ifstream in(path, std::ios::binary);
    char h[24];
    if (!in.read(h, 24) || std::memcmp(h, "EPHM", 4) != 0)
        return false;
    int16_t step;
    std::memcpy(&t.count, h + 12, 2);
    std::memcpy(&t.jd0, h + 14, 8);
    std::memcpy(&step, h + 22, 2);
    t.step = step;
    t.points.resize(t.count + 3u);
    for (Vec& p : t.points) {
        float f[3];
        if (!in.read(reinterpret_cast<char*>(f), 12))
            return false;
        p = {f[0], f[1], f[2]};
    }
    return true;
}

struct Stats {
    std::vector<double> v;
    double worst = -1, worstJd = 0;
    void Add(double x, double jd)
    {
        v.push_back(x);
        if (x > worst)
            worst = x, worstJd = jd;
    }
    double Rms() const
    {
        double s = 0;
        for (double x : v)
            s += x * x;
        return v.empty() ? 0 : std::sqrt(s / v.size());
    }
    double P95() const
    {
        if (v.empty())
            return 0;
        std::vector<double> w = v;
        const size_t i = std::min(w.size() - 1, static_cast<size_t>(std::ceil(0.95 * w.size())) - 1);
        std::nth_element(w.begin(), w.begin() + i, w.end());
        return w[i];
    }
};

std::string DateOf(double jd)
{
    int y, m, d;
    double h;
    swe_revjul(jd, SE_GREG_CAL, &y, &m, &d, &h);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    return buf;
}

// Section 1.
void InterpolationErrors(const std::string& dir)
{
    std::printf("1. Interpolation at the midpoints between tabular points, heliocentric direction (arc seconds)\n");
    std::printf("%-8s %7s %9s %9s %12s %9s  %s\n", "body", "files", "midpoints", "max\"", "interp max\"",
                "rms\"", "date of the maximum");
    // The range of the Swiss Ephemeris files, for telling which source a span came from.
    double xx[6];
    Swe(2451545.0, SE_JUPITER, SEFLG_SWIEPH | kHelio, xx);
    double planetStart = 0, planetEnd = 0;
    int denum;
    swe_get_current_file_data(0, &planetStart, &planetEnd, &denum);

    std::vector<FileBody> bodies(std::begin(kFileBodies), std::end(kFileBodies));
    bodies.push_back(kEarthFile);
    for (const FileBody& b : bodies) {
        Stats total, interp;
        int files = 0;
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            if (name != b.name && name.rfind(std::string(b.name) + ".", 0) != 0)
                continue;
            Tabular t;
            if (!ReadTabular(entry.path(), t)) {
                std::printf("%-8s cannot read %s\n", b.name, name.c_str());
                continue;
            }
            ++files;
            const double firstPoint = t.jd0 - 2.0 * t.step, lastPoint = t.jd0 + double(t.count) * t.step;
            const bool fromFiles = firstPoint >= planetStart && lastPoint <= planetEnd;
            const int32_t flags = (fromFiles ? SEFLG_SWIEPH : SEFLG_MOSEPH) | kHelio;
            std::vector<Vec> exact(t.points.size());
            for (size_t k = 0; k < exact.size(); ++k)
                SweXyz(t.jd0 + (double(k) - 2) * t.step, b.ipl, flags, exact[k]);
            // Midpoints between points i and i + 1 for every block the file serves.
            for (int i = 3; i <= int(t.count) - 4; ++i) {
                const double jd = t.jd0 + (i + 0.5) * t.step;
                Vec ref, fromFile, fromExact;
                SweXyz(jd, b.ipl, flags, ref);
                for (int c = 0; c < 3; ++c) {
                    std::array<double, 8> yf, ye;
                    for (int k = 0; k < 8; ++k) {
                        yf[k] = t.points[i - 1 + k][c]; // point i - 3 + k is record i - 1 + k
                        ye[k] = exact[i - 1 + k][c];
                    }
                    fromFile[c] = static_cast<float>(eph::InterpolateEverett(yf, 0.5).value);
                    fromExact[c] = eph::InterpolateEverett(ye, 0.5).value;
                }
                total.Add(AngleArcsec(fromFile, ref), jd);
                interp.Add(AngleArcsec(fromExact, ref), jd);
            }
        }
        std::printf("%-8s %7d %9zu %9.4f %12.4f %9.4f  %s\n", b.name, files, total.v.size(), total.worst,
                    interp.worst, total.Rms(), DateOf(total.worstJd).c_str());
    }
    std::printf("   max: as the clock gets it (single-precision files and result); interp max: Everett's\n"
                "   formula alone, on the same points in double precision.\n\n");
}

// Section 2.
bool ApparentLongitudes(const std::string& dirIn, int count)
{
    // Jupiter to Pluto are served from 1800-01-06 to 2400-01-02; the single
    // files of the asteroids and Chiron start and end a few weeks inside.
    const double start = kJd1800 + 5, end = kJd2400 + 1;
    std::printf("2. Apparent geocentric positions through ComputeBody against swe_calc (SWIEPH, apparent of date),\n"
                "   %d instants %s .. %s (ET), arc seconds; \"no defl.\": the reference without the Sun's\n"
                "   gravitational light deflection, which the clock does not model\n",
                count, DateOf(start).c_str(), DateOf(end).c_str());
    std::printf("%-8s %9s %9s %9s %9s %9s %7s %8s  %s\n", "body", "lon max\"", "lon p95\"", "no defl.\"",
                "lat max\"", "lat p95\"", "target", "missing", "date of the longitude maximum");
    const size_t rows = std::size(kFileBodies);
    std::vector<Stats> lon(rows), lonNoDefl(rows), lat(rows);
    std::vector<int> missing(rows);
    eph::Ephemeris e;
    std::string dir = dirIn;
    for (int n = 0; n < count; ++n) {
        const double jd = start + (end - start) * (n + std::fmod(n * 0.6180339887, 1.0)) / count;
        eph::ComputeBody(e, eph::body::kNutation, dir, jd);
        eph::ComputeBody(e, eph::body::kSun, dir, jd);
        for (size_t r = 0; r < rows; ++r) {
            const FileBody& b = kFileBodies[r];
            eph::ComputeBody(e, b.body, dir, jd);
            double xx[6], nd[6];
            if (!e.table.Available(b.body) || !Swe(jd, b.ipl, SEFLG_SWIEPH, xx)
                || !Swe(jd, b.ipl, SEFLG_SWIEPH | SEFLG_NOGDEFL, nd)) {
                ++missing[r];
                continue;
            }
            lon[r].Add(std::fabs(sarvelo::core::SignedDiffDeg(e.table.GeoLon[b.body], xx[0])) * 3600.0, jd);
            lonNoDefl[r].Add(std::fabs(sarvelo::core::SignedDiffDeg(e.table.GeoLon[b.body], nd[0])) * 3600.0, jd);
            lat[r].Add(std::fabs(e.table.GeoLat[b.body] - xx[1]) * 3600.0, jd);
        }
    }
    bool met = true;
    for (size_t r = 0; r < rows; ++r) {
        const FileBody& b = kFileBodies[r];
        char target[16];
        // The single files of the asteroids and Chiron begin and end inside the run.
        const bool ok = (missing[r] == 0 || !eph::HasSpanChain(b.body)) && lon[r].worst <= b.targetArcsec;
        std::snprintf(target, sizeof target, "%6.1f%s", b.targetArcsec, ok ? " " : "!");
        met = met && ok;
        std::printf("%-8s %9.3f %9.3f %9.3f %9.3f %9.3f %7s %8d  %s\n", b.name, lon[r].worst, lon[r].P95(),
                    lonNoDefl[r].worst, lat[r].worst, lat[r].P95(), target, missing[r],
                    DateOf(lon[r].worstJd).c_str());
    }
    std::printf("   %s\n\n", met ? "All longitude targets met." : "Targets marked ! are missed.");
    return met;
}

// Section 3.
void MoshierAgainstFiles(int count)
{
    std::printf("3. Analytical ephemeris (Moshier) against the Swiss Ephemeris files, %d instants 1800-2399,\n"
                "   arc seconds: heliocentric direction and apparent geocentric longitude\n", count);
    std::printf("%-8s %10s %10s %10s %10s\n", "body", "helio max", "helio rms", "geo max", "geo rms");
    for (int r = 0; r < 5; ++r) {
        const FileBody& b = kFileBodies[r];
        Stats helio, geo;
        for (int n = 0; n < count; ++n) {
            const double jd = kJd1800 + 1 + (kJd2400 - kJd1800 - 2) * (n + std::fmod(n * 0.6180339887, 1.0)) / count;
            Vec m, s;
            double am[6], as[6];
            if (!SweXyz(jd, b.ipl, SEFLG_MOSEPH | kHelio, m) || !SweXyz(jd, b.ipl, SEFLG_SWIEPH | kHelio, s)
                || !Swe(jd, b.ipl, SEFLG_MOSEPH, am) || !Swe(jd, b.ipl, SEFLG_SWIEPH, as))
                continue;
            helio.Add(AngleArcsec(m, s), jd);
            geo.Add(std::fabs(sarvelo::core::SignedDiffDeg(am[0], as[0])) * 3600.0, jd);
        }
        std::printf("%-8s %10.3f %10.3f %10.3f %10.3f\n", b.name, helio.worst, helio.Rms(), geo.worst, geo.Rms());
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 20000;
    const std::string dir = SARVELO_BUILD_EPHEM_DIR;
    if (!fs::exists(dir + "JUPITER")) {
        std::fprintf(stderr, "accuracy_files: no ephemeris data in %s (build the ephem-data target)\n", dir.c_str());
        return 1;
    }
    swe_set_ephe_path(const_cast<char*>(SWE_EPHE_PATH));
    InterpolationErrors(dir);
    ApparentLongitudes(dir, count);
    MoshierAgainstFiles(count / 4);
    swe_close();
    return 0;
}
