#pragma once
// Eclipses as the command line, the almanac and the calendars give them:
// one eclipse with how it is seen at a place and the birth points near its
// degree, as a line of text, a JSON object, a CSV row or a calendar event.

#include "aspects/eclipses.h"
#include "aspects/event_export.h"
#include "aspects/natal.h"
#include "core/clock_zone.h"

#include <string>
#include <vector>

namespace sarvelo::aspects {

/// One eclipse listed for a place.
struct EclipseListing {
    Eclipse eclipse;
    LocalSolar solar; ///< solar eclipses
    LocalLunar lunar; ///< lunar eclipses
    /// Birth points within kEclipseOrb of the eclipse's degree: the point
    /// and the distance, degrees (none without a birth chart).
    std::vector<std::pair<int, double>> natal;
};

/// How near a birth point stands to an eclipse's degree to be named, degrees.
inline constexpr double kEclipseOrb = 3.0;

/// The eclipse with its circumstances at `place` and the birth points of
/// `natal` (null: none) within kEclipseOrb of its degree.
[[nodiscard]] EclipseListing ListEclipse(SearchContext& ctx, const Eclipse& eclipse, const EarthPlace& place,
                                         const NatalPoints* natal);

/// Whether any of it is seen at the place, and the span it is seen
/// (universal; the Sun or the Moon above the horizon).
[[nodiscard]] bool SeenHere(const EclipseListing& listing, double* from = nullptr, double* to = nullptr);

/// "2026-08-12 13:46:51  total solar, magnitude 1.039, gamma +0.898, Saros
/// 126/48, Sun 19°47' Leo; here partial 91%, ... ; conjunct natal MARS 1°12'"
/// in the clock of `zone`.
[[nodiscard]] std::string EclipseLine(const EclipseListing& listing, const core::ClockZone& zone);

/// The almanac's line: "Next eclipse: total solar Aug 12 17:46 UT, partial
/// here 91%" ("not seen here" when it is not).
[[nodiscard]] std::string NextEclipseText(const EclipseListing& listing);

/// The listings as one JSON document: {"place": ..., "eclipses": [...]}.
[[nodiscard]] std::string EclipsesJson(const std::vector<EclipseListing>& listings, const core::ClockZone& zone,
                                       const std::string& place);

/// The listings as CSV, a header row first.
[[nodiscard]] std::string EclipsesCsv(const std::vector<EclipseListing>& listings, const core::ClockZone& zone);

/// A calendar event for each eclipse seen at the place, from the start to
/// the end of its local visibility.
[[nodiscard]] std::vector<CalendarPeriod> EclipsePeriods(const std::vector<EclipseListing>& listings,
                                                         const core::ClockZone& zone);

} // namespace sarvelo::aspects
