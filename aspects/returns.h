#pragma once
// Returns: the instants at which a body comes back to its own place in a
// birth chart (the solar return of each birthday, the lunar return of each
// month, the returns of Mercury to Saturn). A return is a transit of the
// body in conjunction with its own birth point, and is found and recorded
// as one: an event of kind Transit, aspect 1, whose birth point is the
// body's own row.
//
// A body that turns retrograde near its birth place passes it three times
// (direct, retrograde, direct again): every pass is a return here, each
// numbered within its group of passes, so that an astrologer who takes the
// first pass, or the last, finds it named.

#include "aspects/natal.h"
#include "aspects/search_context.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sarvelo::aspects {

/// One return: the transit event (kind Transit, aspect 1, `first` and
/// `second` the body's row, `direction` 1 when the body moves forward at the
/// instant, -1 retrograde), and its place among the passes of one approach.
struct ReturnPass {
    Event event;
    int16_t pass = 1;   ///< 1 to `passes`
    int16_t passes = 1; ///< how many times the body passes the point on this approach (1 or 3)
};

/// Whether body-list row `position` has returns: the Sun to Saturn.
[[nodiscard]] constexpr bool HasReturns(int position) { return position >= 1 && position <= 7; }

/// The row of a body key ("sun" ... "saturn") that has returns, or none.
[[nodiscard]] std::optional<int> ReturnBodyOf(std::string_view key);

/// The return's name for row `position`: "Solar return", "Lunar return",
/// "Mercury return" ...
[[nodiscard]] std::string ReturnName(int position);

/// What a return is, as the list and the exports name it: "Solar return",
/// "Mercury return, pass 2 of 3, retrograde".
[[nodiscard]] std::string ReturnLabel(const ReturnPass& r);

/// Every return within the window w (universal time) of body-list row
/// `position` (HasReturns) to the apparent geocentric longitude
/// `natalLon`, in time order, to the second. A body that turns is searched
/// between its stations, so passes close to a station are not lost; the
/// passes of one approach are grouped over the window widened by a loop's
/// length, so a return near the window's edge keeps its number. Geocentric
/// whatever the request's mode (a birth place is seen from the Earth).
[[nodiscard]] std::vector<ReturnPass> FindReturns(SearchContext& ctx, const TimeWindow& w, int position,
                                                  double natalLon);

} // namespace sarvelo::aspects
