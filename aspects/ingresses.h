#pragma once
// Sign ingresses: the instants at which a body's longitude passes the start
// of a sign.

#include "aspects/search_context.h"

namespace sarvelo::aspects {

/// Appends every body that enters a new sign during the local day holding
/// `day` (every body; heliocentric mode without the node, the Moon in both
/// modes), by position.
void FindIngresses(SearchContext& ctx, double day, EventList& events);

} // namespace sarvelo::aspects
