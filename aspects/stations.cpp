#include "aspects/stations.h"

#include "aspects/sampling.h"

#include "core/angles.h"
#include "core/julian.h"
#include "core/vector_state.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sarvelo::aspects {

using core::InstantJulianDay;

namespace {

using ephemeris::kBodyList;

constexpr int kNodes = 10; // daily longitudes of the station refinement, days -4 to 5
constexpr int kFirstNode = -4;

int Sgn(double x) { return (x > 0) - (x < 0); }

// Derivative at x (days from J) of the polynomial through the ten daily
// longitudes y[k] at x = k - 4, Lagrange form.
double LagrangeDerivative(const std::array<double, kNodes>& y, double x)
{
    double sum = 0.0;
    for (int k = 0; k < kNodes; ++k) {
        const double xk = kFirstNode + k;
        double dk = 0.0;
        for (int m = 0; m < kNodes; ++m) {
            if (m == k)
                continue;
            const double xm = kFirstNode + m;
            double term = 1.0 / (xk - xm);
            for (int l = 0; l < kNodes; ++l) {
                if (l == k || l == m)
                    continue;
                const double xl = kFirstNode + l;
                term *= (x - xl) / (xk - xl);
            }
            dk += term;
        }
        sum += y[k] * dk;
    }
    return sum;
}

// Stations. The turn the list shows is that of the apparent longitude
// (GeoLon, with light time and nutation): its derivative, the apparent
// motion, decides the day and is the function whose zero is the station.
// The geometric daily motion GeoSpeed turns one light time earlier, 40
// minutes for Jupiter and hours for the outer planets. The longitudes are
// double where the source keeps them, so the turn of a slow planet is not
// lost in single-precision noise.

constexpr double kMotionHalfSpan = 0.1; // days either side of the instant

// Positions whose turns are stations (the body list's canStation): not the
// Moon, and not the node, which has no daily motion in this program (it
// turns back and forth every few days, and those turns are not listed).
bool CanTurn(int p) { return kBodyList[p].canStation; }

// A zero motion counts with the forward ones, so that a turn exactly at a
// midnight belongs to one day only.
int MotionSign(double degPerDay) { return degPerDay < 0.0 ? -1 : 1; }

// Degrees a day from the apparent longitudes at t - kMotionHalfSpan and
// t + kMotionHalfSpan, the short way round.
double MotionFrom(double lonBefore, double lonAfter)
{
    return core::SignedDiffDeg(lonAfter, lonBefore) / (2.0 * kMotionHalfSpan);
}

// Apparent motion of every position that can turn at the universal value t.
struct Motions {
    std::array<double, kPositions + 1> degPerDay{};
    std::array<bool, kPositions + 1> available{};
};

Motions ApparentMotions(SearchContext& ctx, double t)
{
    std::array<std::array<double, kPositions + 1>, 2> lon{};
    Motions m;
    m.available.fill(true);
    for (int side = 0; side < 2; ++side) {
        const double jd = InstantJulianDay(t + (side == 0 ? -kMotionHalfSpan : kMotionHalfSpan));
        ctx.positions.Compute(ephemeris::body::kNutation, jd);
        for (int p = 1; p <= kPositions; ++p) { // the Sun first
            if (!CanTurn(p))
                continue;
            if (!Chosen(ctx.request, p)) {
                m.available[p] = false;
                if (p != kSunPosition)
                    continue; // the Sun all the same: the Earth of the file bodies
            }
            ctx.positions.Compute(kBodyList[p].number, jd);
            lon[side][p] = ctx.positions.GeoLongitude(kBodyList[p].number);
            m.available[p] = m.available[p] && ctx.positions.Table().Available(kBodyList[p].number);
        }
    }
    for (int p = 1; p <= kPositions; ++p)
        m.degPerDay[p] = MotionFrom(lon[0][p], lon[1][p]);
    return m;
}

// Apparent motion of one body at the universal value t.
double ApparentMotion(SearchContext& ctx, int16_t body, double t)
{
    std::array<double, 2> lon{};
    for (int side = 0; side < 2; ++side) {
        ComputeAfterSun(ctx, InstantJulianDay(t + (side == 0 ? -kMotionHalfSpan : kMotionHalfSpan)), {body});
        lon[side] = ctx.positions.GeoLongitude(body);
    }
    return MotionFrom(lon[0], lon[1]);
}

// Whether a body's motion may change sign within the day, judged from its
// daily motions at the ends (GeoSpeed, the geometric motion, which turns up
// to a light time, a quarter of a day for Pluto, before the apparent one):
// when the two differ in sign, or when the nearer to zero is within a whole
// day's change of it. A body without a daily motion (the node) may always
// turn.
bool MayTurn(float speedStart, float speedEnd)
{
    if (speedStart == 0.0f || speedEnd == 0.0f || (speedStart < 0.0f) != (speedEnd < 0.0f))
        return true;
    return std::min(std::fabs(speedStart), std::fabs(speedEnd)) <= std::fabs(speedEnd - speedStart);
}

} // namespace

void FindStations(SearchContext& ctx, double day, EventList& events)
{
    if (IsHeliocentric(ctx.request))
        return;
    core::CleanVectorState();
    const TimeWindow w = DayWindow(ctx.request, day);
    const Motions atStart = ApparentMotions(ctx, w.start);
    const Motions atEnd = ApparentMotions(ctx, w.end);
    for (int i = 1; i <= kPositions; ++i) {
        if (!CanTurn(i) || !atStart.available[i] || !atEnd.available[i])
            continue;
        const int before = MotionSign(atStart.degPerDay[i]);
        const int after = MotionSign(atEnd.degPerDay[i]);
        if (before == after)
            continue;
        Event e;
        e.kind = EventKind::Station;
        e.utc = ClampToWindow(StationTime(ctx, w.start, kBodyList[i].number), w);
        e.first = static_cast<int16_t>(i);
        e.direction = static_cast<int16_t>(before < after ? 1 : -1);
        events.push_back(e);
    }
}

