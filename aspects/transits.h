#pragma once
// Transits: the instants at which a live body reaches an aspect to a point
// of a birth chart.

#include "aspects/natal.h"
#include "aspects/search_context.h"

namespace sarvelo::aspects {

/// Appends every transit of the local day holding `day`: each instant at
/// which a live body's apparent longitude less the fixed longitude of a
/// birth point (`natal`, those present) passes an aspect angle (1 to 9) or
/// a searched special angle (10 to 15), either way round (+90 and -90 for
/// the square), the Moon included. A body that turns within the day (a
/// station, the node's wobble) is searched on either side of its turn, so
/// a point it passes twice gives two transits. In the order aspect number,
/// moving body, birth point, time. Geocentric only: the birth points are
/// places in the sky seen from the Earth (the angles have no heliocentric
/// meaning), so in heliocentric mode it returns at once.
void FindTransits(SearchContext& ctx, double day, const NatalPoints& natal, EventList& events);
/// The same within any window of universal time (the wheel's aspect lines
/// to a birth chart take the lines' window).
void FindTransitsIn(SearchContext& ctx, const TimeWindow& w, const NatalPoints& natal, EventList& events);

} // namespace sarvelo::aspects
