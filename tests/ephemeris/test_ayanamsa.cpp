// The sidereal zodiac: each ayanamsa against the reference values of
// tools/ayanamsaref over 1800 to 2200, the sidereal places against the
// reference's, the names a user types, and a chart counted in it.

#include "core/angles.h"
#include "core/datetime.h"
#include "ephemeris/ayanamsa.h"
#include "ephemeris/chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace sarvelo::ephemeris {
namespace {

struct AyanamsaReferenceRow {
    size_t ayanamsa;
    double jd;
    double degrees;
};
struct SiderealReferenceRow {
    double jd;
    int16_t body;
    double tropical, sidereal;
};
struct PanchangReferenceRow { // the almanac's test reads these
    double jd, tithiEnd, nakshatraEnd, yogaEnd;
};

#include "ayanamsa_reference.inc"

ZodiacChoice Sidereal(Ayanamsa a, double user = 0)
{
    return {Zodiac::Sidereal, a, user};
}

TEST(Ayanamsa, EveryAyanamsaWithinAnArcSecondOfTheReferenceFrom1800To2200)
{
    double worst[kAyanamsaCount] = {};
    for (const AyanamsaReferenceRow& row : kAyanamsaReference) {
        const ZodiacChoice choice = Sidereal(static_cast<Ayanamsa>(row.ayanamsa), 23.5);
        const double error = std::fabs(core::SignedDiffDeg(MeanAyanamsa(choice, row.jd), row.degrees)) * 3600.0;
        worst[row.ayanamsa] = std::max(worst[row.ayanamsa], error);
        EXPECT_LT(error, 1.0) << AyanamsaName(choice.ayanamsa) << " at JD " << row.jd;
    }
    for (int a = 0; a < kAyanamsaCount; ++a)
        std::printf("%-14s worst %.4f\"\n", std::string(AyanamsaName(static_cast<Ayanamsa>(a))).c_str(), worst[a]);
}

// A sidereal place is the apparent tropical one less the mean ayanamsa
// and the nutation in longitude, as the reference counts it.
TEST(Ayanamsa, SiderealOffsetIsTheReferencesTropicalLessSidereal)
{
    const ZodiacChoice lahiri = Sidereal(Ayanamsa::Lahiri);
    for (const SiderealReferenceRow& row : kSiderealReference)
        EXPECT_NEAR(core::SignedDiffDeg(row.tropical, row.sidereal) * 3600.0, SiderealOffset(lahiri, row.jd) * 3600.0,
                    0.05)
            << "body " << row.body << " at JD " << row.jd;
    EXPECT_EQ(SiderealOffset({}, 2451545.0), 0.0);
}

TEST(Ayanamsa, NamesTypedAndWritten)
{
    struct Case {
        const char* text;
        std::optional<Ayanamsa> expected;
        double user;
    };
    const Case cases[] = {
        {"lahiri", Ayanamsa::Lahiri, 0},          {" Fagan-Bradley ", Ayanamsa::FaganBradley, 0},
        {"KP", Ayanamsa::Krishnamurti, 0},        {"true-chitra", Ayanamsa::TrueChitra, 0},
        {"user:23.5", Ayanamsa::User, 23.5},      {"0", Ayanamsa::User, 0},
        {"40", Ayanamsa::User, 40},               {"40.01", std::nullopt, 0},
        {"user:-1", std::nullopt, 0},             {"user", std::nullopt, 0},
        {"chitra", std::nullopt, 0},              {"", std::nullopt, 0},
        {"23.5x", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const std::optional<ZodiacChoice> parsed = ParseAyanamsa(c.text);
        ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.text;
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->ayanamsa, *c.expected) << c.text;
        EXPECT_EQ(parsed->userDegrees, c.user) << c.text;
        EXPECT_EQ(ParseAyanamsa(AyanamsaText(*parsed)), parsed) << c.text; // the settings file's text reads back
    }
    EXPECT_EQ(ParseZodiac("Sidereal"), Zodiac::Sidereal);
    EXPECT_EQ(ParseZodiac("tropic"), std::nullopt);
}

TEST(Ayanamsa, Caption)
{
    const double jd2026 = 2461041.5; // 2026 January 1
    EXPECT_EQ(ZodiacCaption(Sidereal(Ayanamsa::Lahiri), jd2026), "Sidereal (Lahiri 24\u00B013\u2032)");
    EXPECT_EQ(ZodiacCaption(Sidereal(Ayanamsa::User, 23.5), 2451545.0), "Sidereal (User 23\u00B030\u2032)");
    EXPECT_EQ(ZodiacCaption({}, jd2026), "Tropical");
}

// A chart counted in the sidereal zodiac: every body and cusp is its
// tropical place less the offset, and whole-sign houses begin at the
// sidereal sign of the sidereal ascendant.
TEST(Ayanamsa, SiderealChartMovesBodiesAndCusps)
{
    ChartRequest r;
    r.utc = core::DateTimeValue(2026, 3, 20, 10, 30, 0);
    r.longitudeDeg = -77.2f; // Delhi
    r.latitudeDeg = 28.6f;
    r.houseSystem = HouseSystem::WholeSign;
    auto eph = std::make_unique<Ephemeris>();
    const Chart tropical = ComputeChart(*eph, r, SARVELO_BUILD_EPHEM_DIR);
    eph->zodiac = Sidereal(Ayanamsa::Lahiri);
    const Chart sidereal = ComputeChart(*eph, r, SARVELO_BUILD_EPHEM_DIR);
    const double offset = SiderealOffset(eph->zodiac, sidereal.jde);
    EXPECT_NEAR(sidereal.ayanamsa, 24.22, 0.01);
    for (const int16_t b : {body::kSun, body::kMoon, body::kMars, body::kJupiter, body::kNorthNode, body::kSouthNode,
                            body::kAscendant, body::kMidheaven}) {
        ASSERT_TRUE(sidereal.Body(b).Available()) << b;
        EXPECT_NEAR(core::SignedDiffDeg(tropical.Body(b).lon, sidereal.Body(b).lon), offset, 2e-5) << b;
        EXPECT_EQ(tropical.Body(b).speed, sidereal.Body(b).speed) << b;
    }
    EXPECT_NEAR(core::SignedDiffDeg(tropical.Body(body::kSun).helLon, sidereal.Body(body::kSun).helLon), offset, 2e-5);
    const double asc = sidereal.Body(body::kAscendant).lon;
    for (size_t k = 1; k <= 12; ++k)
        EXPECT_FLOAT_EQ(sidereal.cusps[k], static_cast<float>(core::Mod360D(30.0 * std::floor(asc / 30.0) + 30.0 * (k - 1))))
            << k;
}

} // namespace
} // namespace sarvelo::ephemeris
