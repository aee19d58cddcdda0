// The setup dialog's cities keep their English names under a desktop whose
// language translates the city database's.

#include "atlas/geonames_places.h"
#include "windows/city_atlas.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace {

TEST(CityAtlas, NamesAreEnglishWhateverTheMessagesLanguage)
{
    // German messages: C.UTF-8 (the only locale every Debian has) lets
    // LANGUAGE choose the translation; the plain "C" would not.
    const char* oldLanguage = std::getenv("LANGUAGE");
    const std::string savedLanguage = oldLanguage ? oldLanguage : "";
    const std::string savedMessages = std::setlocale(LC_MESSAGES, nullptr);
    ASSERT_NE(std::setlocale(LC_MESSAGES, "C.UTF-8"), nullptr);
    ::setenv("LANGUAGE", "de", 1);

    const sarvelo::atlas::Atlas translated = sarvelo::atlas::GeonamesAtlas();
    const bool germanHere = !translated.Search("Lissabon").empty();
    const auto& cities = sarvelo::settings::CityAtlas();
    const auto lisbon = cities.Search("Lisbon");
    const bool german = !cities.Search("Lissabon").empty();

    std::setlocale(LC_MESSAGES, savedMessages.c_str());
    if (oldLanguage)
        ::setenv("LANGUAGE", savedLanguage.c_str(), 1);
    else
        ::unsetenv("LANGUAGE");

    EXPECT_TRUE(germanHere) << "the city database has no German names: this test shows nothing";
    ASSERT_FALSE(lisbon.empty());
    EXPECT_EQ(lisbon[0].country, "Portugal");
    EXPECT_FALSE(german);
}

} // namespace
