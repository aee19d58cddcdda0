#pragma once
// The 27 nakshatras (lunar mansions) of the sidereal zodiac, 13°20′ each
// from 0° sidereal Aries, each in four padas of 3°20′, and their lords in
// the order of the Vimshottari periods.

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace sarvelo::ephemeris {

/// The span of one nakshatra and of one pada, degrees.
inline constexpr double kNakshatraSpan = 360.0 / 27.0;
inline constexpr double kPadaSpan = kNakshatraSpan / 4.0;

/// Nakshatra names, index 1 (Ashwini, from 0°) to 27 (Revati); index 0 is "".
inline constexpr std::array<std::string_view, 28> kNakshatraName{
    "",           "Ashwini",         "Bharani",          "Krittika",  "Rohini",      "Mrigashira",
    "Ardra",      "Punarvasu",       "Pushya",           "Ashlesha",  "Magha",       "Purva Phalguni",
    "Uttara Phalguni", "Hasta",      "Chitra",           "Swati",     "Vishakha",    "Anuradha",
    "Jyeshtha",   "Mula",            "Purva Ashadha",    "Uttara Ashadha", "Shravana", "Dhanishta",
    "Shatabhisha", "Purva Bhadrapada", "Uttara Bhadrapada", "Revati"};

/// The nine lords in the Vimshottari order, from Ashwini's: the lord of
/// nakshatra n is kDashaLordName[(n - 1) % 9].
inline constexpr std::array<std::string_view, 9> kDashaLordName{"Ketu", "Venus",   "Sun",    "Moon",   "Mars",
                                                                "Rahu", "Jupiter", "Saturn", "Mercury"};

/// Each lord's Vimshottari period, years (120 in all).
inline constexpr std::array<int, 9> kDashaYears{7, 20, 6, 10, 7, 18, 16, 19, 17};

struct NakshatraPosition {
    int nakshatra = 0; ///< 1 Ashwini to 27 Revati
    int pada = 0;      ///< 1 to 4
    int lord = 0;      ///< index of kDashaLordName
    double passed = 0; ///< the share of the nakshatra passed, [0, 1)
};

/// The nakshatra, pada and lord of a sidereal longitude, degrees [0, 360).
[[nodiscard]] inline NakshatraPosition NakshatraOf(double siderealLon)
{
    double lon = std::fmod(siderealLon, 360.0);
    if (lon < 0.0)
        lon += 360.0;
    const double count = lon / kNakshatraSpan;
    NakshatraPosition p;
    p.nakshatra = static_cast<int>(std::floor(count)) + 1;
    p.passed = count - std::floor(count);
    if (p.nakshatra > 27) { // a hair below 360 rounding up
        p.nakshatra = 27;
        p.passed = 1.0 - 1e-12;
    }
    p.pada = std::min(4, static_cast<int>(std::floor(p.passed * 4.0)) + 1);
    p.lord = (p.nakshatra - 1) % 9;
    return p;
}

} // namespace sarvelo::ephemeris
