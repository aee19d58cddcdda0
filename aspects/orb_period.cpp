#include "aspects/orb_period.h"

#include "core/angles.h"
#include "core/julian.h"

#include <algorithm>
#include <cmath>

namespace sarvelo::aspects {

namespace {

using ephemeris::kBodyList;

/// The fastest apparent motion of each search position, degrees a day, with
/// a margin (the Moon 15.4, Mercury 2.2; the true node's wobble, the
/// asteroids near opposition).
constexpr std::array<double, kPositions + 1> kFastestMotion{
    0, 1.05, 15.5, 2.3, 1.3, 0.85, 0.26, 0.14, 0.07, 0.045, 0.045, 1.0, 0.2, 0.15, 1.0, 1.0, 1.0, 1.0};

/// The longest and the shortest step of a walk, days.
constexpr double kLongestStep = 1.0;
constexpr double kShortestStep = 600.0 / 86400.0;

/// Hits the walk meets this close to the instant it starts from are that
/// instant's own, days.
constexpr double kSameHit = 10.0 / 86400.0;

int64_t WholeSecond(double t) { return std::llround(t * 86400.0); }

} // namespace

double SearchedAngle(const SearchRequest& request, int aspect)
{
    if (aspect >= 1 && aspect <= kClassicAspects)
        return kAspectAngle[static_cast<size_t>(aspect)];
    if (aspect > kClassicAspects && aspect <= kAllAspects)
        return SearchedSpecialAngle(request.specialAngles[static_cast<size_t>(aspect - kClassicAspects)]);
    return -1;
}

double OrbFinder::Longitude(int16_t position, double t, double* rate)
{
    const int64_t key = WholeSecond(t) * 32 + position;
    if (const auto kept = m_kept.find(key); kept != m_kept.end()) {
        *rate = kept->second.second;
        return kept->second.first;
    }
    const double jd = core::InstantJulianDay(t);
    const int16_t body = kBodyList[static_cast<size_t>(position)].number;
    if (jd != m_computedJd) {
        // The nutation and the Sun first: the Earth of every other body.
        m_ctx.positions.Compute(ephemeris::body::kNutation, jd);
        m_ctx.positions.Compute(ephemeris::body::kSun, jd);
        m_computedJd = jd;
    }
    if (body != ephemeris::body::kSun)
        m_ctx.positions.Compute(body, jd);
    const ephemeris::BodyTable& table = m_ctx.positions.Table();
    const bool helio = m_ctx.request.heliocentric;
    double lon = std::nan("");
    *rate = std::nan("");
    if (table.Available(body) && m_ctx.request.bodies[static_cast<size_t>(position)]) {
        lon = helio ? static_cast<double>(table.HelLon[body]) : m_ctx.positions.GeoLongitude(body);
        const float perDay = helio ? table.HelSpeed[body] : table.GeoSpeed[body];
        if (perDay != 0.0f)
            *rate = static_cast<double>(perDay) / 86400.0;
    }
    if (m_kept.size() > 1'000'000)
        m_kept.clear();
    m_kept.emplace(key, std::make_pair(lon, *rate));
    return lon;
}

OrbFinder::Value OrbFinder::At(const OrbPair& pair, double t)
{
    double rateA = 0, rateB = 0;
    const double a = Longitude(pair.first, t, &rateA);
    double b = 0;
    if (pair.kind == EventKind::Transit) {
        const NatalPoints* natal = m_ctx.request.natal;
        b = natal != nullptr && natal->present[static_cast<size_t>(pair.second)]
                ? natal->lon[static_cast<size_t>(pair.second)]
                : std::nan("");
    } else {
        b = Longitude(pair.second, t, &rateB);
    }
    if (std::isnan(a) || std::isnan(b))
        return {std::nan(""), std::nan("")};
    return {core::SignedDiffDeg(a - b, pair.form), rateA - rateB};
}

double OrbFinder::Deviation(const OrbPair& pair, double t)
{
    return At(pair, t).deviation;
}

OrbPair OrbFinder::PairOf(const Event& e)
{
    OrbPair pair;
    pair.kind = EventKind::Station;
    if (e.kind != EventKind::Aspect && e.kind != EventKind::Special && e.kind != EventKind::Transit)
        return pair;
    const double angle = SearchedAngle(m_ctx.request, e.aspect);
    if (angle < 0)
        return pair;
    pair.kind = e.kind;
    pair.first = e.first;
    pair.second = e.second;
    pair.aspect = e.aspect;
    pair.orb = OrbOf(e.kind, e.aspect);
    // The form the hit is exact at: the one nearer to exact there.
    pair.form = angle;
    const double plus = At(pair, e.utc).deviation;
    pair.form = -angle;
    const double minus = At(pair, e.utc).deviation;
    pair.form = std::fabs(minus) < std::fabs(plus) ? -angle : angle;
    return pair;
}

double OrbFinder::StepDays(const OrbPair& pair) const
{
    double fastest = kFastestMotion[static_cast<size_t>(pair.first)];
    if (pair.kind != EventKind::Transit)
        fastest += kFastestMotion[static_cast<size_t>(pair.second)];
    // Within one step the pair can move less than the orb: it cannot leave
    // the orb and come back unseen (but for a graze at a turn).
    return std::clamp(pair.orb / fastest, kShortestStep, kLongestStep);
}

double OrbFinder::Walk(const OrbPair& pair, double t, int direction, std::vector<double>& hits)
{
    const double step = StepDays(pair);
    Value before = At(pair, t);
    double previous = t;
    // Steps on a grid of whole multiples of the step, so the walks of
    // several hits share their samples.
    double g = direction > 0 ? std::floor(t / step) + 1 : std::ceil(t / step) - 1;
    for (;; g += direction) {
        const double at = std::round(g * step * 86400.0) / 86400.0;
        if (std::fabs(at - t) > kOrbWalkDays)
            return 0;
        const Value v = At(pair, at);
        if (std::isnan(v.deviation))
            return 0;
        const TimeWindow w = direction > 0 ? TimeWindow{previous, at} : TimeWindow{at, previous};
        const Value& lo = direction > 0 ? before : v;
        const Value& hi = direction > 0 ? v : before;
        const auto offset = [&](auto measure) {
            return [&, measure](int64_t second) {
                const Value x = At(pair, w.start + static_cast<double>(second) / 86400.0);
                return measure(x);
            };
        };
        // An exact hit between the steps.
        const auto exact = [](const Value& x) { return CrossingValue{x.deviation, x.rate}; };
        if (Brackets(lo.deviation, hi.deviation) && lo.deviation != 0.0 && hi.deviation != 0.0) {
            const double hit = CrossingInstant(w, offset(exact), exact(lo), exact(hi));
            if (std::fabs(hit - t) > kSameHit)
                hits.push_back(hit);
        }
        // Out of the orb: where the distance from exact equals the orb.
        if (std::fabs(v.deviation) > pair.orb) {
            const auto edge = [&pair](const Value& x) {
                const double sign = x.deviation < 0 ? -1.0 : 1.0;
                return CrossingValue{std::fabs(x.deviation) - pair.orb, sign * x.rate};
            };
            return CrossingInstant(w, offset(edge), edge(lo), edge(hi));
        }
        previous = at;
        before = v;
    }
}

const OrbPeriod& OrbFinder::PeriodAround(const OrbPair& pair, double t, bool exact)
{
    const auto covers = [&](const std::pair<OrbPair, OrbPeriod>& known) {
        const OrbPeriod& p = known.second;
        return known.first == pair && (p.begin == 0 || p.begin <= t) && (p.end == 0 || t <= p.end);
    };
    if (const auto found = std::find_if(m_found.begin(), m_found.end(), covers); found != m_found.end())
        return found->second;
    OrbPeriod period;
    if (exact)
        period.hits.push_back(t);
    if (pair.orb <= 0) {
        period.begin = period.end = t;
    } else {
        period.begin = Walk(pair, t, -1, period.hits);
        period.end = Walk(pair, t, 1, period.hits);
        std::sort(period.hits.begin(), period.hits.end());
    }
    m_found.emplace_back(pair, std::move(period));
    return m_found.back().second;
}

void OrbFinder::AddPeriods(EventList& events)
{
    Invalidate();
    for (Event& e : events) {
        const OrbPair pair = PairOf(e);
        if (pair.kind == EventKind::Station)
            continue;
        const OrbPeriod& period = PeriodAround(pair, e.utc);
        e.begin = period.begin;
        e.end = period.end;
        // Periods long past are not met again by a run that moves forward.
        if (!m_keepAll)
            std::erase_if(m_found, [&e](const auto& known) {
                return known.second.end != 0 && known.second.end < e.utc - 2.0;
            });
    }
}

} // namespace sarvelo::aspects
