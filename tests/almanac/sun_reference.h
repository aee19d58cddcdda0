#pragma once
// A year of the Sun's risings and settings at four places, the output of
// tools/sunref (see its opening comment), universal time: the sun times'
// test and the --almanac test check against it.

namespace sarvelo::testing::sun {

enum PlaceId { Quito, NewYork, Reykjavik, Tromso };

/// One local day at one place: kind '-' the Sun rises or sets, 'D' polar
/// day, 'N' polar night; the instants "" where there is none.
struct SunRow {
    PlaceId place;
    const char* date;
    char kind;
    const char* rise;
    const char* set;
};

inline constexpr SunRow kSunYear[] = {
#include "tests/almanac/sun_reference.inc"
};

} // namespace sarvelo::testing::sun
