#include "atlas/geonames_places.h"

#include <geonames.h>

#include <dlfcn.h>
#include <locale.h>

#include <memory>
#include <type_traits>

namespace sarvelo::atlas {

namespace {

/// The library's functions, from the library loaded when the atlas is first
/// read: linked into the program, it and the GIO it brings would be loaded
/// at every start of the command line, which seldom needs it (about half
/// of a headless run's few milliseconds).
struct GeonamesLibrary {
    decltype(&geonames_get_n_cities) getCount = nullptr;
    decltype(&geonames_get_city) getCity = nullptr;
    decltype(&geonames_city_free) free = nullptr;
    decltype(&geonames_city_get_name) name = nullptr;
    decltype(&geonames_city_get_state) state = nullptr;
    decltype(&geonames_city_get_country) country = nullptr;
    decltype(&geonames_city_get_latitude) latitude = nullptr;
    decltype(&geonames_city_get_longitude) longitude = nullptr;
    decltype(&geonames_city_get_timezone) timezone = nullptr;
    decltype(&geonames_city_get_population) population = nullptr;

    /// The library, loaded once and kept; nullptr when it or one of its
    /// functions is missing.
    static const GeonamesLibrary* Get()
    {
        static const GeonamesLibrary* const library = Load();
        return library;
    }

private:
    static const GeonamesLibrary* Load()
    {
        void* handle = dlopen(SARVELO_GEONAMES_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return nullptr;
        static GeonamesLibrary library;
        bool complete = true;
        const auto take = [&](auto& function, const char* symbol) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, symbol));
            complete = complete && function != nullptr;
        };
        take(library.getCount, "geonames_get_n_cities");
        take(library.getCity, "geonames_get_city");
        take(library.free, "geonames_city_free");
        take(library.name, "geonames_city_get_name");
        take(library.state, "geonames_city_get_state");
        take(library.country, "geonames_city_get_country");
        take(library.latitude, "geonames_city_get_latitude");
        take(library.longitude, "geonames_city_get_longitude");
        take(library.timezone, "geonames_city_get_timezone");
        take(library.population, "geonames_city_get_population");
        return complete ? &library : nullptr; // the library stays loaded for the process
    }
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
    const GeonamesLibrary* const lib = GeonamesLibrary::Get();
    if (lib == nullptr)
        return {};
    const EnglishMessages english;
    const gint count = lib->getCount();
    std::vector<AtlasMatch> places;
    places.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
    const auto cityFree = [lib](GeonamesCity* city) { lib->free(city); };
    for (gint i = 0; i < count; ++i) {
        const std::unique_ptr<GeonamesCity, decltype(cityFree)> city(lib->getCity(i), cityFree);
        if (!city)
            continue;
        AtlasMatch place;
        place.name = Text(lib->name(city.get()));
        place.state = Text(lib->state(city.get()));
        place.country = Text(lib->country(city.get()));
        place.latitudeDeg = lib->latitude(city.get());
        place.longitudeDeg = lib->longitude(city.get());
        place.zone = Text(lib->timezone(city.get()));
        place.population = static_cast<long>(lib->population(city.get()));
        places.push_back(std::move(place));
    }
    return places;
}

Atlas GeonamesAtlas() { return Atlas(GeonamesPlaces()); }

}  // namespace sarvelo::atlas
