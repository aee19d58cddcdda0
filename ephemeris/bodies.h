#pragma once
// Body numbers, the shared body table and the Earth state.
//
// The body table holds, per body number, the last position computed for it:
// geocentric and heliocentric ecliptic longitude, latitude (degrees), distance
// (AU) and daily motion in longitude (degrees per day), all single precision.
// A body without a position has GeoLon == HelLon == -1. A body is retrograde
// while its GeoSpeed is negative.

#include <array>
#include <cstdint>

namespace sarvelo::ephemeris {

namespace body {
inline constexpr int16_t kNutation = 0;
inline constexpr int16_t kSun = 1;
inline constexpr int16_t kMoon = 2;
inline constexpr int16_t kMercury = 3;
inline constexpr int16_t kVenus = 4;
inline constexpr int16_t kMars = 5;
inline constexpr int16_t kCeres = 6;
inline constexpr int16_t kPallas = 7;
inline constexpr int16_t kJuno = 8;
inline constexpr int16_t kVesta = 9;
inline constexpr int16_t kJupiter = 10;
inline constexpr int16_t kSaturn = 11;
inline constexpr int16_t kChiron = 12;
inline constexpr int16_t kUranus = 13;
inline constexpr int16_t kNeptune = 14;
inline constexpr int16_t kPluto = 15;
inline constexpr int16_t kNorthNode = 16;  ///< north true node
inline constexpr int16_t kSouthNode = 17;  ///< the point opposite it
inline constexpr int16_t kVertex = 18;
inline constexpr int16_t kEastPoint = 19;
inline constexpr int16_t kAscendant = 20;
inline constexpr int16_t kMidheaven = 21;
inline constexpr int16_t kAllBodiesFlag = 22; ///< selection flag: every body below 16
/// The mean lunar apogee (the Black Moon, Lilith): the first number past the
/// chart's points and the selection flag.
inline constexpr int16_t kLilith = 23;
} // namespace body

/// Light time per astronomical unit, days (499.0 s): the apparent places
/// are corrected by it.
inline constexpr double kLightDaysPerAu = 0.0057683;

/// Entries 0 to 23 are used; the array is sized for the store's 87 slots.
inline constexpr int kBodyTableSize = 87;

using BodyArray = std::array<float, kBodyTableSize>;

struct BodyTable {
    BodyArray GeoLon{};   ///< apparent geocentric longitude, degrees [0, 360)
    BodyArray GeoLat{};   ///< geocentric latitude, degrees
    BodyArray GeoDist{};  ///< geocentric distance, AU
    BodyArray GeoSpeed{}; ///< geocentric daily motion in longitude, degrees/day
    BodyArray HelLon{};   ///< heliocentric longitude, degrees [0, 360)
    BodyArray HelLat{};   ///< heliocentric latitude, degrees
    BodyArray HelDist{};  ///< heliocentric distance (radius vector), AU
    BodyArray HelSpeed{}; ///< heliocentric daily motion in longitude, degrees/day

    /// The unavailable marker: longitudes -1, latitudes and speeds 0;
    /// the distances keep their old values.
    void MarkUnavailable(int16_t b)
    {
        GeoLon[b] = HelLon[b] = -1.0f;
        GeoLat[b] = HelLat[b] = GeoSpeed[b] = HelSpeed[b] = 0.0f;
    }
    [[nodiscard]] bool Available(int16_t b) const { return GeoLon[b] != -1.0f; }
};

/// One body's place in a chart (or a body's last computation): degrees, AU, degrees per day. Longitudes
/// are in [0, 360); -1 for a body without a position.
struct BodyPlace {
    double lon = -1;   ///< apparent geocentric longitude
    double lat = 0;    ///< geocentric latitude
    double dist = 0;   ///< geocentric distance
    double speed = 0;  ///< geocentric daily motion in longitude; negative when retrograde
    double helLon = -1;
    double helLat = 0;
    double helDist = 0;
    double helSpeed = 0;
    [[nodiscard]] bool Available() const { return lon != -1.0; }
};

/// The Earth's heliocentric rectangular ecliptic coordinates (AU, equinox of
/// date) and their daily change (AU/day); written when the Sun is computed.
struct EarthState {
    float EarthX = 0, EarthY = 0, EarthZ = 0;
    float EarthVX = 0, EarthVY = 0;
};

} // namespace sarvelo::ephemeris
