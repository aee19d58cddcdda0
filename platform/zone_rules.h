#pragma once
// Named zones from the system's time zone database (tzdata, read through
// GLib's GTimeZone): offsets, summer time and abbreviations with the zone's
// whole history.

#include "core/clock_zone.h"

#include <memory>
#include <string>
#include <string_view>

namespace sarvelo::platform {

/// The rules of the zone `name` ("Europe/Lisbon"), shared: a zone is
/// looked up in the database once per process, found or not. Null when the database has no such
/// zone (or cannot be read); `why` then says which, as the end of a
/// sentence about the zone ("is not in the time zone database").
[[nodiscard]] std::shared_ptr<const core::ZoneRules> LoadZoneRules(std::string_view name, std::string* why = nullptr);

/// `rules` as a place at `eastLongitudeDeg` keeps them: where the database
/// gives local mean time (abbreviation "LMT", before the zone's standard
/// time began) that time is the place's own, longitude / 15 hours ahead of
/// universal time, not that of the city the zone is named after. `rules`
/// as they are for a longitude no place has.
[[nodiscard]] std::shared_ptr<const core::ZoneRules> AtPlace(std::shared_ptr<const core::ZoneRules> rules,
                                                             double eastLongitudeDeg);

/// Whether `name` has the form of a zone name of the database (letters,
/// digits and "/_-+", no "..", no leading "/"): a name that may not be
/// looked up as a file is refused before it is tried.
[[nodiscard]] bool LooksLikeZoneName(std::string_view name);

} // namespace sarvelo::platform
