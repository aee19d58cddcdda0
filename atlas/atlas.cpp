#include "atlas/atlas.h"

#include "core/text.h"

#include <glib.h>

#include <algorithm>
#include <optional>
#include <memory>
#include <utility>

namespace sarvelo::atlas {

namespace {

struct GFreeDeleter {
    void operator()(gchar* p) const { g_free(p); }
};
using GText = std::unique_ptr<gchar, GFreeDeleter>;

/// Letters that carry their mark in the letter itself, so that decomposing
/// leaves them as they are.
const char* PlainLetter(gunichar c)
{
    switch (c) {
    case 0x00F8: case 0x00D8: return "o";   // ø Ø
    case 0x0142: case 0x0141: return "l";   // ł Ł
    case 0x0111: case 0x0110: return "d";   // đ Đ
    case 0x00E6: case 0x00C6: return "ae";  // æ Æ
    case 0x0153: case 0x0152: return "oe";  // œ Œ
    case 0x0131: return "i";                // dotless ı
    default: return nullptr;
    }
}

bool IsApostrophe(gunichar c) { return c == '\'' || c == 0x2019 || c == 0x02BC || c == 0x2018; }

std::vector<std::string> Words(const std::string& folded)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < folded.size()) {
        std::size_t end = folded.find(' ', start);
        if (end == std::string::npos)
            end = folded.size();
        if (end > start)
            words.emplace_back(folded, start, end - start);
        start = end + 1;
    }
    return words;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

/// Whether each word of `query` begins some word of `words`.
bool EachWordBeginsOne(const std::vector<std::string>& query, const std::vector<std::string>& words)
{
    return std::all_of(query.begin(), query.end(), [&](const std::string& q) {
        return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return StartsWith(w, q); });
    });
}

std::vector<std::string_view> SplitAtCommas(std::string_view text)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t comma = text.find(',');
        parts.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos)
            return parts;
        text.remove_prefix(comma + 1);
    }
}

}  // namespace

std::string DisplayText(const AtlasMatch& place)
{
    std::string text;
    for (const std::string* part : {&place.name, &place.state, &place.country}) {
        if (part->empty())
            continue;
        if (!text.empty())
            text += ", ";
        text += *part;
    }
    return text;
}

namespace {

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

/// FoldForSearch for text of ASCII only (nine in ten of the names), without
/// the cost of normalising and case folding through the Unicode tables.
std::string FoldAscii(std::string_view text)
{
    std::string plain;
    plain.reserve(text.size());
    bool pendingSpace = false;
    for (const char c : text) {
        if (c == '\'')
            continue;
        const bool digit = c >= '0' && c <= '9', upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z';
        if (!digit && !upper && !lower) {
            pendingSpace = !plain.empty();
            continue;
        }
        if (pendingSpace)
            plain += ' ';
        pendingSpace = false;
        plain += upper ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return plain;
}

}  // namespace

std::string FoldForSearch(std::string_view text)
{
    if (IsAscii(text))
        return FoldAscii(text);
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return {};
    // Compatibility decomposition splits the accents off their letters (and
    // ligatures such as "ﬁ" into letters); the marks are then dropped.
    const GText decomposed(g_utf8_normalize(text.data(), static_cast<gssize>(text.size()), G_NORMALIZE_NFKD));
    if (!decomposed)
        return {};
    std::string plain;
    bool pendingSpace = false;
    for (const gchar* p = decomposed.get(); *p; p = g_utf8_next_char(p)) {
        const gunichar c = g_utf8_get_char(p);
        if (g_unichar_ismark(c) || IsApostrophe(c))
            continue;
        if (!g_unichar_isalnum(c)) {
            pendingSpace = !plain.empty();
            continue;
        }
        if (pendingSpace)
            plain += ' ';
        pendingSpace = false;
        if (const char* letter = PlainLetter(c)) {
            plain += letter;
        } else {
            gchar bytes[6];
            plain.append(bytes, static_cast<std::size_t>(g_unichar_to_utf8(c, bytes)));
        }
    }
    const GText folded(g_utf8_casefold(plain.data(), static_cast<gssize>(plain.size())));
    return folded ? std::string(folded.get()) : std::string();
}

Atlas::Atlas(std::vector<AtlasMatch> places)
{
    m_places.reserve(places.size());
    for (AtlasMatch& place : places) {
        Entry entry;
        entry.foldedName = FoldForSearch(place.name);
        entry.nameWords = Words(entry.foldedName);
        entry.regionWords = Words(FoldForSearch(place.state + " " + place.country));
        entry.place = std::move(place);
        m_places.push_back(std::move(entry));
    }
}

namespace {

/// How many letters `typed` has wrong against `name` or the start of it
/// (one in a text of up to eight letters, two in a longer one), when it is
/// near enough to be a misspelling of it: "lisbn" and "lisbon" are one
/// apart, "sao pualo" and "sao paulo" two. A misspelt first letter is not
/// looked for, nor a text of fewer than four letters.
std::optional<std::size_t> TyposFrom(std::string_view typed, std::string_view name)
{
    if (typed.size() < 4 || name.empty() || name.front() != typed.front())
        return std::nullopt;
    const std::size_t allowed = typed.size() <= 8 ? 1 : 2;
    if (name.size() + allowed < typed.size())
        return std::nullopt;
    const std::size_t whole = core::EditDistance(typed, name);
    const std::size_t start = core::EditDistance(typed, name.substr(0, typed.size()));
    const std::size_t typos = std::min(whole, start);
    if (typos == 0 || typos > allowed)
        return std::nullopt;
    return typos;
}

} // namespace

std::vector<AtlasMatch> Atlas::Search(std::string_view text, std::size_t maxMatches) const
{
    const std::vector<std::string_view> parts = SplitAtCommas(text);
    const std::string name = FoldForSearch(parts.front());
    if (name.empty() || maxMatches == 0)
        return {};
    const std::vector<std::string> nameWords = Words(name);
    std::vector<std::vector<std::string>> regions;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        std::vector<std::string> words = Words(FoldForSearch(parts[i]));
        if (!words.empty())
            regions.push_back(std::move(words));
    }

    struct Found {
        int rank;
        const Entry* entry;
    };
    std::vector<Found> found;
    for (const Entry& entry : m_places) {
        int rank;
        if (entry.foldedName == name)
            rank = 0;
        else if (StartsWith(entry.foldedName, name))
            rank = 1;
        else if (EachWordBeginsOne(nameWords, entry.nameWords))
            rank = 2;
        else if (const std::optional<std::size_t> typos = TyposFrom(name, entry.foldedName))
            rank = 2 + static_cast<int>(*typos);
        else
            continue;
        const bool inRegion = std::all_of(regions.begin(), regions.end(), [&](const std::vector<std::string>& region) {
            return EachWordBeginsOne(region, entry.regionWords);
        });
        if (inRegion)
            found.push_back({rank, &entry});
    }

    const auto better = [](const Found& a, const Found& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        if (a.entry->place.population != b.entry->place.population)
            return a.entry->place.population > b.entry->place.population;
        return DisplayText(a.entry->place) < DisplayText(b.entry->place);
    };
    // Guesses at a misspelling only where the text matches no name as typed.
    if (std::any_of(found.begin(), found.end(), [](const Found& f) { return f.rank <= 2; }))
        std::erase_if(found, [](const Found& f) { return f.rank > 2; });
    const std::size_t count = std::min(maxMatches, found.size());
    std::partial_sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(count), found.end(), better);

    std::vector<AtlasMatch> matches;
    matches.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        matches.push_back(found[i].entry->place);
    return matches;
}

}  // namespace sarvelo::atlas
