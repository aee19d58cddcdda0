// Orb periods on a made-up sky whose separations are known exactly: the
// instants the orb is entered and left, and the hits of a retrograde loop
// sharing one period or not.

#include "fake_sky.h"

#include "aspects/orb_period.h"
#include "core/angles.h"
#include "core/datetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace sarvelo::aspects;
using sarvelo::aspects::testing::FakeSky;
using sarvelo::aspects::testing::Linear;
using sarvelo::aspects::testing::Motion;
using sarvelo::core::DateTimeValue;

const double kT0 = DateTimeValue(2026, 12, 12, 10, 0, 0);
constexpr double kArcSecond = 1.0 / 3600.0;

/// The instant as reported: to the second.
double ReportedSecond(double t) { return std::round(t * 86400.0) / 86400.0; }

NatalPoints OnePoint(int point, double lon)
{
    NatalPoints n;
    n.name = "test";
    n.lon[static_cast<size_t>(point)] = lon;
    n.present[static_cast<size_t>(point)] = true;
    return n;
}

Event Hit(EventKind kind, int aspect, int first, int second, double utc)
{
    Event e;
    e.kind = kind;
    e.aspect = static_cast<int16_t>(aspect);
    e.first = static_cast<int16_t>(first);
    e.second = static_cast<int16_t>(second);
    e.utc = utc;
    return e;
}

class OrbPeriods : public ::testing::Test {
protected:
    /// How far the separation of the event's pair is from its exact angle
    /// at `t`, from the sky's own functions.
    double Deviation(const Event& e, double form, double t)
    {
        const auto lon = [&](int position) {
            return sky.motions.at(sarvelo::ephemeris::kBodyList[static_cast<size_t>(position)].number).lon(t);
        };
        const double other = e.kind == EventKind::Transit ? natal.lon[static_cast<size_t>(e.second)] : lon(e.second);
        return std::fabs(sarvelo::core::SignedDiffDeg(lon(e.first) - other, form));
    }

    FakeSky sky;
    NatalPoints natal = OnePoint(1, 100.0);
    SearchRequest request = [this] {
        SearchRequest r;
        r.natal = &natal;
        return r;
    }();
    SearchContext ctx{sky, request};
};

// Entry and exit of a pair moving steadily, for aspects between two live
// bodies (the Moon's fast one included) and transits: at the reported
// seconds the separation is the orb within an arc second, and they lie where
// the straight motion puts them.
TEST_F(OrbPeriods, EnteredAndLeftWhereTheSeparationEqualsTheOrb)
{
    struct Case {
        const char* name;
        Event event;
        int moving;
        double degPerDay; ///< relative motion
        double form;      ///< the exact separation of the moving body from the other
        double orb;
    };
    const Case cases[] = {
        {"Mars square natal Sun", Hit(EventKind::Transit, 5, 5, 1, kT0), 5, 0.7, 90, 1},
        {"Mars opposition natal Sun, backwards", Hit(EventKind::Transit, 9, 5, 1, kT0), 5, -0.4, 180, 1},
        {"Moon trine Saturn", Hit(EventKind::Aspect, 6, 2, 7, kT0), 2, 13.2, -120, 7},
        {"Sun conjunction Jupiter", Hit(EventKind::Aspect, 1, 1, 6, kT0), 1, 1.0, 0, 8},
        {"Venus sextile Mars", Hit(EventKind::Aspect, 4, 4, 5, kT0), 4, 1.2, 60, 5},
    };
    for (const Case& c : cases) {
        const int other = c.event.kind == EventKind::Transit ? 0 : c.event.second;
        const double otherLon = other == 0 ? natal.lon[1] : 27.5 * other;
        sky.Set(c.moving, Linear(otherLon + c.form, kT0, c.degPerDay));
        OrbFinder finder(ctx, sarvelo::settings::kDefaultOrbs);
        EventList events{c.event};
        finder.AddPeriods(events);
        const Event& e = events.front();
        EXPECT_NEAR(e.begin, kT0 - c.orb / std::fabs(c.degPerDay), 1.0 / 86400) << c.name;
        EXPECT_NEAR(e.end, kT0 + c.orb / std::fabs(c.degPerDay), 1.0 / 86400) << c.name;
        for (double edge : {e.begin, e.end})
            EXPECT_NEAR(Deviation(e, c.form, ReportedSecond(edge)), c.orb, kArcSecond) << c.name;
        sky.Set(c.moving, sarvelo::aspects::testing::Still(27.5 * c.moving));
    }
}

