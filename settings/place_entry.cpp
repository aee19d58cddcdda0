/*
 * Implements the place and zone helpers. It has number readers that accept only a whole plain
 * decimal text, and it converts between decimal arc minutes and a minutes-and-seconds display. The
 * field checks each return "" or one sentence, and SetPlaceFields stores a signed latitude and
 * longitude as unsigned degrees, minutes and a direction letter. The readers share the helpers
 * below: Trim for spaces and tabs, UnsignedDecimal for the digit-and-point grammar, and
 * PlainPrimes, which brings typed primes to plain ASCII before ParseArcMinutes splits on them.
 */
#include "settings/place_entry.h"

#include "core/text.h"
#include "settings/classic_number.h"
#include "settings/clock_settings.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace sarvelo::settings {

namespace {

constexpr double kSecondsPerMinute = 60;

// Only spaces and tabs count as blanks here, so any other whitespace leaves a number text invalid.
std::string_view Trim(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits with at most one point and at least one digit, nothing else.
bool IsUnsignedDecimal(std::string_view text)
{
    int digits = 0, points = 0;
    for (const char c : text) {
        if (IsDigit(c))
            ++digits;
        else if (c == '.')
            ++points;
        else
            return false;
    }
    // "." alone has no digit and "1.2.3" has two points, so both are refused, while ".5" and "5."
    // pass.
    return digits > 0 && points <= 1;
}

std::optional<double> UnsignedDecimal(std::string_view text)
{
    if (!IsUnsignedDecimal(text))
        return std::nullopt;
    double value = 0;
    // The fixed format takes no exponent, and a value too large for a double gives an error code
    // here rather than infinity.
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The typographic primes as the plain ' and ".
std::string PlainPrimes(std::string_view text)
{
    struct Swap {
        std::string_view from;
        char to;
    };
    // Two plain apostrophes become a double quote last, after the typographic single marks have
    // become apostrophes, so a doubled typographic prime also reads as seconds.
    constexpr Swap kSwaps[] = {{"\xE2\x80\xB2", '\''}, {"\xE2\x80\x99", '\''}, {"\xE2\x80\xB3", '"'}, {"''", '"'}};
    std::string out(text);
    for (const Swap& s : kSwaps)
        for (std::size_t at = out.find(s.from); at != std::string::npos; at = out.find(s.from, at + 1))
            out.replace(at, s.from.size(), 1, s.to);
    return out;
}

std::string Number(double value)
{
    char buf[32];
    // "%g" drops a zero fraction, so the limits print as "90" and "180".
    std::snprintf(buf, sizeof buf, "%g", value);
    return buf;
}

} // namespace

std::optional<double> ParseDecimal(std::string_view text)
{
    text = Trim(text);
    bool negative = false;
    // The sign must touch the digits: "- 5" leaves " 5", which UnsignedDecimal refuses, and a lone
    // "-" leaves "", which is refused too.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const std::optional<double> value = UnsignedDecimal(text);
    if (!value)
        return std::nullopt;
    return negative ? -*value : *value;
}

std::string FormatArcMinutes(double minutes)
{
    const bool negative = minutes < 0;
    const double magnitude = std::fabs(minutes);
    // Whole seconds of the magnitude: 42.85 minutes gives 2571 seconds, shown as 42'51".
    auto seconds = static_cast<long long>(std::llround(magnitude * kSecondsPerMinute));
    // Rounding must not carry a value under 60 minutes to 60'00".
    if (magnitude < 60 && seconds >= 3600)
        seconds = 3599;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%lld'%02lld\"", negative ? "-" : "", seconds / 60, seconds % 60);
    return buf;
}

DegreesMinutes SplitDegrees(double degrees)
{
    // The sign is dropped because the direction carries it. Rounding may carry into the degrees:
    // 59.99999 gives 216000 seconds, so 60 degrees and 0 minutes.
    const long long seconds = std::llround(std::abs(degrees) * 3600.0);
    return {static_cast<float>(seconds / 3600), static_cast<double>(seconds % 3600) / 60.0};
}

std::optional<double> ParseArcMinutes(std::string_view typed)
{
    const std::string plain = PlainPrimes(Trim(typed));
    // text views the owned string plain, which must outlive it.
    const std::string_view text = Trim(plain);
    if (text.empty())
        return 0.0;
    const std::size_t prime = text.find('\'');
    if (prime == std::string_view::npos)
        return UnsignedDecimal(text);

    const std::string_view minutesText = Trim(text.substr(0, prime));
    std::string_view secondsText = Trim(text.substr(prime + 1));
    if (!secondsText.empty() && secondsText.back() == '"')
        secondsText = Trim(secondsText.substr(0, secondsText.size() - 1));
    // An empty minutes text passes this loop, but UnsignedDecimal then refuses it, so "'30" gives
    // nothing.
    for (const char c : minutesText)
        if (!IsDigit(c))
            return std::nullopt; // whole minutes before the seconds
    const std::optional<double> minutes = UnsignedDecimal(minutesText);
    const std::optional<double> seconds = secondsText.empty() ? 0.0 : UnsignedDecimal(secondsText);
    if (!minutes || !seconds || *seconds >= kSecondsPerMinute)
        return std::nullopt;
    // 42'51" gives 42 + 51 / 60 = 42.85.
    return *minutes + *seconds / kSecondsPerMinute;
}

std::string ZoneProblem(double hoursWest)
{
    if (hoursWest < -14 || hoursWest > 12)
        return "Zones run from -14 to 12 hours.";
    // A zone in quarter hours is whole when multiplied by 4, within a small tolerance: 5.75 gives
    // 23, while 5.3 gives 21.2 and is refused. The range test comes first, so an out-of-range zone
    // gets only that sentence.
    if (std::fabs(hoursWest * 4 - std::round(hoursWest * 4)) > 1e-6)
        return "Zones are whole, half or quarter hours.";
    return {};
}

std::string DegreesProblem(double degrees, double limitDeg)
{
    if (degrees < 0 || degrees > limitDeg)
        return "From 0 to " + Number(limitDeg) + "; the direction gives the side.";
    return {};
}

std::string MinutesProblem(double minutes)
{
    if (minutes < 0 || minutes >= 60)
        return "Minutes run from 0 to 59'59\".";
    return {};
}

std::string PlaceProblem(double degrees, double minutes, double limitDeg)
{
    // 90 degrees and 30 minutes make 90.5, which is beyond 90, while 90 degrees and 0 minutes
    // pass.
    if (degrees + minutes / 60 > limitDeg)
        return "Beyond " + Number(limitDeg) + " degrees with the minutes.";
    return {};
}

std::string DirectionProblem(std::string_view text, char positive, char negative)
{
    const char first = core::DirectionLetter(text);
    // The letter is compared with the two letters as the caller gives them, and the message names
    // them, as in "Choose W or E.".
    if (first != positive && first != negative)
        return std::string("Choose ") + positive + " or " + negative + ".";
    return {};
}

void SetPlaceFields(ClockSettings& settings, double latitudeDeg, double eastLongitudeDeg, std::string name)
{
    // Only magnitudes go into the degree and minute fields; the direction letters set below carry
    // the signs.
    const auto set = [](double signedDeg, float& degrees, float& minutes) {
        const DegreesMinutes split = SplitDegrees(signedDeg);
        degrees = split.degrees;
        minutes = ToSingleField(split.minutes);
    };
    set(latitudeDeg, settings.LatitudeDegrees, settings.LatitudeMinutes);
    // A latitude of 0 counts as north, and a longitude of 0 counts as west, since only a positive
    // longitude is east.
    settings.LatitudeDirection = latitudeDeg < 0 ? "S" : "N";
    set(eastLongitudeDeg, settings.LongitudeDegrees, settings.LongitudeMinutes);
    settings.LongitudeDirection = eastLongitudeDeg > 0 ? "E" : "W";
    settings.PlaceName = std::move(name);
}

} // namespace sarvelo::settings
