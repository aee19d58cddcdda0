#pragma once
// The chart driver: a chart request (an instant, a place, a mode, the
// bodies) in, a chart out: every body's place, the house cusps and angles,
// sidereal time, obliquity, nutation and delta T. A chart is a value: two
// charts of different instants and places stand side by side.

#include "ephemeris/ayanamsa.h"
#include "ephemeris/body_list.h"
#include "ephemeris/houses.h"
#include "ephemeris/position_service.h"

#include <array>
#include <cstdint>
#include <string>

namespace sarvelo::ephemeris {

/// The chart header that the wheel and the printer receive: the local clock
/// reading, the place as the settings give it, the zone and the window's
/// facts. The settings layer fills it beside the request (ChartRecordFor);
/// the main window writes windowState and colour.
struct ChartRecord {
    int16_t day = 0;      ///< local clock date and time (summer time included)
    int16_t month = 0;
    int16_t year = 0;
    int16_t hour = 0;
    int16_t minute = 0;
    int16_t second = 0;
    double longitude = 0;      ///< observer longitude, degrees, always positive
    std::string longitudeSide; ///< "W", or the settings text when it begins with "E"
    double latitude = 0;       ///< observer latitude, degrees, always positive
    std::string latitudeSide;  ///< "N", or the settings text when it begins with "S"
    float zone = 0;            ///< hours, positive west of Greenwich (-GmtOffset)
    std::string zoneAbbreviation; ///< a named zone's abbreviation at the moment ("EDT"), "" none
    std::string interval;      ///< copy of AspectInterval ("D", "1H", "5M")
    int16_t windowState = 0;   ///< 0 normal, 1 minimized, 2 maximized (main window)
    std::array<int16_t, kListedBodies + 1> colour{}; ///< palette index of each body mark, by body-list row
};

/// Selection flags of bodies 0 to 22; flag 22 on selects every body below 16.
using BodyFlags = std::array<bool, 23>;

/// Every flag on.
[[nodiscard]] BodyFlags AllBodiesEnabled();

/// What defines a chart.
struct ChartRequest {
    /// The instant, a universal-time date-time value (days from 1899-12-30);
    /// it counts to the second.
    double utc = 0;
    float latitudeDeg = 0;  ///< the observer's latitude, north positive
    float longitudeDeg = 0; ///< the observer's longitude, west positive
    /// The mode the chart is shown in; both places of every body are computed.
    bool heliocentric = false;
    /// Which of bodies 3 to 15 are computed (the Sun, the Moon, the node and
    /// the angles always are).
    BodyFlags bodies = AllBodiesEnabled();
    /// How the houses are divided; where the system has no solution the
    /// chart's houses are Porphyry's (Chart::houseSystem says which).
    HouseSystem houseSystem = HouseSystem::Placidus;
    /// The body-list rows the chart shows; a body of another row is not
    /// computed (the Sun, the Moon and the node always are).
    BodySet shown = kDefaultBodies;
};

/// Body numbers 0 to 23: the bodies, the node and its opposite point, the
/// angles (18 vertex, 19 east point, 20 ascendant, 21 midheaven) and the mean
/// lunar apogee (23; 22 is no body).
inline constexpr int kChartBodies = body::kLilith + 1;

/// A computed chart. The places of the theories are the singles the
/// position service gives, held as doubles; the precise places keep their
/// doubles.
struct Chart {
    ChartRequest request;
    std::array<BodyPlace, kChartBodies> bodies{}; ///< by body number
    /// House cusps, ecliptic longitudes [0, 360), index 1 to 12 (1 the
    /// ascendant, 10 the midheaven); the angles are also bodies 18 to 21.
    std::array<float, 13> cusps{};
    HouseSystem houseSystem = HouseSystem::Placidus; ///< the division the cusps follow
    HouseFallback houseFallback = HouseFallback::None; ///< why it is not request.houseSystem
    int16_t utYear = 0, utMonth = 0, utDay = 0; ///< universal-time date
    float utHour = 0;                           ///< universal-time decimal hour [0, 24)
    double jd = 0;             ///< Julian day, universal time
    double jde = 0;            ///< Julian day, ephemeris time (jd + deltaT / 86400)
    float deltaT = 0;          ///< seconds
    float obliquity = 0;       ///< mean obliquity of the ecliptic at jde, degrees
    float trueObliquity = 0;   ///< obliquity with the nutation in obliquity, degrees; the houses use it
    float nutationLon = 0;     ///< nutation in longitude, degrees
    float localSiderealTime = 0; ///< apparent, hours [0, 24]
    /// Where the Sun, the Moon, Mercury to Pluto and the node came from: the
    /// precise file, or the theories (asked for, or outside the file's days).
    Precision precision = Precision::Classic;
    /// The zodiac of every longitude of the chart (the ephemeris context's)
    /// and, in a sidereal one, its mean ayanamsa at jde, degrees.
    ZodiacChoice zodiac;
    double ayanamsa = 0;

    [[nodiscard]] const BodyPlace& Body(int16_t number) const { return bodies[static_cast<size_t>(number)]; }
};

/// Mean obliquity of the ecliptic, degrees, at the Julian day `jde`
/// (ephemeris time): 23.45229444 - 0.0130125 T + (5.03e-7 T - 1.64e-6) T^2
/// with T in Julian centuries from 1900 January 0.5.
[[nodiscard]] float MeanObliquity(double jde);

/// Nutation in obliquity, degrees, at the Julian day `jd` (ephemeris time):
/// the four largest terms, 9.2025" cos Om + 0.5736" cos 2L + 0.0977" cos 2L'
/// - 0.0895" cos 2 Om with the lunar theory's mean arguments (Meeus,
/// Astronomical Algorithms, ch. 22: good to about 0.1").
[[nodiscard]] float NutationInObliquity(double jd);

/// Greenwich mean sidereal time, hours [0, 24], at the Julian day `jdUt`
/// without the hours since 0h UT: add 1.0 x the universal hour to it (the
/// sidereal gain of those hours is already inside, through T of the moment).
[[nodiscard]] float GreenwichSiderealBase(double jdUt);

/// Decimal year of a calendar date as the delta-T table counts it:
/// year + (month - 1) / 12 + (day - 1) / 366.
[[nodiscard]] float DecimalYear(int year, int month, int day);

/// Computes the chart of `request`: universal time and its Julian day (that
/// of the instant to the second), delta T, the Julian day in ephemeris time,
/// nutation, obliquity and apparent sidereal time at the place; the Sun,
/// the Moon, the north true node and the point opposite it (16, 17), the
/// house cusps and the angles (bodies 18 to 21, on the true obliquity), and
/// bodies 3 to 15 and the mean apogee (23) as the request selects them and
/// shows them. `ephemDir` is the data
/// folder; questions about missing data go through eph.store's prompts, and
/// a folder the user answers with serves this computation only. The
/// position service's working table (eph.table) is left as the last body
/// computation wrote it; the chart holds the result.
/// Throws core::ArithmeticError on a floating-point fault.
[[nodiscard]] Chart ComputeChart(Ephemeris& eph, const ChartRequest& request, std::string ephemDir);

} // namespace sarvelo::ephemeris
