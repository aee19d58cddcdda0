#pragma once
// Julian day from a Gregorian calendar date and a decimal hour.

#include <cstdint>

namespace sarvelo::core {

/// Julian day of 1900 January 0.5, the epoch of the series' time arguments.
inline constexpr double kJd1900 = 2415020.0;
/// Julian day of date-time value 0 (1899-12-30 00:00).
inline constexpr double kJdOfDateTimeZero = 2415018.5;

/// Julian day (.0 at noon) of the proleptic Gregorian date year-month-day at
/// the decimal hour `hour` (14.5 is 14:30), in the time scale of the hour.
/// Year in astronomical numbering (0 exists). Worked exactly as the classic
/// formula: floor(365.25 (y + 4712)) + floor(30.6 m') + day + hour / 24 - 63.5
/// with the century correction always applied.
[[nodiscard]] double JulianDay(int32_t year, int16_t month, int16_t day, float hour);

/// Julian day of an instant given as a date-time value (days from
/// 1899-12-30): JulianDay of its year, month, day and hour + minute / 60 +
/// second / 3600, the value rounded to the second. Every position of the
/// program, the chart's and the searches', is computed at such a day.
[[nodiscard]] double InstantJulianDay(double value);

} // namespace sarvelo::core
