/*
 * Divides the time from one sunrise to the next into planetary hours and names their rulers.
 * PlanetaryDayAt takes sunrise, sunset and the next sunrise from SunCycleAt, picks the day's ruler
 * from the local weekday of sunrise, and splits daylight and night into 12 equal hours each.
 * HourOf finds the hour that holds an instant, and HourRuler counts from the day's ruler through
 * the Chaldean order. Both tables hold body-list indices, not body numbers.
 */
#include "almanac/planetary_hours.h"

#include "ephemeris/body_list.h"

#include <algorithm>
#include <cmath>

namespace sarvelo::almanac {

namespace {

using ephemeris::ListIndexOf;
namespace body = ephemeris::body;

// The Chaldean order, slowest first.
const std::array<int16_t, 7> kChaldean{
    static_cast<int16_t>(ListIndexOf(body::kSaturn)), static_cast<int16_t>(ListIndexOf(body::kJupiter)),
    static_cast<int16_t>(ListIndexOf(body::kMars)),   static_cast<int16_t>(ListIndexOf(body::kSun)),
    static_cast<int16_t>(ListIndexOf(body::kVenus)),  static_cast<int16_t>(ListIndexOf(body::kMercury)),
    static_cast<int16_t>(ListIndexOf(body::kMoon)),
};

// The weekday rulers, Sunday first.
const std::array<int16_t, 7> kWeekday{
    static_cast<int16_t>(ListIndexOf(body::kSun)),     static_cast<int16_t>(ListIndexOf(body::kMoon)),
    static_cast<int16_t>(ListIndexOf(body::kMars)),    static_cast<int16_t>(ListIndexOf(body::kMercury)),
    static_cast<int16_t>(ListIndexOf(body::kJupiter)), static_cast<int16_t>(ListIndexOf(body::kVenus)),
    static_cast<int16_t>(ListIndexOf(body::kSaturn)),
};

} // namespace

int16_t DayRuler(double localDate)
{
    // Day 0 of the date-time count, 1899-12-30, was a Saturday.
    const auto days = static_cast<int64_t>(std::floor(localDate));
    // The shift by 6 maps day 0 to index 6, Saturn. Adding 7 before the second % 7 undoes C++'s
    // negative remainders, so day -1 gives 5, Venus.
    const int64_t sundayFirst = ((days + 6) % 7 + 7) % 7;
    return kWeekday[static_cast<size_t>(sundayFirst)];
}

int16_t HourRuler(int16_t dayRuler, int number)
{
    const auto start = static_cast<int>(std::find(kChaldean.begin(), kChaldean.end(), dayRuler) - kChaldean.begin());
    // The first hour belongs to the day's ruler and each later hour to the next body in the
    // Chaldean order. On a Sunday, hour 2 goes from index 3 (Sun) to 4 (Venus), and hour 8 returns
    // to the Sun.
    return kChaldean[static_cast<size_t>((start + number - 1) % 7)];
}

std::optional<PlanetaryDay> PlanetaryDayAt(SunContext& ctx, const Place& place, const core::ClockZone& zone,
                                           double utc)
{
    const std::optional<SunCycle> cycle = SunCycleAt(ctx, place, utc);
    if (!cycle)
        return std::nullopt;
    PlanetaryDay day;
    // The ruler comes from the local date of sunrise, not of utc, so hours after local midnight
    // keep the previous day's ruler.
    day.ruler = DayRuler(zone.LocalOf(cycle->riseUtc));
    day.riseUtc = cycle->riseUtc;
    day.setUtc = cycle->setUtc;
    const double dayHour = (cycle->setUtc - cycle->riseUtc) / 12.0;
    for (int k = 0; k < 12; ++k)
        day.boundaryUtc[static_cast<size_t>(k)] = cycle->riseUtc + k * dayHour;
    // The last day boundary is setUtc itself rather than a sum of twelve hours, so no rounding gap
    // opens at sunset; boundary 24 below is likewise the next sunrise.
    day.boundaryUtc[12] = cycle->setUtc;
    if (!cycle->nextRiseUtc) {
        // Without a next sunrise only the 12 day hours exist and the night boundaries stay unset,
        // so readers must stop at hours.
        day.hours = 12;
        return day;
    }
    day.nextRiseUtc = *cycle->nextRiseUtc;
    const double nightHour = (day.nextRiseUtc - cycle->setUtc) / 12.0;
    for (int k = 1; k < 12; ++k)
        day.boundaryUtc[static_cast<size_t>(k + 12)] = cycle->setUtc + k * nightHour;
    day.boundaryUtc[24] = day.nextRiseUtc;
    return day;
}

PlanetaryHour HourOf(const PlanetaryDay& day, double utc)
{
    // The last boundary at or before utc, kept within the day's hours.
    const auto end = day.boundaryUtc.begin() + day.hours;
    // Only boundaries 0 to hours - 1 are searched. An instant on a boundary belongs to the hour
    // that boundary starts, and the clamp puts instants before sunrise in hour 1 and instants past
    // the last start in the last hour.
    const auto after = std::upper_bound(day.boundaryUtc.begin(), end, utc);
    const int k = std::clamp(static_cast<int>(after - day.boundaryUtc.begin()) - 1, 0, day.hours - 1);
    PlanetaryHour hour;
    hour.number = static_cast<int16_t>(k + 1);
    hour.ruler = HourRuler(day.ruler, k + 1);
    hour.startUtc = day.boundaryUtc[static_cast<size_t>(k)];
    hour.endUtc = day.boundaryUtc[static_cast<size_t>(k + 1)];
    hour.dayRuler = day.ruler;
    return hour;
}

std::optional<PlanetaryHour> PlanetaryHourAt(SunContext& ctx, const Place& place, const core::ClockZone& zone,
                                             double utc)
{
    const std::optional<PlanetaryDay> day = PlanetaryDayAt(ctx, place, zone, utc);
    if (!day)
        return std::nullopt;
    return HourOf(*day, utc);
}

} // namespace sarvelo::almanac
