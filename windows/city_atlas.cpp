#include "windows/city_atlas.h"

#include "atlas/geonames_places.h"

namespace sarvelo::settings {

const atlas::Atlas& CityAtlas()
{
    // Built on first use (the places take a few tens of milliseconds to
    // read), in English whatever the desktop's language.
    static const atlas::Atlas cities = atlas::GeonamesAtlas();
    return cities;
}

} // namespace sarvelo::settings
