#pragma once
// Angle and trigonometry helpers.
//
// Degrees unless the name ends in Rad. Conversions use the program's own
// value of pi, 3.1415926535898, not the full-precision constant. Helpers that
// take or return `float` work in double and round to single at the end, so a
// single result is the exact result rounded once. Every helper throws
// core::ArithmeticError when its result is not finite.

namespace sarvelo::core {

/// The pi of the helpers (this decimal value exactly).
inline constexpr double kPi = 3.1415926535898;
/// Added to a denominator that would otherwise be exactly zero.
inline constexpr double kGuard = 1e-7;

[[nodiscard]] float SinDeg(float deg);
[[nodiscard]] double SinDegD(double deg);
[[nodiscard]] float CosDeg(float deg);
[[nodiscard]] double CosDegD(double deg);
[[nodiscard]] double TanDeg(float deg);

/// Inverse sine in degrees as atan(x / sqrt(1 - x^2)); at |x| == 1 the root
/// gets 1e-7 added, so ArcSinDeg(1) is a hair under 90 and nothing divides by 0.
/// |x| > 1 is a caller error and throws ArithmeticError.
[[nodiscard]] float ArcSinDeg(float x);
[[nodiscard]] float ArcSinRad(float x);
/// pi/2 - ArcSinRad(x), with the same guard.
[[nodiscard]] float ArcCosRad(float x);

/// Direction of the point (x, y) from the +x axis towards +y, in [0, 360);
/// x == 0 is taken as 1e-7, so (y 1, x 0) is just under 90 and (0, 0) is 0.
[[nodiscard]] float ArcTan2Deg(float y, float x);
/// The same in radians, [0, 2 pi).
[[nodiscard]] float ArcTan2Rad(float y, float x);
/// ArcTan2Deg in double precision, [0, 360).
[[nodiscard]] double ArcTan2DegD(double y, double x);

/// a reduced to one turn: (q - floor(q)) * 360 with q = a / 360; the quotient
/// is rounded to single before floor(q) is subtracted, so a value a hair
/// below a multiple of 360 can give exactly 360 (-0.000001 gives 360).
[[nodiscard]] float Mod360(float deg);
/// Double form of Mod360: [0, 360).
[[nodiscard]] double Mod360D(double deg);
/// (a / b - floor(a / b)) * b; for b > 0 the result is in [0, b].
[[nodiscard]] float FloorMod(float a, float b);

/// h / 24 + m / 1440 + s / 86400 days; parts may exceed 59 or be negative.
[[nodiscard]] double HmsToDays(float h, float m, float s);

/// A one-day change of a direction taken the short way round, degrees: when
/// |d| exceeds 180 a turn is taken off with the sign of d (359.9 to 0.3 gives
/// +0.4, not -359.6).
[[nodiscard]] float WrapHalfTurn(float d);

/// Signed difference a - b wrapped into [-180, 180), degrees.
[[nodiscard]] double SignedDiffDeg(double a, double b);

} // namespace sarvelo::core
