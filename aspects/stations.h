#pragma once
// Stations, where a body's apparent motion turns retrograde or direct, and
// the stretches of a window over which a body moves one way only, which the
// searches for a body reaching a fixed point cut at its turn.

#include "aspects/search_context.h"

#include <cstdint>
#include <vector>

namespace sarvelo::aspects {

/// Every body (not the Moon, not the node) that turns direct or retrograde
/// during the local day holding `day`: its apparent motion (the change of
/// the apparent longitude GeoLon, over half a day either side) has one sign
/// at the day's start and the other at its end, a zero motion counting as
/// forward, so a station belongs to one day only. Geocentric only: in
/// heliocentric mode it returns at once. Appends the stations by position,
/// each at the instant of StationTime kept inside the day.
void FindStations(SearchContext& ctx, double day, EventList& events);

/// Universal date-time value of the station of `body` (position-service
/// number) in the day that starts at the universal value `start`. First an
/// estimate: the zero of the daily motion from Bessel's formula on four daily
/// longitudes, refined with the derivative of the polynomial through ten
/// (when that has no zero within the day, the nearer end of the day). Then
/// the zero of the apparent motion, to a second, between the start and the
/// end of the day, starting from the estimate; when the apparent motion has
/// the same sign at both ends, the estimate stands.
[[nodiscard]] double StationTime(SearchContext& ctx, double start, int16_t body);

/// A stretch of a day over which one body moves one way only, with the
/// body's longitude and rate at its ends.
struct OneWay {
    TimeWindow w;
    CrossingValue start, end; ///< offset: the longitude, degrees; rate per second
};

/// The stretches of the window w over which position p's apparent longitude
/// moves one way: w itself, or w cut at the turn of the apparent motion.
/// The Sun and the Moon never turn; another body is cut only where its daily
/// motions at the ends say it may turn within the window.
[[nodiscard]] std::vector<OneWay> OneWayStretches(SearchContext& ctx, const TimeWindow& w, int p,
                                                  const PositionSample& atStart, const PositionSample& atEnd);

} // namespace sarvelo::aspects
