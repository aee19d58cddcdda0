#pragma once
// The zone of a clock: how a universal instant reads on the clock, and which
// instant a clock time means. Either a fixed offset with a summer-time hour
// (the classic settings) or a named zone whose rules, with their whole
// history, come from the system's time zone database.

#include <cstdint>
#include <memory>
#include <string>

namespace sarvelo::core {

/// The rules of a named zone ("America/New_York") at each instant.
class ZoneRules {
public:
    struct State {
        int offsetSeconds = 0;    ///< clock time less universal time
        bool summer = false;      ///< summer (daylight saving) time in force
        std::string abbreviation; ///< "EST", "EDT", "+1030"
    };
    virtual ~ZoneRules() = default;
    /// The zone's state at `unixSeconds` (seconds since 1970-01-01 UTC).
    [[nodiscard]] virtual State At(int64_t unixSeconds) const = 0;
    /// The zone's name in the database.
    [[nodiscard]] virtual const std::string& Name() const = 0;
};

/// How a clock time came back to an instant.
enum class ClockTimeKind {
    Unique,   ///< the clock shows it once
    Skipped,  ///< in a gap where the clock jumps forward: moved forward by the gap
    Repeated, ///< in an hour the clock shows twice: the first of the two
};

struct ClockTimeInstant {
    double utc = 0;             ///< universal date-time value (days from 1899-12-30)
    ClockTimeKind kind = ClockTimeKind::Unique;
    int shiftSeconds = 0;       ///< Skipped: the gap the time was moved by
};

class ClockZone {
public:
    /// Universal time.
    ClockZone() = default;
    /// A fixed offset: `zoneHours` (clock less universal time, New York -5)
    /// plus |summerHours| hours of summer time, all year.
    [[nodiscard]] static ClockZone Fixed(float zoneHours, int16_t summerHours);
    /// A named zone's rules (not null).
    [[nodiscard]] static ClockZone Named(std::shared_ptr<const ZoneRules> rules);

    [[nodiscard]] bool IsNamed() const { return m_rules != nullptr; }
    /// The zone's name; "" for a fixed offset.
    [[nodiscard]] std::string Name() const;
    /// The fixed offset's parts in days: the zone (negative west) and the
    /// summer time. Zero for a named zone.
    [[nodiscard]] double FixedZoneDays() const;
    [[nodiscard]] double FixedSummerDays() const;

    /// The clock time (a date-time value) of the universal instant `utc`.
    [[nodiscard]] double LocalOf(double utc) const;
    /// The instant the clock time `local` means.
    [[nodiscard]] ClockTimeInstant UtcOf(double local) const;
    /// Clock time less universal time at `utc`, in hours.
    [[nodiscard]] double OffsetHoursAt(double utc) const;
    /// Whether summer time is in force at `utc`.
    [[nodiscard]] bool SummerAt(double utc) const;
    /// The zone's abbreviation at `utc` ("EDT"); "" for a fixed offset.
    [[nodiscard]] std::string AbbreviationAt(double utc) const;

private:
    float m_zoneHours = 0;
    int16_t m_summerHours = 0;
    std::shared_ptr<const ZoneRules> m_rules;
};

/// Seconds since 1970-01-01 UTC of a universal date-time value, rounded down
/// to the second (to the millisecond first, so that a value just short of a
/// whole second by rounding error counts as that second).
[[nodiscard]] int64_t UnixSecondsOf(double utc);

/// What a user is told when the clock time `local` is skipped or shown
/// twice in `zone` ("2027-03-14 02:30 does not exist in America/New_York
/// (the clocks skip 60 minutes); using 03:30"); "" for a time shown once.
[[nodiscard]] std::string ClockTimeNote(const ClockZone& zone, double local);

/// " WET" (a blank and the zone's abbreviation) while the clock time of the
/// universal instant `utc` is one the clock shows twice (the night the
/// clocks go back), so the first 01:21 and the second are told apart; ""
/// for a time shown once.
[[nodiscard]] std::string RepeatedHourMark(const ClockZone& zone, double utc);

/// The clock time of `utc` as the lists show it: "01:21", or "01:21 WET" in
/// the repeated hour.
[[nodiscard]] std::string ClockTimeText(const ClockZone& zone, double utc);

/// An offset in hours as a clock shows it: "+05:30", "-04:00", "+00:00".
[[nodiscard]] std::string OffsetText(double hours);

} // namespace sarvelo::core
