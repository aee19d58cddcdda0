#pragma once
// The observer's place and zone as a person types them: the whole-text
// number readers, minutes shown as minutes and seconds (the settings file
// keeps decimal minutes), and the checks that refuse what no place or time
// zone on Earth has. Each check returns "" for a good value, else one
// sentence to show beside the field.

#include <optional>
#include <string>
#include <string_view>

namespace sarvelo::settings {

/// `text` as a decimal number when the whole text is one (blanks around it
/// allowed, an optional sign, a point as decimal mark: " 5", "-1", "5.5",
/// "+.5"); nothing for "", "abc", "3h", "1e3", "5,5".
[[nodiscard]] std::optional<double> ParseDecimal(std::string_view text);

/// Decimal arc minutes as minutes and whole seconds: 42.85 -> "42'51\"",
/// .3833333 -> "0'23\"", 58.5 -> "58'30\"", 0 -> "0'00\"". A value under 60
/// never shows as 60 minutes (59.999 -> "59'59\""); negative values keep
/// their sign ("-1'30\"").
[[nodiscard]] std::string FormatArcMinutes(double minutes);

/// A coordinate's size as the degree and minute fields hold it: whole
/// degrees, and minutes rounded to whole arc seconds (what the minutes show,
/// about 30 m), so that a place filled in from its decimal degrees is stored
/// as it is shown: 38.7167 -> 38 and 43.0 (43'00"), -9.1333 -> 9 and 8.0.
struct DegreesMinutes {
    float degrees = 0;
    double minutes = 0;
};
[[nodiscard]] DegreesMinutes SplitDegrees(double degrees);

/// Arc minutes typed as minutes and seconds ("42'51\"", "42'51", "42' 51.5\"",
/// "42'", with the typographic primes ′ ″ and ’ too) or as decimal minutes
/// ("42.85", the settings file's form): the decimal minutes (42'51" ->
/// 42.85). Nothing for a negative value, seconds of 60 or more, minutes
/// with a fraction before the seconds, or other text. "" reads as 0.
[[nodiscard]] std::optional<double> ParseArcMinutes(std::string_view text);

/// The time zone as the setup shows it, hours west of Greenwich (New York
/// = 5, Tokyo = -9): real zones run from -14 to 12 in whole, half or
/// quarter hours.
[[nodiscard]] std::string ZoneProblem(double hoursWest);

/// Degrees of a longitude (`limitDeg` 180) or latitude (90): 0 to the limit;
/// the side is the direction's.
[[nodiscard]] std::string DegreesProblem(double degrees, double limitDeg);

/// Arc minutes: 0 to under 60.
[[nodiscard]] std::string MinutesProblem(double minutes);

/// Degrees and minutes together: at most `limitDeg` (90°30' lies beyond the
/// pole). Only meaningful when each passed its own check.
[[nodiscard]] std::string PlaceProblem(double degrees, double minutes, double limitDeg);

/// A direction text counts by its first non-blank letter, upper-cased
/// ("East" and "e" are east): that letter must be `positive` or `negative`
/// (W or E, N or S).
[[nodiscard]] std::string DirectionProblem(std::string_view text, char positive, char negative);

struct ClockSettings;

/// Puts a place into the settings' coordinate fields, as the setup dialog
/// fills them from a city: latitude north positive, longitude east
/// positive, each as degrees and minutes (SplitDegrees) with its direction
/// letter, and `name` as the place's name.
void SetPlaceFields(ClockSettings& settings, double latitudeDeg, double eastLongitudeDeg, std::string name);

} // namespace sarvelo::settings
