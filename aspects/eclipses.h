#pragma once
// Eclipses of the Sun and the Moon: where in time they fall, of what kind
// and how deep, and how they are seen from one place.
//
// Both rest on our own apparent places of the Sun and the Moon (the precise
// file where it serves, the classic theories elsewhere). A solar eclipse is
// read from its Besselian elements: the Moon's shadow axis, its place on the
// fundamental plane through the Earth's centre (x, y), the axis's direction
// (d, mu) and the radii of the penumbral and umbral cones there (l1, l2),
// taken every hour over the eclipse and interpolated between. A lunar
// eclipse is read from the Moon's distance to the axis of the Earth's
// shadow against the radii of the umbra and penumbra at the Moon's
// distance, enlarged by a fiftieth for the atmosphere.

#include "aspects/search_context.h"

#include <array>
#include <string>
#include <vector>

namespace sarvelo::aspects {

enum class EclipseKind {
    SolarTotal,
    SolarAnnular,
    SolarHybrid,
    SolarPartial,
    LunarTotal,
    LunarPartial,
    LunarPenumbral,
};

/// "total solar", "annular solar", "hybrid solar", "partial solar", "total
/// lunar", "partial lunar", "penumbral lunar".
[[nodiscard]] std::string EclipseKindText(EclipseKind kind);

[[nodiscard]] constexpr bool IsSolar(EclipseKind kind) { return kind <= EclipseKind::SolarPartial; }

/// Lunar contacts, in the order they occur.
enum LunarContact { kP1, kU1, kU2, kU3, kU4, kP4, kLunarContacts };

/// One eclipse as the whole Earth sees it.
struct Eclipse {
    EclipseKind kind = EclipseKind::SolarPartial;
    double greatest = 0;  ///< universal date-time value of greatest eclipse
    /// Solar: the fraction of the Sun's diameter the Moon covers at the place
    /// of greatest eclipse (the ratio of the diameters when it is central);
    /// lunar: the umbral magnitude (negative for a penumbral eclipse).
    double magnitude = 0;
    double penumbralMagnitude = 0; ///< lunar only
    /// The least distance of the shadow's axis from the Earth's centre, in
    /// Earth radii, negative when it passes south of it.
    double gamma = 0;
    int saros = 0;       ///< Saros series
    int sarosMember = 0; ///< member number within the series
    /// The eclipse's degree: the Sun's apparent longitude at greatest eclipse
    /// (solar), the Moon's (lunar).
    double longitude = 0;
    /// Lunar: the instants of the contacts (universal, 0 where there is none:
    /// the umbral ones of a penumbral eclipse, U2 and U3 of a partial one).
    std::array<double, kLunarContacts> contacts{};
    /// Solar, for the place circumstances: the Besselian elements' start
    /// (universal) and hourly values, see aspects/eclipses.cpp.
    double elementsStart = 0;
    std::array<std::array<double, 9>, 8> elements{};
};

/// Every eclipse of the kinds asked for whose greatest eclipse falls in w,
/// in time order.
[[nodiscard]] std::vector<Eclipse> FindEclipses(SearchContext& ctx, const TimeWindow& w, bool solar = true,
                                                bool lunar = true);

/// A place on the Earth: geodetic latitude (north positive) and longitude
/// (EAST positive), degrees.
struct EarthPlace {
    double latitudeDeg = 0;
    double eastLongitudeDeg = 0;
};

/// How a solar eclipse is seen from one place.
struct LocalSolar {
    /// Whether the Moon covers part of the Sun there at all (whether or not
    /// the Sun is up), and how: "partial", "total", "annular" or "".
    bool eclipsed = false;
    std::string how;
    /// First to fourth contact, universal; 0 where there is none (the second
    /// and third of a partial eclipse).
    std::array<double, 4> contacts{};
    double maximum = 0;       ///< instant of the local maximum, universal
    double magnitude = 0;     ///< the fraction of the Sun's diameter covered at the maximum
    double obscuration = 0;   ///< the fraction of the Sun's disc covered at the maximum
    double sunAltitude = 0;   ///< the Sun's altitude at the maximum, degrees
    std::array<double, 4> contactAltitudes{}; ///< the Sun's altitude at each contact, degrees
    /// Whether any of it is seen: eclipsed while the Sun is above the horizon.
    bool visible = false;
    /// The span of the local visibility (universal): the eclipse while the Sun is up.
    double visibleFrom = 0, visibleTo = 0;
};

/// How a lunar eclipse is seen from one place: the Moon's altitude at each
/// contact (degrees, topocentric; meaningless where the contact is 0).
struct LocalLunar {
    std::array<double, kLunarContacts> moonAltitudes{};
    double altitudeAtGreatest = 0;
    bool visible = false; ///< the Moon is up at some time between P1 and P4
    double visibleFrom = 0, visibleTo = 0; ///< the span of the eclipse with the Moon up (universal)
};

[[nodiscard]] LocalSolar SolarCircumstances(const Eclipse& eclipse, const EarthPlace& place);
[[nodiscard]] LocalLunar LunarCircumstances(SearchContext& ctx, const Eclipse& eclipse, const EarthPlace& place);

} // namespace sarvelo::aspects
