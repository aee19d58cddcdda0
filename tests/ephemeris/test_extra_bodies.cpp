// Chiron and the four asteroids from the generated data files, and the mean
// lunar apogee, against the reference places of tools/bodyref.

#include "core/angles.h"
#include "ephemeris/bodies.h"
#include "ephemeris/position_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace sarvelo::ephemeris {
namespace {

namespace fs = std::filesystem;

struct BodyReferenceRow {
    double jd;
    int16_t body;
    double lon;
};

#include "body_reference.inc"

/// Fails the test on any question or message: these bodies ask nothing.
class NoQuestions final : public UserPrompts {
public:
    void Message(const std::string& text) override { ADD_FAILURE() << "message: " << text; }
    std::optional<std::string> Input(const std::string& prompt) override
    {
        ADD_FAILURE() << "question: " << prompt;
        return std::nullopt;
    }
};

struct Service {
    NoQuestions prompts;
    std::unique_ptr<Ephemeris> eph = std::make_unique<Ephemeris>();
    std::string dir = SARVELO_BUILD_EPHEM_DIR;
    Service() { eph->store.SetPrompts(&prompts); }

    /// Computes `body` at `jd` (ephemeris time) after the nutation and the
    /// Sun, as the chart does; its apparent longitude, or nullopt.
    std::optional<double> Lon(int16_t body, double jd)
    {
        ComputeBody(*eph, body::kNutation, dir, jd);
        ComputeBody(*eph, body::kSun, dir, jd);
        ComputeBody(*eph, body, dir, jd);
        if (!eph->table.Available(body))
            return std::nullopt;
        return eph->geoLonDouble[body];
    }
};

TEST(ExtraBodies, PlacesAgreeWithTheReferenceOverTheCoveredYears)
{
    Service s;
    for (const BodyReferenceRow& row : kBodyReference) {
        const std::optional<double> lon = s.Lon(row.body, row.jd);
        ASSERT_TRUE(lon) << "body " << row.body << " at JD " << row.jd;
        // Arc seconds.
        const double tolerance = row.body == body::kLilith ? 10.0 : 2.0;
        EXPECT_LE(std::fabs(core::SignedDiffDeg(*lon, row.lon)) * 3600.0, tolerance)
            << "body " << row.body << " at JD " << row.jd << ": " << *lon << " against " << row.lon;
    }
}

TEST(ExtraBodies, OutsideTheirFileTheyHaveNoPositionAndNobodyIsAsked)
{
    Service s;
    for (const int16_t b : {body::kCeres, body::kPallas, body::kJuno, body::kVesta, body::kChiron}) {
        for (const double jd : {2341972.5 /* 1700 */, 2615020.5 /* 2447 */}) {
            EXPECT_FALSE(s.Lon(b, jd)) << b << " at " << jd;
            EXPECT_EQ(s.eph->table.HelLon[b], -1.0f);
        }
        // ... and a date inside still has one after those.
        EXPECT_TRUE(s.Lon(b, 2461000.5)) << b;
    }
    // A folder without their files: none, and no question either.
    s.dir = "/nonexistent-ephemeris/";
    EXPECT_FALSE(s.Lon(body::kChiron, 2461000.5));
}

// Without a usable Earth file the asteroids are seen from the series' Earth
// (which drifts to 3.5" in Juno's place in 2284, within 4"), and nobody is
// asked or told anything.
TEST(ExtraBodies, WithoutAUsableEarthFileTheSeriesEarthServesSilently)
{
    constexpr double kJd = 2555574.593056; // a reference row of 2284
    const auto row = std::find_if(std::begin(kBodyReference), std::end(kBodyReference),
                                  [](const BodyReferenceRow& r) { return r.jd == kJd && r.body == body::kJuno; });
    ASSERT_NE(row, std::end(kBodyReference));

    const fs::path dir = fs::temp_directory_path() / ("sarvelo-earth-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(std::string(SARVELO_BUILD_EPHEM_DIR) + "JUNO", dir / "JUNO");
    const fs::path earth = dir / "EARTH";

    std::optional<double> seriesPlace;
    const auto spoil = [&](const std::string& how) {
        fs::remove(earth);
        if (how == "not an ephemeris file") {
            std::ofstream(earth, std::ios::binary) << std::string(200, 'x');
        } else if (how == "no position near the date") {
            fs::copy_file(std::string(SARVELO_BUILD_EPHEM_DIR) + "EARTH", earth);
            std::fstream f(earth, std::ios::binary | std::ios::in | std::ios::out);
            double jd0 = 0;
            int16_t step = 0;
            f.seekg(14).read(reinterpret_cast<char*>(&jd0), 8).read(reinterpret_cast<char*>(&step), 2);
            // Point i of the step that holds the date is record i + 2.
            const auto i = static_cast<std::streamoff>(std::floor((kJd - jd0) / step));
            const float nan = std::numeric_limits<float>::quiet_NaN();
            f.seekp(24 + 12 * (i + 2)).write(reinterpret_cast<const char*>(&nan), 4);
            ASSERT_TRUE(f.good());
        }
    };
    for (const std::string how : {"missing", "not an ephemeris file", "no position near the date"}) {
        SCOPED_TRACE(how);
        spoil(how);
        Service s; // a new store: nothing of the file kept from the case before
        s.dir = dir.string() + "/";
        const std::optional<double> lon = s.Lon(body::kJuno, kJd);
        ASSERT_TRUE(lon);
        EXPECT_LE(std::fabs(core::SignedDiffDeg(*lon, row->lon)) * 3600.0, 4.0);
        if (!seriesPlace)
            seriesPlace = lon;
        EXPECT_EQ(*lon, *seriesPlace);
    }
    // The same folder with the whole file: the tabulated Earth.
    fs::remove(earth);
    fs::copy_file(std::string(SARVELO_BUILD_EPHEM_DIR) + "EARTH", earth);
    Service s;
    s.dir = dir.string() + "/";
    const std::optional<double> lon = s.Lon(body::kJuno, kJd);
    ASSERT_TRUE(lon);
    EXPECT_LE(std::fabs(core::SignedDiffDeg(*lon, row->lon)) * 3600.0, 2.0);
    fs::remove_all(dir);
}

TEST(ExtraBodies, MeanApogeeHasNoHeliocentricPlaceAndMovesDirect)
{
    Service s;
    s.dir = "/nonexistent-ephemeris/"; // needs no data
    ASSERT_TRUE(s.Lon(body::kLilith, 2461000.5));
    const BodyTable& t = s.eph->table;
    EXPECT_EQ(t.HelLon[body::kLilith], -1.0f);
    // About 40.7 degrees a year, never retrograde; latitude within the
    // orbit's inclination.
    EXPECT_NEAR(t.GeoSpeed[body::kLilith], 40.69 / 365.25, 0.001);
    EXPECT_LE(std::fabs(t.GeoLat[body::kLilith]), 5.15f);
}

} // namespace
} // namespace sarvelo::ephemeris
