#pragma once
// The atlas: places found by name, each with its coordinates and its time
// zone's name. The search is ours and works on any list of places; where the
// list comes from (the installed city database, a test's few rows) is the
// caller's choice.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sarvelo::atlas {

/// One place of the atlas.
struct AtlasMatch {
    std::string name;     ///< "Springfield"
    std::string state;    ///< the state, province or region ("Illinois"); may be ""
    std::string country;  ///< "United States of America"; may be ""
    double latitudeDeg = 0;   ///< north positive, [-90, 90]
    double longitudeDeg = 0;  ///< EAST positive, [-180, 180] (Lisbon is -9.14)
    std::string zone;     ///< the time zone database's name ("America/Chicago"); may be ""
    long population = 0;
};

/// "Springfield, Illinois, United States of America": name, state and
/// country, the empty ones left out.
[[nodiscard]] std::string DisplayText(const AtlasMatch& place);

/// `text` folded for comparison: letters in lower case (full Unicode case
/// folding), accents and other combining marks removed (é, ã, ü give e, a, u;
/// ø, ł, đ, æ, œ give o, l, d, ae, oe), apostrophes dropped, every other run
/// of spaces and punctuation one space, no space at either end.
/// "São Paulo" and "SAO  paulo" both give "sao paulo"; "Saint-Étienne" gives
/// "saint etienne". "" for text that is not valid UTF-8.
[[nodiscard]] std::string FoldForSearch(std::string_view text);

/// A list of places searched by name.
///
/// How a text matches: the text and the names are compared folded (see
/// FoldForSearch: case, accents and punctuation do not count). Up to the
/// first comma the text names the place:
///   1. the whole name equals it ("springfield" finds "Springfield"),
///   2. or the name begins with it ("spring" finds "Springfield Gardens"),
///   3. or each of its words begins a word of the name, in any order
///      ("paulo" finds "São Paulo", "york" finds "New York"),
///   4. or, only where no name matches by 1 to 3, it is the name, or its
///      start, with a letter or two wrong, missing or added ("lisbn" finds
///      "Lisbon", "sao pualo" "São Paulo"), one wrong letter before two.
/// Each further part after a comma must, word by word, begin words of the
/// state or the country ("Springfield, Ill" finds only the one in Illinois;
/// "Portland, Oregon, United" too).
/// Matches come best first: by the rule above (1 before 2 before 3 before 4), then the
/// most populous first, then by their display text. A text with no letters
/// or digits before its first comma, or not valid UTF-8, matches nothing
/// (never every place).
class Atlas {
public:
    explicit Atlas(std::vector<AtlasMatch> places);

    /// At most `maxMatches` places matching `text`, best first.
    [[nodiscard]] std::vector<AtlasMatch> Search(std::string_view text, std::size_t maxMatches = 50) const;

    [[nodiscard]] std::size_t size() const { return m_places.size(); }

private:
    struct Entry {
        AtlasMatch place;
        std::string foldedName;
        std::vector<std::string> nameWords;
        std::vector<std::string> regionWords;  // the state's and the country's
    };
    std::vector<Entry> m_places;
};

}  // namespace sarvelo::atlas
