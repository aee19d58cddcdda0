// House cusps and angles. Reference rows: the Swiss Ephemeris'
// swe_houses_armc(armc, latitude, obliquity, 'P') for the same sidereal
// angle and obliquity (4 decimals); inside the polar circles it answers with
// Porphyry's division, as this program does.

#include "core/angles.h"
#include "ephemeris/houses.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace sarvelo::ephemeris {
namespace {

struct HouseRow {
    const char* name;
    double armcDeg, oblDeg, latDeg;
    std::array<double, 12> cusps; // houses 1 to 12
    double vertex, eastPoint;
    HouseSystem system;
};

// 0.002 degrees (7"): single precision plus the 1e-5 radian stop of the
// iteration, against references printed to 0.0001 degrees.
constexpr double kTol = 0.002;

const HouseRow kRows[] = {
    {"NewYork_armc0", 0, 23.44, 40.7167,
     {108.8988, 128.4938, 151.1911, 180.0000, 216.3393, 255.2738, 288.8988, 308.4938, 331.1911, 0.0000, 36.3393, 75.2738},
     245.1937, 90.0000, HouseSystem::Placidus},
    {"NewYork_armc75", 75.5, 23.44, 40.7167,
     {168.4995, 193.5076, 223.2496, 256.6519, 290.5599, 321.5792, 348.4995, 13.5076, 43.2496, 76.6519, 110.5599, 141.5792},
     329.5584, 164.2580, HouseSystem::Placidus},
    {"South_33", 200.25, 23.44, -33.9,
     {301.9389, 324.1209, 350.3251, 21.9052, 57.1307, 91.4113, 121.9389, 144.1209, 170.3251, 201.9052, 237.1307, 271.4113},
     73.6960, 288.6997, HouseSystem::Placidus},
    {"Equator", 310, 23.44, 0,
     {42.4452, 71.5341, 99.1895, 127.5910, 158.3614, 190.8788, 222.4452, 251.5341, 279.1895, 307.5910, 338.3614, 10.8788},
     180.0000, 42.4452, HouseSystem::Placidus},
    // Between the tropics the vertex stays in the half turn before the MC.
    {"Tropical_vertex", 30, 23.44, 10.5,
     {121.5847, 149.3483, 180.0000, 212.1814, 243.3750, 272.8155, 301.5847, 329.3483, 0.0000, 32.1814, 63.3750, 92.8155},
     27.1664, 117.9104, HouseSystem::Placidus},
    {"North_60", 123.4, 23.44, 60.5,
     {200.5420, 225.0433, 258.2949, 301.1725, 337.0515, 2.4526, 20.5420, 45.0433, 78.2949, 121.1725, 157.0515, 182.4526},
     45.5032, 215.7043, HouseSystem::Placidus},
    {"North_66", 45, 23.44, 66.0,
     {155.3683, 170.1013, 192.3139, 227.4643, 278.8144, 311.9335, 335.3683, 350.1013, 12.3139, 47.4643, 98.8144, 131.9335},
     303.7037, 132.5357, HouseSystem::Placidus},
    {"Polar_70", 45, 23.44, 70,
     {157.9032, 181.0902, 204.2773, 227.4643, 264.2773, 301.0902, 337.9032, 1.0902, 24.2773, 47.4643, 84.2773, 121.0902},
     305.4783, 132.5357, HouseSystem::Porphyry},
    {"Polar_70_late", 250, 23.44, 70,
     {55.9916, 61.1724, 66.3532, 71.5341, 126.3532, 181.1724, 235.9916, 241.1724, 246.3532, 251.5341, 306.3532, 1.1724},
     161.2391, 338.3614, HouseSystem::Porphyry},
    {"Polar_south_75", 100, 23.44, -75,
     {163.3605, 201.9702, 240.5798, 279.1895, 300.5798, 321.9702, 343.3605, 21.9702, 60.5798, 99.1895, 120.5798, 141.9702},
     9.7542, 190.8788, HouseSystem::Porphyry},
    // Near the pole the formula's ascendant sets west of the midheaven; the
    // rising point opposite it takes house 1.
    {"Pole_89_9", 0, 23.44, 89.9,
     {179.7486, 179.8324, 179.9162, 180.0000, 239.9162, 299.8324, 359.7486, 359.8324, 359.9162, 0.0000, 59.9162, 119.8324},
     269.9602, 90.0000, HouseSystem::Porphyry},
};

class HouseTable : public ::testing::TestWithParam<HouseRow> {};

TEST_P(HouseTable, MatchesReferenceDivision)
{
    const HouseRow& row = GetParam();
    const HouseAngles h = ComputeHouses(static_cast<float>(row.armcDeg / 15.0),
                                        static_cast<float>(row.oblDeg), static_cast<float>(row.latDeg));
    EXPECT_EQ(h.system, row.system);
    for (int house = 1; house <= 12; ++house) {
        EXPECT_NEAR(core::SignedDiffDeg(h.cusp[house], row.cusps[house - 1]), 0.0, kTol) << "house " << house;
        EXPECT_GE(h.cusp[house], 0.0f);
        EXPECT_LT(h.cusp[house], 360.0f);
    }
    EXPECT_EQ(h.ascendant, h.cusp[1]);
    EXPECT_EQ(h.midheaven, h.cusp[10]);
    EXPECT_NEAR(core::SignedDiffDeg(h.vertex, row.vertex), 0.0, kTol);
    EXPECT_NEAR(core::SignedDiffDeg(h.eastPoint, row.eastPoint), 0.0, kTol);
}

INSTANTIATE_TEST_SUITE_P(Houses, HouseTable, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Over a whole sidereal day at every latitude from pole to pole, the twelve
// cusps run forward round the zodiac exactly once: each house is less than
// half a turn wide, the widths add up to one turn, and the angles sit in
// houses 1 and 10. Polar latitudes exercise the fallback division.
TEST(Houses, CuspsRunInOrderAtEveryLatitude)
{
    for (float lat = -89.5f; lat <= 89.5f; lat += 2.5f) {
        for (float lst = 0.0f; lst < 24.0f; lst += 0.25f) {
            const HouseAngles h = ComputeHouses(lst, 23.44f, lat);
            double total = 0;
            for (int house = 1; house <= 12; ++house) {
                const double width = core::Mod360D(h.cusp[house % 12 + 1] - h.cusp[house]);
                ASSERT_LT(width, 180.0) << "lat " << lat << " lst " << lst << " house " << house;
                total += width;
            }
            ASSERT_NEAR(total, 360.0, 1e-3) << "lat " << lat << " lst " << lst;
            ASSERT_EQ(h.cusp[1], h.ascendant);
            ASSERT_EQ(h.cusp[10], h.midheaven);
            ASSERT_NEAR(core::SignedDiffDeg(h.cusp[4], h.cusp[10] + 180.0), 0.0, 1e-4);
            ASSERT_NEAR(core::SignedDiffDeg(h.cusp[7], h.cusp[1] + 180.0), 0.0, 1e-4);
        }
    }
}

// Every system at the places and instants of houses_reference.inc, fed the
// ARMC and true obliquity that the library itself used there (not this
// program's own sidereal time), so that only the division is compared.
struct ReferenceRow {
    const char* place;
    const char* utc;
    double latDeg, armcDeg, oblDeg;
    HouseSystem system;
    bool fellBack; // the library divided by Porphyry instead
    std::array<double, 12> cusps;
};

const ReferenceRow kReference[] = {
#include "houses_reference.inc"
};

// 10 arc seconds.
constexpr double kReferenceTol = 10.0 / 3600.0;

bool ReferenceRunsForward(const ReferenceRow& row)
{
    double total = 0;
    for (int i = 0; i < 12; ++i) {
        const double width = core::Mod360D(row.cusps[static_cast<size_t>((i + 1) % 12)] - row.cusps[static_cast<size_t>(i)]);
        if (width >= 180.0)
            return false;
        total += width;
    }
    return std::fabs(total - 360.0) < 1e-3;
}

const ReferenceRow& PorphyryRowOf(const ReferenceRow& row)
{
    for (const ReferenceRow& other : kReference)
        if (other.system == HouseSystem::Porphyry && std::string(other.place) == row.place &&
            std::string(other.utc) == row.utc)
            return other;
    ADD_FAILURE() << "no Porphyry row for " << row.place << " " << row.utc;
    return row;
}

// Where the library divides the houses, the cusps agree with it within 10",
// Topocentric's inside the polar circles too; where it cannot (Placidus and
// Koch inside the polar circles) or where its cusps would run backwards
// (Regiomontanus, Campanus and Topocentric at some polar moments), the
// program divides by Porphyry, and those cusps agree with the library's
// Porphyry.
TEST(Houses, EverySystemMatchesTheReference)
{
    int compared = 0, fellBack = 0;
    for (const ReferenceRow& row : kReference) {
        const bool expectFallback = row.fellBack || !ReferenceRunsForward(row);
        const HouseAngles h = ComputeHouses(static_cast<float>(row.armcDeg / 15.0), static_cast<float>(row.oblDeg),
                                            static_cast<float>(row.latDeg), row.system);
        const ReferenceRow& want = expectFallback ? PorphyryRowOf(row) : row;
        const std::string what = std::string(row.place) + " " + row.utc + " " +
                                 std::string(HouseSystemNames(row.system).cliName);
        EXPECT_EQ(h.system, expectFallback ? HouseSystem::Porphyry : row.system) << what;
        EXPECT_EQ(h.fallback != HouseFallback::None, expectFallback) << what;
        for (int house = 1; house <= 12; ++house)
            EXPECT_NEAR(core::SignedDiffDeg(h.cusp[static_cast<size_t>(house)], want.cusps[static_cast<size_t>(house - 1)]),
                        0.0, kReferenceTol)
                << what << " house " << house;
        ++(expectFallback ? fellBack : compared);
    }
    // The table reaches both branches (a guard against an empty or
    // misread table, not a count of tests).
    EXPECT_GT(compared, 0);
    EXPECT_GT(fellBack, 0);
}

// The fallback at 70 degrees north for the two systems that need a
// semi-arc, and the line the wheel's header shows for it.
TEST(Houses, PolarFallbackIsPorphyryAndSaysWhy)
{
    for (HouseSystem system : {HouseSystem::Placidus, HouseSystem::Koch}) {
        const HouseAngles h = ComputeHouses(1.2f, 23.44f, 70.0f, system);
        const std::string name(HouseSystemNames(system).displayName);
        EXPECT_EQ(h.system, HouseSystem::Porphyry) << name;
        EXPECT_EQ(h.fallback, HouseFallback::PolarCircle) << name;
        EXPECT_EQ(HouseFallbackLine(system, h.system, 70.0f), "Porphyry: " + name + " fails at 70\u00b0N");
    }
    EXPECT_EQ(HouseFallbackLine(HouseSystem::Koch, HouseSystem::Porphyry, -69.65f), "Porphyry: Koch fails at 69\u00b039'S");
    EXPECT_EQ(HouseFallbackLine(HouseSystem::Koch, HouseSystem::Koch, 70.0f), "");
}

// Over a whole sidereal day at every latitude from pole to pole, every
// system's cusps run forward round the zodiac once; the quadrant systems
// keep the ascendant in house 1 and the midheaven in house 10, and only
// Placidus, Koch and Topocentric give way to Porphyry outside the polar
// circles, within 2 degrees of them (where a semi-arc is missing, or where
// Topocentric's sixth cusp passes its seventh, as it does in the reference
// at 65.5 degrees north, ARMC 236.25).
TEST(Houses, EverySystemRunsInOrderAtEveryLatitude)
{
    for (const HouseSystemInfo& info : kHouseSystems) {
        const bool quadrant = info.system != HouseSystem::Equal && info.system != HouseSystem::WholeSign &&
                              info.system != HouseSystem::Morinus && info.system != HouseSystem::Meridian;
        for (float lat = -89.5f; lat <= 89.5f; lat += 2.5f) {
            for (float lst = 0.0f; lst < 24.0f; lst += 0.25f) {
                const HouseAngles h = ComputeHouses(lst, 23.44f, lat, info.system);
                const std::string what = std::string(info.cliName) + " lat " + std::to_string(lat) + " lst " +
                                         std::to_string(lst);
                double total = 0;
                for (int house = 1; house <= 12; ++house) {
                    const double width = core::Mod360D(h.cusp[house % 12 + 1] - h.cusp[house]);
                    ASSERT_LT(width, 180.0) << what << " house " << house;
                    // Each whole sign begins at its first degree, not a hair before.
                    if (info.system == HouseSystem::WholeSign) {
                        ASSERT_EQ(std::fmod(h.cusp[house], 30.0f), 0.0f) << what << " house " << house;
                    }
                    total += width;
                }
                ASSERT_NEAR(total, 360.0, 1e-3) << what;
                if (quadrant) {
                    ASSERT_EQ(h.cusp[1], h.ascendant) << what;
                    ASSERT_EQ(h.cusp[10], h.midheaven) << what;
                }
                const bool mayFail = info.system == HouseSystem::Placidus || info.system == HouseSystem::Koch ||
                                     info.system == HouseSystem::Topocentric;
                if (std::fabs(lat) < 90.0f - 23.44f - 2.0f || (!mayFail && std::fabs(lat) < 90.0f - 23.44f)) {
                    ASSERT_EQ(h.system, info.system) << what;
                }
            }
        }
    }
}

TEST(Houses, NamesRoundTripAndUnknownIsNothing)
{
    for (const HouseSystemInfo& info : kHouseSystems) {
        EXPECT_EQ(HouseSystemFromName(info.cliName), info.system);
        EXPECT_EQ(HouseSystemNames(info.system).displayName, info.displayName);
    }
    EXPECT_EQ(HouseSystemFromName("Placidus"), std::nullopt);
    EXPECT_EQ(HouseSystemFromName("whole"), std::nullopt);
    EXPECT_EQ(HouseSystemNameList().substr(0, 16), "placidus, koch, ");
}

} // namespace
} // namespace sarvelo::ephemeris
