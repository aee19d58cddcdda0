#pragma once
// The fixed name tables of the clock and the display records of the shown
// bodies.

#include "aspects/aspect_table.h"
#include "ephemeris/body_list.h"

#include <array>
#include <cstdint>
#include <string>

namespace sarvelo::windows {

// Sign names, classic aspect names and angles (index 1 to 9): the tables the
// searches use.
using aspects::kAspectAngle;
using aspects::kAspectName;
using aspects::kSignName;

/// Number of display records (1 to 17): the rows of the body list, each
/// drawn when it is among the shown bodies.
inline constexpr int kMarkRows = ephemeris::kListedBodies;
/// Number of bodies shown until the user chooses others: the classic eleven,
/// rows 1 to 11.
inline constexpr int kShownBodies = ephemeris::kClassicBodies;
using ephemeris::kBodyList;

/// One column of the body list as an array indexed like the display records
/// (1 to 17), as the wheel and the chart record take it.
template <class T>
constexpr std::array<int16_t, kMarkRows + 1> ListColumn(T ephemeris::BodyRow::*column)
{
    std::array<int16_t, kMarkRows + 1> values{};
    for (int i = 1; i <= kMarkRows; ++i)
        values[i] = kBodyList[i].*column;
    return values;
}

/// Mark colour (classic palette index) and mark radius (screen pixels) of
/// each shown body, index 1 to 11.
inline constexpr auto kBodyColour = ListColumn(&ephemeris::BodyRow::colour);
inline constexpr auto kBodySize = ListColumn(&ephemeris::BodyRow::markSize);

/// Length of the fixed name field of a display record.
inline constexpr std::size_t kMarkNameLength = 15;

/// One shown body as last drawn on the wheel: its fixed-width name and
/// abbreviation, where its mark lies (twips of the wheel surface), the hit
/// radius of the pointer readout (twips), the longitude used (degrees) and
/// the geocentric daily motion (degrees per day, negative when retrograde).
struct BodyMark {
    std::string Name;   ///< 15 characters, blank-padded
    std::string Abbrev; ///< 2 characters
    float X = 0;
    float Y = 0;
    float HitRadius = 0;
    float Longitude = 0;
    double Speed = 0;
    /// The box of the glyph or abbreviation beside the mark, twips; all 0
    /// when the mark has none. The pointer over it names the body too.
    float TagLeft = 0;
    float TagTop = 0;
    float TagRight = 0;
    float TagBottom = 0;
};

/// `text` cut or blank-padded to exactly `width` characters.
[[nodiscard]] inline std::string FixedWidth(const std::string& text, std::size_t width)
{
    std::string field = text.substr(0, width);
    field.resize(width, ' ');
    return field;
}

} // namespace sarvelo::windows
