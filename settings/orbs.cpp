/*
 * Reads and writes the orbs of NC Orbs. ParseOrb checks one value and FormatOrb prints one with at
 * most four decimals. ParseOrbs starts from the defaults and overwrites each orb that a valid pair
 * names. OrbsText writes only the orbs that differ from kDefaultOrbs, each through FormatOrb, so
 * ParseOrbs reading that text back gives the same table for values of up to four decimals.
 */
#include "settings/orbs.h"

#include "core/text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace sarvelo::settings {

std::optional<double> ParseOrb(std::string_view text)
{
    text = core::TrimBlanks(text);
    constexpr std::string_view kDegreeSign = "\xC2\xB0";
    if (text.ends_with(kDegreeSign))
        text = core::TrimBlanks(text.substr(0, text.size() - kDegreeSign.size()));
    // Signs and exponents are refused here, so "-1" and "1e1" give nothing. "1.2.3" passes this
    // test, but from_chars stops after "1.2" and the end test below refuses it.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos)
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !(value >= 0 && value <= kMaxOrb))
        return std::nullopt;
    return value;
}

std::string FormatOrb(double degrees)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4f", degrees);
    std::string text = buffer;
    // For a finite value "%.4f" always prints a point, so the stripping stops there: 8 gives
    // "8.0000" and then "8", and 7.5 gives "7.5".
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

OrbTable ParseOrbs(std::string_view text, std::vector<std::string>* problems)
{
    OrbTable orbs;
    while (!core::TrimBlanks(text).empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view pair = core::TrimBlanks(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        if (pair.empty())
            continue;
        const std::size_t equals = pair.find('=');
        std::string name(core::TrimBlanks(pair.substr(0, equals)));
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::size_t index = 0;
        // Index 0 is never matched, so a pair with no name before "=" is reported as naming no
        // orb. A name given twice keeps its last valid value.
        for (std::size_t k = 1; k < kOrbNames.size(); ++k)
            if (name == kOrbNames[k])
                index = k;
        const std::optional<double> value =
            equals == std::string_view::npos ? std::nullopt : ParseOrb(pair.substr(equals + 1));
        if (index != 0 && value)
            orbs.degrees[index] = *value;
        else if (problems)
            problems->push_back("Settings: [NC] Orbs holds \"" + std::string(pair) + "\", "
                                + (index == 0 ? std::string("which names no orb")
                                              : "whose orb is not a number from 0 to " + FormatOrb(kMaxOrb))
                                + "; it is passed over.");
    }
    return orbs;
}

std::string OrbsText(const OrbTable& orbs)
{
    std::string text;
    for (std::size_t k = 1; k < kOrbNames.size(); ++k)
        if (orbs.degrees[k] != kDefaultOrbs.degrees[k])
            text += (text.empty() ? "" : ",") + std::string(kOrbNames[k]) + "=" + FormatOrb(orbs.degrees[k]);
    return text;
}

} // namespace sarvelo::settings
