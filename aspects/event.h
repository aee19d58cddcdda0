#pragma once
// The event record: one shape for everything the searches find (exact
// aspects and special angles, stations, sign ingresses; later kinds add to
// it). The list window, the wheel's aspect lines and every export read it.

#include <cstdint>
#include <vector>

namespace sarvelo::aspects {

enum class EventKind {
    Aspect,  ///< a classic aspect (1 to 9) between two bodies
    Special, ///< a special angle (aspect number 10 to 15) between two bodies
    Station, ///< a body turns retrograde or direct
    Ingress, ///< a body enters a sign
    Transit, ///< a live body reaches an aspect (1 to 15) to a point of a birth chart
    Phase,   ///< a lunar phase: New Moon, First Quarter, Full Moon, Last Quarter
    Void,    ///< the Moon void of course, from `utc` to `end` (its next sign ingress)
    Nakshatra, ///< the Moon enters a nakshatra (in the sidereal zodiac)
};

/// One event. Bodies are rows of the body list (ephemeris/body_list.h).
struct Event {
    EventKind kind = EventKind::Aspect;
    /// The exact instant, a universal-time date-time value, to the second;
    /// 0 for an aspect line, which is only known to fall in its window.
    double utc = 0;
    /// The first (lower) body of a pair, the body that stations or enters a
    /// sign, or the moving body of a transit.
    int16_t first = 0;
    /// The second (higher) body of a pair; a transit's birth point (1 to 11
    /// the body list's rows, then the Ascendant and the Midheaven, see
    /// aspects/natal.h); 0 otherwise.
    int16_t second = 0;
    /// Aspect 1 to 9, Special 10 to 15 (special angle 1 to 6), Transit either; 0 otherwise.
    int16_t aspect = 0;
    /// Ingress and Void: the sign entered, Phase: the Moon's sign, 1 Aries to 12 Pisces;
    /// Nakshatra: the nakshatra entered, 1 Ashwini to 27 Revati; 0 otherwise
    int16_t sign = 0;
    int16_t direction = 0; ///< Station: 1 turns direct, -1 turns retrograde; 0 otherwise
    int16_t phase = 0;     ///< Phase: 0 New Moon, 1 First Quarter, 2 Full Moon, 3 Last Quarter
    /// Void: 1 when the period began before the listed day and runs into it
    /// (listed at the day's start); 0 otherwise.
    int16_t running = 0;
    /// Aspect, Special and Transit with their orb periods (aspects/orb_period.h):
    /// the instant the pair comes within orb before `utc`, universal; 0 otherwise.
    double begin = 0;
    /// Void: the end of the period (the Moon's ingress); Aspect, Special and
    /// Transit with their orb periods: the instant the orb is left after
    /// `utc`; universal, 0 otherwise.
    double end = 0;

    friend bool operator==(const Event&, const Event&) = default;
};

/// Whether events of `kind` have orb periods: aspects, special angles and transits.
[[nodiscard]] constexpr bool HasOrbPeriod(EventKind kind)
{
    return kind == EventKind::Aspect || kind == EventKind::Special || kind == EventKind::Transit;
}

/// The events one search or a day's searches found, in the order found.
using EventList = std::vector<Event>;

} // namespace sarvelo::aspects
