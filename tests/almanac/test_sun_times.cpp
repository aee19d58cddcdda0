// The Sun's rising and setting against a year of the Swiss Ephemeris at four
// places, the polar days and nights, and the planetary hours they divide.

#include "almanac/planetary_hours.h"
#include "almanac/sun_times.h"
#include "core/datetime.h"
#include "ephemeris/body_list.h"
#include "tests/almanac/sun_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

namespace {

using namespace sarvelo::almanac;
using sarvelo::core::ClockZone;
using sarvelo::core::DateTimeValue;
using sarvelo::ephemeris::ListIndexOf;
namespace body = sarvelo::ephemeris::body;
using namespace sarvelo::testing::sun;

struct ReferencePlace {
    const char* name;
    Place place; // west positive
    float zoneHours;
};

const ReferencePlace kPlaces[] = {
    {"Quito", {-0.2299, 78.5249}, -5},
    {"New York", {40.7128, 74.0060}, -5},
    {"Reykjavik", {64.1466, 21.9426}, 0},
    {"Tromso", {69.6492, -18.9553}, 1},
};

double Parse(const std::string& s)
{
    const double day = DateTimeValue(std::stoi(s.substr(0, 4)), std::stoi(s.substr(5, 2)), std::stoi(s.substr(8, 2)));
    if (s.size() < 19)
        return day;
    return day + (std::stoi(s.substr(11, 2)) * 3600 + std::stoi(s.substr(14, 2)) * 60 + std::stoi(s.substr(17, 2))) / 86400.0;
}

bool HaveEphemeris()
{
    return static_cast<bool>(std::ifstream(std::string(SARVELO_BUILD_EPHEM_DIR) + "DELTAT"));
}

class Almanac : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveEphemeris())
            GTEST_SKIP() << "no ephemeris data (build the ephem-data target)";
    }
    sarvelo::ephemeris::Ephemeris eph;
    std::string dir = SARVELO_BUILD_EPHEM_DIR;
    SunContext ctx{eph, dir};
};

// The setting the reference gives for the day of row `i`: after the day's
// rising, the first within a day of it (that day's or, past midnight, the
// next day's); without a rising, the day's own. The table keeps a day's
// first setting only: where the Sun set just after midnight and sets again
// just before the next (Reykjavik, June 29), the second is not in it, and
// `laterThatDay` says so.
struct ReferenceSetting {
    std::string text;
    bool laterThatDay = false;
};

ReferenceSetting ReferenceSet(size_t i)
{
    const SunRow& r = kSunYear[i];
    if (*r.rise == '\0')
        return {r.set};
    const double rise = Parse(r.rise);
    for (size_t j = i; j < std::size(kSunYear) && j <= i + 1 && kSunYear[j].place == r.place; ++j)
        if (*kSunYear[j].set != '\0' && Parse(kSunYear[j].set) > rise && Parse(kSunYear[j].set) < rise + 1)
            return {kSunYear[j].set};
    const bool setBeforeRise = *r.set != '\0' && Parse(r.set) < rise;
    const bool nextSetsLater = i + 1 < std::size(kSunYear) && kSunYear[i + 1].place == r.place &&
                               *kSunYear[i + 1].set != '\0' && Parse(kSunYear[i + 1].set) >= rise + 1;
    return {"", setBeforeRise && nextSetsLater};
}

