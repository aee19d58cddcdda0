#pragma once
// The crossing finder every search rests on: the instants within a window of
// time at which a function of time passes a value, to the second.
//
// A crossing function gives, at a whole second of its window, how far it is
// from the value it is to cross (its offset, zero where it crosses) and,
// where known, how fast that offset changes (degrees per second). Angles
// are offsets wrapped into [-180, 180): a sign change near the jump at
// +-180 degrees is the wrap, not a crossing.
//
// Times are date-time values, days from 1899-12-30 (core/datetime.h), in
// universal time where the searches use them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace sarvelo::aspects {

/// A window of universal time, date-time values.
struct TimeWindow {
    double start = 0; ///< S
    double end = 0;   ///< E
};

/// Whole seconds of a window (a day: 86400).
[[nodiscard]] int64_t WindowSeconds(const TimeWindow& w);

/// A crossing function's value at one second: the offset from the value to
/// cross (degrees for angles, zero at the crossing) and its rate per second
/// (NaN when unknown).
struct CrossingValue {
    double offset = 0.0;
    double rate = std::numeric_limits<double>::quiet_NaN();
};

/// Whether the offsets at the two ends of an interval enclose a crossing:
/// they differ in sign (or one is 0), both nearer the value than 90 (away
/// from the jump of a wrapped angle at +-180).
[[nodiscard]] bool Brackets(double flo, double fhi);

/// First trial for a root over [0, n] seconds from the offsets f0, f1 and
/// rates r0, r1 (per second) at the ends: the root of the cubic Hermite
/// interpolant, from a few Newton steps started at the straight line's root;
/// that root itself when a rate is unknown or the steps leave the interval.
[[nodiscard]] double FirstTrial(int64_t n, double f0, double f1, double r0, double r1);

namespace detail {
inline CrossingValue AsCrossingValue(double offset) { return {offset}; }
inline CrossingValue AsCrossingValue(CrossingValue value) { return value; }
} // namespace detail

/// Root, in seconds, of a crossing function f of whole seconds over
/// [lo, hi], where f(lo) = flo and f(hi) = fhi bracket it; f gives a
/// CrossingValue or its offset alone. Each trial is a whole second strictly
/// inside the bracket: `first`, then the secant through the last two trials,
/// or after the first trial its Newton step on the rate, when they fall
/// inside, else regula falsi with the Illinois step (the end kept twice in a
/// row has its value halved); two trials that fail to halve the bracket make
/// the next two bisect. The rates only choose trials: where the search ends
/// rests on the offsets alone. It ends when the secant through two trials at
/// most an hour apart moves less than half a second, or when the bracket is
/// one second wide (then the linear interpolation inside it).
template <class F>
double CrossingRoot(F f, int64_t lo, double flo, int64_t hi, double fhi,
                    double first = std::numeric_limits<double>::quiet_NaN())
{
    constexpr int64_t kSecantSpan = 3600;
    constexpr double kDone = 0.5;
    if (flo == 0.0)
        return static_cast<double>(lo);
    if (fhi == 0.0)
        return static_cast<double>(hi);
    double wlo = flo, whi = fhi; // the values regula falsi weighs
    int lastMoved = 0;           // -1 lo, +1 hi
    int steps = 0;
    int64_t widthBefore = hi - lo;
    bool bisect = false;
    bool havePrevious = false;
    int64_t previous = 0;
    double fPrevious = 0.0;
    double secant = first; // the next trial of the secant or Newton step, NaN when none
    while (hi - lo > 1) {
        double x = static_cast<double>(lo) + static_cast<double>(hi - lo) * (wlo / (wlo - whi));
        if (bisect)
            x = static_cast<double>(lo + (hi - lo) / 2);
        else if (secant > static_cast<double>(lo) && secant < static_cast<double>(hi))
            x = secant;
        const int64_t t = std::clamp(static_cast<int64_t>(std::llround(x)), lo + 1, hi - 1);
        const CrossingValue value = detail::AsCrossingValue(f(t));
        const double ft = value.offset;
        if (ft == 0.0)
            return static_cast<double>(t);
        if ((ft < 0.0) == (flo < 0.0)) {
            lo = t;
            flo = wlo = ft;
            if (lastMoved == -1)
                whi /= 2.0;
            lastMoved = -1;
        } else {
            hi = t;
            fhi = whi = ft;
            if (lastMoved == 1)
                wlo /= 2.0;
            lastMoved = 1;
        }
        secant = std::nan("");
        if (havePrevious && ft != fPrevious) {
            const double xs = static_cast<double>(t) - ft * static_cast<double>(t - previous) / (ft - fPrevious);
            if (std::llabs(t - previous) <= kSecantSpan && std::fabs(xs - static_cast<double>(t)) < kDone
                && xs >= static_cast<double>(lo) && xs <= static_cast<double>(hi))
                return xs;
            secant = xs;
        } else if (!havePrevious && std::isfinite(value.rate) && value.rate != 0.0) {
            secant = static_cast<double>(t) - ft / value.rate;
        }
        havePrevious = true;
        previous = t;
        fPrevious = ft;
        if (++steps % 2 == 0) {
            bisect = (hi - lo) * 2 > widthBefore;
            widthBefore = hi - lo;
        }
    }
    return static_cast<double>(lo) + flo / (flo - fhi);
}

/// Instant (date-time value) at which the crossing function f of whole
/// seconds from w.start passes its value, `atStart` and `atEnd` being its
/// values at the ends of w. When they do not bracket a crossing (a straight
/// line through the ends saw one that the function only touches), the end
/// nearer to it.
template <class F>
double CrossingInstant(const TimeWindow& w, F f, CrossingValue atStart, CrossingValue atEnd)
{
    const int64_t n = WindowSeconds(w);
    const double f0 = atStart.offset, f1 = atEnd.offset;
    const double second =
        Brackets(f0, f1) ? CrossingRoot(f, 0, f0, n, f1, FirstTrial(n, f0, f1, atStart.rate, atEnd.rate))
                         : static_cast<double>(std::fabs(f0) < std::fabs(f1) ? 0 : n);
    return w.start + second / 86400.0;
}

/// A crossing function of an instant (date-time value).
using CrossingFunction = std::function<CrossingValue(double instant)>;

/// Every instant in the window w (both ends included) at which f passes
/// its value, to the second, in time order. f is sampled every `stepSeconds`
/// seconds (and at the window's end): the step must be short enough that f
/// crosses at most once between two samples. A crossing is a change of the
/// offset's sign between two samples, refined by CrossingRoot; an offset of
/// 0 at a sample counts once, where f goes on to the other side (a tangent
/// that touches the value and turns back is not a crossing), and at either
/// end of the window when f moves away from 0 there. Offsets at least 90
/// from the value on either side of a sign change are the jump of a wrapped
/// angle and no crossing.
[[nodiscard]] std::vector<double> FindCrossings(const TimeWindow& w, const CrossingFunction& f,
                                                int64_t stepSeconds);

} // namespace sarvelo::aspects
