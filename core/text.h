#pragma once
// Small text helpers shared by the computation and its texts.

#include <cctype>
#include <string_view>

namespace sarvelo::core {

/// `text` without the white space at either end.
[[nodiscard]] inline std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

/// The letter a direction text stands for ("W" for " west", "S" for "s"):
/// its first character after the white space, upper-cased; '\0' for a
/// blank text. The place's readers and checks all go by it.
[[nodiscard]] inline char DirectionLetter(std::string_view text)
{
    text = TrimBlanks(text);
    return text.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(text.front())));
}

} // namespace sarvelo::core
