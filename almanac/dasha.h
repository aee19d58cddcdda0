#pragma once
// The Vimshottari dasha of a birth: 120 years in nine periods (maha
// dashas) of the nine lords in their order, the first that of the lord of
// the Moon's nakshatra at birth, less the share of the nakshatra the Moon
// had passed; each period divides into nine antar dashas in the same order
// from its own lord, in proportion to the lords' years, and each of those
// into nine pratyantar dashas likewise.

#include <string>
#include <string_view>
#include <vector>

namespace sarvelo::almanac {

/// The length of a dasha year, days: 365.25 (the default), 360 or 365.2422.
enum class DashaYear { Julian, Savana, Tropical };
[[nodiscard]] double DashaYearDays(DashaYear year);

struct DashaPeriod {
    int lord = 0;      ///< index of ephemeris::kDashaLordName (0 Ketu ... 8 Mercury)
    double start = 0;  ///< universal date-time value
    double end = 0;
};

/// The nine maha dashas from the one running at birth (which began before
/// it) for the Moon's sidereal longitude `moonLon` at the universal instant
/// `birth`.
[[nodiscard]] std::vector<DashaPeriod> MahaDashas(double moonLon, double birth, DashaYear year = DashaYear::Julian);

/// The nine periods within `period`, from its own lord, each its share of
/// the lords' 120 years.
[[nodiscard]] std::vector<DashaPeriod> SubPeriods(const DashaPeriod& period);

/// The panel's line of the periods running at `utc` for a birth at `birth`
/// with the Moon's sidereal longitude `moonLon`: "Dasha Jupiter–Saturn until
/// 2029-03-04" (the antar period's end, universal date); "Dasha: before the
/// birth" or "Dasha: after its 120 years" outside them.
[[nodiscard]] std::string DashaLine(double moonLon, double birth, double utc);

/// The period of `periods` running at `utc`, or null.
[[nodiscard]] const DashaPeriod* RunningAt(const std::vector<DashaPeriod>& periods, double utc);

} // namespace sarvelo::almanac
