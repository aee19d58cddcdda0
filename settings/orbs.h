#pragma once
// The orbs: how far from exact an aspect or a transit still counts, in
// degrees, one for each aspect number (1 to 9 the classic aspects, 10 to 15
// the special angles) and one for the transits to a birth chart. The
// settings file keeps them as NC Orbs, "name=degrees" pairs of the orbs
// that differ from their defaults ("square=6,transit=1.5").

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sarvelo::settings {

/// Index of the transits' orb in OrbTable::degrees, after the fifteen aspects.
inline constexpr int kTransitOrb = 16;
/// The widest orb taken, degrees (0 is the narrowest: the exact instant only).
inline constexpr double kMaxOrb = 15.0;

/// The name of each orb in NC Orbs, index as OrbTable::degrees (entry 0 unused).
inline constexpr std::array<std::string_view, kTransitOrb + 1> kOrbNames{
    "", "conjunction", "semisextile", "semisquare", "sextile", "square", "trine", "sesquisquare",
    "quincunx", "opposition", "angle1", "angle2", "angle3", "angle4", "angle5", "angle6", "transit"};

struct OrbTable {
    /// Degrees, index 1 to 15 the aspect numbers, kTransitOrb the transits.
    std::array<double, kTransitOrb + 1> degrees{0, 8, 3, 2, 5, 7, 7, 2, 3, 8, 1, 1, 1, 1, 1, 1, 1};

    /// The orb of aspect number `aspect` (1 to 15) between two live bodies;
    /// 0 for any other number.
    [[nodiscard]] double For(int aspect) const
    {
        return aspect >= 1 && aspect < kTransitOrb ? degrees[static_cast<std::size_t>(aspect)] : 0.0;
    }
    /// The orb of every transit to a birth chart, whatever its aspect.
    [[nodiscard]] double Transit() const { return degrees[kTransitOrb]; }

    friend bool operator==(const OrbTable&, const OrbTable&) = default;
};

/// The orbs a missing NC Orbs means.
inline constexpr OrbTable kDefaultOrbs{};

/// An orb as typed or stored: a decimal number from 0 to kMaxOrb (blanks
/// and a trailing degree sign allowed); none for anything else.
[[nodiscard]] std::optional<double> ParseOrb(std::string_view text);

/// The text of an orb: "8", "7.5", "0.25" (up to four decimals).
[[nodiscard]] std::string FormatOrb(double degrees);

/// The orbs of NC Orbs' text: comma-separated "name=degrees" pairs in any
/// case and order, blanks around them allowed; an orb not named keeps its
/// default. A pair with an unknown name or a value ParseOrb refuses is
/// passed over, and described in `problems` when given.
[[nodiscard]] OrbTable ParseOrbs(std::string_view text, std::vector<std::string>* problems = nullptr);

/// NC Orbs' text of `orbs`: the pairs that differ from kDefaultOrbs, in
/// kOrbNames' order ("square=6,transit=1.5"); "" when none does.
[[nodiscard]] std::string OrbsText(const OrbTable& orbs);

} // namespace sarvelo::settings
