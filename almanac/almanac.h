#pragma once
// The almanac of one instant: the Moon's phase, its illumination, the next
// phase, its sign and next ingress, its void of course, the planetary hour
// and the day's sunrise and sunset at the clock's place. The window's panel
// and --almanac show it; it stays true until `validUntil`, so the running
// clock computes it again only at such a boundary.

#include "almanac/panchang.h"
#include "almanac/planetary_hours.h"
#include "almanac/sun_times.h"
#include "aspects/lunar.h"
#include "aspects/search_context.h"

#include <optional>
#include <string>
#include <vector>

namespace sarvelo::almanac {

struct AlmanacView {
    double utc = 0;
    double elongationDeg = 0;  ///< the Moon's apparent longitude less the Sun's, [0, 360)
    double illumination = 0;   ///< the lit share of the Moon's disc, 0 to 1
    int16_t moonSign = 0;      ///< 1 Aries to 12 Pisces
    aspects::PhaseInstant nextPhase;
    double nextIngressUtc = 0;
    aspects::VoidPeriod voidPeriod; ///< running at `utc`, or the next one
    bool voidNow = false;
    std::optional<PlanetaryHour> hour; ///< none where the Sun does not rise and set
    SunDay sun;                        ///< the local day's sunrise and sunset
    ephemeris::ZodiacChoice zodiac;    ///< the zodiac of the Moon's sign and ingress
    double jde = 0;                    ///< `utc` as a Julian day in terrestrial time
    Panchang panchang;                 ///< with the zodiac's ayanamsa (Lahiri's in the tropical zodiac's settings)
    /// No line of the panel changes before this instant (the first boundary
    /// of the searches above, or an instant at which the phase's name or the
    /// whole percent lit may change).
    double validUntil = 0;
};

/// The almanac at universal instant `utc` for `place`, the local day of
/// `zone`. Throws core::ArithmeticError as the chart does.
[[nodiscard]] AlmanacView ComputeAlmanac(aspects::SearchContext& search, SunContext& sun, const Place& place,
                                         double utc);

/// The phase of the Moon's cycle by elongation, as an astrologer names it:
/// "New Moon", "Waxing Crescent", "First Quarter", "Waxing Gibbous", "Full
/// Moon", "Waning Gibbous", "Last Quarter", "Waning Crescent".
[[nodiscard]] std::string_view CyclePhaseName(double elongationDeg);

/// How many lines the panel has, and how many the panchang adds in the
/// sidereal zodiac.
constexpr int kAlmanacLines = 6;
constexpr int kPanchangLines = 4;

/// The panel's lines (kAlmanacLines of them, and kPanchangLines more in the
/// sidereal zodiac), clock times in the search request's zone.
[[nodiscard]] std::vector<std::string> AlmanacLines(const AlmanacView& view, const aspects::SearchRequest& request);

/// One row of the day's planetary hours.
struct HourRow {
    int number = 0;     ///< 1 to 24 (13 to 24 the night hours)
    int16_t ruler = 0;  ///< a body-list row
    double startUtc = 0;
    double endUtc = 0;
    bool current = false; ///< holds the instant the table was made for
};

/// The hours of `day` (24, or 12 where no sunrise ends its night), the one
/// holding `utc` marked.
[[nodiscard]] std::vector<HourRow> HourRows(const PlanetaryDay& day, double utc);

/// "♄ Saturn": a ruler as the almanac names it.
[[nodiscard]] std::string RulerText(int16_t ruler);

/// The table as text: a heading naming the day and its ruler, then one line
/// per hour ("▶  3  ♂ Mars       09:05  10:01", the present hour marked),
/// clock times in the request's zone. Where there are no planetary hours,
/// one line saying so.
[[nodiscard]] std::vector<std::string> HourTableLines(const std::optional<PlanetaryDay>& day, double utc,
                                                      const aspects::SearchRequest& request);

/// The same as JSON (one line): {"day_ruler", "hours": [{"number", "ruler",
/// "start_utc", "end_utc", "current"}]}, or {"day_ruler": null, "hours": []}.
[[nodiscard]] std::string HourTableJson(const std::optional<PlanetaryDay>& day, double utc);

/// --almanac's JSON object (one line), with the zodiac's members
/// (ephemeris::ZodiacJsonMembers) and "panchang" (tithi, paksha,
/// nakshatra, yoga, karana, vara, each with its end).
[[nodiscard]] std::string AlmanacJson(const AlmanacView& view);

} // namespace sarvelo::almanac
