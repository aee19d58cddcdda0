#pragma once
// The planet position service: one body at a time into the body table.

#include "ephemeris/ayanamsa.h"
#include "ephemeris/bodies.h"
#include "ephemeris/file_store.h"
#include "ephemeris/precise_source.h"
#include "ephemeris/series.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <string>

namespace sarvelo::ephemeris {

/// Everything the position computations share for the life of the program:
/// the body table, the Earth state, the nutation in longitude, the series'
/// state and the file store's caches. Created once at start-up and passed
/// down; tests make their own.
struct Ephemeris {
    BodyTable table;
    EarthState earth;
    float nutationLon = 0; ///< nutation in longitude, degrees
    /// GeoLon of each body's last computation before its rounding to single
    /// precision, for the bodies whose computation keeps one (the file
    /// bodies, and Mercury to Mars); every other body computed holds its
    /// GeoLon. The station search times turns from it; the body table keeps
    /// its single-precision values.
    std::array<double, kBodyTableSize> geoLonDouble{};
    SeriesContext series;
    FileStore store;

    /// The computation asked for. The classic theories unless the owner
    /// chooses otherwise (the settings' default is the precise one).
    Precision precision = Precision::Classic;
    PreciseSource precise;
    /// Which bodies' last computation came from the precise file, and their
    /// places in double precision (the body table holds them rounded).
    std::bitset<kBodyTableSize> fromPrecise;
    std::array<BodyPlace, kBodyTableSize> precisePlaces{};

    /// The zodiac the longitudes are counted in: in a sidereal one every
    /// computation's longitudes (geocentric, heliocentric, precise) are
    /// the tropical ones less SiderealOffset; the daily motions stay those
    /// against the equinox of date.
    ZodiacChoice zodiac;
    /// SiderealOffset of `zodiac` at `jd` (ephemeris time), kept for the
    /// last day asked; 0 in the tropical zodiac.
    [[nodiscard]] double SiderealOffsetAt(double jd);

    /// GeoLon (or HelLon) of `body`'s last computation: the precise place's
    /// double, or the body table's single as it stands.
    [[nodiscard]] double Longitude(int16_t body, bool heliocentric) const
    {
        if (fromPrecise[static_cast<size_t>(body)])
            return heliocentric ? precisePlaces[static_cast<size_t>(body)].helLon
                                : precisePlaces[static_cast<size_t>(body)].lon;
        return heliocentric ? table.HelLon[body] : table.GeoLon[body];
    }

private:
    double m_offsetJd = 0;
    double m_offset = 0;
    ZodiacChoice m_offsetZodiac;
};

/// While it lives, the context counts longitudes in the tropical zodiac
/// (what the reductions to the equator and the horizon take); then again in
/// the zodiac it had.
class TropicalScope {
public:
    explicit TropicalScope(Ephemeris& eph) : m_eph(eph), m_kept(eph.zodiac) { eph.zodiac.zodiac = Zodiac::Tropical; }
    ~TropicalScope() { m_eph.zodiac = m_kept; }
    TropicalScope(const TropicalScope&) = delete;
    TropicalScope& operator=(const TropicalScope&) = delete;

private:
    Ephemeris& m_eph;
    ZodiacChoice m_kept;
};

/// Computes `body` at `jd` (Julian day, ephemeris time) into eph.table.
/// Body 0 is the short nutation formula into
/// eph.nutationLon; body 1 runs the series for bodies 0 and 1 (the Sun and
/// the Earth state); 3 to 5 the series; 2, 16, 17 the lunar theory; 6 to 15
/// the file store, turned geocentric with the Earth state (the asteroids and
/// Chiron without a position, and without a question, where their single
/// file does not serve; they are seen from the Earth of the "EARTH" file
/// where it serves); 23 the mean lunar apogee. Call body 0 and
/// body 1 for a jd before any file body at the same jd.
/// With eph.precision Precise, wherever the precise file in `ephemDir`
/// serves jd, the Sun (and the Earth state), the Moon, Mercury to Pluto and
/// the node points come from it instead (eph.fromPrecise says which did);
/// without the file, or outside its days, from the theories as above.
/// In a sidereal eph.zodiac the longitudes written are sidereal.
/// Throws core::ArithmeticError on a floating-point fault.
void ComputeBody(Ephemeris& eph, int16_t body, std::string& ephemDir, double jd);

/// The short nutation formula of body 0, degrees, at jd (ephemeris time).
[[nodiscard]] float NutationShortFormula(double jd);

} // namespace sarvelo::ephemeris
