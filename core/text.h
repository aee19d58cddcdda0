#pragma once
// Small text helpers shared by the computation and its texts.

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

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

/// The number of single letters to insert, delete or replace to turn `a`
/// into `b` (Levenshtein's distance), byte by byte: how near a misspelt
/// name is to a known one.
[[nodiscard]] inline std::size_t EditDistance(std::string_view a, std::string_view b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

} // namespace sarvelo::core
