// The precise places (the file "PRECISE" with ERFA's reductions) against the
// reference places of tools/preciseref, and the theories wherever the
// precise file does not serve.

#include "core/angles.h"
#include "ephemeris/chart.h"
#include "ephemeris/chebyshev_file.h"
#include "ephemeris/position_service.h"

#include <erfa.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

namespace sarvelo::ephemeris {
namespace {

namespace fs = std::filesystem;

#include "precise_reference_rows.h"

const std::string kDir = SARVELO_BUILD_EPHEM_DIR;

bool HavePreciseFile()
{
    return fs::exists(kDir + kPreciseFileName);
}

// `body` at `jd` (TT) after the nutation and the Sun, as the chart computes it.
const Ephemeris& Compute(Ephemeris& eph, std::string dir, int16_t body, double jd)
{
    ComputeBody(eph, body::kNutation, dir, jd);
    ComputeBody(eph, body::kSun, dir, jd);
    ComputeBody(eph, body, dir, jd);
    return eph;
}

std::unique_ptr<Ephemeris> PreciseEphemeris()
{
    auto eph = std::make_unique<Ephemeris>();
    eph->precision = Precision::Precise;
    return eph;
}

// A folder of its own holding a copy of the precise file, which a test may damage.
struct CopiedFile {
    fs::path dir = fs::temp_directory_path() / ("sarvelo-precise-" + std::to_string(::getpid()));
    CopiedFile()
    {
        fs::create_directories(dir);
        fs::copy_file(kDir + kPreciseFileName, dir / kPreciseFileName, fs::copy_options::overwrite_existing);
    }
    ~CopiedFile() { fs::remove_all(dir); }
    [[nodiscard]] std::string Dir() const { return dir.string() + "/"; }
};

// The largest difference from the reference allowed in longitude and in
// latitude, arc seconds. The reference's files come from a later JPL
// ephemeris than DE405: the Sun, the Moon and the inner planets agree to
// 0.04" (the reductions are the same), the outer planets differ as the two
// ephemerides do (heliocentric, geometric: Neptune 1.1", Pluto 1.8" by
// 2059); the true node agrees to 0.15".
struct Tolerance {
    int16_t body;
    double lon, lat;
};
constexpr Tolerance kTolerances[] = {
    {body::kSun, 0.05, 0.05},     {body::kMoon, 0.05, 0.05},   {body::kMercury, 0.05, 0.05},
    {body::kVenus, 0.05, 0.05},   {body::kMars, 0.05, 0.05},   {body::kJupiter, 0.15, 0.05},
    {body::kSaturn, 0.2, 0.06},   {body::kUranus, 0.45, 0.06}, {body::kNeptune, 1.3, 0.08},
    {body::kPluto, 2.1, 0.4},     {body::kNorthNode, 0.5, 0},
};

// Every body within its tolerance of the reference in longitude and
// latitude over the precise file's years.
TEST(PrecisePlaces, AgreeWithTheReferenceOverTheFilesYears)
{
    if (!HavePreciseFile())
        GTEST_SKIP() << "no precise file (build the ephem-data target)";
    auto eph = PreciseEphemeris();
    for (const PreciseReferenceRow& r : kPreciseReference) {
        Compute(*eph, kDir, r.body, r.jd);
        ASSERT_TRUE(eph->fromPrecise[static_cast<size_t>(r.body)]) << "body " << r.body << " at JD " << r.jd;
        const BodyPlace& p = eph->precisePlaces[static_cast<size_t>(r.body)];
        const Tolerance* t = std::find_if(std::begin(kTolerances), std::end(kTolerances),
                                          [&r](const Tolerance& x) { return x.body == r.body; });
        ASSERT_NE(t, std::end(kTolerances));
        EXPECT_LE(std::fabs(core::SignedDiffDeg(p.lon, r.lon)) * 3600.0, t->lon) << "body " << r.body << " at JD " << r.jd;
        if (r.body != body::kNorthNode) {
            EXPECT_LE(std::fabs(p.lat - r.lat) * 3600.0, t->lat) << "body " << r.body << " at JD " << r.jd;
        }
        // The body table holds the same place, rounded to a single.
        EXPECT_NEAR(eph->table.GeoLon[r.body], p.lon, 1.0 / 32768);
    }
}

// The series of the file are continuous across its records: the end of
// one record and the start of the next give the same place to metres (a
// wrong sub-interval or record would jump by thousands of km).
TEST(PrecisePlaces, RecordsJoinWithoutAJump)
{
    if (!HavePreciseFile())
        GTEST_SKIP() << "no precise file (build the ephem-data target)";
    ChebyshevFile file(kDir + kPreciseFileName);
    ASSERT_TRUE(file.Ok()) << file.Problem();
    const DayRange days = file.Days();
    for (const double boundary : {days.first + 32.0 * 10, days.first + 32.0 * 600, days.first + 32.0 * 1100})
        for (int s = 0; s < static_cast<int>(ChebSeries::Count); ++s) {
            const auto series = static_cast<ChebSeries>(s);
            const std::optional<StateKm> before = file.State(series, boundary - 1e-9);
            const std::optional<StateKm> after = file.State(series, boundary);
            ASSERT_TRUE(before && after);
            EXPECT_NEAR(before->pos.x, after->pos.x, 0.02) << "series " << s << " at " << boundary;
            EXPECT_NEAR(before->pos.y, after->pos.y, 0.02) << "series " << s << " at " << boundary;
            EXPECT_NEAR(before->vel.z, after->vel.z, 0.02) << "series " << s << " at " << boundary;
        }
    EXPECT_FALSE(file.State(ChebSeries::Sun, days.first - 1));
    EXPECT_FALSE(file.State(ChebSeries::Sun, days.last + 1));
}

// A chart inside the years: every precise body keeps its double place, the
// node points stand half a turn apart, and the chart says it is precise.
TEST(PrecisePlaces, AChartTakesThePreciseDoubles)
{
    if (!HavePreciseFile())
        GTEST_SKIP() << "no precise file (build the ephem-data target)";
    auto eph = PreciseEphemeris();
    ChartRequest request;
    request.utc = 46000.3; // 2025-12-09
    const Chart c = ComputeChart(*eph, request, kDir);
    EXPECT_EQ(c.precision, Precision::Precise);
    for (const int16_t b : {body::kSun, body::kMoon, body::kMercury, body::kPluto, body::kNorthNode}) {
        const BodyPlace& p = c.Body(b);
        EXPECT_EQ(p.lon, eph->precisePlaces[static_cast<size_t>(b)].lon) << "body " << b;
        EXPECT_NE(p.lon, static_cast<double>(static_cast<float>(p.lon))) << "body " << b << " rounded to a single";
    }
    EXPECT_NEAR(std::fabs(core::SignedDiffDeg(c.Body(body::kSouthNode).lon, c.Body(body::kNorthNode).lon)), 180.0,
                1e-9);

    // Classic asked for: the theories' chart, as a classic ephemeris gives it.
    Ephemeris classic;
    eph->precision = Precision::Classic;
    const Chart k = ComputeChart(*eph, request, kDir);
    const Chart expected = ComputeChart(classic, request, kDir);
    EXPECT_EQ(k.precision, Precision::Classic);
    for (int16_t b = body::kSun; b <= body::kSouthNode; ++b)
        EXPECT_EQ(k.Body(b).lon, expected.Body(b).lon) << "body " << b;
}

// The nutation, interpolated between daily values, stays within 0.001" of
// ERFA's series at any instant (hours spread over two years).
TEST(PrecisePlaces, NutationFollowsTheSeries)
{
    PreciseSource source;
    for (int i = 0; i < 300; ++i) {
        const double jd = 2460000.5 + i * 2.437;
        double dpsi = 0, deps = 0;
        eraNut06a(jd, 0.0, &dpsi, &deps);
        const PreciseSource::Nutation n = source.NutationAt(jd);
        EXPECT_NEAR(n.lon * 3600.0, dpsi * 206264.806247, 0.001) << "JD " << jd;
        EXPECT_NEAR(n.obl * 3600.0, deps * 206264.806247, 0.001) << "JD " << jd;
    }
}

// Outside the file's years, without the file, with a file that is not one
// or with a damaged record: the theories' place, one notice per file and
// problem, no question.
TEST(PrecisePlaces, FallBackToTheTheoriesWithOneNotice)
{
    if (!HavePreciseFile())
        GTEST_SKIP() << "no precise file (build the ephem-data target)";
    const CopiedFile copy;
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage; // null: the file as it is
        double jd;
        const char* notice; // "" none
    };
    const auto truncate = [](const fs::path& f) { fs::resize_file(f, 4000); };
    const auto garble = [](const fs::path& f) {
        std::fstream s(f, std::ios::in | std::ios::out | std::ios::binary);
        s.seekp(0);
        s.write("NOTACHEB", 8);
    };
    // The record of 2000 gets a NaN among its coefficients.
    const auto spoil = [](const fs::path& f) {
        ChebyshevFile file(f.string());
        const auto record = static_cast<int64_t>((2451545.0 - file.Days().first) / 32.0);
        std::fstream s(f, std::ios::in | std::ios::out | std::ios::binary);
        const double nan = std::nan("");
        s.seekp(static_cast<std::streamoff>(fs::file_size(f) - 8 * 818 * (1143 - record) + 8 * 40));
        s.write(reinterpret_cast<const char*>(&nan), sizeof nan);
    };
    const Case cases[] = {
        {"before the years", nullptr, 2415020.5, ""},
        {"after the years", nullptr, 2488070.5, ""},
        {"missing", [](const fs::path& f) { fs::remove(f); }, 2451545.0, "missing"},
        {"too short", truncate, 2451545.0, "too short (4000 bytes)"},
        {"not a precise file", garble, 2451545.0, "not a precise ephemeris file"},
        {"a damaged record", spoil, 2451545.0, "damaged (record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::copy_file(kDir + kPreciseFileName, copy.dir / kPreciseFileName, fs::copy_options::overwrite_existing);
        if (c.damage)
            c.damage(copy.dir / kPreciseFileName);
        auto eph = PreciseEphemeris();
        std::vector<std::string> notices;
        eph->precise.OnProblem([&notices](const DataFileProblem& p) { notices.push_back(p.what); });
        Ephemeris classic;
        for (const int16_t b : {body::kMoon, body::kMercury, body::kNorthNode}) {
            Compute(*eph, copy.Dir(), b, c.jd);
            Compute(classic, copy.Dir(), b, c.jd);
            EXPECT_FALSE(eph->fromPrecise[static_cast<size_t>(b)]);
            EXPECT_EQ(eph->table.GeoLon[b], classic.table.GeoLon[b]) << "body " << b;
            EXPECT_EQ(eph->Longitude(b, false), classic.table.GeoLon[b]) << "body " << b;
        }
        if (*c.notice == '\0') {
            EXPECT_TRUE(notices.empty());
        } else {
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_EQ(notices[0].rfind(c.notice, 0), 0u) << notices[0];
        }
    }
}

} // namespace
} // namespace sarvelo::ephemeris
