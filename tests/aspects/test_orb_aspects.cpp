// The aspects within their orbs at one instant: the nearest aspect of each
// pair, its orb, and whether it applies or separates.

#include "aspects/orb_aspects.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace sarvelo::aspects;

TEST(OrbAspects, NearestAspectWithinItsOrbAppliesOrSeparates)
{
    const SearchRequest request;
    const OrbAngles angles = OrbAnglesFor(request, 0x1FF);
    const sarvelo::settings::OrbTable orbs;
    struct Case {
        double lonA, speedA, lonB, speedB;
        int aspect; // 0: none within orb
        double orb;
        bool applying;
    };
    for (const Case& c : {
             Case{10, 1, 132.25, 13, 6, 2.25, false},  // a trine widening
             Case{10, 13, 132.25, 1, 6, 2.25, true},   // the faster behind, closing
             Case{355, 1, 3, 0.5, 1, 8, true},         // a conjunction across 0 Aries, at its orb's edge
             Case{100, 1, 279, -0.1, 9, 1, false},     // an opposition, the separation shrinking from 179
             Case{0, 1, 66.5, 1, 0, 0, false},         // 66.5: outside the sextile's orb of 5
             Case{0, 1, 46.5, 1, 3, 1.5, false},       // a semisquare, standing still
         }) {
        SCOPED_TRACE(testing::Message() << c.lonA << " and " << c.lonB);
        const auto found = AspectsWithinOrb({{1, c.lonA, c.speedA}, {2, c.lonB, c.speedB}}, angles, orbs);
        if (c.aspect == 0) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].aspect, c.aspect);
        EXPECT_NEAR(found[0].orb, c.orb, 1e-9);
        EXPECT_EQ(found[0].limit, orbs.For(c.aspect));
        if (c.speedA != c.speedB)
            EXPECT_EQ(found[0].applying, c.applying);
    }
}

TEST(OrbAspects, MaskSpecialAnglesAndTransitOrb)
{
    SearchRequest request;
    request.specialAngles[1] = 200; // searched as 160 the other way round
    const sarvelo::settings::OrbTable orbs;
    // Squares left out: 91 degrees is no aspect; the special angle is.
    const OrbAngles noSquares = OrbAnglesFor(request, 0x1FF & ~(1 << 4));
    EXPECT_TRUE(AspectsWithinOrb({{1, 0, 1}, {2, 91, 1}}, noSquares, orbs).empty());
    const auto special = AspectsWithinOrb({{1, 0, 1}, {2, 160.5, 1}}, noSquares, orbs);
    ASSERT_EQ(special.size(), 1u);
    EXPECT_EQ(special[0].aspect, 10);
    EXPECT_DOUBLE_EQ(special[0].angle, 160);
    // Transits take the transit orb (1 degree) whatever the aspect.
    const auto transits =
        TransitsWithinOrb({{1, 0, 1}, {2, 50, 1}}, {{1, 91.5, 0}, {12, 50.8, 0}}, noSquares, orbs);
    ASSERT_EQ(transits.size(), 1u);
    EXPECT_EQ(transits[0].first, 2);
    EXPECT_EQ(transits[0].second, 12);
    EXPECT_EQ(transits[0].aspect, 1);
    EXPECT_TRUE(transits[0].applying);
}

} // namespace
