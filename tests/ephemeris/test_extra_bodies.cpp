// Chiron and the four asteroids from the generated data files, and the mean
// lunar apogee, against the reference places of tools/bodyref.

#include "core/angles.h"
#include "ephemeris/bodies.h"
#include "ephemeris/position_service.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace sarvelo::ephemeris {
namespace {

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
        // Arc seconds. After 2200 the Earth of the analytical series drifts
        // (the Sun itself is 3.4" off the reference in 2284), and a body
        // seen from it inherits that: 4" there.
        constexpr double kYear2200 = 2524593.5;
        const double tolerance = row.body == body::kLilith ? 10.0 : row.jd < kYear2200 ? 2.0 : 4.0;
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
