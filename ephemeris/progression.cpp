/*
 * Computes secondary progressions. A life moment maps to a progressed instant, and the natal and
 * progressed charts are both computed. The progressed chart keeps its bodies but gets new cusps
 * and angles, divided at the birth latitude from the natal sidereal time plus the Sun's arc in
 * right ascension.
 */
#include "ephemeris/progression.h"

#include "core/angles.h"

#include <cmath>
#include <numbers>

namespace sarvelo::ephemeris {

namespace {

constexpr double kRad = std::numbers::pi / 180.0;

double Wrap360(double deg)
{
    const double d = std::fmod(deg, 360.0);
    return d < 0.0 ? d + 360.0 : d;
}

} // namespace

double ProgressedInstant(double birthUtc, double momentUtc)
{
    // Example: a moment 3652.4219 days after birth gives 3652.4219 / 365.24219 = 10, so birth plus
    // 10 days.
    return birthUtc + (momentUtc - birthUtc) / kProgressionYearDays;
}

double RightAscension(double lonDeg, double latDeg, double obliquityDeg)
{
    const double l = lonDeg * kRad, b = latDeg * kRad, e = obliquityDeg * kRad;
    // atan2 keeps the quadrant of the cosine and sine parts, and the tan(b) term brings in the
    // latitude.
    return Wrap360(std::atan2(std::sin(l) * std::cos(e) - std::tan(b) * std::sin(e), std::cos(l)) / kRad);
}

Chart ComputeProgressedChart(Ephemeris& eph, const ChartRequest& birth, double momentUtc, const std::string& ephemDir)
{
    const Chart natal = ComputeChart(eph, birth, ephemDir);
    ChartRequest request = birth;
    request.utc = ProgressedInstant(birth.utc, momentUtc);
    Chart progressed = ComputeChart(eph, request, ephemDir);

    const BodyPlace& sunThen = natal.Body(body::kSun);
    const BodyPlace& sunNow = progressed.Body(body::kSun);
    const double arc = RightAscension(sunNow.lon, sunNow.lat, progressed.trueObliquity)
                     - RightAscension(sunThen.lon, sunThen.lat, natal.trueObliquity);
    // Sidereal time is in hours. For example, 23 h is 345°, and adding an arc of 30° gives 375°,
    // which wraps to 15°, or 1 h. A negative arc wraps the same way.
    const double lst = Wrap360(natal.localSiderealTime * 15.0 + arc) / 15.0;
    const HouseAngles houses =
        ComputeHouses(static_cast<float>(lst), progressed.trueObliquity, birth.latitudeDeg, birth.houseSystem);
    progressed.localSiderealTime = static_cast<float>(lst);
    progressed.cusps = houses.cusp;
    progressed.houseSystem = houses.system;
    progressed.houseFallback = houses.fallback;
    const std::pair<int16_t, float> angles[] = {{body::kVertex, houses.vertex},
                                                {body::kEastPoint, houses.eastPoint},
                                                {body::kAscendant, houses.ascendant},
                                                {body::kMidheaven, houses.midheaven}};
    // Each angle's entry is cleared before its longitude is set, so no value from the progressed
    // instant survives.
    for (const auto& [b, lon] : angles) {
        progressed.bodies[static_cast<size_t>(b)] = BodyPlace{};
        progressed.bodies[static_cast<size_t>(b)].lon = lon;
    }
    return progressed;
}

} // namespace sarvelo::ephemeris
