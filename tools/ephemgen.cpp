// ephemgen: writes the clock's ephemeris directory from the Swiss Ephemeris.
//
//   ephemgen [--swe-path DIR] OUTPUT_DIR
//
// Tabular body files: heliocentric rectangular ecliptic coordinates (AU) of
// the body's centre, referred to the mean equinox and ecliptic of date
// (geometric: the clock applies its own light time and nutation), at equal
// steps of whole days from 0h TT. Header "EPHM" + 8 characters, int16 point
// count N, float64 JD0, int16 step S, then N + 3 records (points -2 to N) of
// three float32, all little-endian. A file serves JD0 + 3S to JD0 + (N - 4)S.
//
// Jupiter to Pluto come as a chain of spans: the central file covers the
// present, ".M1" to ".M11" successively earlier spans back to 1000, ".P1" to
// ".P3" later ones up to 2500. Spans inside the range of the Swiss Ephemeris
// files (1800 to 2400) are computed from them; the rest from its built-in
// analytical ephemeris. Ceres, Pallas, Juno, Vesta and Chiron get a single
// file over the asteroid file's range, and so does the Earth ("EARTH", the
// centre of the Earth, not the Earth-Moon barycentre): the clock sees those
// five bodies from it.
//
// "DELTAT": float32 first year, float32 last year, then one float32 per year:
// delta T in seconds at the middle of the year, 1620 to this year plus five.

#include <swephexp.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int32_t kFrameFlags = SEFLG_HELCTR | SEFLG_XYZ | SEFLG_NONUT | SEFLG_TRUEPOS;
constexpr double kGridOrigin = 2451544.5; // 2000 January 1, 0h: tabular points fall on 0h
constexpr int kMaxPoints = 65535;
constexpr int kDeltaTFirstYear = 1620;

struct BodySpec {
    const char* fileName;
    int sweBody;
    int stepDays;
    bool chained;
    int rangeBody = -1; ///< the body whose source range the file spans; -1: its own
};

// Steps keep Everett's interpolation error far below 0.01 arc second (see the
// measurement in bench/accuracy_files.cpp). The Earth's centre circles the
// Earth-Moon barycentre once a month, 4670 km out: at 4 days Everett's error
// stays under 0.03" as seen from 1 AU (0.04" with the single-precision
// points; 8 days would make it about 1"), and 4 days is also the shortest
// step that keeps the 600 years within the 65535 points of a file.
constexpr BodySpec kBodies[] = {
    {"JUPITER", SE_JUPITER, 8, true},   {"SATURN", SE_SATURN, 16, true},
    {"URANUS", SE_URANUS, 32, true},    {"NEPTUNE", SE_NEPTUNE, 32, true},
    {"PLUTO", SE_PLUTO, 32, true},      {"CERES", SE_CERES, 4, false},
    {"PALLAS", SE_PALLAS, 4, false},    {"JUNO", SE_JUNO, 4, false},
    {"VESTA", SE_VESTA, 4, false},      {"CHIRON", SE_CHIRON, 8, false},
    {"EARTH", SE_EARTH, 4, false, SE_CERES},
};

enum class Source { Files, Analytical };

struct SpanPlan {
    std::string extension;
    int fromYear, toYear; ///< the years the span is meant to serve
    Source source;
    int stepDays = 0;     ///< 0: the body's step
};

// Earliest first. Spans computed from the files are clipped to the files'
// range (a file serves from five steps after its first point to four steps
// before its last), so the two spans at the ends of that range take a step
// of one day to bring the cut within days of 1800 and 2400; the analytical
// spans beside them reach over the cut.
const std::vector<SpanPlan> kChain = {
    {".M11", 1000, 1100, Source::Analytical}, {".M10", 1100, 1200, Source::Analytical},
    {".M9", 1200, 1300, Source::Analytical},  {".M8", 1300, 1400, Source::Analytical},
    {".M7", 1400, 1500, Source::Analytical},  {".M6", 1500, 1600, Source::Analytical},
    {".M5", 1600, 1700, Source::Analytical},  {".M4", 1700, 1801, Source::Analytical},
    {".M3", 1800, 1810, Source::Files, 1},    {".M2", 1810, 1900, Source::Files},
    {".M1", 1900, 2000, Source::Files},       {"", 2000, 2100, Source::Files},
    {".P1", 2100, 2390, Source::Files},       {".P2", 2390, 2400, Source::Files, 1},
    {".P3", 2399, 2500, Source::Analytical},
};

