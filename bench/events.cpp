// Event times of the day searches against the Swiss Ephemeris.
//
// Section 1, days spread evenly over 1900-2100 (zone 0, geocentric, special
// angle 1 = 72 degrees): the program's SearchDay against events found
// independently by root-finding on swe_calc's apparent geocentric longitudes
// (SEFLG_SWIEPH | SEFLG_SPEED) sampled every 20 minutes: every exact aspect
// (the nine classic angles and 72 degrees, eleven bodies), every sign
// ingress, every station of Mercury to Pluto. Matched by kind and bodies in
// the same day; the rest are "missing" (reference only) or "extra" (program
// only).
//
// Section 2, the stations of Mercury to Pluto over 1900-2100 (every one, found
// from daily speeds and refined): the program's FindStations on the station's
// day and the days either side, the nearest station of that body taken; a
// station listed on another day than the reference's, or on two days, is
// counted.
//
// Time scale. The searches work in universal time and add the program's delta
// T before each position; the reference is evaluated in universal time too
// (swe_calc_ut, with the Swiss Ephemeris' own delta T), so every error below
// is against true universal time.
//
// A station is where the reference's apparent longitude turns: the sign
// change of its derivative (section 4 shows how far the zero of the
// reference's speed output lies from it).
//
// A time is right when within 2 minutes plus the time 5" of position error
// takes at the two bodies' relative speed (one body's speed for an ingress).
// The program's time is the event's refined instant (UtcMoment), not the
// shown "HH:MM" minute, which is up to a minute earlier.
//
// With --precise the program computes with the precise file, over the
// years it serves (1961-2058) instead of 1900-2100.
//
//   events [days] [--list] [--precise]   (default 400 days; --list prints every miss)
//   events --table YYYY-MM-DD...   reference rows of those days for a test table

#include "aspects/day_search.h"
#include "aspects/stations.h"
#include "core/angles.h"
#include "core/datetime.h"
#include "core/julian.h"

#include "tools/swe_reference.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace asp = sarvelo::aspects;
namespace eph = sarvelo::ephemeris;
using sarvelo::core::CivilFromValue;
using sarvelo::core::DateTimeValue;
using sarvelo::core::SignedDiffDeg;

namespace {

constexpr double kJdOfValueZero = sarvelo::core::kJdOfDateTimeZero;
constexpr double kStep = 1.0 / 72.0;         // reference sampling, 20 minutes
// The classic bodies, the ones the day list shows unless more are chosen.
constexpr int kEventBodies = sarvelo::ephemeris::kClassicBodies;
constexpr int kSweBody[kEventBodies + 1] = {-1, SE_SUN, SE_MOON, SE_MERCURY, SE_VENUS, SE_MARS, SE_JUPITER,
                                               SE_SATURN, SE_URANUS, SE_NEPTUNE, SE_PLUTO, SE_TRUE_NODE};
constexpr float kSpecialAngle = 72.0f;

using sarvelo::reference::Bisect;
using sarvelo::reference::LonSpeed;

// Apparent geocentric longitude of date of search position p at the
// universal-time date-time value t.
LonSpeed RefAt(int p, double t) { return sarvelo::reference::SweAt(kSweBody[p], t + kJdOfValueZero); }

// The reference's apparent motion, degrees a day: the change of its apparent
// longitude over a quarter of an hour either side. A station is where this
// changes sign. (The reference's own speed output differs from it by up to
// 0.005" a day, which moves a Pluto station by up to a quarter of an hour.)
double RefMotion(int p, double t)
{
    constexpr double kHalf = 0.01;
    return SignedDiffDeg(RefAt(p, t + kHalf).lon, RefAt(p, t - kHalf).lon) / (2 * kHalf);
}

// The station of position p near the sign change of the reference's speed
// between a and b: where the apparent motion changes sign, searched a little
// wider, since the two part by minutes.
double RefStation(int p, double a, double b)
{
    const double lo = a - 0.5, hi = b + 0.5;
    const auto motion = [p](double u) { return RefMotion(p, u); };
    if ((motion(lo) < 0) != (motion(hi) < 0))
        return Bisect(motion, lo, hi);
    return Bisect([p](double u) { return RefAt(p, u).speed; }, a, b);
}

enum class Kind { Aspect, Ingress, Station };

struct Event {
    Kind kind;
    int k = 0;      // aspect number (1-10), sign entered (1-12), direction (1 / -1)
    int i = 0, j = 0; // positions (j unused for ingress and station)
    double t = 0;   // date-time value (zone 0)
    double rateDegPerDay = 0; // relative speed (aspect), speed (ingress), acceleration (station)
    double target = 0;        // separation (aspect) or longitude (ingress) that is reached, degrees
};

const char* KindName(Kind k) { return k == Kind::Aspect ? "aspect" : k == Kind::Ingress ? "ingress" : "station"; }

std::string Stamp(double t)
{
    const auto c = CivilFromValue(t);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute, c.second);
    return buf;
}

