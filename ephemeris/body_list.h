#pragma once
// The body list: every body the clock shows, one row each, in the wheel's
// order. Everything that lists bodies (the searches, the wheel, the position
// table, the exports) reads it; adding a body is one row here and its source
// in the position service.

#include "ephemeris/bodies.h"

#include <array>
#include <bitset>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sarvelo::ephemeris {

/// Where a body's position comes from.
enum class BodySource {
    Series, ///< the analytical series (the Sun, Mercury to Mars)
    Lunar,  ///< the lunar theory (the Moon, the true node)
    File,   ///< the tabular ephemeris files (Jupiter to Pluto, Chiron, the asteroids)
    Apogee, ///< the mean lunar apogee, analytic
};

struct BodyRow {
    int16_t number = 0;          ///< position-service body number (bodies.h)
    std::string_view name;       ///< as the list and the table show it ("NORTH T.N.")
    std::string_view abbrev;     ///< two letters, as the printed chart labels a mark ("TN")
    std::string_view glyph;      ///< the Unicode symbol, UTF-8
    int16_t colour = 0;          ///< mark colour, an index of the classic 16-colour palette
    int16_t markSize = 0;        ///< mark radius, screen pixels
    bool heliocentric = false;   ///< has a heliocentric place (not the Moon, not the node)
    bool canStation = false;     ///< turns retrograde and direct (not the Moon, not the node)
    BodySource source = BodySource::Series;
};

/// Number of listed bodies: rows 1 to kListedBodies (the searches call a
/// row's index its position).
inline constexpr int kListedBodies = 17;

/// The classic bodies are rows 1 to 11 (the Sun to the node); the rows after
/// them are the bodies a user may add.
inline constexpr int kClassicBodies = 11;

/// The listed bodies, index 1 to 17; entry 0 is empty.
inline constexpr std::array<BodyRow, kListedBodies + 1> kBodyList{{
    {},
    {body::kSun, "SUN", "SU", "\u2609", 14, 5, true, true, BodySource::Series},
    {body::kMoon, "MOON", "MO", "\u263D", 0, 2, false, false, BodySource::Lunar},
    {body::kMercury, "MERCURY", "ME", "\u263F", 13, 3, true, true, BodySource::Series},
    {body::kVenus, "VENUS", "VE", "\u2640", 11, 5, true, true, BodySource::Series},
    {body::kMars, "MARS", "MA", "\u2642", 12, 5, true, true, BodySource::Series},
    {body::kJupiter, "JUPITER", "JU", "\u2643", 10, 9, true, true, BodySource::File},
    {body::kSaturn, "SATURN", "SA", "\u2644", 7, 7, true, true, BodySource::File},
    {body::kUranus, "URANUS", "UR", "\u2645", 2, 6, true, true, BodySource::File},
    {body::kNeptune, "NEPTUNE", "NE", "\u2646", 3, 5, true, true, BodySource::File},
    {body::kPluto, "PLUTO", "PL", "\u2647", 8, 5, true, true, BodySource::File},
    {body::kNorthNode, "NORTH T.N.", "TN", "\u260A", 4, 3, false, false, BodySource::Lunar},
    {body::kChiron, "CHIRON", "CH", "\u26B7", 6, 4, true, true, BodySource::File},
    {body::kLilith, "LILITH", "LI", "\u26B8", 0, 3, false, false, BodySource::Apogee},
    {body::kCeres, "CERES", "CE", "\u26B3", 9, 3, true, true, BodySource::File},
    {body::kPallas, "PALLAS", "PA", "\u26B4", 1, 3, true, true, BodySource::File},
    {body::kJuno, "JUNO", "JN", "\u26B5", 5, 3, true, true, BodySource::File},
    {body::kVesta, "VESTA", "VS", "\u26B6", 4, 3, true, true, BodySource::File},
}};

/// A choice of listed bodies, by row index (bit 0 unused).
using BodySet = std::bitset<kListedBodies + 1>;

/// The bodies shown until the user chooses others: the classic eleven.
inline constexpr BodySet kDefaultBodies{((1ULL << kClassicBodies) - 1) << 1};

/// The index of body number `number` in the list, 0 when it is not listed.
[[nodiscard]] constexpr int ListIndexOf(int16_t number)
{
    for (int i = 1; i <= kListedBodies; ++i)
        if (kBodyList[i].number == number)
            return i;
    return 0;
}

/// The name of row `index` for the mode: "EARTH" for the Sun's row in
/// heliocentric mode, the row's name otherwise; "" outside 1 to 17.
[[nodiscard]] constexpr std::string_view ListedName(int index, bool heliocentric)
{
    if (index < 1 || index > kListedBodies)
        return "";
    if (heliocentric && kBodyList[index].number == body::kSun)
        return "EARTH";
    return kBodyList[index].name;
}

/// Each row's key, as the settings file and the command line name it.
inline constexpr std::array<std::string_view, kListedBodies + 1> kBodyKeys{
    "",        "sun",  "moon",   "mercury", "venus",  "mars",   "jupiter", "saturn", "uranus",
    "neptune", "pluto", "node",  "chiron",  "lilith", "ceres",  "pallas",  "juno",   "vesta"};

/// The keys of `set`, in the list's order, joined by `separator`.
[[nodiscard]] inline std::string BodyKeysText(const BodySet& set, std::string_view separator = ",")
{
    std::string text;
    for (int i = 1; i <= kListedBodies; ++i) {
        if (!set[static_cast<size_t>(i)])
            continue;
        if (!text.empty())
            text += separator;
        text += kBodyKeys[static_cast<size_t>(i)];
    }
    return text;
}

/// The rows named in `text`: keys separated by commas, blanks around them
/// and letter case ignored, each named at most once or more. Nothing when
/// no body is named or a name is not a key; `unknown` then receives the
/// first name that is not one ("" when none is named).
[[nodiscard]] inline std::optional<BodySet> ParseBodyKeys(std::string_view text, std::string* unknown = nullptr)
{
    BodySet set;
    size_t from = 0;
    for (;;) {
        const size_t comma = text.find(',', from);
        std::string name(text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
        const size_t first = name.find_first_not_of(" \t");
        const size_t last = name.find_last_not_of(" \t");
        name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        int row = 0;
        for (int i = 1; i <= kListedBodies && !name.empty(); ++i)
            if (kBodyKeys[static_cast<size_t>(i)] == name)
                row = i;
        if (row == 0) {
            if (unknown)
                *unknown = name;
            return std::nullopt;
        }
        set.set(static_cast<size_t>(row));
        if (comma == std::string_view::npos)
            break;
        from = comma + 1;
    }
    return set;
}

} // namespace sarvelo::ephemeris