struct Range {
    double first, last;
};

double YearStart(int year)
{
    return swe_julday(year, 1, 1, 0.0, SE_GREG_CAL);
}

template <typename T>
void PutLittleEndian(std::string& out, T value)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(std::begin(bytes), std::end(bytes));
    out.append(reinterpret_cast<const char*>(bytes), sizeof(T));
}

std::string CalendarText(double jd)
{
    int y, m, d;
    double h;
    swe_revjul(jd, SE_GREG_CAL, &y, &m, &d, &h);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%05d-%02d-%02d", y, m, d);
    return buf;
}

/// The range of the Swiss Ephemeris file that holds `sweBody`.
std::optional<Range> FileRange(int sweBody)
{
    double xx[6];
    char serr[AS_MAXCH] = "";
    const int32_t got = swe_calc(2451545.0, sweBody, SEFLG_SWIEPH | kFrameFlags, xx, serr);
    if (got < 0 || !(got & SEFLG_SWIEPH))
        return std::nullopt;
    // A heliocentric position needs the planet file as well as the body's own
    // (the asteroid file for the asteroids and Chiron).
    Range range{-1.0e9, 1.0e9};
    for (int fileIndex : {0, 2}) {
        if (fileIndex == 2 && sweBody <= SE_PLUTO)
            break;
        double start = 0, end = 0;
        int denum = 0;
        if (!swe_get_current_file_data(fileIndex, &start, &end, &denum))
            return std::nullopt;
        range = {std::max(range.first, start), std::min(range.last, end)};
    }
    return range;
}

class Generator {
public:
    explicit Generator(std::filesystem::path outDir) : m_outDir(std::move(outDir)) {}

    /// Writes one tabular file serving at least `want` (as far as the source
    /// allows); returns the range it serves.
    std::optional<Range> WriteTabular(const BodySpec& body, const std::string& extension, int stepDays,
                                      Range want, Source source, std::optional<Range> fileRange)
    {
        const double s = stepDays;
        double jd0 = kGridOrigin + s * std::floor((want.first - 3 * s - kGridOrigin) / s);
        long n = static_cast<long>(std::ceil((want.last - jd0) / s)) + 4;
        if (source == Source::Files) {
            if (!fileRange) {
                std::fprintf(stderr, "ephemgen: no Swiss Ephemeris file for %s\n", body.fileName);
                return std::nullopt;
            }
            while (jd0 - 2 * s < fileRange->first)
                jd0 += s, --n;
            while (jd0 + n * s > fileRange->last)
                --n;
        }
        if (n > kMaxPoints) {
            std::fprintf(stderr, "ephemgen: %s%s needs %ld points, more than %d\n", body.fileName,
                         extension.c_str(), n, kMaxPoints);
            n = kMaxPoints;
        }
        if (n < 8) {
            std::fprintf(stderr, "ephemgen: %s%s: range too short\n", body.fileName, extension.c_str());
            return std::nullopt;
        }

        const int32_t flags = (source == Source::Files ? SEFLG_SWIEPH : SEFLG_MOSEPH) | kFrameFlags;
        std::string out;
        out.reserve(24 + 12 * (n + 3));
        char header[13];
        std::snprintf(header, sizeof header, "EPHM%-8.8s", body.fileName);
        out.append(header, 12);
        PutLittleEndian<uint16_t>(out, static_cast<uint16_t>(n));
        PutLittleEndian<double>(out, jd0);
        PutLittleEndian<int16_t>(out, static_cast<int16_t>(stepDays));
        for (long m = -2; m <= n; ++m) {
            double xx[6];
            char serr[AS_MAXCH] = "";
            const double jd = jd0 + m * s;
            const int32_t got = swe_calc(jd, body.sweBody, flags, xx, serr);
            if (got < 0 || (got & (SEFLG_SWIEPH | SEFLG_MOSEPH)) != (flags & (SEFLG_SWIEPH | SEFLG_MOSEPH))) {
                std::fprintf(stderr, "ephemgen: %s at JD %.1f: %s\n", body.fileName, jd,
                             got < 0 ? serr : "not computed from the requested source");
                return std::nullopt;
            }
            for (int c = 0; c < 3; ++c)
                PutLittleEndian<float>(out, static_cast<float>(xx[c]));
        }

        const std::filesystem::path path = m_outDir / (std::string(body.fileName) + extension);
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(out.data(), static_cast<std::streamsize>(out.size()));
        if (!file) {
            std::fprintf(stderr, "ephemgen: cannot write %s\n", path.c_str());
            return std::nullopt;
        }
        const Range served{jd0 + 3 * s, jd0 + (n - 4) * s};
        std::printf("  %-12s %s .. %s  S=%-3d N=%-6ld %s\n", path.filename().c_str(),
                    CalendarText(served.first).c_str(), CalendarText(served.last).c_str(), stepDays, n,
                    source == Source::Files ? "Swiss Ephemeris files" : "analytical (Moshier)");
        std::fflush(stdout);
        return served;
    }

