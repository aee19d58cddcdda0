#include "aspects/crossing.h"

namespace sarvelo::aspects {

namespace {

int Sign(double x) { return (x > 0) - (x < 0); }

// Farther than this from the value on either side, a sign change is the
// jump of a wrapped angle at +-180 degrees.
constexpr double kNear = 90.0;

} // namespace

int64_t WindowSeconds(const TimeWindow& w)
{
    return std::llround((w.end - w.start) * 86400.0);
}

bool Brackets(double flo, double fhi)
{
    const bool changes = flo == 0.0 || fhi == 0.0 || (flo < 0.0) != (fhi < 0.0);
    return changes && std::fabs(flo) < kNear && std::fabs(fhi) < kNear;
}

double FirstTrial(int64_t n, double f0, double f1, double r0, double r1)
{
    const double linear = f0 / (f0 - f1);
    const double m0 = r0 * static_cast<double>(n), m1 = r1 * static_cast<double>(n);
    double x = linear;
    if (std::isfinite(m0) && std::isfinite(m1)) {
        for (int k = 0; k < 4; ++k) {
            const double x2 = x * x, x3 = x2 * x;
            const double p = f0 * (2 * x3 - 3 * x2 + 1) + m0 * (x3 - 2 * x2 + x) + f1 * (3 * x2 - 2 * x3) + m1 * (x3 - x2);
            const double dp = f0 * (6 * x2 - 6 * x) + m0 * (3 * x2 - 4 * x + 1) + f1 * (6 * x - 6 * x2) + m1 * (3 * x2 - 2 * x);
            if (dp == 0.0)
                break;
            x -= p / dp;
        }
        if (!(x > 0.0 && x < 1.0))
            x = linear;
    }
    return x * static_cast<double>(n);
}

std::vector<double> FindCrossings(const TimeWindow& w, const CrossingFunction& f, int64_t stepSeconds)
{
    std::vector<double> found;
    const int64_t n = WindowSeconds(w);
    if (n < 0 || stepSeconds <= 0)
        return found;
    const auto at = [&](int64_t second) { return f(w.start + static_cast<double>(second) / 86400.0); };
    const auto instant = [&](double second) { return w.start + second / 86400.0; };

    // The last sample that was off the value, and the first of a run of
    // samples on it (-1: none).
    int64_t previous = 0;
    CrossingValue before;
    int sideBefore = 0;
    int64_t zeroRun = -1;
    for (int64_t s = 0;; s = std::min(s + stepSeconds, n)) {
        const CrossingValue v = at(s);
        const int side = Sign(v.offset);
        if (side == 0) {
            if (zeroRun < 0)
                zeroRun = s;
        } else {
            if (zeroRun >= 0) {
                // On the value and off it again: a crossing where f goes on
                // to the other side, or leaves the value at the window's start.
                if ((sideBefore == 0 || sideBefore != side) && std::fabs(v.offset) < kNear
                    && (sideBefore == 0 || std::fabs(before.offset) < kNear))
                    found.push_back(instant(static_cast<double>(zeroRun)));
                zeroRun = -1;
            } else if (sideBefore != 0 && sideBefore != side && Brackets(before.offset, v.offset)) {
                const int64_t span = s - previous;
                const double first = static_cast<double>(previous)
                                      + FirstTrial(span, before.offset, v.offset, before.rate, v.rate);
                found.push_back(instant(CrossingRoot(at, previous, before.offset, s, v.offset, first)));
            }
            previous = s;
            before = v;
            sideBefore = side;
        }
        if (s == n)
            break;
    }
    // Arriving on the value at the window's end.
    if (zeroRun >= 0 && sideBefore != 0)
        found.push_back(instant(static_cast<double>(zeroRun)));
    return found;
}

} // namespace sarvelo::aspects
