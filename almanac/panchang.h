#pragma once
// The panchang of a moment: the five limbs of the Hindu day. The tithi (the
// Moon's elongation from the Sun in twelfths of 360 degrees), the Moon's
// nakshatra, the yoga (the sum of the Sun's and the Moon's sidereal
// longitudes in 27 parts), the karana (half a tithi: 60 in a month, of 11
// names) and the vara (the weekday, which begins at sunrise: its lord is
// the planetary day's ruler). Each limb's end is found by the crossing
// finder, to the second.

#include "aspects/search_context.h"
#include "ephemeris/ayanamsa.h"

#include <string_view>

namespace sarvelo::almanac {

struct Panchang {
    int tithi = 0;           ///< 1 to 30: 1 to 15 in the bright half (Shukla), 16 to 30 in the dark (Krishna)
    double tithiEnd = 0;     ///< universal date-time value
    int nakshatra = 0;       ///< of the Moon, 1 Ashwini to 27 Revati
    double nakshatraEnd = 0;
    int yoga = 0;            ///< 1 Vishkambha to 27 Vaidhriti
    double yogaEnd = 0;
    int karana = 0;          ///< 1 to 60, the half-tithis from the New Moon
    double karanaEnd = 0;
};

/// The panchang at universal instant `utc`. `positions` is the zodiac the
/// search's positions are counted in; the nakshatra and the yoga use
/// `ayanamsa` (its ayanamsa, whatever its zodiac) where they are tropical.
/// Throws core::ArithmeticError as the chart does.
[[nodiscard]] Panchang PanchangAt(aspects::SearchContext& search, const ephemeris::ZodiacChoice& positions,
                                  const ephemeris::ZodiacChoice& ayanamsa, double utc);

/// "Shukla" (tithis 1 to 15) or "Krishna" (16 to 30).
[[nodiscard]] std::string_view PakshaName(int tithi);
/// A tithi's name: "Pratipada" to "Chaturdashi" in both halves, "Purnima"
/// (15) and "Amavasya" (30).
[[nodiscard]] std::string_view TithiName(int tithi);
/// A yoga's name, 1 to 27.
[[nodiscard]] std::string_view YogaName(int yoga);
/// A karana's name, 1 to 60: Kimstughna, then Bava to Vishti eight times,
/// then Shakuni, Chatushpada and Naga.
[[nodiscard]] std::string_view KaranaName(int karana);
/// The vara of a planetary day's ruler (a body-list row: the Sun, Ravivara,
/// to Saturn, Shanivara); "" for another row.
[[nodiscard]] std::string_view VaraName(int dayRuler);

} // namespace sarvelo::almanac
