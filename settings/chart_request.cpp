#include "settings/chart_request.h"

#include "core/angles.h"
#include "core/datetime.h"
#include "core/text.h"
#include "platform/zone_rules.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace sarvelo::settings {

namespace {

// One coordinate: degrees + minutes / 60, negative on the side `negativeLetter`.
float Signed(float degrees, float minutes, const std::string& direction, char negativeLetter)
{
    const float value = minutes / 60.0f + degrees;
    return core::DirectionLetter(direction) == negativeLetter ? -value : value;
}

// GMT and summer time as the classic fields write a named zone at `utc`:
// summer time counts one hour (DaylightSaving 1) and GMT is the rest of the
// offset in force, so that the two add up to it.
struct FixedFields {
    float gmt = 0;
    int16_t daylight = 0;
};

FixedFields FixedFieldsAt(const core::ClockZone& zone, double utc)
{
    const int16_t daylight = zone.SummerAt(utc) ? 1 : 0;
    return {static_cast<float>(zone.OffsetHoursAt(utc) - daylight), daylight};
}

} // namespace

core::ClockZone ClockZoneOf(const ClockSettings& settings)
{
    if (!settings.TimeZoneName.empty())
        if (auto rules = platform::LoadZoneRules(settings.TimeZoneName))
            return core::ClockZone::Named(platform::AtPlace(std::move(rules), -SignedLongitude(settings)));
    return core::ClockZone::Fixed(settings.GmtOffset, settings.DaylightSaving);
}

std::string ZoneNameProblem(const ClockSettings& settings)
{
    if (settings.TimeZoneName.empty())
        return "";
    std::string why;
    if (platform::LoadZoneRules(settings.TimeZoneName, &why))
        return "";
    const float hours = settings.GmtOffset + std::abs(settings.DaylightSaving);
    return "The time zone \"" + settings.TimeZoneName + "\" of the settings " + why
         + "; the clock keeps the fixed offset GMT " + core::OffsetText(hours) + ".";
}

bool SyncFixedZone(ClockSettings& settings, double utc)
{
    const core::ClockZone zone = ClockZoneOf(settings);
    if (!zone.IsNamed())
        return false;
    const FixedFields fixed = FixedFieldsAt(zone, utc);
    const bool changed = settings.GmtOffset != fixed.gmt || settings.DaylightSaving != fixed.daylight;
    settings.GmtOffset = fixed.gmt;
    settings.DaylightSaving = fixed.daylight;
    return changed;
}

double UtcOfLocal(const ClockSettings& settings, double localMoment)
{
    return ClockZoneOf(settings).UtcOf(localMoment).utc;
}

float SignedLongitude(const ClockSettings& settings)
{
    return Signed(settings.LongitudeDegrees, settings.LongitudeMinutes, settings.LongitudeDirection, 'E');
}

float SignedLatitude(const ClockSettings& settings)
{
    return Signed(settings.LatitudeDegrees, settings.LatitudeMinutes, settings.LatitudeDirection, 'S');
}

ClockMoment MomentAtLocal(const ClockSettings& settings, double localMoment)
{
    const core::ClockZone zone = ClockZoneOf(settings);
    const core::ClockTimeInstant instant = zone.UtcOf(localMoment);
    if (instant.kind == core::ClockTimeKind::Skipped)
        return {zone.LocalOf(instant.utc), instant.utc};
    return {localMoment, instant.utc};
}

ClockMoment MomentAtUtc(const ClockSettings& settings, double utc)
{
    return {ClockZoneOf(settings).LocalOf(utc), utc};
}

ephemeris::ChartRequest ChartRequestFor(const ClockSettings& settings, double localMoment)
{
    return ChartRequestFor(settings, ClockMoment{localMoment, UtcOfLocal(settings, localMoment)});
}

ephemeris::ChartRequest ChartRequestFor(const ClockSettings& settings, const ClockMoment& moment)
{
    ephemeris::ChartRequest request;
    request.utc = moment.utc;
    request.longitudeDeg = SignedLongitude(settings);
    request.latitudeDeg = SignedLatitude(settings);
    request.heliocentric = settings.Heliocentric != 0;
    request.houseSystem = settings.Houses;
    request.shown = settings.Bodies;
    return request;
}

ephemeris::ChartRecord ChartRecordFor(const ClockSettings& settings, double localMoment)
{
    return ChartRecordFor(settings, MomentAtLocal(settings, localMoment));
}

ephemeris::ChartRecord ChartRecordFor(const ClockSettings& settings, const ClockMoment& moment)
{
    ephemeris::ChartRecord record;
    const core::CivilDateTime clock = core::CivilFromValue(moment.local);
    record.year = static_cast<int16_t>(clock.year);
    record.month = clock.month;
    record.day = clock.day;
    record.hour = clock.hour;
    record.minute = clock.minute;
    record.second = clock.second;
    const float lon = SignedLongitude(settings);
    const float lat = SignedLatitude(settings);
    record.longitude = std::fabs(lon);
    record.longitudeSide = core::DirectionLetter(settings.LongitudeDirection) == 'E' ? settings.LongitudeDirection : "W";
    record.latitude = std::fabs(lat);
    record.latitudeSide = core::DirectionLetter(settings.LatitudeDirection) == 'S' ? settings.LatitudeDirection : "N";
    record.zone = -settings.GmtOffset;
    const core::ClockZone zone = ClockZoneOf(settings);
    if (zone.IsNamed()) {
        record.zone = -FixedFieldsAt(zone, moment.utc).gmt;
        record.zoneAbbreviation = zone.AbbreviationAt(moment.utc);
    }
    record.interval = settings.AspectInterval;
    return record;
}

} // namespace sarvelo::settings
