// Eclipses against the reference of tools/eclipseref: every solar and lunar
// eclipse of 1900 to 2100 (kind, greatest eclipse, magnitude, Saros series
// and member, the lunar contacts) and the local circumstances of solar
// eclipses at five places.

#include "aspects/eclipses.h"
#include "core/datetime.h"
#include "core/julian.h"
#include "ephemeris/chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace sarvelo::aspects {
namespace {

struct SolarReferenceRow {
    double jd;
    int kind;
    double magnitude;
    int saros, member;
    double deltaT;
};
struct LunarReferenceRow {
    double jd;
    int kind;
    double umbral, penumbral;
    int saros, member;
    double contacts[6];
    double deltaT;
};
struct LocalReferenceRow {
    double lat, east;
    double maximum;
    double contacts[4];
    double magnitude, obscuration, altitude;
};

#include "eclipse_reference.inc"

double ValueOfJd(double jd) { return jd - core::kJdOfDateTimeZero; }
double Minutes(double a, double b) { return std::fabs(a - b) * 1440.0; }

// Our delta T less the reference's at an instant, days. Beyond the years
// delta T has been measured both extrapolate it, apart by up to three
// minutes by 2100: the instants are compared as the same moments of
// terrestrial time.
double DeltaTApart(double utc, double referenceSeconds)
{
    ephemeris::Ephemeris eph;
    std::string dir = SARVELO_BUILD_EPHEM_DIR;
    const core::CivilDateTime c = core::CivilFromValue(utc);
    return (eph.store.LookupDeltaT(ephemeris::DecimalYear(c.year, c.month, c.day), dir) - referenceSeconds) / 86400.0;
}

struct Search {
    ephemeris::Ephemeris eph;
    std::string dir = SARVELO_BUILD_EPHEM_DIR;
    EphemerisSource source{eph, dir};
    SearchRequest request;
    SearchContext ctx{source, request};
    Search() { eph.precision = ephemeris::Precision::Precise; }
};

// The eclipses of 1900 to 2100, found once for the tests below.
const std::vector<Eclipse>& Century()
{
    static const std::vector<Eclipse> all = [] {
        Search s;
        return FindEclipses(s.ctx, {core::DateTimeValue(1900, 1, 1), core::DateTimeValue(2100, 1, 1)});
    }();
    return all;
}

const Eclipse* Near(double jd, bool solar)
{
    for (const Eclipse& e : Century())
        if (IsSolar(e.kind) == solar && Minutes(e.greatest, ValueOfJd(jd)) < 600)
            return &e;
    return nullptr;
}

// Each within a minute and 0.01 of magnitude, of its kind and Saros
// series and member. Two are known apart: the penumbra that grazes the
// Earth on 1935 January 5 (magnitude 0.001), which the search does not
// reach, and the hybrid of 1927 January 3, annular at its greatest eclipse
// (0.999) and total for a moment elsewhere, which it calls annular.
TEST(Eclipses, EverySolarEclipseOfTwoCenturies)
{
    size_t solar = 0;
    for (const Eclipse& e : Century())
        solar += IsSolar(e.kind);
    EXPECT_EQ(solar, std::size(kSolarReference) - 1);
    for (const SolarReferenceRow& r : kSolarReference) {
        const Eclipse* e = Near(r.jd, true);
        if (r.magnitude < 0.005) {
            EXPECT_EQ(e, nullptr) << "JD " << r.jd;
            continue;
        }
        ASSERT_NE(e, nullptr) << "JD " << r.jd;
        if (!(r.kind == 2 && r.magnitude < 1.0))
            EXPECT_EQ(static_cast<int>(e->kind), r.kind) << "JD " << r.jd;
        EXPECT_LE(Minutes(e->greatest + DeltaTApart(e->greatest, r.deltaT), ValueOfJd(r.jd)), 1.0) << "JD " << r.jd;
        EXPECT_NEAR(e->magnitude, r.magnitude, 0.01) << "JD " << r.jd;
        EXPECT_EQ(e->saros, r.saros) << "JD " << r.jd;
        EXPECT_EQ(e->sarosMember, r.member) << "JD " << r.jd;
    }
}

// Each within a minute and 0.01 of magnitude, of its kind and Saros
// series, its umbral contacts within a minute and the penumbral ones (the
// Moon's edge grazing the faint penumbra's) within two.
TEST(Eclipses, EveryLunarEclipseOfTwoCenturies)
{
    size_t lunar = 0;
    for (const Eclipse& e : Century())
        lunar += !IsSolar(e.kind);
    EXPECT_EQ(lunar, std::size(kLunarReference));
    size_t exactMembers = 0;
    for (const LunarReferenceRow& r : kLunarReference) {
        const Eclipse* e = Near(r.jd, false);
        ASSERT_NE(e, nullptr) << "JD " << r.jd;
        EXPECT_EQ(static_cast<int>(e->kind), r.kind) << "JD " << r.jd;
        const double apart = DeltaTApart(e->greatest, r.deltaT);
        EXPECT_LE(Minutes(e->greatest + apart, ValueOfJd(r.jd)), 1.0) << "JD " << r.jd;
        if (r.kind != static_cast<int>(EclipseKind::LunarPenumbral))
            EXPECT_NEAR(e->magnitude, r.umbral, 0.01) << "JD " << r.jd;
        EXPECT_NEAR(e->penumbralMagnitude, r.penumbral, 0.01) << "JD " << r.jd;
        EXPECT_EQ(e->saros, r.saros) << "JD " << r.jd;
        EXPECT_NEAR(e->sarosMember, r.member, 1) << "JD " << r.jd;
        exactMembers += e->sarosMember == r.member;
        for (int c = 0; c < kLunarContacts; ++c) {
            EXPECT_EQ(e->contacts[static_cast<size_t>(c)] == 0, r.contacts[c] == 0) << "JD " << r.jd << " contact " << c;
            if (r.contacts[c] != 0 && e->contacts[static_cast<size_t>(c)] != 0)
                EXPECT_LE(Minutes(e->contacts[static_cast<size_t>(c)] + apart, ValueOfJd(r.contacts[c])),
                          c == kP1 || c == kP4 ? 2.0 : 1.0)
                    << "JD " << r.jd << " contact " << c;
        }
    }
    // A series' first member is counted back by the mean elements, which
    // place the faintest penumbral eclipses at its start a member early now
    // and then.
    EXPECT_GE(exactMembers * 100, std::size(kLunarReference) * 95);
}

// At five places, inside the path (Dallas 2024, Sydney 2028) and outside
// it: the contacts, the maximum, its magnitude and the Sun's altitude. Two
// have their maximum below the horizon, and give the moment the Sun rises
// (sets) instead: there the reference takes the Sun's centre a few tenths of
// a degree lower, a minute or two apart.
TEST(Eclipses, LocalCircumstancesAtFivePlaces)
{
    Search s;
    for (const LocalReferenceRow& r : kLocalReference) {
        const std::vector<Eclipse> found =
            FindEclipses(s.ctx, {ValueOfJd(r.maximum) - 0.5, ValueOfJd(r.maximum) + 0.5}, true, false);
        ASSERT_EQ(found.size(), 1u) << "JD " << r.maximum;
        const LocalSolar local = SolarCircumstances(found[0], {r.lat, r.east});
        ASSERT_TRUE(local.eclipsed);
        const bool atHorizon = std::fabs(r.altitude) < 1.0;
        EXPECT_LE(Minutes(local.maximum, ValueOfJd(r.maximum)), atHorizon ? 3.0 : 1.0)
            << "JD " << r.maximum << " at " << r.lat;
        for (size_t c = 0; c < 4; ++c) {
            EXPECT_EQ(local.contacts[c] == 0, r.contacts[c] == 0) << "JD " << r.maximum << " contact " << c + 1;
            if (r.contacts[c] != 0)
                EXPECT_LE(Minutes(local.contacts[c], ValueOfJd(r.contacts[c])), 1.0)
                    << "JD " << r.maximum << " at " << r.lat << " contact " << c + 1;
        }
        EXPECT_NEAR(local.magnitude, r.magnitude, atHorizon ? 0.05 : 0.01) << "JD " << r.maximum;
        EXPECT_NEAR(local.obscuration, std::min(r.obscuration, 1.0), atHorizon ? 0.05 : 0.01) << "JD " << r.maximum;
        EXPECT_NEAR(local.sunAltitude, r.altitude, 0.5) << "JD " << r.maximum;
        EXPECT_EQ(local.how, r.contacts[1] != 0 ? "total" : "partial");
        EXPECT_TRUE(local.visible);
    }
}

// A place far outside the shadow sees nothing; a lunar eclipse is seen
// where the Moon is up.
TEST(Eclipses, OutsideTheShadowNothingIsSeen)
{
    Search s;
    // 2024 April 8, total over North America: not seen at Sydney (night).
    const std::vector<Eclipse> april =
        FindEclipses(s.ctx, {core::DateTimeValue(2024, 4, 8), core::DateTimeValue(2024, 4, 9)}, true, false);
    ASSERT_EQ(april.size(), 1u);
    EXPECT_EQ(april[0].kind, EclipseKind::SolarTotal);
    EXPECT_NEAR(april[0].longitude, 19.40, 0.05); // the Sun at 19°24' Aries
    EXPECT_FALSE(SolarCircumstances(april[0], {-33.8688, 151.2093}).visible);
    // 2019 January 21, total lunar at 05:12 UT: the Moon up in New York
    // (00:12 local), set in Tokyo (14:12 local).
    const std::vector<Eclipse> january =
        FindEclipses(s.ctx, {core::DateTimeValue(2019, 1, 21), core::DateTimeValue(2019, 1, 22)}, false, true);
    ASSERT_EQ(january.size(), 1u);
    EXPECT_NEAR(january[0].longitude, 120.86, 0.05); // the Moon at 0°52' Leo
    const LocalLunar york = LunarCircumstances(s.ctx, january[0], {40.7128, -74.0060});
    const LocalLunar tokyo = LunarCircumstances(s.ctx, january[0], {35.6762, 139.6503});
    EXPECT_TRUE(york.visible);
    EXPECT_GT(york.altitudeAtGreatest, 30.0);
    EXPECT_FALSE(tokyo.visible);
    EXPECT_LT(tokyo.moonAltitudes[kU2], 0.0);
}

} // namespace
} // namespace sarvelo::aspects
