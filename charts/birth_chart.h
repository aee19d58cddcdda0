#pragma once
// A birth chart as the user keeps it: who, when by the clock of the place,
// where, and which clock the place kept. The universal instant follows from
// the date, the clock time and the zone (with its history for a named zone),
// unless an instant in universal time came with the chart and wins.

#include "core/clock_zone.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sarvelo::charts {

/// Which clock the birth time was read on.
enum class ZoneKind {
    Named,     ///< a zone of the time zone database, with its whole history
    Fixed,     ///< a fixed offset plus summer time
    LocalMean, ///< local mean time: longitude / 15 hours ahead of universal time
};

/// A chunk of an exchange file that the reader does not interpret, kept as
/// it was read (its lines without their line ends, joined by "\n").
struct RawChunk {
    std::string text;
    /// The last interpreted chunk before it in its record, so that it is
    /// written back in its place: 1 "#A93", 2 "#B93", 3 "#ZNAM", 4 "#COM".
    int after = 1;
    bool operator==(const RawChunk&) const = default;
};

struct BirthChart {
    std::string name;       ///< the chart's name (for a person: the last name, or the whole name)
    std::string firstName;  ///< a person's first name, "" when none
    std::string sex;        ///< "m", "f", "e" (event) ... as the exchange format has it; "" unknown
    std::string note;       ///< free text, may hold several lines

    /// Date and clock time as written on the record, in the calendar of the
    /// date (Julian before 15 October 1582, see CalendarOf). Year in
    /// astronomical numbering (1 BC is 0).
    int32_t year = 2000;
    int month = 1;
    int day = 1;
    int hour = 12;
    int minute = 0;
    int second = 0;
    /// The birth time is not known: the chart stands at noon of the birth
    /// day at the birth place (hour 12:00) and has no houses, no angles and
    /// no transits to them.
    bool timeUnknown = false;

    std::string place;   ///< place name as written
    std::string country; ///< country text ("D", "USA", "United Kingdom")
    double latitudeDeg = 0;       ///< degrees, NORTH positive, [-90, 90]
    double eastLongitudeDeg = 0;  ///< degrees, EAST positive, [-180, 180]

    ZoneKind zoneKind = ZoneKind::Fixed;
    std::string zoneName;     ///< Named: the database name ("America/New_York")
    double zoneHours = 0;     ///< Fixed: clock less universal time without summer time, hours (New York -5)
    double summerHours = 0;   ///< Fixed: summer time added to it, hours
    /// For display only: the zone's abbreviation as another program wrote it
    /// ("MEZ"); it is written back but never decides the instant.
    std::string zoneAbbreviation;

    /// The instant in universal time (Julian day, UT) given with the chart.
    /// When set it wins over the date, the clock time and the zone.
    std::optional<double> julianDayUt;

    /// Chunks of the record this program does not interpret, kept and written back.
    std::vector<RawChunk> otherChunks;

    bool operator==(const BirthChart&) const = default;
};

/// The name a chart is shown and found by: "First Last" when it has a first
/// name, else its name.
[[nodiscard]] std::string FullName(const BirthChart& chart);

/// The rest of the program keeps observer longitudes positive WEST (the
/// classic settings): these convert either way.
[[nodiscard]] inline double WestLongitudeDeg(double eastLongitudeDeg) { return -eastLongitudeDeg; }
[[nodiscard]] inline double EastLongitudeDeg(double westLongitudeDeg) { return -westLongitudeDeg; }

enum class Calendar { Gregorian, Julian };

/// The calendar a birth date is read in: Julian before 15 October 1582,
/// Gregorian from then on (as historical records are written).
[[nodiscard]] Calendar CalendarOf(int32_t year, int month, int day);
/// "Gregorian" or "Julian", for the chart dialog.
[[nodiscard]] const char* CalendarName(Calendar calendar);

/// Whether year-month-day is a real date in its calendar (CalendarOf): a
/// Julian leap year is every fourth year, and 5 to 14 October 1582 never
/// existed.
[[nodiscard]] bool IsValidBirthDate(int32_t year, int month, int day);

/// Whether `jd` (UT) may stand as a chart's own Julian day: after the
/// period's start, before the year 10000.
[[nodiscard]] bool IsChartJulianDay(double jd);

/// Julian day at 0h of a date in its calendar (CalendarOf), and back: the
/// civil date of the day (0h to 24h) that holds the Julian day `jd`, in the
/// calendar in force then.
[[nodiscard]] double JulianDayOfDate(int32_t year, int month, int day);
struct CivilDate {
    int32_t year = 0;
    int month = 1;
    int day = 1;
};
[[nodiscard]] CivilDate DateOfJulianDay(double jd);

/// The zone of a chart as a clock zone (a local mean time is a fixed offset
/// of longitude / 15 hours). Null, with `why`, when a named zone is not in
/// the time zone database.
[[nodiscard]] std::optional<core::ClockZone> BirthZone(const BirthChart& chart, std::string* why = nullptr);

/// The universal instant of a birth chart.
struct BirthMoment {
    bool ok = false;
    std::string error;        ///< why there is no instant (bad date, unknown zone)
    double utc = 0;           ///< universal date-time value (days from 1899-12-30)
    double julianDayUt = 0;   ///< the same instant as a Julian day (UT)
    double offsetHours = 0;   ///< clock less universal time at birth
    /// The zone in force at birth as the dialog shows it: "America/New_York
    /// EDT UTC-04:00", "LMT UTC+00:21:48", "UTC+01:00 (summer time +1)".
    std::string zoneText;
    /// The clock time was skipped or shown twice by the zone (what was done),
    /// "" otherwise.
    std::string note;
    core::ClockTimeKind kind = core::ClockTimeKind::Unique;
    /// The instant is the chart's Julian day, not its date and clock time.
    bool fromJulianDay = false;
};

/// The universal instant of `chart`: its Julian day when given, else its
/// date (in its calendar) and clock time read on its zone. A clock time the
/// zone skips is moved forward by the gap, one it shows twice is the first.
[[nodiscard]] BirthMoment BirthInstant(const BirthChart& chart);

/// Why the chart cannot be kept or written as it is ("" when it can): an
/// empty name, a comma or line break in a field, a date that does not exist,
/// a time out of range, impossible coordinates, an unknown zone, a note line
/// that begins with "#".
[[nodiscard]] std::string CheckChart(const BirthChart& chart);

} // namespace sarvelo::charts
