#pragma once
// The cities the setup dialog offers: one atlas of the installed city
// database for the program's life, in English names.

#include "atlas/atlas.h"

namespace sarvelo::settings {

/// The atlas of the installed city database, built on the first call (about
/// a tenth of a second) and kept until the program ends. Its names, states
/// and countries are the database's English ones whatever the user's
/// language, so that a place's name stored in the settings file reads the
/// same for the host program and on every desktop.
[[nodiscard]] const atlas::Atlas& CityAtlas();

} // namespace sarvelo::settings