std::string Describe(const Event& e)
{
    char buf[120];
    if (e.kind == Kind::Aspect)
        std::snprintf(buf, sizeof buf, "%s %s %s", std::string(sarvelo::ephemeris::kBodyList[e.i].name).c_str(),
                      e.k <= 9 ? std::string(asp::kAspectName[e.k]).c_str() : "72deg",
                      std::string(sarvelo::ephemeris::kBodyList[e.j].name).c_str());
    else if (e.kind == Kind::Ingress)
        std::snprintf(buf, sizeof buf, "%s Ingress %s", std::string(sarvelo::ephemeris::kBodyList[e.i].name).c_str(),
                      std::string(sarvelo::ephemeris::kSignName[e.k]).c_str());
    else
        std::snprintf(buf, sizeof buf, "%s %s", std::string(sarvelo::ephemeris::kBodyList[e.i].name).c_str(),
                      e.k == 1 ? "Direct" : "Retrogade");
    return buf;
}

// Every reference event in the UT window [s, e) of one day.
std::vector<Event> ReferenceDay(double s, double e)
{
    const int n = static_cast<int>(std::ceil((e - s) / kStep)) + 3;
    std::vector<std::array<LonSpeed, kEventBodies + 1>> samples(n);
    std::vector<double> times(n);
    for (int m = 0; m < n; ++m) {
        times[m] = s - kStep + m * kStep;
        for (int p = 1; p <= kEventBodies; ++p)
            samples[m][p] = RefAt(p, times[m]);
    }
    std::vector<Event> out;
    const auto keep = [&](Event ev) {
        if (ev.t >= s && ev.t < e)
            out.push_back(ev);
    };

    // Aspects: the separation i - j passes +A or -A.
    for (int k = 1; k <= 10; ++k) {
        const double angle = k <= 9 ? asp::kAspectAngle[k] : kSpecialAngle;
        std::vector<double> forms{angle};
        if (angle != 0 && angle != 180)
            forms.push_back(-angle);
        for (int i = 1; i <= kEventBodies; ++i)
            for (int j = i + 1; j <= kEventBodies; ++j)
                for (double x : forms) {
                    const auto f = [&](double t) { return SignedDiffDeg(RefAt(i, t).lon - RefAt(j, t).lon, x); };
                    for (int m = 0; m + 1 < n; ++m) {
                        const double fa = SignedDiffDeg(samples[m][i].lon - samples[m][j].lon, x);
                        const double fb = SignedDiffDeg(samples[m + 1][i].lon - samples[m + 1][j].lon, x);
                        if ((fa < 0) == (fb < 0) || std::fabs(fa) > 90 || std::fabs(fb) > 90)
                            continue;
                        const double t = Bisect(f, times[m], times[m + 1]);
                        keep({Kind::Aspect, k, i, j, t, RefAt(i, t).speed - RefAt(j, t).speed, x});
                    }
                }
    }
    // Ingresses.
    for (int p = 1; p <= kEventBodies; ++p)
        for (int m = 0; m + 1 < n; ++m) {
            const int ia = static_cast<int>(std::floor(samples[m][p].lon / 30));
            const int ib = static_cast<int>(std::floor(samples[m + 1][p].lon / 30));
            if (ia == ib)
                continue;
            const bool forward = SignedDiffDeg(samples[m + 1][p].lon, samples[m][p].lon) > 0;
            const double boundary = 30.0 * (forward ? ib : ia);
            const double t = Bisect([&](double u) { return SignedDiffDeg(RefAt(p, u).lon, boundary); }, times[m],
                                    times[m + 1]);
            keep({Kind::Ingress, ib + 1, p, 0, t, RefAt(p, t).speed, boundary});
        }
    // Stations of Mercury to Pluto (positions 3 to 10).
    for (int p = 3; p <= 10; ++p)
        for (int m = 0; m + 1 < n; ++m) {
            const double va = samples[m][p].speed;
            const double vb = samples[m + 1][p].speed;
            if ((va < 0) == (vb < 0))
                continue;
            const double t = RefStation(p, times[m], times[m + 1]);
            keep({Kind::Station, va < 0 ? 1 : -1, p, 0, t, (vb - va) / kStep});
        }
    return out;
}

