#pragma once
// The zodiac the longitudes are counted in: the tropical one, from the
// equinox of date, or a sidereal one, fixed among the stars. A sidereal
// longitude is the apparent tropical one less the ayanamsa (the distance of
// the equinox of date from the sidereal zodiac's start along the ecliptic)
// and less the nutation in longitude, which the mean ayanamsa leaves out.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace sarvelo::ephemeris {

enum class Zodiac { Tropical, Sidereal };

/// The ayanamsas offered, the default first.
enum class Ayanamsa {
    Lahiri,       ///< Chitrapaksha: 23 deg 15' 00.658" with the nutation on 1956 March 21 (IAU 1976 precession)
    Raman,        ///< 21 deg 00' 52" at 1900.0 (Newcomb's precession)
    Krishnamurti, ///< KP: 22 deg 21' 50" at 1900.0 (Newcomb's precession)
    FaganBradley, ///< 24 deg 02' 31.36" at 1950.0 (Newcomb's precession)
    TrueChitra,   ///< Spica at 180 deg of the sidereal zodiac, from Spica's own place
    Yukteshwar,   ///< 21 deg 04' 56" at 1900.0
    User,         ///< the user's value at J2000.0, carried by the precession since
};

inline constexpr int kAyanamsaCount = 7;

/// The zodiac and, for a sidereal one, its ayanamsa.
struct ZodiacChoice {
    Zodiac zodiac = Zodiac::Tropical;
    Ayanamsa ayanamsa = Ayanamsa::Lahiri;
    double userDegrees = 0; ///< Ayanamsa::User: the value at J2000.0, degrees

    [[nodiscard]] bool Sidereal() const { return zodiac == Zodiac::Sidereal; }
    friend bool operator==(const ZodiacChoice&, const ZodiacChoice&) = default;
};

/// The least and greatest user value, degrees at J2000.0.
inline constexpr double kUserAyanamsaMin = 0.0;
inline constexpr double kUserAyanamsaMax = 40.0;

/// An ayanamsa's key, as the command line and the settings file name it
/// ("lahiri", "fagan-bradley", "true-chitra", "user"), and its name as a
/// window shows it ("Lahiri", "Fagan-Bradley", "True Chitra", "User").
[[nodiscard]] std::string_view AyanamsaKey(Ayanamsa a);
[[nodiscard]] std::string_view AyanamsaName(Ayanamsa a);

/// Every key, in the menu's order, joined by ", ": the list an unknown
/// name is answered with.
[[nodiscard]] std::string AyanamsaKeyList();

/// The ayanamsa of a text: a key in any letter case ("kp" for
/// Krishnamurti), "user:DEGREES" or a number alone for the user value
/// (0 to 40). Nothing for anything else.
[[nodiscard]] std::optional<ZodiacChoice> ParseAyanamsa(std::string_view text);

/// The settings file's text of an ayanamsa: its key, "user:DEGREES" for a
/// user value.
[[nodiscard]] std::string AyanamsaText(const ZodiacChoice& choice);

/// "tropical" or "sidereal", and back (letter case ignored).
[[nodiscard]] std::string_view ZodiacKey(Zodiac z);
[[nodiscard]] std::optional<Zodiac> ParseZodiac(std::string_view text);

/// The mean ayanamsa of `choice` (whatever its zodiac) at the Julian day
/// `jde` (terrestrial time), degrees: the value of its definition carried
/// from the definition's epoch by the IAU 2006 precession, the equinox of
/// date measured along the ecliptic of that epoch; for True Chitra, Spica's
/// longitude of date (Hipparcos place, proper motion, annual aberration;
/// mean equinox and ecliptic) less 180 degrees.
[[nodiscard]] double MeanAyanamsa(const ZodiacChoice& choice, double jde);

/// What a tropical apparent longitude at `jde` less is the sidereal one:
/// the mean ayanamsa and the nutation in longitude (IAU 2000B); 0 in the
/// tropical zodiac.
[[nodiscard]] double SiderealOffset(const ZodiacChoice& choice, double jde);

/// The zodiac's members of a JSON object, without braces: "zodiac"
/// ("tropical" or "sidereal"), "ayanamsa" (the mean ayanamsa at `jde` in
/// degrees, null in the tropical zodiac) and, when sidereal,
/// "ayanamsa_name" (AyanamsaText: "lahiri", "user:23.5").
[[nodiscard]] std::string ZodiacJsonMembers(const ZodiacChoice& choice, double jde);

/// The header's words: "Tropical", or "Sidereal (Lahiri 24°13′)" with the
/// mean ayanamsa at `jde` in whole minutes (UTF-8).
[[nodiscard]] std::string ZodiacCaption(const ZodiacChoice& choice, double jde);

} // namespace sarvelo::ephemeris
