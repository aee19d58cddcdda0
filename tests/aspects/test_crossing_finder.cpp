// The crossing finder on functions whose crossings are known.

#include "aspects/crossing.h"
#include "core/angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace sarvelo::aspects;

constexpr double kSecond = 1.0 / 86400.0;
// One day from date-time value 1000.
const TimeWindow kDay{1000.0, 1001.0};

// Seconds from the window's start of each crossing found.
std::vector<double> SecondsOf(const std::vector<double>& instants)
{
    std::vector<double> out;
    for (double t : instants)
        out.push_back((t - kDay.start) * 86400.0);
    return out;
}

// f(t) = a straight line or a parabola in seconds from the window's start.
CrossingFunction Line(double rootSecond, double slopePerSecond)
{
    return [=](double t) {
        const double s = (t - kDay.start) * 86400.0;
        return CrossingValue{slopePerSecond * (s - rootSecond), slopePerSecond};
    };
}

struct RootCase {
    const char* name;
    CrossingFunction f;
    int64_t step;
    std::vector<double> want; // seconds from the start
};

TEST(CrossingFinder, KnownRoots)
{
    const auto sine = [](double t) {
        // Three crossings a day: sin(2 pi * 1.5 * days) passes 0 at 0, 8 h, 16 h, 24 h.
        const double days = t - kDay.start;
        const double v = std::sin(2 * M_PI * 1.5 * days);
        return CrossingValue{std::fabs(v) < 1e-9 ? 0.0 : v}; // on the value at 0, 8, 16 and 24 h
    };
    const auto parabola = [](double t) { // touches 0 at 06:00 and turns back
        const double h = (t - kDay.start) * 24.0 - 6.0;
        return CrossingValue{h * h};
    };
    const auto parabolaAtSample = [](double t) { // the same, touching exactly at a sample
        const double h = (t - kDay.start) * 24.0 - 6.0;
        return CrossingValue{-h * h};
    };
    const auto wrapped = [](double t) { // a longitude from 350 through 0 to 20 less 0, wrapped
        const double lon = 350.0 + 30.0 * (t - kDay.start);
        return CrossingValue{sarvelo::core::SignedDiffDeg(lon, 0.0)};
    };
    const auto wrapJump = [](double t) { // passes 180 from the value's far side: the wrap, no crossing
        const double lon = 170.0 + 20.0 * (t - kDay.start);
        return CrossingValue{sarvelo::core::SignedDiffDeg(lon, 0.0)};
    };
    const std::vector<RootCase> cases{
        {"a line, between samples", Line(12345.5, 1e-4), 3600, {12345.5}},
        {"a line falling", Line(50000.25, -3e-5), 600, {50000.25}},
        {"root on a sample inside the window counts once", Line(7200, 1e-4), 3600, {7200}},
        {"root at the window's start", Line(0, 1e-4), 3600, {0}},
        {"root at the window's end", Line(86400, 1e-4), 3600, {86400}},
        {"root in a last step shorter than the others", Line(86000, 1e-4), 7000, {86000}},
        {"three crossings, both ends on the value", sine, 3600, {0, 28800, 57600, 86400}},
        {"a tangent is no crossing", parabola, 3600, {}},
        {"a tangent on a sample is no crossing", parabolaAtSample, 3600, {}},
        {"an angle across 0/360", wrapped, 3600, {28800}},
        {"an angle across 180 on the far side", wrapJump, 3600, {}},
    };
    for (const RootCase& c : cases) {
        const std::vector<double> got = SecondsOf(FindCrossings(kDay, c.f, c.step));
        ASSERT_EQ(got.size(), c.want.size()) << c.name;
        for (size_t k = 0; k < got.size(); ++k)
            EXPECT_NEAR(got[k], c.want[k], 1.0) << c.name << ", crossing " << k;
    }
}

TEST(CrossingFinder, RootToASecondWithoutRates)
{
    // A curved function, offsets alone: the root of t^3 - 2 at t = 2^(1/3) hours.
    const auto cubic = [](double t) {
        const double h = (t - kDay.start) * 24.0;
        return CrossingValue{h * h * h - 2.0};
    };
    const std::vector<double> got = SecondsOf(FindCrossings(kDay, cubic, 7200));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NEAR(got[0], std::cbrt(2.0) * 3600.0, 1.0);
}

TEST(CrossingFinder, CrossingInstantOfABracket)
{
    // Two ends that bracket the crossing, and two that only come near it.
    const auto f = [](int64_t second) { return CrossingValue{(static_cast<double>(second) - 40000.5) * 1e-4}; };
    EXPECT_NEAR((CrossingInstant(kDay, f, f(0), f(86400)) - kDay.start) / kSecond, 40000.5, 1.0);
    EXPECT_DOUBLE_EQ(CrossingInstant(kDay, f, {0.3}, {0.1}), kDay.end) << "no bracket: the nearer end";
    EXPECT_DOUBLE_EQ(CrossingInstant(kDay, f, {-0.1}, {-0.3}), kDay.start) << "no bracket: the nearer end";
}

} // namespace
