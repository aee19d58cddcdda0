#pragma once
// The timeline of a span of days: what the timeline picture and window draw.
// One row for each pair that is within its orb during the span (the
// transits to a birth chart when one is given, otherwise the aspects among
// the bodies), each with its orb periods and exact hits; and the strips
// along the top: the lunar phases, the Moon's void periods, the sign
// ingresses, the stations and the retrograde shadows. Everything comes from
// the day searches over the span and the orb walks around their hits.
//
// The work is done in steps (TimelineBuilder::Step), a day's searches at a
// time, so that a window can build a long span without stopping.

#include "aspects/aspect_search.h"
#include "aspects/eclipses.h"
#include "aspects/orb_period.h"
#include "settings/clock_settings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sarvelo::aspects {

/// One row of the timeline: a pair and an aspect, with its periods in time order.
struct TimelineRow {
    OrbPair pair;                    ///< kind Aspect, Special or Transit (form: the first period's)
    std::vector<OrbPeriod> periods;  ///< each with its hits; begin/end 0 beyond the walk's reach
    double firstEntry = 0;           ///< the first period's begin, or the span's start when earlier

    /// "♄ □ ☉ natal": the glyphs of the bodies and the aspect.
    [[nodiscard]] std::string GlyphLabel() const;
    /// "SATURN Square SUN (natal)", as the list names it.
    [[nodiscard]] std::string WordLabel(const SearchRequest& request) const;
};

/// A body's retrograde shadow: from the instant it first reaches the
/// longitude where it will turn direct until it passes again the longitude
/// where it turned retrograde.
struct Shadow {
    int16_t body = 0;        ///< search position
    double begin = 0;        ///< universal
    double retrograde = 0;   ///< the station retrograde
    double direct = 0;       ///< the station direct
    double end = 0;          ///< universal
};

struct Timeline {
    TimeWindow span;            ///< the local days drawn, universal
    std::string natalName;      ///< the birth chart of the transits, "" none
    std::vector<TimelineRow> rows; ///< sorted by first entry, then pair
    EventList phases;           ///< Phase events in the span
    EventList voids;            ///< Void events (utc to end) overlapping the span
    EventList ingresses;        ///< Ingress events of the bodies shown (the Moon's left out)
    EventList stations;         ///< Station events in the span
    std::vector<Shadow> shadows;///< overlapping the span
    std::vector<Eclipse> eclipses; ///< the eclipses whose greatest eclipse falls in the span
};

/// What a timeline shows.
struct TimelineRequest {
    double firstDay = 0; ///< the local day the span starts on (a date-time value)
    int days = 30;       ///< how many local days
    /// Whether the Moon's aspects or transits take rows (they would fill the
    /// picture: left out unless asked).
    bool moon = false;
};

/// The glyph of an aspect number: "☌" ... "☍" for 1 to 9, "∠" with the angle
/// for a special angle ("72°").
[[nodiscard]] std::string AspectGlyph(int aspect, const SearchRequest& request);

/// The aspect's name as the list writes it: "Square", "72.00 Degrees".
[[nodiscard]] std::string AspectWord(int aspect, const SearchRequest& request);

/// What a row says of one of its periods, dates and times local in the
/// request's zone: "SATURN Square SUN (natal): in orb Jan 03 – Mar 28,
/// exact Jan 21 14:05, Mar 02 09:40" ("in orb since ..." or "... until ..."
/// where an end lies beyond the walk's reach).
[[nodiscard]] std::string PeriodText(const TimelineRow& row, const OrbPeriod& period, const SearchRequest& request);

/// Builds a timeline step by step with the positions of `ctx` (its request
/// names the birth chart, the special angles, the zone and the bodies).
class TimelineBuilder {
public:
    TimelineBuilder(SearchContext& ctx, const settings::ClockSettings& settings, const TimelineRequest& request);

    /// Does the next piece of work (one day's searches, or the periods of
    /// some events); true once the timeline is complete.
    bool Step();
    /// How much is done, 0 to 1.
    [[nodiscard]] double Progress() const;
    /// The timeline; complete once Step has returned true.
    [[nodiscard]] const Timeline& Result() const { return m_timeline; }

    /// Runs every step.
    [[nodiscard]] static Timeline Build(SearchContext& ctx, const settings::ClockSettings& settings,
                                        const TimelineRequest& request);

private:
    void Finish();
    void AddEdgePeriods(double t);
    void FindShadows();

    SearchContext& m_ctx;
    const settings::ClockSettings& m_settings;
    TimelineRequest m_request;
    OrbFinder m_orbs;
    SampleMemo m_memo;
    Timeline m_timeline;
    EventList m_hits; ///< the aspect and transit events of the span, with their periods
    /// Periods found from the span's ends, with the walk's hits.
    std::vector<std::pair<OrbPair, OrbPeriod>> m_edgePeriods;
    int m_day = 0;
    bool m_done = false;
};

} // namespace sarvelo::aspects