    bool WriteBody(const BodySpec& body)
    {
        const std::optional<Range> fileRange = FileRange(body.rangeBody >= 0 ? body.rangeBody : body.sweBody);
        if (!body.chained) {
            if (!fileRange) {
                std::printf("  %-12s skipped: not in the Swiss Ephemeris data\n", body.fileName);
                return true;
            }
            return WriteTabular(body, "", body.stepDays, *fileRange, Source::Files, fileRange).has_value();
        }
        std::optional<Range> previous;
        for (const SpanPlan& span : kChain) {
            const int step = span.stepDays > 0 ? span.stepDays : body.stepDays;
            const Range want{YearStart(span.fromYear) - step, YearStart(span.toYear) + step};
            const std::optional<Range> served =
                WriteTabular(body, span.extension, step, want, span.source, fileRange);
            if (!served)
                return false;
            if (previous && previous->last < served->first) {
                std::fprintf(stderr, "ephemgen: gap between the spans of %s before %s\n", body.fileName,
                             span.extension.c_str());
                return false;
            }
            previous = served;
        }
        return true;
    }

    bool WriteDeltaT(int lastYear)
    {
        std::string out;
        PutLittleEndian<float>(out, static_cast<float>(kDeltaTFirstYear));
        PutLittleEndian<float>(out, static_cast<float>(lastYear));
        for (int year = kDeltaTFirstYear; year <= lastYear; ++year) {
            char serr[AS_MAXCH] = "";
            const double days = swe_deltat_ex(swe_julday(year, 7, 2, 0.0, SE_GREG_CAL), SEFLG_SWIEPH, serr);
            PutLittleEndian<float>(out, static_cast<float>(days * 86400.0));
        }
        std::ofstream file(m_outDir / "DELTAT", std::ios::binary | std::ios::trunc);
        file.write(out.data(), static_cast<std::streamsize>(out.size()));
        if (!file) {
            std::fprintf(stderr, "ephemgen: cannot write DELTAT\n");
            return false;
        }
        std::printf("  %-12s %d .. %d\n", "DELTAT", kDeltaTFirstYear, lastYear);
        return true;
    }

private:
    std::filesystem::path m_outDir;
};

int CurrentYear()
{
    const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    return static_cast<int>(std::chrono::year_month_day(today).year());
}

} // namespace

int main(int argc, char** argv)
{
    std::string swePath = "/usr/share/libswe/ephe";
    std::string outDir;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg == "--swe-path" && k + 1 < argc)
            swePath = argv[++k];
        else if (outDir.empty() && !arg.empty() && arg[0] != '-')
            outDir = arg;
        else {
            std::fprintf(stderr, "usage: ephemgen [--swe-path DIR] OUTPUT_DIR\n");
            return 2;
        }
    }
    if (outDir.empty()) {
        std::fprintf(stderr, "usage: ephemgen [--swe-path DIR] OUTPUT_DIR\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        std::fprintf(stderr, "ephemgen: cannot create %s: %s\n", outDir.c_str(), ec.message().c_str());
        return 1;
    }

    swe_set_ephe_path(swePath.c_str());
    std::printf("ephemgen: writing the ephemeris data into %s (Swiss Ephemeris files from %s)\n", outDir.c_str(),
                swePath.c_str());
    Generator gen(outDir);
    int done = 0;
    const int total = static_cast<int>(std::size(kBodies)) + 1;
    for (const BodySpec& body : kBodies) {
        std::printf("[%d/%d] %s\n", ++done, total, body.fileName);
        if (!gen.WriteBody(body)) {
            swe_close();
            return 1;
        }
    }
    std::printf("[%d/%d] delta T\n", ++done, total);
    const bool ok = gen.WriteDeltaT(CurrentYear() + 5);
    swe_close();
    return ok ? 0 : 1;
}