// Every day of 2026 at the four places: the same kind of day, a rising and
// the setting after it where the reference has them, within 1 minute up to
// 60 degrees of latitude and 5 minutes up to 66; beyond (Tromso) the polar
// days and nights on the reference's days, and the times within 5 minutes
// too. At Reykjavik in June the Sun sets after midnight: the day's setting
// is the next day's first.
TEST_F(Almanac, AYearOfSunrisesMatchesTheReference)
{
    double worst[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < std::size(kSunYear); ++i) {
        const SunRow& r = kSunYear[i];
        const ReferenceSetting set = ReferenceSet(i);
        const ReferencePlace& p = kPlaces[r.place];
        const SunDay got = SunTimes(ctx, p.place, ClockZone::Fixed(p.zoneHours, 0), Parse(r.date));
        const SunDayKind want = r.kind == 'D'   ? SunDayKind::PolarDay
                                : r.kind == 'N' ? SunDayKind::PolarNight
                                                : SunDayKind::RisesOrSets;
        ASSERT_EQ(got.kind, want) << p.name << " " << r.date;
        if (set.laterThatDay) {
            const double nextMidnightUtc = Parse(r.date) + 1 - p.zoneHours / 24.0;
            ASSERT_TRUE(got.setUtc) << p.name << " " << r.date;
            EXPECT_GT(*got.setUtc, Parse(r.rise)) << p.name << " " << r.date;
            EXPECT_LT(*got.setUtc, nextMidnightUtc) << p.name << " " << r.date;
        }
        const double limitMin = std::fabs(p.place.latitudeDeg) <= 60.0 ? 1.0 : 5.0;
        for (const auto& [text, value] : {std::pair{r.rise, got.riseUtc}, std::pair{set.text.c_str(), got.setUtc}}) {
            if (text == set.text.c_str() && set.laterThatDay)
                continue;
            ASSERT_EQ(*text != '\0', value.has_value()) << p.name << " " << r.date << " " << text;
            if (!value)
                continue;
            const double errMin = std::fabs(*value - Parse(text)) * 1440.0;
            worst[r.place] = std::max(worst[r.place], errMin);
            EXPECT_LE(errMin, limitMin) << p.name << " " << r.date << " " << text;
        }
    }
    for (int i = 0; i < 4; ++i)
        RecordProperty(kPlaces[i].name, std::to_string(worst[i] * 60.0) + " s");
    std::printf("largest differences, seconds: Quito %.1f, New York %.1f, Reykjavik %.1f, Tromso %.1f\n",
                worst[0] * 60.0, worst[1] * 60.0, worst[2] * 60.0, worst[3] * 60.0);
}

// The weekday rulers and the Chaldean order agree: the 25th hour from a
// day's sunrise is the next day's ruler, for every weekday.
TEST(PlanetaryHours, TheHourAfterTheLastIsTheNextDaysRuler)
{
    const double sunday = DateTimeValue(2026, 3, 15);
    const int16_t weekday[7] = {1, 2, 5, 3, 6, 4, 7}; // Sun, Moon, Mars, Mercury, Jupiter, Venus, Saturn
    for (int d = 0; d < 7; ++d) {
        EXPECT_EQ(DayRuler(sunday + d + 0.7), ListIndexOf(sarvelo::ephemeris::kBodyList[weekday[d]].number));
        EXPECT_EQ(HourRuler(DayRuler(sunday + d), 1), DayRuler(sunday + d));
        EXPECT_EQ(HourRuler(DayRuler(sunday + d), 25), DayRuler(sunday + d + 1)) << d;
    }
    // A Sunday: Sun, Venus, Mercury, Moon, Saturn, Jupiter, Mars, Sun.
    const int16_t want[8] = {1, 4, 3, 2, 7, 6, 5, 1};
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(HourRuler(DayRuler(sunday), n), want[n - 1]) << n;
    EXPECT_EQ(DayRuler(DateTimeValue(1899, 12, 30)), ListIndexOf(body::kSaturn));
    EXPECT_EQ(DayRuler(DateTimeValue(1899, 12, 24)), ListIndexOf(body::kSun)); // before day 0
}

