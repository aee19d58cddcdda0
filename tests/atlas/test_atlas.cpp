// The atlas's search on a few hand-made places: which names match a text and
// in what order.

#include "atlas/atlas.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace sarvelo::atlas;

AtlasMatch Place(std::string name, std::string state, std::string country, long population)
{
    AtlasMatch place;
    place.name = std::move(name);
    place.state = std::move(state);
    place.country = std::move(country);
    place.population = population;
    return place;
}

const Atlas& Sample()
{
    static const Atlas atlas({
        Place("Springfield", "Illinois", "United States", 116565),
        Place("Springfield Gardens", "New York", "United States", 30515),
        Place("Springfield", "Missouri", "United States", 166810),
        Place("New York", "New York", "United States", 8804190),
        Place("York", "England", "United Kingdom", 153717),
        Place("São Paulo", "São Paulo", "Brazil", 10021295),
        Place("Zürich", "Zurich", "Switzerland", 341730),
        Place("Saint-Étienne", "Auvergne-Rhône-Alpes", "France", 172565),
        Place("Tromsø", "Troms og Finnmark", "Norway", 77544),
        Place("Khor'fakkan", "Sharjah Emirate", "United Arab Emirates", 40677),
        Place("Lisbon", "Lisbon", "Portugal", 544851),
        Place("Lisburn", "Northern Ireland", "United Kingdom", 71465),
    });
    return atlas;
}

std::vector<std::string> Found(std::string_view text, std::size_t maxMatches = 50)
{
    std::vector<std::string> texts;
    for (const AtlasMatch& match : Sample().Search(text, maxMatches))
        texts.push_back(DisplayText(match));
    return texts;
}

struct SearchCase {
    const char* text;
    std::vector<std::string> want;
};

// Names the row after its text (bytes beyond ASCII as \xNN), not its address.
void PrintTo(const SearchCase& row, std::ostream* out)
{
    *out << '"';
    for (const unsigned char c : std::string_view(row.text)) {
        if (c < 0x80) {
            *out << c;
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            *out << "\\x" << kHex[c >> 4] << kHex[c & 15];
        }
    }
    *out << '"';
}

class SearchRows : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchRows, FindsTheseInThisOrder)
{
    EXPECT_EQ(Found(GetParam().text), GetParam().want) << "text: \"" << GetParam().text << "\"";
}

INSTANTIATE_TEST_SUITE_P(Atlas, SearchRows, ::testing::Values(
    // The whole name first, by population; a longer name beginning with it after.
    SearchCase{"springfield", {"Springfield, Missouri, United States", "Springfield, Illinois, United States",
                               "Springfield Gardens, New York, United States"}},
    SearchCase{"SPRING", {"Springfield, Missouri, United States", "Springfield, Illinois, United States",
                          "Springfield Gardens, New York, United States"}},
    // The name itself before a name that has it as a later word, whatever the populations.
    SearchCase{"york", {"York, England, United Kingdom", "New York, New York, United States"}},
    SearchCase{"paulo", {"São Paulo, São Paulo, Brazil"}},
    SearchCase{"york new", {"New York, New York, United States"}},
    // Accents, case, punctuation and apostrophes do not count, either way round.
    SearchCase{"Sao Paulo", {"São Paulo, São Paulo, Brazil"}},
    SearchCase{"SÃO PAULO", {"São Paulo, São Paulo, Brazil"}},
    SearchCase{"zurich", {"Zürich, Zurich, Switzerland"}},
    SearchCase{"Zürich", {"Zürich, Zurich, Switzerland"}},
    SearchCase{"saint etienne", {"Saint-Étienne, Auvergne-Rhône-Alpes, France"}},
    SearchCase{"tromso", {"Tromsø, Troms og Finnmark, Norway"}},
    SearchCase{"khorfakkan", {"Khor'fakkan, Sharjah Emirate, United Arab Emirates"}},
    // After a comma: the state or the country, word by word.
    SearchCase{"Springfield, ill", {"Springfield, Illinois, United States"}},
    SearchCase{"springfield,new york", {"Springfield Gardens, New York, United States"}},
    SearchCase{"York, united kingdom", {"York, England, United Kingdom"}},
    SearchCase{"York, France", {}},
    // Nothing to search for matches nothing, never everything.
    SearchCase{"", {}},
    SearchCase{"   ", {}},
    SearchCase{" - ' ", {}},
    SearchCase{", Illinois", {}},
    // A letter or two wrong, missing or added, where nothing matches as
    // typed; one wrong before two, then by population.
    SearchCase{"Lisbn", {"Lisbon, Lisbon, Portugal", "Lisburn, Northern Ireland, United Kingdom"}},
    SearchCase{"Lisbo", {"Lisbon, Lisbon, Portugal"}},
    SearchCase{"Lisburm", {"Lisburn, Northern Ireland, United Kingdom"}},
    SearchCase{"Sao Pualo", {"São Paulo, São Paulo, Brazil"}},
    SearchCase{"Springfieldx", {"Springfield, Missouri, United States", "Springfield, Illinois, United States",
                                "Springfield Gardens, New York, United States"}},
    SearchCase{"Sprinfield", {"Springfield, Missouri, United States", "Springfield, Illinois, United States",
                              "Springfield Gardens, New York, United States"}},
    // Too short, too far, or the first letter wrong: no guess.
    SearchCase{"Yrok", {}},
    SearchCase{"Zurihc", {}},
    SearchCase{"Oisbon", {}},
    SearchCase{"field", {}},
    SearchCase{"\xff\xfe", {}}));

TEST(Atlas, KeepsToTheNumberAskedForBestFirst)
{
    EXPECT_EQ(Found("s", 2), (std::vector<std::string>{"São Paulo, São Paulo, Brazil",
                                                       "Saint-Étienne, Auvergne-Rhône-Alpes, France"}));
    EXPECT_TRUE(Found("s", 0).empty());
}

TEST(Atlas, DisplayTextLeavesOutEmptyParts)
{
    EXPECT_EQ(DisplayText(Place("Monaco", "", "Monaco", 0)), "Monaco, Monaco");
    EXPECT_EQ(DisplayText(Place("Atlantis", "", "", 0)), "Atlantis");
}

}  // namespace
