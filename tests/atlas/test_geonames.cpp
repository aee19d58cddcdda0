// The atlas of the installed city database (libgeonames): well-known cities
// are found with their coordinates and zones.

#include "atlas/geonames_places.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace sarvelo::atlas;

const Atlas& Cities()
{
    static const Atlas atlas = GeonamesAtlas();
    return atlas;
}

/// Great-circle distance on a sphere of the Earth's mean radius, km.
double DistanceKm(double lat1Deg, double lon1Deg, double lat2Deg, double lon2Deg)
{
    constexpr double kRad = 3.14159265358979323846 / 180.0;
    const double s = std::sin((lat2Deg - lat1Deg) * kRad / 2), t = std::sin((lon2Deg - lon1Deg) * kRad / 2);
    const double a = s * s + std::cos(lat1Deg * kRad) * std::cos(lat2Deg * kRad) * t * t;
    return 2 * 6371.0 * std::asin(std::sqrt(a));
}

TEST(GeonamesAtlas, HoldsTheDatabasesCities)
{
    EXPECT_GT(Cities().size(), 20000u);
}

TEST(GeonamesAtlas, LisbonIsInPortugalWestOfGreenwich)
{
    const auto found = Cities().Search("Lisbon");
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].name, "Lisbon");
    EXPECT_EQ(found[0].country, "Portugal");
    EXPECT_EQ(found[0].zone, "Europe/Lisbon");
    // 38°43' N 9°08' W; west is negative.
    EXPECT_LT(DistanceKm(found[0].latitudeDeg, found[0].longitudeDeg, 38.72, -9.14), 5.0);
}

// A program that took its locale from the environment (the window program:
// Qt does) still gets English names, so that "Lisbon" is found everywhere.
// Needs a German locale (locale-gen, or localedef into a folder named by
// LOCPATH); skipped without one.
TEST(GeonamesAtlas, EnglishNamesWhateverTheLocale)
{
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no de_DE.UTF-8 locale";
    const std::vector<AtlasMatch> places = GeonamesPlaces();
    std::setlocale(LC_ALL, saved.c_str());
    const auto lisbon = std::find_if(places.begin(), places.end(), [](const AtlasMatch& p) {
        return p.zone == "Europe/Lisbon" && DistanceKm(p.latitudeDeg, p.longitudeDeg, 38.72, -9.14) < 5.0;
    });
    ASSERT_NE(lisbon, places.end());
    EXPECT_EQ(lisbon->name, "Lisbon");
    EXPECT_EQ(lisbon->country, "Portugal");
}

TEST(GeonamesAtlas, SaoPauloWithAndWithoutItsAccent)
{
    for (const char* text : {"São Paulo", "Sao Paulo", "sao paulo"}) {
        const auto found = Cities().Search(text);
        ASSERT_FALSE(found.empty()) << text;
        EXPECT_EQ(found[0].name, "São Paulo") << text;
        EXPECT_EQ(found[0].country, "Brazil") << text;
        EXPECT_EQ(found[0].zone, "America/Sao_Paulo") << text;
        EXPECT_LT(DistanceKm(found[0].latitudeDeg, found[0].longitudeDeg, -23.55, -46.63), 10.0) << text;
    }
}

TEST(GeonamesAtlas, SpringfieldsInSeveralStatesMostPopulousFirst)
{
    const auto found = Cities().Search("springfield");
    const auto exact = std::find_if(found.begin(), found.end(), [](const AtlasMatch& m) { return m.name != "Springfield"; });
    ASSERT_GE(exact - found.begin(), 5) << "several places named Springfield first";
    std::set<std::string> states;
    for (auto it = found.begin(); it != exact; ++it) {
        states.insert(it->state);
        if (it != found.begin()) {
            EXPECT_GE((it - 1)->population, it->population);
        }
    }
    EXPECT_EQ(states.size(), static_cast<std::size_t>(exact - found.begin())) << "each in another state";
    EXPECT_TRUE(std::any_of(found.begin(), exact, [](const AtlasMatch& m) {
        return DisplayText(m) == "Springfield, Illinois, United States of America" && m.zone == "America/Chicago";
    }));
    const auto illinois = Cities().Search("Springfield, Illinois");
    ASSERT_EQ(illinois.size(), 1u);
    EXPECT_EQ(illinois[0].state, "Illinois");
}

TEST(GeonamesAtlas, NothingForNoMatchOrNoText)
{
    EXPECT_TRUE(Cities().Search("Xqzvwy").empty());
    EXPECT_TRUE(Cities().Search("").empty());
    EXPECT_TRUE(Cities().Search("  ").empty());
}

}  // namespace
