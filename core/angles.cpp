#include "core/angles.h"

#include "core/arith.h"

#include <cmath>

namespace sarvelo::core {

namespace {

constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

float Single(double v, const char* where)
{
    CheckFinite(v, where);
    const auto f = static_cast<float>(v);
    CheckFinite(f, where); // overflow of the single range
    return f;
}

// sqrt(1 - x^2), with the guard added where |x| rounds to exactly 1.
double GuardedRoot(float x, const char* where)
{
    const double d = CheckFinite(std::sqrt(1.0 - double(x) * double(x)), where);
    return std::fabs(x) == 1.0f ? d + kGuard : d;
}

} // namespace

float SinDeg(float deg) { return Single(std::sin(deg * kDegToRad), "SinDeg"); }
double SinDegD(double deg) { return CheckFinite(std::sin(deg * kDegToRad), "SinDegD"); }
float CosDeg(float deg) { return Single(std::cos(deg * kDegToRad), "CosDeg"); }
double CosDegD(double deg) { return CheckFinite(std::cos(deg * kDegToRad), "CosDegD"); }
double TanDeg(float deg) { return CheckFinite(std::tan(deg * kDegToRad), "TanDeg"); }

float ArcSinDeg(float x)
{
    return Single(std::atan(x / GuardedRoot(x, "ArcSinDeg")) * kRadToDeg, "ArcSinDeg");
}

float ArcSinRad(float x)
{
    return Single(std::atan(x / GuardedRoot(x, "ArcSinRad")), "ArcSinRad");
}

float ArcCosRad(float x)
{
    return Single(kPi / 2.0 - std::atan(x / GuardedRoot(x, "ArcCosRad")), "ArcCosRad");
}

namespace {

// Full-circle arc tangent in the unit whose half turn is `halfTurn`.
double FullCircleAtanD(double y, double x, double halfTurn, const char* where)
{
    const double xp = x == 0.0 ? kGuard : x;
    double t = std::atan(y / xp) * (halfTurn / kPi);
    if (xp < 0.0)
        t += halfTurn;
    else if (y < 0.0)
        t += 2.0 * halfTurn;
    return CheckFinite(t, where);
}

float FullCircleAtan(float y, float x, double halfTurn, const char* where)
{
    return Single(FullCircleAtanD(y, x, halfTurn, where), where);
}

} // namespace

float ArcTan2Deg(float y, float x) { return FullCircleAtan(y, x, 180.0, "ArcTan2Deg"); }
float ArcTan2Rad(float y, float x) { return FullCircleAtan(y, x, kPi, "ArcTan2Rad"); }
double ArcTan2DegD(double y, double x)
{
    // A hair below a full turn can round up to 360 itself.
    const double t = FullCircleAtanD(y, x, 180.0, "ArcTan2DegD");
    return t >= 360.0 ? 0.0 : t;
}

float Mod360(float deg)
{
    const double q = deg / 360.0;
    const double qSingle = static_cast<float>(q);
    return Single((qSingle - std::floor(q)) * 360.0, "Mod360");
}

double Mod360D(double deg)
{
    const double q = deg / 360.0;
    return CheckFinite((q - std::floor(q)) * 360.0, "Mod360D");
}

float FloorMod(float a, float b)
{
    const double q = CheckFinite(double(a) / double(b), "FloorMod");
    return Single((q - std::floor(q)) * b, "FloorMod");
}

double HmsToDays(float h, float m, float s)
{
    return CheckFinite(h / 24.0 + m / 1440.0 + s / 86400.0, "HmsToDays");
}

float WrapHalfTurn(float d)
{
    if (std::fabs(d) > 180.0f)
        d -= std::copysign(360.0f, d);
    return d;
}

double SignedDiffDeg(double a, double b)
{
    return Mod360D(a - b + 180.0) - 180.0;
}

} // namespace sarvelo::core
