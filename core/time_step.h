#pragma once
// Steps through time: what "one hour later" or "one month earlier" means for
// a clock in a zone. Steps of minutes and hours move the universal instant,
// so an hour step across the night the clocks change shows the clock time
// that follows; steps of days, weeks, months and years keep the clock time
// and move the calendar date. A month or year step lands on the day of the
// month the steps started from, or on the month's last day when the month
// is shorter, so that stepping on from 28 February returns to the 31st.

#include "core/clock_zone.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace sarvelo::core {

/// The sizes of a step, smallest first.
enum class TimeStep { Minute, TenMinutes, Hour, Day, Week, Month, Year };

/// Every size, smallest first.
inline constexpr std::array<TimeStep, 7> kTimeSteps{TimeStep::Minute, TimeStep::TenMinutes, TimeStep::Hour,
                                                    TimeStep::Day,    TimeStep::Week,       TimeStep::Month,
                                                    TimeStep::Year};

/// The size as a word of the settings file: "minute", "10minutes", "hour",
/// "day", "week", "month", "year".
[[nodiscard]] std::string_view TimeStepKey(TimeStep step);
/// The size of a key of TimeStepKey (letter case and blanks around it
/// ignored); nothing for another text.
[[nodiscard]] std::optional<TimeStep> TimeStepFromKey(std::string_view key);
/// The size as a menu names it, with its letter: "1 &minute", "1&0 minutes",
/// "1 &hour", "1 &day", "1 &week", "1 m&onth", "1 &year".
[[nodiscard]] std::string_view TimeStepName(TimeStep step);

/// What calendar steps keep from the moment they started from: its day of
/// the month (1 to 31) and its clock time (a fraction of a day, [0, 1)).
/// A run of steps keeps them, so a month step from 31 January lands on
/// 28 February and the next on 31 March, and a day step on from a clock
/// time the zone skipped returns to it the day after.
struct StepAnchor {
    int dayOfMonth = 1;
    double timeOfDay = 0;
};

/// The anchor of the clock time `local` (a date-time value).
[[nodiscard]] StepAnchor AnchorOf(double local);

/// Where a step lands: the clock time shown, the instant it stands for, how
/// the zone reads that clock time (a time the clocks skip is moved forward
/// by the gap, one shown twice means the first), and the anchor the next
/// step of the run keeps.
struct SteppedTime {
    double local = 0;
    double utc = 0;
    ClockTimeKind kind = ClockTimeKind::Unique;
    double asked = 0; ///< the clock time the step asked for (`local` unless the clocks skip it)
    StepAnchor anchor;
};

/// The moment `count` steps of `step` away (negative: back) from the clock
/// time `local` of `zone`, which stands for the instant `utc` (date-time
/// values). Minute and hour steps add count times their length to `utc`
/// and read the clock at the new instant. Day and week steps move the date
/// and keep the anchor's clock time; month and year steps move the month
/// (or the year) and take the anchor's day, or the month's last day when it
/// has fewer days, at the anchor's clock time. The clock time of a calendar
/// step is turned into an instant as ClockZone::UtcOf does. The anchor
/// comes back with the new day of the month after a day or week step and
/// with the new moment's clock time and day after a minute or hour step;
/// month and year steps keep it.
[[nodiscard]] SteppedTime StepTime(const ClockZone& zone, double local, double utc, const StepAnchor& anchor,
                                   TimeStep step, int count);

/// How far a shown moment is from the present, `days` (shown less present)
/// rounded to the minute: "+3 d 04:00 from now", "-00:25 from now",
/// "now" within half a minute.
[[nodiscard]] std::string FromNowText(double days);

} // namespace sarvelo::core