// The program's own positions at a continuous instant (no whole minutes),
// the Julian day taken as ephemeris time as the searches do.
struct ProgramSky {
    eph::Ephemeris& ephem;
    std::string& dir;

    LonSpeed At(int p, double t)
    {
        // The same path as the searches: universal time plus the program's delta T.
        const double jd = t + kJdOfValueZero;
        asp::EphemerisSource source{ephem, dir};
        const int16_t b = sarvelo::ephemeris::kBodyList[p].number;
        source.Compute(eph::body::kNutation, jd);
        source.Compute(eph::body::kSun, jd);
        source.Compute(b, jd);
        return {ephem.table.GeoLon[b], ephem.table.GeoSpeed[b]};
    }

    // When the program's positions themselves reach the reference event's
    // configuration, searched within 3 hours of the reference time; NaN when
    // they do not within that span.
    double Exact(const Event& r)
    {
        std::function<double(double)> f;
        if (r.kind == Kind::Aspect)
            f = [&](double t) { return SignedDiffDeg(At(r.i, t).lon - At(r.j, t).lon, r.target); };
        else if (r.kind == Kind::Ingress)
            f = [&](double t) { return SignedDiffDeg(At(r.i, t).lon, r.target); };
        else
            f = [&](double t) { return At(r.i, t).speed; };
        const double span = r.kind == Kind::Station ? 2.0 : 0.125;
        const int steps = 48;
        double a = r.t - span, fa = f(a);
        for (int m = 1; m <= steps; ++m) {
            const double b = r.t - span + 2 * span * m / steps;
            const double fb = f(b);
            if ((fa < 0) != (fb < 0) && std::fabs(fa) < 90 && std::fabs(fb) < 90)
                return Bisect(f, a, b);
            a = b;
            fa = fb;
        }
        return std::nan("");
    }
};

// The reference's own longitudes and daily motions through the searches'
// position interface (in double, as the program's file bodies and Mercury
// to Mars reach the station search), to measure what the station timing
// itself costs.
class ReferenceSource final : public asp::PositionSource {
public:
    void Compute(int16_t body, double jd) override
    {
        for (int p = 1; p <= kEventBodies; ++p)
            if (sarvelo::ephemeris::kBodyList[p].number == body) {
                const LonSpeed r = RefAt(p, jd - kJdOfValueZero);
                m_table.GeoLon[body] = static_cast<float>(r.lon);
                m_table.GeoSpeed[body] = static_cast<float>(r.speed);
                m_lon[body] = r.lon;
            }
    }
    [[nodiscard]] const eph::BodyTable& Table() const override { return m_table; }
    [[nodiscard]] double GeoLongitude(int16_t body) const override { return m_lon[body]; }

private:
    eph::BodyTable m_table;
    std::array<double, eph::kBodyTableSize> m_lon{};
};

