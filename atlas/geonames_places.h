#pragma once
// The cities of the installed geonames database (Debian's libgeonames, about
// 24,000 cities of 15,000 people or more) as places of the atlas.

#include "atlas/atlas.h"

#include <vector>

namespace sarvelo::atlas {

/// Every city of the database, in its order. The names, states and countries
/// are in English whatever the process's locale; coordinates in
/// degrees, north and east positive. Reads the whole database (about a
/// tenth of a second, most of it the library's translated names); empty when
/// the database has no cities or the library cannot be loaded.
[[nodiscard]] std::vector<AtlasMatch> GeonamesPlaces();

/// An atlas of GeonamesPlaces(), about 0.15 s to build: build it once, when
/// it is first needed, and keep it; each search then takes about a
/// millisecond.
[[nodiscard]] Atlas GeonamesAtlas();

}  // namespace sarvelo::atlas