// A retrograde loop over the natal Sun: lon = P + 0.1 x - 3 sin(2 pi x / 120)
// (x days from the middle hit) meets the point at x = -30, 0 and 30 and
// strays at most 0.63 degrees from it between them. With an orb of 1 the
// three hits share one period (entered before the first, left after the
// last); with an orb of 0.5 the pair leaves the orb between them.
TEST_F(OrbPeriods, RetrogradeLoopSharesOnePeriodOrHasGaps)
{
    constexpr double kP = 100.0, kV = 0.1, kA = 3.0, kDays = 120.0;
    const double k = 2 * std::numbers::pi / kDays;
    sky.Set(5, Motion{[=](double t) { return kP + kV * (t - kT0) - kA * std::sin(k * (t - kT0)); },
                      [=](double t) { return kV - kA * k * std::cos(k * (t - kT0)); }});
    const EventList hits{Hit(EventKind::Transit, 1, 5, 1, kT0 - 30), Hit(EventKind::Transit, 1, 5, 1, kT0),
                         Hit(EventKind::Transit, 1, 5, 1, kT0 + 30)};

    sarvelo::settings::OrbTable wide;
    wide.degrees[sarvelo::settings::kTransitOrb] = 1;
    {
        OrbFinder finder(ctx, wide);
        EventList events = hits;
        finder.AddPeriods(events);
        for (const Event& e : events) {
            EXPECT_EQ(e.begin, events.front().begin);
            EXPECT_EQ(e.end, events.front().end);
        }
        EXPECT_LT(events.front().begin, kT0 - 30);
        EXPECT_GT(events.front().end, kT0 + 30);
        for (double edge : {events.front().begin, events.front().end})
            EXPECT_NEAR(Deviation(events.front(), 0, ReportedSecond(edge)), 1.0, kArcSecond);
        // The walk met the other two hits on its way.
        const OrbPeriod& period = finder.PeriodAround(finder.PairOf(events[1]), kT0);
        ASSERT_EQ(period.hits.size(), 3u);
        EXPECT_NEAR(period.hits[0], kT0 - 30, 2.0 / 86400);
        EXPECT_NEAR(period.hits[2], kT0 + 30, 2.0 / 86400);
    }

    sarvelo::settings::OrbTable narrow;
    narrow.degrees[sarvelo::settings::kTransitOrb] = 0.5;
    OrbFinder finder(ctx, narrow);
    EventList events = hits;
    finder.AddPeriods(events);
    EXPECT_LT(events[0].end, events[1].begin);
    EXPECT_LT(events[1].end, events[2].begin);
    for (const Event& e : events)
        for (double edge : {e.begin, e.end})
            EXPECT_NEAR(Deviation(e, 0, ReportedSecond(edge)), 0.5, kArcSecond);
}

// An orb of 0 is the exact instant alone; a pair that never leaves its orb
// within the walk's reach has no instant there; other kinds get none.
TEST_F(OrbPeriods, ZeroOrbNoEndAndOtherKinds)
{
    sky.Set(5, Linear(190.0, kT0, 0.5));
    sarvelo::settings::OrbTable orbs;
    orbs.degrees[sarvelo::settings::kTransitOrb] = 0;
    OrbFinder exact(ctx, orbs);
    EventList events{Hit(EventKind::Transit, 5, 5, 1, kT0), Hit(EventKind::Station, 0, 5, 0, kT0)};
    exact.AddPeriods(events);
    EXPECT_EQ(events[0].begin, kT0);
    EXPECT_EQ(events[0].end, kT0);
    EXPECT_EQ(events[1].begin, 0);
    EXPECT_EQ(events[1].end, 0);

    // Neptune creeping 0.001 degrees a day stays within 8 degrees of a
    // conjunction with a still Pluto for years.
    sky.Set(9, Linear(27.5 * 10, kT0, 0.001));
    OrbFinder slow(ctx, sarvelo::settings::kDefaultOrbs);
    EventList conjunction{Hit(EventKind::Aspect, 1, 9, 10, kT0)};
    slow.AddPeriods(conjunction);
    EXPECT_EQ(conjunction[0].begin, 0);
    EXPECT_EQ(conjunction[0].end, 0);
}

} // namespace
