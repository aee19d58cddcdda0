// Secondary progressions of a birth in its fortieth year against the
// reference of tools/returnref --progressed: the progressed instant, the
// Sun to Saturn then, and the angles by the solar arc in right ascension.

#include "core/angles.h"
#include "core/julian.h"
#include "ephemeris/chebyshev_file.h"
#include "ephemeris/progression.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace sarvelo::ephemeris {
namespace {

struct ProgressedReference {
    double birth, moment, at;
    std::array<double, 7> lon;
    double asc, mc;
};

#include "progressed_reference.inc"

const std::string kDir = SARVELO_BUILD_EPHEM_DIR;

double ValueOfJd(double jd) { return jd - core::kJdOfDateTimeZero; }

TEST(Progression, FortiethYearAgreesWithTheReference)
{
    if (!std::filesystem::exists(kDir + kPreciseFileName))
        GTEST_SKIP() << "no precise file (build the ephem-data target)";
    const ProgressedReference& r = kProgressedReference;
    EXPECT_NEAR((ProgressedInstant(ValueOfJd(r.birth), ValueOfJd(r.moment)) - ValueOfJd(r.at)) * 86400.0, 0.0, 0.01);

    auto eph = std::make_unique<Ephemeris>();
    eph->precision = Precision::Precise;
    ChartRequest birth;
    birth.utc = ValueOfJd(r.birth);
    birth.latitudeDeg = 40.7128f;
    birth.longitudeDeg = 74.0060f;
    const Chart progressed = ComputeProgressedChart(*eph, birth, ValueOfJd(r.moment), kDir);
    EXPECT_EQ(progressed.precision, Precision::Precise);
    for (int row = 1; row <= 7; ++row) {
        const double lon = progressed.Body(kBodyList[static_cast<size_t>(row)].number).lon;
        EXPECT_LE(std::fabs(core::SignedDiffDeg(lon, r.lon[static_cast<size_t>(row - 1)])) * 3600.0, 1.0)
            << kBodyList[static_cast<size_t>(row)].name;
    }
    // The angles rest on the houses' single-precision sidereal time and
    // division (good to a few arc seconds).
    EXPECT_LE(std::fabs(core::SignedDiffDeg(progressed.Body(body::kMidheaven).lon, r.mc)) * 3600.0, 5.0);
    EXPECT_LE(std::fabs(core::SignedDiffDeg(progressed.Body(body::kAscendant).lon, r.asc)) * 3600.0, 5.0);
    EXPECT_FLOAT_EQ(progressed.cusps[10], static_cast<float>(progressed.Body(body::kMidheaven).lon));
}

TEST(Progression, RightAscensionOfTheCardinalPoints)
{
    const double eps = 23.44;
    EXPECT_NEAR(RightAscension(0, 0, eps), 0.0, 1e-12);
    EXPECT_NEAR(RightAscension(90, 0, eps), 90.0, 1e-9);
    EXPECT_NEAR(RightAscension(270, 0, eps), 270.0, 1e-9);
    // 30 degrees of longitude near the equinox are fewer of right ascension.
    EXPECT_NEAR(RightAscension(30, 0, eps), 27.9, 0.05);
}

} // namespace
} // namespace sarvelo::ephemeris
