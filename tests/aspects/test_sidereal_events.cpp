// The day's events in the sidereal zodiac: sign ingresses fall where the
// tropical longitude passes a sign's start shifted by the ayanamsa (and the
// nutation), and the Moon's entries into the nakshatras are events of the
// list, found by the same crossing finder.

#include "aspects/aspect_list.h"
#include "aspects/ingresses.h"
#include "core/angles.h"
#include "core/datetime.h"
#include "core/julian.h"
#include "ephemeris/nakshatra.h"
#include "ephemeris/position_service.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

namespace {

using namespace sarvelo::aspects;
using sarvelo::core::DateTimeValue;
namespace eph = sarvelo::ephemeris;

class SiderealDays : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::ifstream(dir + "JUPITER"))
            GTEST_SKIP() << "no ephemeris data in " << dir << " (build the ephem-data target)";
        sidereal.zodiac = {eph::Zodiac::Sidereal, eph::Ayanamsa::Lahiri, 0};
    }

    // The tropical longitude of list row `row` at a universal instant, and
    // the offset of the sidereal zodiac there.
    std::pair<double, double> TropicalAndOffset(int row, double utc)
    {
        const double jd = sarvelo::core::InstantJulianDay(utc);
        EphemerisSource source(tropical, dir);
        source.Compute(eph::body::kNutation, jd);
        source.Compute(eph::body::kSun, jd);
        source.Compute(eph::kBodyList[static_cast<size_t>(row)].number, jd);
        const double jde = jd + (tropical.store.LookupDeltaT(2026.3f, dir) / 86400.0);
        return {source.Longitude(eph::kBodyList[static_cast<size_t>(row)].number, false),
                eph::SiderealOffset(sidereal.zodiac, jde)};
    }

    std::string dir = SARVELO_BUILD_EPHEM_DIR;
    eph::Ephemeris tropical;
    eph::Ephemeris sidereal;
};

// Mesha Sankranti 2026 (the Sun into sidereal Aries, April 14) and the
// Moon's sidereal ingresses of that day and the next: at each, the tropical
// longitude stands at the sign's start plus the offset.
TEST_F(SiderealDays, IngressesAreTheTropicalCrossingsShiftedByTheAyanamsa)
{
    EphemerisSource source(sidereal, dir);
    SearchRequest request;
    request.nakshatras = true;
    SearchContext ctx{source, request};
    EventList events;
    for (const double day : {DateTimeValue(2026, 4, 14), DateTimeValue(2026, 4, 15), DateTimeValue(2026, 4, 16)})
        FindIngresses(ctx, day, events);
    int sun = 0, moon = 0;
    for (const Event& e : events) {
        if (e.kind != EventKind::Ingress)
            continue;
        sun += e.first == 1 ? 1 : 0;
        moon += e.first == 2 ? 1 : 0;
        const auto [lon, offset] = TropicalAndOffset(e.first, e.utc);
        EXPECT_NEAR(sarvelo::core::SignedDiffDeg(lon - offset, 30.0 * (e.sign - 1)) * 3600.0, 0.0, 2.0)
            << "row " << e.first << " into sign " << e.sign;
    }
    EXPECT_EQ(sun, 1);
    EXPECT_GE(moon, 1);
}

// The Moon passes one or two nakshatras a day; each entry is an event at
// the nakshatra's start, named in the list; a tropical search has none.
TEST_F(SiderealDays, TheMoonsNakshatrasAreEventsOfTheList)
{
    EphemerisSource source(sidereal, dir);
    SearchRequest request;
    request.nakshatras = true;
    SearchContext ctx{source, request};
    int total = 0;
    for (int d = 1; d <= 6; ++d) {
        EventList events;
        FindIngresses(ctx, DateTimeValue(2026, 3, d), events);
        int nakshatras = 0;
        for (const Event& e : events) {
            if (e.kind != EventKind::Nakshatra)
                continue;
            ++nakshatras;
            ASSERT_EQ(e.first, 2);
            const auto [lon, offset] = TropicalAndOffset(2, e.utc);
            const double start = (e.sign - 1) * eph::kNakshatraSpan;
            EXPECT_NEAR(sarvelo::core::SignedDiffDeg(lon - offset, start) * 3600.0, 0.0, 2.0) << "nakshatra " << e.sign;
            EXPECT_EQ(eph::NakshatraOf(lon - offset + 1e-4).nakshatra, e.sign);
        }
        EXPECT_GE(nakshatras, 0);
        EXPECT_LE(nakshatras, 2);
        total += nakshatras;
    }
    EXPECT_GE(total, 5); // 27 in 27.3 days
    EXPECT_LE(total, 8);

    sarvelo::settings::ClockSettings settings;
    settings.EventMask = 2; // ingresses
    settings.Zodiac = sidereal.zodiac;
    DayEvents day;
    Event e;
    e.kind = EventKind::Nakshatra;
    e.utc = DateTimeValue(2026, 3, 1, 6, 30, 0);
    e.first = 2;
    e.sign = 4;
    day.events.push_back(e);
    const std::vector<ListItem> items = BuildAspectListItems(day, settings);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, "06:30 MOON Nakshatra Rohini");

    request.nakshatras = false;
    EphemerisSource plain(tropical, dir);
    SearchContext tropicalCtx{plain, request};
    EventList none;
    FindIngresses(tropicalCtx, DateTimeValue(2026, 3, 1), none);
    for (const Event& n : none)
        EXPECT_NE(n.kind, EventKind::Nakshatra);
}

// Nakshatra and pada edges: 0, 13°20′ and a hair below 360.
TEST(Nakshatra, EdgesOfNakshatrasAndPadas)
{
    struct Case {
        double lon;
        int nakshatra, pada, lord;
    };
    const Case cases[] = {
        {0.0, 1, 1, 0},               {3.0 + 1.0 / 3.0, 1, 2, 0}, {13.0 + 1.0 / 3.0 - 1e-9, 1, 4, 0},
        {13.0 + 1.0 / 3.0, 2, 1, 1}, {40.0, 4, 1, 3},             {120.0 + 1e-9, 10, 1, 0},
        {359.0 + 59.0 / 60.0, 27, 4, 8}, {360.0 - 1e-13, 27, 4, 8},
    };
    for (const Case& c : cases) {
        const eph::NakshatraPosition n = eph::NakshatraOf(c.lon);
        EXPECT_EQ(n.nakshatra, c.nakshatra) << c.lon;
        EXPECT_EQ(n.pada, c.pada) << c.lon;
        EXPECT_EQ(n.lord, c.lord) << c.lon;
    }
}

} // namespace