std::vector<Event> ProgramDay(const asp::DayEvents& d)
{
    std::vector<Event> out;
    for (const asp::Event& e : d.events) {
        switch (e.kind) {
        case asp::EventKind::Aspect:
        case asp::EventKind::Special:
            out.push_back({Kind::Aspect, e.aspect, e.first, e.second, e.utc});
            break;
        case asp::EventKind::Ingress:
            out.push_back({Kind::Ingress, e.sign, e.first, 0, e.utc});
            break;
        case asp::EventKind::Station:
            out.push_back({Kind::Station, e.direction, e.first, 0, e.utc});
            break;
        case asp::EventKind::Transit: // no birth chart here
        case asp::EventKind::Phase:   // not asked for here
        case asp::EventKind::Void:
            break;
        }
    }
    return out;
}

// Tolerance of a time, minutes: 2 plus the time 5" takes at the rate.
double ToleranceMinutes(const Event& ref)
{
    return ref.kind == Kind::Station ? 1e9 : sarvelo::reference::ToleranceMinutes(ref.rateDegPerDay);
}

// Median, 95th percentile and maximum of |x|, and the mean of x.
std::string Spread(const std::vector<double>& x)
{
    std::vector<double> a;
    double mean = 0;
    for (double v : x) {
        a.push_back(std::fabs(v));
        mean += v;
    }
    if (a.empty())
        return "-";
    std::sort(a.begin(), a.end());
    const auto pct = [&](double q) { return a[std::min(a.size() - 1, size_t(q * a.size()))]; };
    char buf[120];
    std::snprintf(buf, sizeof buf, "median %.2f p95 %.2f max %.2f mean %+.2f", pct(0.5), pct(0.95), a.back(),
                  mean / a.size());
    return buf;
}

struct Stats {
    std::vector<double> err;      // shown - reference, minutes (universal time)
    std::vector<double> method;   // shown - the program's own positions' exact time, minutes
    std::vector<double> position; // the program's own exact time - reference, minutes
    int matched = 0, right = 0, missing = 0, extra = 0;
    bool station = false;

    void Print(const char* name) const
    {
        std::printf("%-12s matched %5d  right %5d", name, matched, right);
        std::printf("  missing %4d  extra %4d\n", missing, extra);
        std::printf("%-12s   error, min:           %s\n", "", Spread(err).c_str());
        if (station) {
            // The zero of the program's own daily motion GeoSpeed (the
            // geometric motion, one light time ahead of the apparent one).
            std::printf("%-12s   shown - zero of the program's GeoSpeed, min:  %s\n", "",
                        Spread(method).c_str());
            std::printf("%-12s   that zero - reference, min:                   %s\n", "",
                        Spread(position).c_str());
        } else {
            std::printf("%-12s   search method, min:   %s\n", "", Spread(method).c_str());
            std::printf("%-12s   positions, min:       %s\n", "", Spread(position).c_str());
        }
    }
};

// Statistics group of a reference event: the node apart (an aspect with the
// node moves with the node's own error, up to a minute of arc, 11 times the
// Moon's error in latitude), and the days after the last year of the
// program's delta-T table apart: there both delta T values are predictions
// (the program's long-term formula against the reference's own
// extrapolation), and they part by up to a few minutes by 2100.
std::string Group(const Event& e)
{
    const bool node = e.i == kEventBodies || e.j == kEventBodies;
    const bool predicted = e.t >= DateTimeValue(2027, 1, 1);
    return std::string(KindName(e.kind)) + (node ? "+node" : "") + (predicted ? " >2026" : "");
}

