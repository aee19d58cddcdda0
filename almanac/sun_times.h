#pragma once
// The Sun's rising and setting at a place: the instants at which the
// centre of the Sun's disc stands 0°50' below the horizon, the upper limb
// (16') just touching it through the standard refraction (34').
//
// The Sun is the chart's own: its apparent longitude and latitude turned
// into right ascension and declination on the true obliquity, against the
// chart's apparent sidereal time at the place. Between two meridian
// passages of the Sun (upper and lower culmination) its altitude moves one
// way only, so each such stretch holds at most one rising (lower to upper)
// or one setting (upper to lower); the crossing finder times it to the
// second. A Sun that grazes the horizon for a few minutes is found as well.
//
// Times are universal date-time values (days from 1899-12-30).

#include "aspects/crossing.h"
#include "core/clock_zone.h"
#include "ephemeris/position_service.h"

#include <optional>
#include <string>
#include <vector>

namespace sarvelo::almanac {

/// Altitude of the Sun's centre at rising and setting, degrees.
inline constexpr double kSunriseAltitudeDeg = -50.0 / 60.0;

/// Where the Sun is watched from. Longitude west positive, as the program
/// keeps the observer's longitude; latitude north positive.
struct Place {
    double latitudeDeg = 0;
    double longitudeDeg = 0;
};

/// The positions: the program's ephemeris context and its working data
/// folder (the store may replace it when the user answers a question about
/// a missing file). Neither is owned.
struct SunContext {
    ephemeris::Ephemeris& eph;
    std::string& ephemDir;
};

/// The Sun in the sky of a place at one instant.
struct SunSky {
    double raDeg = 0;         ///< apparent right ascension, [0, 360)
    double decDeg = 0;        ///< apparent declination
    double hourAngleDeg = 0;  ///< local hour angle, [-180, 180): 0 at the upper culmination
    double altitudeDeg = 0;   ///< altitude of the centre, without refraction
};

/// The Sun at universal instant `utc` (counted to the second, as the chart
/// counts it) seen from `place`.
[[nodiscard]] SunSky SunSkyAt(SunContext& ctx, const Place& place, double utc);

/// One rising or setting.
struct SunEvent {
    double utc = 0;
    bool rise = false; ///< true: rising; false: setting
};

/// Every rising and setting in the window [w.start, w.end), in time order.
[[nodiscard]] std::vector<SunEvent> SunEvents(SunContext& ctx, const Place& place, const aspects::TimeWindow& w);

/// What a local day brings.
enum class SunDayKind {
    RisesOrSets, ///< the Sun rises or sets (or both) during the day
    PolarDay,    ///< the Sun stays above the horizon all day
    PolarNight,  ///< the Sun stays below the horizon all day
};

/// The Sun's rising and setting in one local calendar day.
struct SunDay {
    SunDayKind kind = SunDayKind::RisesOrSets;
    std::optional<double> riseUtc; ///< the day's first rising; none when it does not rise that day
    /// The setting that follows that rising, on the next day where the Sun
    /// sets after midnight; without a rising, the day's first setting. None
    /// when the Sun does not set within a day of the rising, or does not set
    /// that day.
    std::optional<double> setUtc;
};

/// The rising and setting of the local calendar day of `zone` that holds
/// the date-time value `day` (only its whole day counts): the first rising
/// from local midnight to the next local midnight and the setting after it.
/// A day can have only one of them near the polar circles.
[[nodiscard]] SunDay SunTimes(SunContext& ctx, const Place& place, const core::ClockZone& zone, double day);

/// One turn of the Sun's day: a rising, the setting after it and the next
/// rising, none when the Sun does not rise again within the turn (the last
/// day before a polar night).
struct SunCycle {
    double riseUtc = 0;
    double setUtc = 0;
    std::optional<double> nextRiseUtc;
};

/// The turn that holds the universal instant `utc`: the last rising at or
/// before it, then the next setting and rising, each within the next
/// stretch between the Sun's meridian passages (the setting before the
/// lower culmination that follows the rising, the next rising before the
/// upper one after that). None when there is no such rising, when the Sun
/// then stays up through a culmination (polar day), or when it stays down
/// (polar night) and `utc` is past the setting.
[[nodiscard]] std::optional<SunCycle> SunCycleAt(SunContext& ctx, const Place& place, double utc);

} // namespace sarvelo::almanac
