#pragma once
// Precise places: the Sun, the Moon, Mercury to Pluto and the true node from
// the Chebyshev records of a numerical ephemeris (the file "PRECISE"), with
// the reductions of the IAU's standards from ERFA: light time, light
// deflection by the Sun, annual aberration, the frame bias, IAU 2006
// precession and IAU 2000A nutation, onto the true ecliptic and equinox of
// date. The heliocentric places are geometric, on the mean ecliptic and
// equinox of date, as the classic theories give them.

#include "ephemeris/bodies.h"
#include "ephemeris/chebyshev_file.h"
#include "ephemeris/prompts.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace sarvelo::ephemeris {

/// Which computation gives the places.
enum class Precision {
    Precise, ///< the precise file wherever it serves, the theories elsewhere
    Classic, ///< the classic theories everywhere
};

/// "precise" or "classic", as the settings file and the command line name them.
[[nodiscard]] const char* PrecisionKey(Precision p);
/// The precision a key names ("precise", "classic", either letter case); nothing for another text.
[[nodiscard]] std::optional<Precision> ParsePrecisionKey(const std::string& text);

/// Whether the precise file gives `body` a place (the Sun, the Moon,
/// Mercury to Pluto, the node and its opposite point).
[[nodiscard]] bool HasPrecisePlace(int16_t body);

class PreciseSource {
public:
    PreciseSource();
    ~PreciseSource();
    PreciseSource(const PreciseSource&) = delete;
    PreciseSource& operator=(const PreciseSource&) = delete;

    /// Told once per file and problem when the precise file of a folder is
    /// missing or unusable (the places then come from the theories).
    void OnProblem(std::function<void(const DataFileProblem&)> handler) { m_onProblem = std::move(handler); }

    /// Whether the precise file in `ephemDir` serves the Julian day `jd`
    /// (terrestrial time), with room for light time and the motion's
    /// neighbouring instants. Opens the file on the first call for a folder.
    [[nodiscard]] bool Covers(const std::string& ephemDir, double jd);

    /// The place of `body` (HasPrecisePlace) at `jd` (terrestrial time),
    /// for a jd that Covers: geocentric apparent longitude and latitude of
    /// date, the light-time distance, the daily motion of the apparent
    /// longitude; the heliocentric geometric place and its daily motion (the
    /// Moon's too; none for the node). The node is the ascending node of the
    /// Moon's osculating geocentric orbit on the mean ecliptic of date, plus
    /// the nutation in longitude, without daily motion. Nothing when the
    /// file fails meanwhile.
    [[nodiscard]] std::optional<BodyPlace> Place(int16_t body, double jd);

    /// The Earth's heliocentric position (AU) and daily change (AU/day) on
    /// the mean ecliptic and equinox of date at `jd`, for a jd that Covers.
    [[nodiscard]] std::optional<EarthState> Earth(double jd);

    /// Nutation in longitude and in obliquity (IAU 2000A, degrees) at `jd`.
    struct Nutation {
        double lon = 0, obl = 0;
    };
    [[nodiscard]] Nutation NutationAt(double jd);

    /// The days (terrestrial time) the open file serves; nothing without one.
    [[nodiscard]] std::optional<DayRange> Days() const;

private:
    struct Frame;
    struct Impl;
    std::unique_ptr<Impl> m;
    std::function<void(const DataFileProblem&)> m_onProblem;
};

} // namespace sarvelo::ephemeris
