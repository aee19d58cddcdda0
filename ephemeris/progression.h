#pragma once
// Secondary progressions: the chart of a birth progressed to a moment of
// life, one day after birth for each year lived. The bodies stand where
// they stood at the progressed instant; the angles move by the solar arc in
// right ascension (the progressed Sun's right ascension less the natal
// Sun's, added to the birth's sidereal time), divided at the birth place.

#include "ephemeris/chart.h"

#include <string>

namespace sarvelo::ephemeris {

/// Days of the year a progressed day stands for: the tropical year.
inline constexpr double kProgressionYearDays = 365.24219;

/// The progressed instant of a birth at `birthUtc` for the moment
/// `momentUtc` (universal date-time values): the birth plus one day for each
/// year between them (before the birth, as far back).
[[nodiscard]] double ProgressedInstant(double birthUtc, double momentUtc);

/// Right ascension, degrees [0, 360), of an ecliptic place (longitude and
/// latitude, degrees) under the obliquity `obliquityDeg`.
[[nodiscard]] double RightAscension(double lonDeg, double latDeg, double obliquityDeg);

/// The progressed chart of the birth `birth` (a chart request at the birth
/// instant and place) for the moment `momentUtc`: the chart of the
/// progressed instant, with its house cusps and angles (the Ascendant, the
/// Midheaven, the vertex and the east point) divided from the birth's
/// sidereal time plus the solar arc in right ascension, at the birth
/// latitude. Throws core::ArithmeticError on a floating-point fault.
[[nodiscard]] Chart ComputeProgressedChart(Ephemeris& eph, const ChartRequest& birth, double momentUtc,
                                           const std::string& ephemDir);

} // namespace sarvelo::ephemeris
