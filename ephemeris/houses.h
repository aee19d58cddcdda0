#pragma once
// House cusps and the chart's angles from the local sidereal time.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace sarvelo::ephemeris {

/// How the twelve cusps are divided.
enum class HouseSystem {
    Placidus,      ///< semi-arcs trisected in time (right ascension)
    Koch,          ///< the midheaven's diurnal semi-arc trisected, ascendants of the birthplace
    Porphyry,      ///< quadrants between ascendant and midheaven trisected in longitude
    Regiomontanus, ///< the equator divided from the meridian, circles through the horizon's north and south points
    Campanus,      ///< the prime vertical divided, circles through the horizon's north and south points
    Alcabitius,    ///< the ascendant's semi-arcs trisected in right ascension
    Equal,         ///< 30 degrees each from the ascendant
    WholeSign,     ///< each house one sign, the first the ascendant's sign
    Topocentric,   ///< ascendants of poles whose tangents are 1/3 and 2/3 of the latitude's
    Morinus,       ///< the equator divided from the meridian, projected along ecliptic latitude
    Meridian,      ///< the equator divided from the meridian, projected along hour circles (axial)
};

/// A house system's names: `cliName` for the command line and the settings
/// file, `displayName` for people.
struct HouseSystemInfo {
    HouseSystem system;
    std::string_view cliName;
    std::string_view displayName;
};

/// Every house system, in the order menus list them.
inline constexpr std::array<HouseSystemInfo, 11> kHouseSystems{{
    {HouseSystem::Placidus, "placidus", "Placidus"},
    {HouseSystem::Koch, "koch", "Koch"},
    {HouseSystem::Porphyry, "porphyry", "Porphyry"},
    {HouseSystem::Regiomontanus, "regiomontanus", "Regiomontanus"},
    {HouseSystem::Campanus, "campanus", "Campanus"},
    {HouseSystem::Alcabitius, "alcabitius", "Alcabitius"},
    {HouseSystem::Equal, "equal", "Equal"},
    {HouseSystem::WholeSign, "whole-sign", "Whole Sign"},
    {HouseSystem::Topocentric, "topocentric", "Topocentric"},
    {HouseSystem::Morinus, "morinus", "Morinus"},
    {HouseSystem::Meridian, "meridian", "Meridian"},
}};

/// The names of `system`.
[[nodiscard]] const HouseSystemInfo& HouseSystemNames(HouseSystem system);

/// The system whose command-line name is `cliName` (exact, lower case), or
/// nothing.
[[nodiscard]] std::optional<HouseSystem> HouseSystemFromName(std::string_view cliName);

/// Every command-line name, separated by ", ".
[[nodiscard]] std::string HouseSystemNameList();

/// Why a chart's cusps are not divided by the system asked for.
enum class HouseFallback {
    None,        ///< the cusps follow the system asked for
    PolarCircle, ///< the latitude lies beyond a polar circle (|latitude| > 90 - obliquity)
    NoSolution,  ///< the division has no solution here, or its cusps would not run in order
};

/// The angles of a chart and its twelve house cusps, ecliptic longitudes in
/// degrees [0, 360).
struct HouseAngles {
    std::array<float, 13> cusp{}; ///< index 1 to 12; cusp 1 is the ascendant, 10 the midheaven
    float ascendant = 0;
    float midheaven = 0;
    float vertex = 0;    ///< western intersection of the prime vertical with the ecliptic
                         ///< (in the half turn before the midheaven)
    float eastPoint = 0; ///< ascendant of the equator (latitude 0)
    HouseSystem system = HouseSystem::Placidus; ///< the division the cusps follow
    HouseFallback fallback = HouseFallback::None; ///< why `system` is not the one asked for
};

/// Cusps and angles for a local sidereal time `lstHours` (hours, 0 to 24),
/// the obliquity of the ecliptic `obliquityDeg` and the observer's latitude
/// `latitudeDeg` (degrees, north positive, -90 to 90), divided by `system`.
///
/// The midheaven, ascendant, vertex and east point follow from RAMC = 15 x
/// LST. Placidus's cusps are found by iterating each intermediate cusp's
/// right ascension on its semi-arc until it moves by no more than 1e-5
/// radians. Where a semi-arc does not exist (the iteration meets |x| >= 1, as
/// near and inside the polar circles), where it fails to settle, or where
/// the ascendant lies outside the half turn after the midheaven, the whole
/// chart uses Porphyry's division instead. Koch falls back to Porphyry
/// beyond the polar circles (|latitude| > 90 - obliquity), where the
/// midheaven's semi-arc is missing; any quadrant system falls back where it
/// has no solution or where its cusps would not run forward round the
/// zodiac (Regiomontanus, Campanus and Topocentric at some moments inside
/// the polar circles, Topocentric also just outside them). Inside the polar circles an
/// ascendant that stands in the half turn before the midheaven is replaced
/// by its opposite point (the rising one), so that the ascendant is in
/// house 1 and the midheaven in house 10 of every quadrant system; Equal
/// and Whole Sign count from that ascendant. Morinus's and the Meridian
/// system's cusps are projections of the equator, divided from RAMC.
/// Throws core::ArithmeticError on a floating-point fault.
[[nodiscard]] HouseAngles ComputeHouses(float lstHours, float obliquityDeg, float latitudeDeg,
                                        HouseSystem system = HouseSystem::Placidus);

/// The line that tells why the cusps are Porphyry's, for example
/// "Porphyry: Placidus fails at 70°N" (the latitude to the minute, the
/// minutes only when not 0), or "" when the system `used` is the one
/// `requested`.
[[nodiscard]] std::string HouseFallbackLine(HouseSystem requested, HouseSystem used, float latitudeDeg);

} // namespace sarvelo::ephemeris
