#pragma once
// The searches of one day together, as the aspect list, the reminders and
// the command line run them: the aspects, the stations and the ingresses,
// then the transits, the lunar phases and the void periods the request asks
// for.

#include "aspects/search_context.h"

#include <string>

namespace sarvelo::aspects {

/// The results of the three day searches for one day: the exact aspects and
/// special angles (by aspect number, then first and second body), then the
/// stations and then the ingresses (each by body), as found.
struct DayEvents {
    EventList events;
    std::string natalName; ///< the birth chart of the transits (NatalPoints::name); "" without one
    TimeWindow window;     ///< the day searched, universal (DayWindow)
};

/// The three day searches for the local day holding `day`, in the order
/// aspect events (Moon included), stations, ingresses, into fresh results;
/// then, when the request names a birth chart, its transits (FindTransits);
/// then, when the request asks for them, the lunar phases and the void
/// periods that start in the day (FindPhases, FindVoidPeriods). A void
/// period running at the day's start is added too, unless the day continues
/// the run of days of the context's memo (see SampleMemo::lastDayEnd): so a
/// day searched alone, or the first of a run, shows it.
[[nodiscard]] DayEvents SearchDay(SearchContext& ctx, double day);

} // namespace sarvelo::aspects
