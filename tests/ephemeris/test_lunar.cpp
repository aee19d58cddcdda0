#include "ephemeris/lunar.h"

#include "core/angles.h"
#include "core/arith.h"
#include "ephemeris/lunar_terms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>

namespace sarvelo::ephemeris {
namespace {

constexpr double kJd1900 = 2415020.0;

struct ArgCase {
    const char* name;
    double LunarArguments::*field;
    double deg; // 360 x the constant of the polynomial
};

TEST(LunarArguments, AtEpochAreTheConstantTerms)
{
    const ArgCase cases[] = {
        {"L'", &LunarArguments::moonLon, 270.434163888},
        {"perigee", &LunarArguments::perigee, 334.3295555568},
        {"Om", &LunarArguments::node, 259.1832750012},
        {"D", &LunarArguments::elong, 350.73748611},
        {"l", &LunarArguments::moonAnom, 296.1046083348},
        {"F", &LunarArguments::argLat, 11.2508888904},
        {"L", &LunarArguments::sunLon, 279.696677778},
        {"M", &LunarArguments::sunAnom, 358.475833332},
    };
    const LunarArguments a = LunarFundamentalArguments(kJd1900);
    for (const ArgCase& c : cases)
        EXPECT_NEAR(a.*c.field, c.deg, 1e-9) << c.name;
    // The rates are the derivatives of the polynomials, here three centuries
    // from the epoch where the higher terms count.
    constexpr double jd = kJd1900 + 110000.0;
    const LunarArguments rate = LunarArgumentRates(jd);
    const LunarArguments before = LunarFundamentalArguments(jd - 0.5);
    const LunarArguments after = LunarFundamentalArguments(jd + 0.5);
    for (const ArgCase& c : cases)
        EXPECT_NEAR(rate.*c.field, core::SignedDiffDeg(after.*c.field, before.*c.field), 1e-9) << c.name;
    EXPECT_DOUBLE_EQ(LunarEccentricityFactor(0.0), 1.0);
    EXPECT_NEAR(LunarEccentricityFactor(1.0), 1.0 - 0.002495 - 7.52e-6, 1e-15);
}

// The leading terms of each series exactly as the program defines them.
struct TermCase {
    double coef;
    int D, M, l, F;
};

template <std::size_t N>
void ExpectContains(const std::array<LunarTerm, N>& table, const TermCase& want, const char* what)
{
    for (const LunarTerm& t : table)
        if (t.D == want.D && t.M == want.M && t.l == want.l && t.F == want.F) {
            EXPECT_EQ(t.coefficientArcsec, want.coef) << what;
            return;
        }
    ADD_FAILURE() << what << ": no term " << want.coef << " with D" << want.D << " M" << want.M
                  << " l" << want.l << " F" << want.F;
}

TEST(LunarTerms, LeadingTermsAsDefined)
{
    const TermCase longitude[] = {
        {22639.5, 0, 0, 1, 0},    {-4586.465, -2, 0, 1, 0}, {2369.912, 2, 0, 0, 0},
        {769.016, 0, 0, 2, 0},    {-668.146, 0, 1, 0, 0},   {-411.608, 0, 0, 0, 2},
        {-211.656, -2, 0, 2, 0},  {-205.962, -2, 1, 1, 0},  {191.953, 2, 0, 1, 0},
        {-165.145, -2, 1, 0, 0},  {147.687, 0, -1, 1, 0},   {-125.154, 1, 0, 0, 0},
        {-109.673, 0, 1, 1, 0},   {-55.173, -2, 0, 0, 2},   {-45.099, 0, 0, 1, 2},
        {39.528, 0, 0, 1, -2},    {-38.428, -4, 0, 1, 0},
    };
    for (const TermCase& c : longitude)
        ExpectContains(kLunarLongitudeTerms, c, "longitude");

    const TermCase aux[] = {
        {22609.0, 0, 0, 1, 0}, {-4578.1, -2, 0, 1, 0}, {2373.4, 2, 0, 0, 0}, {768.0, 0, 0, 2, 0}};
    for (const TermCase& c : aux)
        ExpectContains(kLunarLatitudeAuxTerms, c, "latitude auxiliary");

    EXPECT_EQ(kLunarLatitudeSinSArcsec, 18519.7);
    EXPECT_EQ(kLunarLatitudeSin3SArcsec, -6.2);
    const double latitude[] = {-526.1, 44.3, -30.6, -24.6, 22.6, 20.6, 11.0, -6.0};
    for (std::size_t i = 0; i < std::size(latitude); ++i)
        EXPECT_EQ(kLunarLatitudeTerms[i].coefficientArcsec, latitude[i]) << "latitude " << i;

    EXPECT_EQ(kLunarParallaxConstArcsec, 3422.451);
    const TermCase parallax[] = {
        {186.54, 0, 0, 1, 0},   {34.3117, -2, 0, 1, 0}, {28.2333, 2, 0, 0, 0},
        {10.1657, 0, 0, 2, 0},  {3.0861, 2, 0, 1, 0},   {1.9178, -2, 1, 0, 0},
        {1.4437, -2, 1, 1, 0},  {1.1528, 0, -1, 1, 0},  {-0.9781, 1, 0, 0, 0},
        {-0.949, 0, 1, 1, 0},   {-0.7136, 0, 0, 1, -2}, {0.6215, 0, 0, 3, 0},
        {0.6008, -4, 0, 1, 0},  {-0.3997, 0, 1, 0, 0},  {0.3722, -4, 0, 2, 0},
        {-0.3039, -2, 0, 2, 0}, {-0.3, 2, 1, 0, 0},
    };
    for (const TermCase& c : parallax)
        ExpectContains(kLunarParallaxTerms, c, "parallax");

}

// Reference: the Swiss Ephemeris (the files of swe-basic-data), apparent
// positions referred to the mean equinox of date, taken once with
//   swetest -bj<jd> -p1mt -fPlbR -head -nonut -edir/usr/share/libswe/ephe
// (jd in TT). The Moon is computed with nutationLon 0 to match -nonut.
struct PositionCase {
    double jd;
    double lon, lat, distAu, trueNode;
};

TEST(Lunar, PositionsAgreeWithReference)
{
    const PositionCase cases[] = {
        {2396758.5, 134.4099433, -0.9071862, 0.002418566, 144.5072864}, // 1850 Jan 1
        {2415020.0, 265.2925493, 0.4615052, 0.002476526, 260.2688101},  // 1900 Jan 0.5
        {2448724.5, 133.1621104, -3.2291897, 0.002462865, 273.5387338}, // 1992 Apr 12
        {2451545.0, 223.3187402, 5.1708721, 0.002689975, 123.9579342},  // J2000
        {2469807.5, 18.6605691, 3.3919494, 0.002531489, 239.4958834},   // 2050 Jan 1
        {2506331.5, 302.2195256, -1.6909499, 0.002658318, 103.6462095}, // 2150 Jan 1
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.jd);
        BodyTable t;
        const EarthState earth;
        ComputeLunar(body::kMoon, earth, c.jd, 0.0f, t);
        EXPECT_NEAR(core::SignedDiffDeg(t.GeoLon[body::kMoon], c.lon) * 3600, 0.0, 15.0);
        // The full latitude series: 2.1" at most over 1850-2150.
        EXPECT_NEAR((t.GeoLat[body::kMoon] - c.lat) * 3600, 0.0, 3.0);
        EXPECT_NEAR(t.GeoDist[body::kMoon] / c.distAu, 1.0, 5e-4);
        // n (1 - e^2)^0.5 (a / r)^2: 11.8 to 15.5 degrees a day between apogee and perigee.
        EXPECT_GT(t.GeoSpeed[body::kMoon], 11.5f);
        EXPECT_LT(t.GeoSpeed[body::kMoon], 15.5f);

        ComputeLunar(body::kNorthNode, earth, c.jd, 0.0f, t);
        // The osculating node: 27" p95 over 1850-2150 (10" at most here).
        EXPECT_NEAR(core::SignedDiffDeg(t.GeoLon[body::kNorthNode], c.trueNode) * 3600, 0.0, 30.0);
    }
}

TEST(Lunar, NutationIsAddedToTheLongitude)
{
    BodyTable a, b;
    const EarthState earth;
    ComputeLunar(body::kMoon, earth, 2451545.0, 0.0f, a);
    ComputeLunar(body::kMoon, earth, 2451545.0, -0.004f, b);
    EXPECT_NEAR(b.GeoLon[body::kMoon] - a.GeoLon[body::kMoon], -0.004, 2e-5);
    EXPECT_EQ(b.GeoLat[body::kMoon], a.GeoLat[body::kMoon]);
}

// A longitude a hair under a full turn rounds to 360 in single precision;
// it is stored as 0. Near jd 2451556.29 the Moon stands at 0.1 degrees: a
// nutation that brings it back to just under 0 must never give 360.
TEST(Lunar, LongitudeRoundingToFullTurnIsStoredAsZero)
{
    constexpr double jd = 2451556.291667;
    BodyTable t;
    const EarthState earth;
    ComputeLunar(body::kMoon, earth, jd, 0.0f, t);
    const float lon = t.GeoLon[body::kMoon];
    ASSERT_LT(lon, 1.0f);

    int zeros = 0;
    for (int k = -300; k <= 300; ++k) {
        const float nutation = -lon + static_cast<float>(k) * 1e-7f;
        ComputeLunar(body::kMoon, earth, jd, nutation, t);
        const float got = t.GeoLon[body::kMoon];
        ASSERT_GE(got, 0.0f);
        ASSERT_LT(got, 360.0f) << "nutation " << nutation;
        zeros += got == 0.0f;
    }
    EXPECT_GT(zeros, 0); // the rounding case was reached
}

TEST(Lunar, NodeWritesBothPoints)
{
    constexpr double jd = 2451545.0;
    for (const int16_t asked : {body::kNorthNode, body::kSouthNode}) {
        SCOPED_TRACE(asked);
        BodyTable t;
        t.GeoLat[16] = t.GeoLat[17] = t.HelLat[16] = t.HelLat[17] = 7.0f;
        const EarthState earth;
        ComputeLunar(asked, earth, jd, 0.0f, t);
        const double om = LunarFundamentalArguments(jd).node;
        // The true node oscillates about the mean node by under two degrees.
        EXPECT_LT(std::fabs(core::SignedDiffDeg(t.GeoLon[16], om)), 2.0);
        EXPECT_NEAR(core::SignedDiffDeg(t.GeoLon[17], t.GeoLon[16]), -180.0, 1e-4);
        for (const int b : {16, 17}) {
            EXPECT_EQ(t.GeoLat[b], 0.0f);
            EXPECT_EQ(t.HelLat[b], 0.0f);
            EXPECT_EQ(t.GeoDist[b], 0.0025f);
            EXPECT_EQ(t.HelDist[b], 1.0f);
        }
        // A later Moon leaves the node points alone.
        const float trueNode = t.GeoLon[16];
        ComputeLunar(body::kMoon, earth, jd, 0.0f, t);
        EXPECT_EQ(t.GeoLon[16], trueNode);
    }
}

// Every 37 days over a whole turn of the node (18.6 years), so that it passes
// 0 and 180 degrees: the two points stand exactly half a turn apart in single
// precision, within half a grid step of the double-precision node, with the
// nutation added and no daily motion.
TEST(Lunar, NodePointsExactlyOppositeWithNutation)
{
    constexpr float kNutation = -0.0045f;
    const EarthState earth;
    bool nearZero = false;
    for (double jd = 2451545.0; jd < 2451545.0 + 6800.0; jd += 37.0) {
        SCOPED_TRACE(jd);
        BodyTable t;
        t.GeoSpeed[16] = t.GeoSpeed[17] = 5.0f;
        ComputeLunar(body::kNorthNode, earth, jd, kNutation, t);
        const double north = t.GeoLon[16];
        const double south = t.GeoLon[17];
        ASSERT_GE(north, 0.0);
        ASSERT_LT(north, 360.0);
        EXPECT_EQ(std::fabs(south - north), 180.0);
        EXPECT_NEAR(core::SignedDiffDeg(north, TrueNodeLongitude(jd, kNutation)), 0.0, 0.5 / 32768.0);
        EXPECT_NEAR(core::SignedDiffDeg(TrueNodeLongitude(jd, kNutation), TrueNodeLongitude(jd, 0.0f)),
                    kNutation, 1e-9);
        EXPECT_EQ(t.GeoSpeed[16], 0.0f);
        EXPECT_EQ(t.GeoSpeed[17], 0.0f);
        nearZero = nearZero || north < 2.0 || north > 358.0;
    }
    EXPECT_TRUE(nearZero); // the seam was crossed
}

TEST(Lunar, OtherBodiesDoNothing)
{
    for (const int16_t b : {0, 1, 3, 15, 18, 21, -1}) {
        SCOPED_TRACE(b);
        BodyTable t;
        t.GeoLon.fill(5.0f);
        const BodyTable before = t;
        const EarthState earth;
        ComputeLunar(b, earth, 2451545.0, 0.0f, t);
        EXPECT_EQ(t.GeoLon, before.GeoLon);
        EXPECT_EQ(t.GeoLat, before.GeoLat);
        EXPECT_EQ(t.GeoDist, before.GeoDist);
        EXPECT_EQ(t.HelLon, before.HelLon);
    }
}

TEST(Lunar, HeliocentricEntriesFollowTheEarth)
{
    BodyTable t;
    EarthState earth;
    earth.EarthX = -1.0f; // the Sun seen towards 0 degrees
    earth.EarthVY = -0.0172f;
    ComputeLunar(body::kMoon, earth, 2451545.0, 0.0f, t);
    const double geo = t.GeoDist[body::kMoon];
    EXPECT_NEAR(t.HelDist[body::kMoon], 1.0, geo * 1.0001);
    EXPECT_NEAR(core::SignedDiffDeg(t.HelLon[body::kMoon], 180.0), 0.0, geo * 57.3 * 1.001);
    EXPECT_LT(std::fabs(t.HelLat[body::kMoon]), geo * 57.3 * 0.1);
    // The Earth's 0.0172 AU a day at 1 AU is 0.985 degrees a day; the Moon
    // adds at most its own 0.0006 AU a day.
    EXPECT_NEAR(t.HelSpeed[body::kMoon], 0.985, 0.05);
}

TEST(Lunar, FloatingPointFaultThrows)
{
    BodyTable t;
    const EarthState earth;
    for (const double jd : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(ComputeLunar(body::kMoon, earth, jd, 0.0f, t), core::ArithmeticError);
        EXPECT_THROW(ComputeLunar(body::kNorthNode, earth, jd, 0.0f, t), core::ArithmeticError);
    }
}

} // namespace
} // namespace sarvelo::ephemeris
