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
};

/// One event. Bodies are rows of the body list (ephemeris/body_list.h).
struct Event {
    EventKind kind = EventKind::Aspect;
    /// The exact instant, a universal-time date-time value, to the second;
    /// 0 for an aspect line, which is only known to fall in its window.
    double utc = 0;
    int16_t first = 0;     ///< the first (lower) body of a pair, or the body that stations or enters a sign
    int16_t second = 0;    ///< the second (higher) body of a pair; 0 otherwise
    int16_t aspect = 0;    ///< Aspect 1 to 9, Special 10 to 15 (special angle 1 to 6); 0 otherwise
    int16_t sign = 0;      ///< Ingress: the sign entered, 1 Aries to 12 Pisces; 0 otherwise
    int16_t direction = 0; ///< Station: 1 turns direct, -1 turns retrograde; 0 otherwise

    friend bool operator==(const Event&, const Event&) = default;
};

/// The events one search or a day's searches found, in the order found.
using EventList = std::vector<Event>;

} // namespace sarvelo::aspects