// A Sunday and a Monday in New York (a named clock is not needed: a fixed
// offset of -5 hours): the planetary day starts at the Sunday's sunrise, the
// 24 hours tile it exactly, twelve equal day hours and twelve equal night
// hours, and the hour before the Monday's sunrise is still the Sunday's.
TEST_F(Almanac, HoursOfASundayInNewYork)
{
    const ReferencePlace& p = kPlaces[NewYork];
    const ClockZone zone = ClockZone::Fixed(p.zoneHours, 0);
    const SunDay sunday = SunTimes(ctx, p.place, zone, DateTimeValue(2026, 3, 15));
    const SunDay monday = SunTimes(ctx, p.place, zone, DateTimeValue(2026, 3, 16));
    ASSERT_TRUE(sunday.riseUtc && sunday.setUtc && monday.riseUtc);

    const auto day = PlanetaryDayAt(ctx, p.place, zone, *sunday.riseUtc + 0.3);
    ASSERT_TRUE(day);
    EXPECT_EQ(day->ruler, ListIndexOf(body::kSun));
    EXPECT_DOUBLE_EQ(day->riseUtc, *sunday.riseUtc);
    EXPECT_DOUBLE_EQ(day->setUtc, *sunday.setUtc);
    EXPECT_DOUBLE_EQ(day->nextRiseUtc, *monday.riseUtc);

    double previousEnd = day->riseUtc;
    for (int n = 1; n <= 24; ++n) {
        const double dayLength = n <= 12 ? (day->setUtc - day->riseUtc) : (day->nextRiseUtc - day->setUtc);
        const double start = (n <= 12 ? day->riseUtc : day->setUtc) + ((n - 1) % 12) * dayLength / 12.0;
        const auto hour = PlanetaryHourAt(ctx, p.place, zone, start + dayLength / 24.0);
        ASSERT_TRUE(hour) << n;
        EXPECT_EQ(hour->number, n);
        EXPECT_EQ(hour->dayRuler, ListIndexOf(body::kSun));
        EXPECT_EQ(hour->ruler, HourRuler(ListIndexOf(body::kSun), n));
        EXPECT_DOUBLE_EQ(hour->startUtc, previousEnd) << n;
        EXPECT_NEAR(hour->endUtc - hour->startUtc, dayLength / 12.0, 1e-9) << n;
        previousEnd = hour->endUtc;
    }
    EXPECT_DOUBLE_EQ(previousEnd, *monday.riseUtc);

    // Monday 06:00 local, before its sunrise: the Sunday's last night hour.
    const auto beforeRise = PlanetaryHourAt(ctx, p.place, zone, *monday.riseUtc - 1.0 / 1440.0);
    ASSERT_TRUE(beforeRise);
    EXPECT_EQ(beforeRise->dayRuler, ListIndexOf(body::kSun));
    EXPECT_EQ(beforeRise->number, 24);
    // At the Monday's sunrise itself: the Moon's day and hour.
    const auto atRise = PlanetaryHourAt(ctx, p.place, zone, *monday.riseUtc);
    ASSERT_TRUE(atRise);
    EXPECT_EQ(atRise->dayRuler, ListIndexOf(body::kMoon));
    EXPECT_EQ(atRise->ruler, ListIndexOf(body::kMoon));
    EXPECT_EQ(atRise->number, 1);
    // Sunday 00:30 local: Saturday's night (the Saturday's day ruler).
    const auto saturdayNight = PlanetaryHourAt(ctx, p.place, zone, *sunday.riseUtc - 0.25);
    ASSERT_TRUE(saturdayNight);
    EXPECT_EQ(saturdayNight->dayRuler, ListIndexOf(body::kSaturn));
    EXPECT_GT(saturdayNight->number, 12);
}

// Where the Sun does not rise and set there are no planetary hours: polar
// day and night at Tromso, and the first day of the polar day (the Sun rose
// at 23:51 the evening before and does not set again).
TEST_F(Almanac, NoPlanetaryHoursInPolarDayOrNight)
{
    const ReferencePlace& p = kPlaces[Tromso];
    const ClockZone zone = ClockZone::Fixed(p.zoneHours, 0);
    for (const double local : {DateTimeValue(2026, 6, 21, 12), DateTimeValue(2026, 6, 21, 0, 30),
                               DateTimeValue(2026, 12, 21, 12), DateTimeValue(2026, 5, 18, 12)}) {
        const double utc = local - p.zoneHours / 24.0;
        EXPECT_FALSE(PlanetaryHourAt(ctx, p.place, zone, utc)) << local;
    }
    // The evening before, the day that rising starts is there: rising at
    // 00:17 and setting at 23:28 on the 17th, rising again at 23:51.
    const auto lastDay = PlanetaryDayAt(ctx, p.place, zone, DateTimeValue(2026, 5, 17, 12) - p.zoneHours / 24.0);
    ASSERT_TRUE(lastDay);
    EXPECT_NEAR((lastDay->nextRiseUtc - lastDay->setUtc) * 1440.0, 23.0, 1.0);
    // Reykjavik at midsummer still has them, the night hours a few minutes long.
    const ReferencePlace& r = kPlaces[Reykjavik];
    const auto night = PlanetaryDayAt(ctx, r.place, ClockZone::Fixed(0, 0), DateTimeValue(2026, 6, 21, 12));
    ASSERT_TRUE(night);
    EXPECT_LT((night->nextRiseUtc - night->setUtc) * 24.0, 3.5);
    EXPECT_EQ(night->ruler, ListIndexOf(body::kSun)); // 2026-06-21 is a Sunday
}

} // namespace
