#pragma once
// Term tables of the lunar theory.
//
// Every table mirrors a file of data/moon/ row by row (a unit test compares
// them); the sources of each are named beside its definition in
// lunar_terms.cpp and in data/moon/SOURCES.md.
//
// A periodic term is coefficient x sin (or cos) of D*D + M*M + l*l + F*F,
// with D the Moon's mean elongation, M the Sun's mean anomaly, l the Moon's
// mean anomaly and F its argument of latitude; coefficients in arc seconds.

#include <array>
#include <cstdint>

namespace sarvelo::ephemeris {

/// Every multiplier D, M, l, F of the periodic tables lies within
/// -kLunarMaxMultiple to kLunarMaxMultiple; the theory evaluates the terms
/// from the multiples of the four arguments up to it.
inline constexpr int kLunarMaxMultiple = 6;

struct LunarTerm {
    double coefficientArcsec;
    int8_t D, M, l, F;
};

/// coefficient x sin(phase + rate x T), T in Julian centuries from JD 2415020.
struct LunarLongPeriodTerm {
    double coefficientArcsec;
    double phaseRad;
    double rateRadPerCentury;
};

/// Long-period argument a_n in revolutions:
/// phase + rate x 1e-12 x t + quad x 1e-16 x t^2, t in days from JD 2415020.
struct LunarLongPeriodArg {
    double phaseRev;
    double rate1e12RevPerDay;
    double quad1e16RevPerDay2;
};

/// Which mean element a long-period correction is added to.
enum class LunarElement : int8_t {
    MeanLongitude, ///< dlm: the Moon's mean longitude
    Perigee,       ///< dpm: the lunar perigee
    Node,          ///< dkm: the ascending node
    SunAnomaly,    ///< dls: the Sun's mean anomaly
    NodeFactor,    ///< dgc: the factor on terms in F (cosine terms, unitless after scaling)
};

/// coefficient x sin (or cos) of the long-period argument a_argument (1 to 9).
struct LunarElementCorrection {
    LunarElement target;
    double coefficientArcsec;
    int8_t argument;
    bool cosine;
};

/// Longitude: 93 main terms (solar terms scaled by E) and 27 smaller ones, sine.
extern const std::array<LunarTerm, 120> kLunarLongitudeTerms;
/// The auxiliary S of the latitude (S = F + sum / 3600), sine, solar terms
/// scaled by E.
extern const std::array<LunarTerm, 90> kLunarLatitudeAuxTerms;
/// gamma1C, cosine, no E factor: the coefficient of sin S is
/// kLunarLatitudeSinSArcsec + gamma1C.
extern const std::array<LunarTerm, 17> kLunarLatitudeGamma1cTerms;
/// Latitude = kLunarLatitudeSinSArcsec sin S + kLunarLatitudeSin3SArcsec sin 3S
/// + the terms below (sine), before the gamma1C and inclination factors.
inline constexpr double kLunarLatitudeSinSArcsec = 18519.7;
inline constexpr double kLunarLatitudeSin3SArcsec = -6.2;
extern const std::array<LunarTerm, 10> kLunarLatitudeTerms;
/// Horizontal parallax after the constant kLunarParallaxConstArcsec, cosine.
extern const std::array<LunarTerm, 17> kLunarParallaxTerms;
inline constexpr double kLunarParallaxConstArcsec = 3422.451;
/// Planetary long-period terms of the longitude.
extern const std::array<LunarLongPeriodTerm, 8> kLunarLongPeriodTerms;
/// The long-period arguments a1 to a9 (index 0 is a1).
extern const std::array<LunarLongPeriodArg, 9> kLunarLongPeriodArgs;
/// Long-period corrections of the mean elements.
extern const std::array<LunarElementCorrection, 20> kLunarElementCorrections;

} // namespace sarvelo::ephemeris
