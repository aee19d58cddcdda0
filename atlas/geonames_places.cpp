#include "atlas/geonames_places.h"

#include <geonames.h>

#include <locale.h>

#include <memory>

namespace sarvelo::atlas {

namespace {

struct CityDeleter {
    void operator()(GeonamesCity* city) const { geonames_city_free(city); }
};

std::string Text(const gchar* text) { return text ? std::string(text) : std::string(); }

/// While alive, the calling thread reads messages in the "C" locale (its
/// other categories unchanged): the library translates the names through
/// gettext, and a program that set its locale from the environment (Qt's
/// do) would otherwise get "Lissabon" under a German one.
class EnglishMessages {
public:
    EnglishMessages()
    {
        const locale_t base = duplocale(uselocale(static_cast<locale_t>(nullptr)));
        if (base == static_cast<locale_t>(nullptr))
            return;
        m_english = newlocale(LC_MESSAGES_MASK, "C", base);
        if (m_english == static_cast<locale_t>(nullptr)) {
            freelocale(base);
            return;
        }
        m_previous = uselocale(m_english);
    }
    ~EnglishMessages()
    {
        if (m_english == static_cast<locale_t>(nullptr))
            return;
        uselocale(m_previous);
        freelocale(m_english);
    }
    EnglishMessages(const EnglishMessages&) = delete;
    EnglishMessages& operator=(const EnglishMessages&) = delete;

private:
    locale_t m_english = static_cast<locale_t>(nullptr);
    locale_t m_previous = static_cast<locale_t>(nullptr);
};

}  // namespace

std::vector<AtlasMatch> GeonamesPlaces()
{
    // The library's own query (geonames_query_cities_sync) is not used: it
    // takes about 50 ms a call, orders by its own weights rather than by
    // population and folds accents only one way ("Zürich" finds nothing).
    // Reading the records once and searching them in Atlas answers in a
    // millisecond or two.
    const EnglishMessages english;
    const gint count = geonames_get_n_cities();
    std::vector<AtlasMatch> places;
    places.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
    for (gint i = 0; i < count; ++i) {
        const std::unique_ptr<GeonamesCity, CityDeleter> city(geonames_get_city(i));
        if (!city)
            continue;
        AtlasMatch place;
        place.name = Text(geonames_city_get_name(city.get()));
        place.state = Text(geonames_city_get_state(city.get()));
        place.country = Text(geonames_city_get_country(city.get()));
        place.latitudeDeg = geonames_city_get_latitude(city.get());
        place.longitudeDeg = geonames_city_get_longitude(city.get());
        place.zone = Text(geonames_city_get_timezone(city.get()));
        place.population = static_cast<long>(geonames_city_get_population(city.get()));
        places.push_back(std::move(place));
    }
    return places;
}

Atlas GeonamesAtlas() { return Atlas(GeonamesPlaces()); }

}  // namespace sarvelo::atlas
