#include "settings/chart_request.h"

#include "core/angles.h"
#include "core/datetime.h"
#include "core/text.h"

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

} // namespace

double UtcOfLocal(const ClockSettings& settings, double localMoment)
{
    const double standard =
        localMoment - core::HmsToDays(static_cast<float>(std::abs(settings.DaylightSaving)), 0, 0);
    return standard + core::HmsToDays(-settings.GmtOffset, 0, 0);
}

float SignedLongitude(const ClockSettings& settings)
{
    return Signed(settings.LongitudeDegrees, settings.LongitudeMinutes, settings.LongitudeDirection, 'E');
}

float SignedLatitude(const ClockSettings& settings)
{
    return Signed(settings.LatitudeDegrees, settings.LatitudeMinutes, settings.LatitudeDirection, 'S');
}

ephemeris::ChartRequest ChartRequestFor(const ClockSettings& settings, double localMoment)
{
    ephemeris::ChartRequest request;
    request.utc = UtcOfLocal(settings, localMoment);
    request.longitudeDeg = SignedLongitude(settings);
    request.latitudeDeg = SignedLatitude(settings);
    request.heliocentric = settings.Heliocentric != 0;
    return request;
}

ephemeris::ChartRecord ChartRecordFor(const ClockSettings& settings, double localMoment)
{
    ephemeris::ChartRecord record;
    const core::CivilDateTime clock = core::CivilFromValue(localMoment);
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
    record.interval = settings.AspectInterval;
    return record;
}

} // namespace sarvelo::settings