double DeltaTMinutes(double t) { return swe_deltat(t + kJdOfValueZero) * 86400.0 / 60.0; }

} // namespace

// Reference rows of one day (zone 0) for a test table: kind, number,
// positions, exact time and tolerance in minutes.
void PrintTable(const char* date)
{
    int y = 0, m = 0, d = 0;
    if (std::sscanf(date, "%d-%d-%d", &y, &m, &d) != 3)
        return;
    const double day = DateTimeValue(y, m, d);
    for (const Event& e : ReferenceDay(day, day + 1)) {
        const auto c = CivilFromValue(e.t);
        std::printf("    {\"%s\", %s, %d, %d, %d, \"%02d:%02d:%02d\", %.1f}, // %s\n", date,
                    e.kind == Kind::Aspect ? "Kind::Aspect" : e.kind == Kind::Ingress ? "Kind::Ingress" : "Kind::Station",
                    e.k, e.i, e.j, c.hour, c.minute, c.second, std::min(ToleranceMinutes(e), 999.0),
                    Describe(e).c_str());
    }
}

int main(int argc, char** argv)
{
    int days = 400;
    bool list = false;
    bool precise = false;
    swe_set_ephe_path(const_cast<char*>(SWE_EPHE_PATH));
    for (int a = 1; a < argc; ++a) {
        if (std::strcmp(argv[a], "--list") == 0) {
            list = true;
        } else if (std::strcmp(argv[a], "--precise") == 0) {
            precise = true;
        } else if (std::strcmp(argv[a], "--table") == 0) {
            for (int b = a + 1; b < argc; ++b)
                PrintTable(argv[b]);
            return 0;
        } else {
            days = std::max(1, std::atoi(argv[a]));
        }
    }

    eph::Ephemeris ephem;
    if (precise)
        ephem.precision = eph::Precision::Precise;
    std::string dir = SARVELO_BUILD_EPHEM_DIR;
    asp::EphemerisSource source(ephem, dir);
    asp::SearchRequest request;
    request.specialAngles[1] = kSpecialAngle;
    asp::SearchContext ctx{source, request};

    const int firstYear = precise ? 1961 : 1900, lastYear = precise ? 2058 : 2100;
    const double first = DateTimeValue(firstYear, 1, 1);
    const double span = DateTimeValue(lastYear + 1, 1, 1) - first;

    // Section 1: whole days.
    std::map<std::string, Stats> stats;
    ProgramSky programSky{ephem, dir};
    std::vector<std::pair<double, std::string>> worst;
    double deltaTSum = 0, deltaTMin = 1e9, deltaTMax = -1e9;
    for (int d = 0; d < days; ++d) {
        const double day = std::floor(first + (d + 0.5) * span / days);
        deltaTSum += DeltaTMinutes(day);
        deltaTMin = std::min(deltaTMin, DeltaTMinutes(day));
        deltaTMax = std::max(deltaTMax, DeltaTMinutes(day));
        const asp::TimeWindow w = asp::DayWindow(request, day);
        const std::vector<Event> ref = ReferenceDay(w.start, w.end);
        std::vector<Event> ours = ProgramDay(asp::SearchDay(ctx, day));
        std::vector<bool> used(ours.size(), false);
        for (const Event& r : ref) {
            Stats& st = stats[Group(r)];
            st.station = r.kind == Kind::Station;
            int best = -1;
            for (size_t q = 0; q < ours.size(); ++q)
                if (!used[q] && ours[q].kind == r.kind && ours[q].i == r.i && ours[q].j == r.j
                    && (r.kind == Kind::Aspect ? ours[q].k == r.k : true)
                    && (best < 0 || std::fabs(ours[q].t - r.t) < std::fabs(ours[best].t - r.t)))
                    best = static_cast<int>(q);
            if (best < 0) {
                ++st.missing;
                if (list)
                    std::printf("missing %-7s %s  %s\n", KindName(r.kind), Stamp(r.t).c_str(), Describe(r).c_str());
                continue;
            }
            used[best] = true;
            ++st.matched;
            const double err = (ours[best].t - r.t) * 1440.0;
            st.err.push_back(err);
            const double exact = programSky.Exact(r);
            if (!std::isnan(exact)) {
                st.method.push_back((ours[best].t - exact) * 1440.0);
                st.position.push_back((exact - r.t) * 1440.0);
            }
            const double tol = ToleranceMinutes(r);
            const bool sameKind = r.kind == Kind::Aspect || ours[best].k == r.k;
            if (std::fabs(err) <= tol && sameKind)
                ++st.right;
            if ((std::fabs(err) > tol || !sameKind) && list)
                std::printf("wrong   %-7s %s  %s  program %s  err %+.2f min (tolerance %.2f)\n", KindName(r.kind),
                            Stamp(r.t).c_str(), Describe(r).c_str(), Describe(ours[best]).c_str(), err, tol);
            worst.push_back({std::fabs(err), std::string(KindName(r.kind)) + " " + Stamp(r.t) + " " + Describe(r)});
        }
        for (size_t q = 0; q < ours.size(); ++q)
            if (!used[q]) {
                ++stats[Group(ours[q])].extra;
                if (list)
                    std::printf("extra   %-7s %s  %s\n", KindName(ours[q].kind), Stamp(ours[q].t).c_str(),
                                Describe(ours[q]).c_str());
            }
    }
    std::printf("Section 1: %d days over %d-%d%s, zone 0, geocentric; delta T %.2f to %.2f min, mean %.2f\n", days,
                firstYear, lastYear, precise ? " (precise)" : "", deltaTMin, deltaTMax, deltaTSum / days);
    for (const auto& [name, group] : stats)
        group.Print(name.c_str());
    std::sort(worst.rbegin(), worst.rend());
    std::printf("largest |err|:\n");
    for (size_t q = 0; q < std::min<size_t>(8, worst.size()); ++q)
        std::printf("  %8.2f min  %s\n", worst[q].first, worst[q].second.c_str());

    // Section 2: every station of Mercury to Pluto.
    ReferenceSource refSource;
    asp::SearchContext refCtx{refSource, request};
    std::map<int, std::vector<double>> speedZeroGap; // zero of the reference's speed output - its station, min
    std::map<int, std::vector<double>> estimateErr; // StationTime on the reference's longitudes - reference, min
    Stats st;
    st.station = true;
    std::map<int, Stats> byBody;
    std::map<int, int> wrongDay, twice;     // listed on another day than the reference's; on two days
    std::map<int, double> nearestWrong;     // the farthest from midnight of those on a wrong day, minutes
    double deltaT2 = 0;
    for (int p = 3; p <= 10; ++p) {
        LonSpeed prev = RefAt(p, first);
        for (double t = first + 1; t < first + span; t += 1) {
            const LonSpeed cur = RefAt(p, t);
            if ((prev.speed < 0) != (cur.speed < 0)) {
                const double ts = RefStation(p, t - 1, t);
                speedZeroGap[p].push_back(
                    (Bisect([&](double u) { return RefAt(p, u).speed; }, t - 1.5, t + 0.5) - ts) * 1440.0);
                const int dir = prev.speed < 0 ? 1 : -1;
                estimateErr[p].push_back(
                    (asp::StationTime(refCtx, std::floor(ts), sarvelo::ephemeris::kBodyList[p].number) - ts) * 1440.0);
                // The station's own day and the days either side: the
                // nearest listing is timed; a listing on another day than the
                // reference instant's, or on two days, is counted apart.
                double bestErr = 1e9;
                int bestDir = 0;
                int listings = 0;
                double listedDay = 0;
                for (int dd = -1; dd <= 1; ++dd) {
                    const double day = std::floor(ts) + dd;
                    asp::EventList res;
                    asp::FindStations(ctx, day, res);
                    for (const asp::Event& e : res) {
                        if (e.first != p)
                            continue;
                        ++listings;
                        const double err = (e.utc - ts) * 1440.0;
                        if (std::fabs(err) < std::fabs(bestErr)) {
                            bestErr = err;
                            bestDir = e.direction;
                            listedDay = day;
                        }
                    }
                }
                const double fromMidnight = std::min(ts - std::floor(ts), std::floor(ts) + 1 - ts) * 1440.0;
                if (listings > 1) {
                    ++twice[p];
                    if (list)
                        std::printf("station listed on %d days: %s %s (%.1f min from midnight)\n", listings,
                                    Stamp(ts).c_str(), std::string(sarvelo::ephemeris::kBodyList[p].name).c_str(), fromMidnight);
                }
                if (listings > 0 && listedDay != std::floor(ts)) {
                    ++wrongDay[p];
                    nearestWrong[p] = std::max(nearestWrong[p], fromMidnight);
                    if (list)
                        std::printf("station on the wrong day: %s %s (%.1f min from midnight)\n", Stamp(ts).c_str(),
                                    std::string(sarvelo::ephemeris::kBodyList[p].name).c_str(), fromMidnight);
                }
                Stats& b = byBody[p];
                b.station = true;
                if (bestDir == 0) {
                    ++st.missing;
                    ++b.missing;
                    if (list)
                        std::printf("missing station %s %s\n", Stamp(ts).c_str(),
                                    std::string(sarvelo::ephemeris::kBodyList[p].name).c_str());
                } else {
                    ++st.matched;
                    ++b.matched;
                    st.err.push_back(bestErr);
                    b.err.push_back(bestErr);
                    const double exact = programSky.Exact({Kind::Station, dir, p, 0, ts});
                    if (!std::isnan(exact)) {
                        const double method = bestErr / 1440.0 + ts - exact;
                        st.method.push_back(method * 1440.0);
                        b.method.push_back(method * 1440.0);
                        st.position.push_back((exact - ts) * 1440.0);
                        b.position.push_back((exact - ts) * 1440.0);
                    }
                    deltaT2 += DeltaTMinutes(ts);
                    if (list && std::fabs(bestErr) > 120)
                        std::printf("far station %s %s err %+.1f min\n", Stamp(ts).c_str(),
                                    std::string(sarvelo::ephemeris::kBodyList[p].name).c_str(), bestErr);
                    if (bestDir == dir) {
                        ++st.right;
                        ++b.right;
                    }
                }
            }
            prev = cur;
        }
    }
    std::printf("Section 2: every station of Mercury to Pluto, %d-%d (right = direction right; times in minutes)\n",
                firstYear, lastYear);
    st.Print("all");
    for (auto& [p, b] : byBody) {
        b.Print(std::string(sarvelo::ephemeris::kBodyList[p].name).c_str());
        std::printf("%-12s   on a wrong day %d (the farthest %.1f min from midnight), on two days %d\n", "",
                    wrongDay[p], nearestWrong[p], twice[p]);
    }
    std::printf("mean delta T at the stations %.2f min\n", deltaT2 / std::max(1, st.matched));
    std::printf("Section 3: StationTime on the reference's own longitudes (double), its result - reference, min\n");
    for (const auto& [p, e] : estimateErr)
        std::printf("%-12s %s\n", std::string(sarvelo::ephemeris::kBodyList[p].name).c_str(), Spread(e).c_str());
    std::printf("Section 4: the zero of the reference's speed output - the turn of its apparent longitude (the "
                "station used above), min\n");
    for (const auto& [p, e] : speedZeroGap)
        std::printf("%-12s %s\n", std::string(sarvelo::ephemeris::kBodyList[p].name).c_str(), Spread(e).c_str());
    return 0;
}