std::vector<OneWay> OneWayStretches(SearchContext& ctx, const TimeWindow& w, int p, const PositionSample& atStart,
                                    const PositionSample& atEnd)
{
    const CrossingValue s{atStart.lon[p], atStart.rate[p]};
    const CrossingValue e{atEnd.lon[p], atEnd.rate[p]};
    const int16_t body = kBodyList[p].number;
    if (p == kMoonPosition || body == ephemeris::body::kSun || !MayTurn(atStart.speed[p], atEnd.speed[p]))
        return {{w, s, e}};
    const auto motion = [&](int64_t second) {
        return ApparentMotion(ctx, body, w.start + static_cast<double>(second) / 86400.0);
    };
    const int64_t n = WindowSeconds(w);
    const double atLo = motion(0), atHi = motion(n);
    if (MotionSign(atLo) == MotionSign(atHi))
        return {{w, s, e}};
    const auto turnSecond = static_cast<int64_t>(std::llround(CrossingRoot(motion, 0, atLo, n, atHi)));
    if (turnSecond <= 0 || turnSecond >= n)
        return {{w, s, e}};
    const double turn = w.start + static_cast<double>(turnSecond) / 86400.0;
    ComputeAfterSun(ctx, InstantJulianDay(turn), {body});
    const CrossingValue t{ctx.positions.GeoLongitude(body), RatePerSecond(ctx.positions.Table(), body, false)};
    return {{{w.start, turn}, s, t}, {{turn, w.end}, t, e}};
}

double StationTime(SearchContext& ctx, double start, int16_t body)
{
    const double J = InstantJulianDay(start);
    std::array<double, kNodes> y{};
    for (int k = 0; k < kNodes; ++k) {
        ComputeAfterSun(ctx, J + kFirstNode + k, {body});
        y[k] = ctx.positions.GeoLongitude(body);
    }
    // Continuous across the 0/360 seam.
    bool seam = false;
    for (int k = 1; k < kNodes; ++k)
        seam = seam || std::fabs(y[k] - y[k - 1]) > 180.0;
    if (seam)
        for (double& v : y)
            if (v < 180.0)
                v += 360.0;

    // Bessel's interpolation on the values at J - 1 to J + 2: the rate at
    // fraction n of the day from J, and bisection for its zero.
    const double y0 = y[3], y1 = y[4], y2 = y[5], y3 = y[6];
    const double d1 = y2 - y1;
    const double d2 = (y3 - y2) - (y1 - y0);
    const double d3 = y3 - 3.0 * y2 + 3.0 * y1 - y0;
    const auto rate = [&](double n) { return d1 + (2.0 * n - 1.0) / 4.0 * d2 + (3.0 * n * n - 3.0 * n + 0.5) / 6.0 * d3; };
    double n = 0.5;
    const int endSign = Sgn(rate(1.0));
    if (Sgn(rate(0.0)) == endSign && endSign != 0) {
        // No zero of the interpolated rate within the day: the turn lies a
        // little beyond one end of the day. Take that end (where the rate is
        // smaller); bisecting would always run to the start, a whole day off
        // when the turn is at the end.
        n = std::fabs(rate(0.0)) <= std::fabs(rate(1.0)) ? 0.0 : 1.0;
    } else {
        double step = 0.5;
        for (;;) {
            const double v = rate(n);
            if (v == 0.0)
                break;
            step /= 2.0;
            if (step < 0.00001)
                break;
            n += Sgn(v) != endSign ? step : -step;
        }
    }

    // Refinement with the derivative of the ten-point polynomial.
    const double f0 = LagrangeDerivative(y, 0.0);
    const double f1 = LagrangeDerivative(y, 1.0);
    if (Sgn(f0) != Sgn(f1)) {
        const double slope = (std::fabs(f0) + std::fabs(f1)) * Sgn(f1);
        double x = n;
        for (int steps = 0;; ++steps) {
            const double fx = LagrangeDerivative(y, x);
            if (fx == 0.0)
                break;
            const double dx = fx / slope;
            if (std::fabs(dx) < 0.000001 || std::fabs(fx) < 1e-14 || steps == 20)
                break;
            x -= dx;
            if (x < 0.0 || x > 1.0)
                x = 0.5;
        }
        n = x;
    }

    // That estimate rests on daily values; the turn itself is where the
    // apparent motion changes sign, found to a second between the ends of
    // the day, the estimate splitting the bracket first.
    const auto motion = [&](int64_t second) {
        return ApparentMotion(ctx, body, start + static_cast<double>(second) / 86400.0);
    };
    int64_t lo = 0;
    int64_t hi = WindowSeconds({start, start + 1.0});
    double atLo = motion(lo);
    double atHi = motion(hi);
    if (MotionSign(atLo) == MotionSign(atHi))
        return start + n;
    const int64_t guess = std::llround(n * 86400.0);
    if (guess > lo && guess < hi) {
        const double atGuess = motion(guess);
        if (MotionSign(atGuess) == MotionSign(atLo)) {
            lo = guess;
            atLo = atGuess;
        } else {
            hi = guess;
            atHi = atGuess;
        }
    }
    return start + CrossingRoot(motion, lo, atLo, hi, atHi) / 86400.0;
}

} // namespace sarvelo::aspects
