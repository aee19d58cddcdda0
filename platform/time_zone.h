#pragma once
// The system's time zone: its name, its offsets now and over the year from
// the C library, and its reference place from the time zone database's
// tables (zone1970.tab, then zone.tab).

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace sarvelo::platform {

/// A place as the zone tables write it, in whole degrees, minutes and seconds.
struct ZonePlace {
    int latitudeDegrees = 0, latitudeMinutes = 0, latitudeSeconds = 0;
    bool south = false;
    int longitudeDegrees = 0, longitudeMinutes = 0, longitudeSeconds = 0;
    bool east = false;
};

struct SystemZone {
    /// The zone's name in the database ("America/New_York"); "" when no zone
    /// is set or it cannot be named.
    std::string id;
    /// True for a named zone other than universal time (UTC, GMT and their
    /// aliases count as no zone).
    bool known = false;
    /// Hours east of Greenwich outside summer time, and whether summer time
    /// is in force at the moment asked about.
    double standardOffsetHours = 0;
    bool summerTime = false;
    /// The zone's reference place, when the tables have one.
    std::optional<ZonePlace> place;
};

/// The coordinates field of a zone table line ("+404251-0740023" or
/// "+2232+08822"); std::nullopt when malformed.
[[nodiscard]] std::optional<ZonePlace> ParseZoneCoordinates(std::string_view text);

/// The place of `zoneId` in the text of a zone table (lines of country
/// codes, coordinates, zone name and comment, separated by tabs; "#" lines
/// are comments); std::nullopt when the zone is not listed.
[[nodiscard]] std::optional<ZonePlace> FindZonePlace(std::string_view tableText, std::string_view zoneId);

/// The zone of this process (the TZ variable, else /etc/timezone, else the
/// /etc/localtime link) at `now`, with its tables in `zoneinfoDirectory`.
[[nodiscard]] SystemZone CurrentSystemZone(std::time_t now,
                                           const std::string& zoneinfoDirectory = "/usr/share/zoneinfo");

} // namespace sarvelo::platform
