#pragma once
// The twelve signs of the zodiac, 30 degrees each from 0 Aries.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace sarvelo::ephemeris {

/// Sign names, index 1 (Aries, 0 to 30 degrees) to 12 (Pisces); index 0 is "".
inline constexpr std::array<const char*, 13> kSignName{
    "", "Aries", "Taurus", "Gemini", "Cancer", "Leo", "Virgo",
    "Libra", "Scorpio", "Sagittarius", "Capricorn", "Aquarius", "Pisces"};

/// How the minutes of a longitude are rounded where they are shown.
enum class MinuteRounding {
    Down,    ///< truncated, as cusps are shown
    Table,   ///< 0.499 added and truncated, as the position table shows a body
    Nearest, ///< to the nearest minute, as the pointer readout shows a body
};

/// A longitude as degrees within its sign, the sign and minutes.
struct SignPosition {
    int degrees = 0;
    int sign = 0;    ///< 1 Aries to 12 Pisces for a longitude in [0, 360)
    int minutes = 0; ///< never 60: a longitude a hair below the next degree shows 59
};

/// Splits a longitude in [0, 360) degrees into degrees within the sign, the
/// sign and the minutes rounded as `rounding` says. The one place where a
/// longitude becomes sign, degrees and minutes.
[[nodiscard]] inline SignPosition SplitLongitude(double lonDeg, MinuteRounding rounding)
{
    const double whole = std::floor(lonDeg);
    const double minutes = (lonDeg - whole) * 60.0;
    SignPosition p;
    p.sign = static_cast<int>(std::floor(lonDeg / 30.0)) + 1;
    p.degrees = static_cast<int>(std::floor(lonDeg - 30.0 * std::floor(lonDeg / 30.0)));
    switch (rounding) {
    case MinuteRounding::Down: p.minutes = static_cast<int>(std::floor(minutes)); break;
    case MinuteRounding::Table: p.minutes = static_cast<int>(std::floor(minutes + 0.499)); break;
    case MinuteRounding::Nearest: p.minutes = static_cast<int>(std::lround(minutes)); break;
    }
    p.minutes = std::min(p.minutes, 59);
    return p;
}

/// A longitude to the arc second within its sign: "23°14'05\" Gemini".
[[nodiscard]] inline std::string SignSecondsText(double lonDeg)
{
    constexpr long kCircle = 360L * 3600L;
    const long seconds = ((std::lround(lonDeg * 3600.0) % kCircle) + kCircle) % kCircle;
    char text[48];
    std::snprintf(text, sizeof text, "%ld\u00B0%02ld'%02ld\" %s", seconds / 3600 % 30, seconds / 60 % 60, seconds % 60,
                  kSignName[static_cast<size_t>(seconds / (30L * 3600L) + 1)]);
    return text;
}

} // namespace sarvelo::ephemeris
