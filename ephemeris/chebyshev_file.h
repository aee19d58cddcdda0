#pragma once
// The precise ephemeris file "PRECISE": a numerical ephemeris's Chebyshev
// records (JPL's DE405, as tools/precisegen.py writes them), read one
// record at a time and evaluated for position and velocity.
//
// Layout, little-endian: "CHEBYSH1", int32 source number, int32 series
// count S, int32 record count R, int32 doubles per record D, float64 first
// Julian day (TDB), float64 days per record, float64 km per AU, float64
// Earth/Moon mass ratio, S x int32 (offset in a record, coefficients per
// component, sub-intervals), then R records of D float64: the record's
// first and last Julian day, then each series' coefficients, sub-interval
// by sub-interval, x then y then z. Kilometres, ICRF equatorial axes;
// the planets, the Earth-Moon barycentre and the Sun barycentric, the Moon
// geocentric.

#include "ephemeris/file_store.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sarvelo::ephemeris {

/// The series of the file, in its order.
enum class ChebSeries : int {
    Mercury, Venus, EarthMoon, Mars, Jupiter, Saturn, Uranus, Neptune, Pluto,
    Moon,  ///< geocentric
    Sun,
    Count
};

/// The precise file's name in the ephemeris directory.
inline constexpr const char* kPreciseFileName = "PRECISE";

/// A position (km) and velocity (km/day).
struct StateKm {
    Vec3d pos, vel;
};

class ChebyshevFile {
public:
    /// Opens `path` and reads its header; on failure `Ok()` is false and
    /// `Problem()` says what is wrong ("missing", "not a precise ephemeris
    /// file", ...).
    explicit ChebyshevFile(std::string path);

    [[nodiscard]] bool Ok() const { return m_ok; }
    [[nodiscard]] const std::string& Problem() const { return m_problem; }
    [[nodiscard]] const std::string& Path() const { return m_path; }
    /// The Julian days (TDB) the file serves.
    [[nodiscard]] DayRange Days() const { return {m_firstJd, m_firstJd + m_recordDays * m_recordCount}; }
    [[nodiscard]] double KmPerAu() const { return m_kmPerAu; }
    [[nodiscard]] double EarthMoonRatio() const { return m_earthMoonRatio; }

    /// Position and velocity of `series` at `jd` (TDB), or nothing when the
    /// file does not serve `jd` or its record cannot be read (Problem()
    /// then says why).
    [[nodiscard]] std::optional<StateKm> State(ChebSeries series, double jd);
    /// The position alone (cheaper: no derivative).
    [[nodiscard]] std::optional<Vec3d> Position(ChebSeries series, double jd);

private:
    struct Layout {
        int offset = 0, coefficients = 0, subintervals = 0;
    };
    struct Record {
        int64_t index = -1;
        std::vector<double> values;
    };
    const Record* RecordAt(double jd);
    template <bool kVelocity>
    std::optional<StateKm> Evaluate(ChebSeries series, double jd);

    std::string m_path;
    bool m_ok = false;
    std::string m_problem;
    int m_recordCount = 0;
    int m_perRecord = 0;
    double m_firstJd = 0;
    double m_recordDays = 0;
    double m_kmPerAu = 0;
    double m_earthMoonRatio = 0;
    int64_t m_dataOffset = 0;
    std::array<Layout, static_cast<int>(ChebSeries::Count)> m_layout{};
    /// The records read, by index modulo the count: a year and a half of
    /// 32-day records, so that a span the searches walk back and forth over
    /// (a year's timeline) reads each record once.
    std::array<Record, 16> m_records{};
};

} // namespace sarvelo::ephemeris
