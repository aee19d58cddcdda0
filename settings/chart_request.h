#pragma once
// The settings record as the computation takes it: a local clock moment
// under the settings' zone, summer time and place becomes a chart request
// (universal instant, signed place, mode) and the chart header. This is the
// one place where the classic fields (the GMT offset, the summer-time hour,
// degrees and minutes with a direction letter) turn into the computation's
// terms.

#include "core/clock_zone.h"
#include "ephemeris/chart.h"
#include "settings/clock_settings.h"

namespace sarvelo::settings {

/// The clock of the settings: the named zone TimeZoneName when the time
/// zone database has it, otherwise the fixed GmtOffset with DaylightSaving
/// hours of summer time.
[[nodiscard]] core::ClockZone ClockZoneOf(const ClockSettings& settings);

/// Why the settings' TimeZoneName cannot be used, as one sentence naming
/// it and the fixed offset used instead; "" when it can or there is none.
[[nodiscard]] std::string ZoneNameProblem(const ClockSettings& settings);

/// Brings GmtOffset and DaylightSaving in step with the named zone at the
/// universal instant `utc`, so that a program reading only those keys reads
/// the clock time in force: DaylightSaving 1 in summer time (0 otherwise) and
/// GmtOffset the rest of the offset. Nothing changes without a usable zone
/// name. Returns whether a field changed.
bool SyncFixedZone(ClockSettings& settings, double utc);

/// The universal date-time value of a local clock moment (days from
/// 1899-12-30) under ClockZoneOf(settings). With the fixed offset, the clock
/// less the summer-time hours (|DaylightSaving|) is standard time, which
/// less the zone (GmtOffset, negative west) is universal time.
[[nodiscard]] double UtcOfLocal(const ClockSettings& settings, double localMoment);

/// A moment of the clock: the clock time shown (a local date-time value)
/// and the instant it stands for (universal). In an hour that the clock
/// shows twice the clock time alone cannot tell the instant; the running
/// clock keeps both.
struct ClockMoment {
    double local = 0;
    double utc = 0;
};

/// The moment of a clock time (the first of a time shown twice; a skipped
/// time is moved forward by the gap, and `local` says so) and of an instant.
[[nodiscard]] ClockMoment MomentAtLocal(const ClockSettings& settings, double localMoment);
[[nodiscard]] ClockMoment MomentAtUtc(const ClockSettings& settings, double utc);

/// The observer's longitude, degrees west positive, and latitude, degrees
/// north positive: degrees + minutes / 60 in single precision, negative when
/// the direction text, trimmed, begins with "E" (longitude) or "S"
/// (latitude) in either case.
[[nodiscard]] float SignedLongitude(const ClockSettings& settings);
[[nodiscard]] float SignedLatitude(const ClockSettings& settings);

/// The request of the chart of a local clock moment under the settings:
/// its universal instant, the place, the mode (Heliocentric), the house
/// system (Houses) and every body.
[[nodiscard]] ephemeris::ChartRequest ChartRequestFor(const ClockSettings& settings, const ClockMoment& moment);
[[nodiscard]] ephemeris::ChartRequest ChartRequestFor(const ClockSettings& settings, double localMoment);

/// The chart header of a local clock moment: the clock's date and time as
/// they stand (seconds included), the place as positive degrees with the
/// side ("W", or the settings text when it begins with "E"; "N", or the text
/// when it begins with "S"), the zone (hours west positive, -GmtOffset) and
/// the aspect interval; with a named zone, its abbreviation at the instant
/// ("EDT"). Window state and colours are left for the window.
[[nodiscard]] ephemeris::ChartRecord ChartRecordFor(const ClockSettings& settings, const ClockMoment& moment);
[[nodiscard]] ephemeris::ChartRecord ChartRecordFor(const ClockSettings& settings, double localMoment);

} // namespace sarvelo::settings
