#pragma once
// The Moon's phases and its void-of-course periods, as day events and as the
// queries an almanac asks (the next phase, the void period running or next,
// the next sign ingress).
//
// A phase is the instant at which the Moon's apparent longitude less the
// Sun's is 0 (New Moon), 90 (First Quarter), 180 (Full Moon) or 270 (Last
// Quarter). The Moon is void of course from its last exact conjunction,
// sextile, square, trine or opposition to the Sun, Mercury, Venus, Mars,
// Jupiter, Saturn, Uranus, Neptune or Pluto until it enters the next sign.
// Both rest on apparent geocentric longitudes whatever the mode: they are
// the Moon's as seen from the Earth. Instants are universal date-time
// values, found to the second by the crossing finder.

#include "aspects/search_context.h"

#include <cstdint>
#include <string_view>

namespace sarvelo::aspects {

/// "New Moon", "First Quarter", "Full Moon", "Last Quarter" for phase 0 to 3;
/// "" otherwise.
[[nodiscard]] std::string_view MoonPhaseName(int phase);

/// A phase and its instant.
struct PhaseInstant {
    int16_t phase = 0; ///< 0 New Moon, 1 First Quarter, 2 Full Moon, 3 Last Quarter
    double utc = 0;
};

/// The first phase strictly after `utc`.
[[nodiscard]] PhaseInstant NextPhase(SearchContext& ctx, double utc);

/// The first instant strictly after `utc` at which the Moon enters a sign.
[[nodiscard]] double NextMoonIngress(SearchContext& ctx, double utc);

/// The void period running at `utc` (start <= utc < end), or else the next
/// one. The last aspect is looked for up to four days before the ingress (the
/// Moon meets one of the 72 aspect points of the nine planets every few
/// hours); without one there, the period starts at that bound, planet 0.
[[nodiscard]] VoidPeriod VoidAround(SearchContext& ctx, double utc);

/// Appends a Phase event for each phase in [w.start, w.end): `first` 0,
/// `phase` 0 to 3, `sign` the Moon's sign at that instant.
void FindPhases(SearchContext& ctx, const TimeWindow& w, EventList& events);

/// Appends a Void event for each void period that starts in [w.start, w.end),
/// and, when `withRunning`, first the one that started before w.start and
/// runs past it (`running` 1). `first` the Moon, `second` and `aspect` the
/// last aspect's planet and aspect, `sign` the sign entered at `end`.
void FindVoidPeriods(SearchContext& ctx, const TimeWindow& w, bool withRunning, EventList& events);

} // namespace sarvelo::aspects
