#pragma once
// A computed chart as text: the position table of the maximized window in
// plain lines, and one JSON object for scripts.

#include "ephemeris/chart.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sarvelo::ephemeris {

/// What the chart texts are made from: the header and the chart of one
/// moment, the mode and the summer-time setting. The bodies are those of
/// the body list, in its order.
/// A birth chart printed after the live one: its name, its universal
/// instant ("YYYY-MM-DDTHH:MM:SSZ", proleptic Gregorian) and its chart.
struct NatalText {
    std::string name;
    std::string utc;
    const Chart* chart = nullptr;
    /// The chart is the birth's progressed to the moment (its instant the
    /// progressed one): "PROGRESSED" and "progressed" instead of "NATAL".
    bool progressed = false;
    bool timeUnknown = false; ///< a noon chart: no houses and no angles are given
};

struct ChartTextInput {
    const ChartRecord& record;
    const Chart& chart;
    bool heliocentric;
    int16_t daylightSaving;
    std::string zoneName;   ///< the named zone in use; "" for the fixed offset
    double utcOffsetHours;  ///< clock time less universal time at the chart's instant
    std::optional<NatalText> natal = std::nullopt; ///< with --natal
};

/// The local clock moment of "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS"
/// (blanks around it ignored) as a date-time value, or nothing when the text
/// has another form or names no real date or time (2026-02-30, 24:00).
[[nodiscard]] std::optional<double> ParseLocalMoment(std::string_view text);

/// Longitude of the place as the wheel prints it: three degree digits, the
/// side letter, two minute digits ("074W01").
[[nodiscard]] std::string FormatPlaceLongitude(double degrees, std::string_view side);

/// Latitude as the wheel prints it: two degree digits, side, minutes ("40N43").
[[nodiscard]] std::string FormatPlaceLatitude(double degrees, std::string_view side);


/// The house system of a chart as its header says it: the system's name
/// ("Whole Sign"), or why the houses are Porphyry's ("Porphyry: Placidus
/// fails at 70°N").
[[nodiscard]] std::string HouseSystemLine(const Chart& chart);

/// The chart as text lines: the header (mode, date "mmm dd, YYYY", time
/// "HH:MM:SS", longitude, latitude), one line per shown body as in the
/// window's position table (name, degrees, sign, minutes, the decimal
/// longitude and "R" when retrograde; in heliocentric mode "EARTH" for record
/// 1, neither the Moon nor the node, and no "R"), then the twelve cusps,
/// "HOUSE SYSTEM " with HouseSystemLine, and the Ascendant and Midheaven
/// ("ASC", "MC").
[[nodiscard]] std::string FormatPositionsText(const ChartTextInput& in);

/// The chart as one JSON object (keys moment, zone, daylight_saving,
/// zone_name (null for a fixed offset), utc_offset (hours, -4 or 10.5),
/// heliocentric, precision, zodiac, ayanamsa (ZodiacJsonMembers), jd_ut, jd_et, delta_t, sidereal_time, obliquity, nutation,
/// bodies, cusps, house_system (the command-line name of the system the
/// cusps follow), asc, mc, vertex, east_point), ending with a line break.
/// Every shown body is listed; "lon" is geocentric in both modes and -1 for
/// a body without a position. A body carries only the values it has: the
/// node no "dist", "speed" or "retrograde", the node and the mean apogee
/// (Lilith) no "helio_lon", "helio_lat" or "helio_dist".
[[nodiscard]] std::string FormatPositionsJson(const ChartTextInput& in);

/// `text` as a JSON string literal, quotes included.
[[nodiscard]] std::string JsonString(std::string_view text);

} // namespace sarvelo::ephemeris
