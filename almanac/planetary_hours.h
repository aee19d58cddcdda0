#pragma once
// The planetary hours: the planetary day runs from one sunrise to the next.
// Its ruler is the planet of the weekday of the sunrise's local date (Sunday
// the Sun, Monday the Moon, Tuesday Mars, Wednesday Mercury, Thursday
// Jupiter, Friday Venus, Saturday Saturn). Sunrise to sunset is divided into
// twelve equal day hours, sunset to the next sunrise into twelve night
// hours; their rulers follow the Chaldean order (Saturn, Jupiter, Mars, the
// Sun, Venus, Mercury, the Moon, again and again) from the day's ruler, so
// the first hour after sunrise is the day's ruler's own. The hours of a
// night before sunrise belong to the previous planetary day.
//
// Where the Sun rises and sets but does not rise again within the turn (the
// last day before a polar night) the day has its twelve day hours and no
// night hours. Where it does not rise and set within one turn of the sky
// (polar day, polar night, the first day of a polar day) there are no
// planetary hours.

#include "almanac/sun_times.h"

#include <array>
#include <cstdint>
#include <optional>

namespace sarvelo::almanac {

/// The hours of one planetary day.
struct PlanetaryDay {
    int16_t ruler = 0;     ///< the day's ruler, a body-list row (1 the Sun ... 7 Saturn)
    double riseUtc = 0;    ///< the sunrise that starts it
    double setUtc = 0;     ///< the sunset between
    double nextRiseUtc = 0; ///< the sunrise that ends it; 0 where none does
    int16_t hours = 24;     ///< 24, or 12 where no sunrise ends the night
    /// Start of hour k + 1 (k = 0 .. hours - 1) at index k, and the end of the
    /// last at `hours` (nextRiseUtc, or setUtc): 0 is riseUtc, 12 setUtc.
    std::array<double, 25> boundaryUtc{};
};

/// One planetary hour.
struct PlanetaryHour {
    int16_t ruler = 0;    ///< the hour's ruler, a body-list row
    /// 1 to 24: 1 to 12 the day hours from sunrise, 13 to 24 the night hours
    /// from sunset.
    int16_t number = 0;
    double startUtc = 0;
    double endUtc = 0;    ///< the next hour's start
    int16_t dayRuler = 0; ///< the planetary day's ruler, a body-list row
};

/// The ruler of the planetary day that starts at a sunrise on a local date
/// whose date-time value is `localDate` (only its whole day counts), a
/// body-list row.
[[nodiscard]] int16_t DayRuler(double localDate);

/// The ruler of hour `number` (1 to 24) of a planetary day ruled by
/// `dayRuler` (body-list rows).
[[nodiscard]] int16_t HourRuler(int16_t dayRuler, int number);

/// The planetary day at `place` that holds the universal instant `utc`
/// (from its sunrise, included, to the next sunrise, excluded); the
/// weekday of its sunrise is read in `zone`. None where the Sun does not
/// rise and set within one turn of the sky around `utc`, or where `utc` is
/// in a night that no sunrise ends.
[[nodiscard]] std::optional<PlanetaryDay> PlanetaryDayAt(SunContext& ctx, const Place& place,
                                                         const core::ClockZone& zone, double utc);

/// The hour of `day` that holds `utc` (within [day.riseUtc, the end of its
/// last hour)).
[[nodiscard]] PlanetaryHour HourOf(const PlanetaryDay& day, double utc);

/// The planetary hour at `place` at `utc`, none where there is no planetary
/// day (see PlanetaryDayAt).
[[nodiscard]] std::optional<PlanetaryHour> PlanetaryHourAt(SunContext& ctx, const Place& place,
                                                           const core::ClockZone& zone, double utc);

} // namespace sarvelo::almanac
