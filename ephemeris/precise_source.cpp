#include "ephemeris/precise_source.h"

#include "core/angles.h"
#include "core/arith.h"

#include <erfa.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace sarvelo::ephemeris {

namespace {

constexpr double kDegPerRad = 180.0 / 3.14159265358979323846;
/// Days either side of an instant over which the daily motions are taken.
constexpr double kMotionStep = 0.01;
/// The nutation is computed once a day and interpolated between (a cubic
/// through four days: under 0.001" from the series itself, whose shortest
/// terms of any size have periods of a week and more).
constexpr double kNutationStep = 1.0;
/// Room kept at the file's ends: the light time (Pluto's is under a day),
/// the motion's neighbouring instants.
constexpr double kEndMargin = 1.0;

using V3 = std::array<double, 3>;
using M33 = std::array<V3, 3>;

V3 ToV3(const Vec3d& v, double scale) { return {v.x * scale, v.y * scale, v.z * scale}; }
V3 Sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 Add(const V3& a, const V3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
V3 Scale(const V3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double Norm(const V3& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }
V3 Times(const M33& m, const V3& v)
{
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// The matrix of an equatorial frame turned onto its ecliptic: a rotation
// about x by the obliquity, applied after `m`.
M33 OntoEcliptic(double obliquityRad, const double m[3][3])
{
    const double c = std::cos(obliquityRad), s = std::sin(obliquityRad);
    M33 r{};
    for (int j = 0; j < 3; ++j) {
        r[0][j] = m[0][j];
        r[1][j] = c * m[1][j] + s * m[2][j];
        r[2][j] = -s * m[1][j] + c * m[2][j];
    }
    return r;
}

struct LonLat {
    double lon = 0, lat = 0, dist = 0;
};

LonLat Spherical(const V3& v)
{
    const double r = Norm(v);
    return {core::ArcTan2DegD(v[1], v[0]), std::asin(std::clamp(v[2] / r, -1.0, 1.0)) * kDegPerRad, r};
}

std::optional<ChebSeries> SeriesOf(int16_t body)
{
    switch (body) {
    case body::kSun: return ChebSeries::Sun;
    case body::kMoon: return ChebSeries::Moon;
    case body::kMercury: return ChebSeries::Mercury;
    case body::kVenus: return ChebSeries::Venus;
    case body::kMars: return ChebSeries::Mars;
    case body::kJupiter: return ChebSeries::Jupiter;
    case body::kSaturn: return ChebSeries::Saturn;
    case body::kUranus: return ChebSeries::Uranus;
    case body::kNeptune: return ChebSeries::Neptune;
    case body::kPluto: return ChebSeries::Pluto;
    default: return std::nullopt;
    }
}

} // namespace

const char* PrecisionKey(Precision p)
{
    return p == Precision::Classic ? "classic" : "precise";
}

std::optional<Precision> ParsePrecisionKey(const std::string& text)
{
    std::string key;
    for (const char c : text)
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (key == "precise")
        return Precision::Precise;
    if (key == "classic")
        return Precision::Classic;
    return std::nullopt;
}

bool HasPrecisePlace(int16_t body)
{
    return SeriesOf(body).has_value() || body == body::kNorthNode || body == body::kSouthNode;
}

/// What every body of one instant shares: the Earth and the Sun, and the
/// frames of date.
struct PreciseSource::Frame {
    double jd = std::nan("");
    V3 earth{}, earthVel{}; ///< barycentric, AU and AU/day
    V3 sun{};               ///< barycentric, AU
    M33 trueEcliptic{};     ///< GCRS onto the true ecliptic and equinox of date
    M33 meanEcliptic{};     ///< GCRS onto the mean ecliptic and equinox of date
    double nutationLonDeg = 0;
};

struct PreciseSource::Impl {
    std::string dir;
    std::unique_ptr<ChebyshevFile> file;
    std::set<std::pair<std::string, std::string>> told;
    std::array<Frame, 6> frames{};
    size_t nextFrame = 0;
    struct NutationPoint {
        int64_t index = INT64_MIN;
        double dpsi = 0, deps = 0; // radians
    };
    /// By day, modulo its size: eleven years of days, so that a span the
    /// searches walk back and forth over (a year's timeline, its orb
    /// periods) computes each day's series once.
    std::vector<NutationPoint> nutation = std::vector<NutationPoint>(4096);

    double AuPerKm() const { return 1.0 / file->KmPerAu(); }
    double LightDaysPerAu() const { return file->KmPerAu() / (299792.458 * 86400.0); }

    const NutationPoint& NutationPointAt(int64_t index)
    {
        NutationPoint& p = nutation[static_cast<size_t>(index) % nutation.size()];
        if (p.index == index)
            return p;
        const double jd = static_cast<double>(index) * kNutationStep;
        eraNut06a(jd, 0.0, &p.dpsi, &p.deps);
        p.index = index;
        return p;
    }

    // The nutation (radians) at jd: Lagrange's cubic through the four
    // daily points around it.
    std::pair<double, double> NutationRad(double jd)
    {
        const auto k = static_cast<int64_t>(std::floor(jd / kNutationStep));
        const double u = jd / kNutationStep - static_cast<double>(k); // [0, 1)
        const double w[4] = {-u * (u - 1) * (u - 2) / 6, (u + 1) * (u - 1) * (u - 2) / 2,
                             -(u + 1) * u * (u - 2) / 2, (u + 1) * u * (u - 1) / 6};
        double dpsi = 0, deps = 0;
        for (int i = 0; i < 4; ++i) {
            const NutationPoint& p = NutationPointAt(k - 1 + i);
            dpsi += w[i] * p.dpsi;
            deps += w[i] * p.deps;
        }
        return {dpsi, deps};
    }

    std::optional<V3> Barycentric(ChebSeries s, double jd)
    {
        const std::optional<Vec3d> p = file->Position(s, jd);
        if (!p)
            return std::nullopt;
        return ToV3(*p, AuPerKm());
    }

    // The Moon's barycentric position (AU).
    std::optional<V3> MoonBarycentric(double jd)
    {
        const std::optional<V3> emb = Barycentric(ChebSeries::EarthMoon, jd);
        const std::optional<V3> moon = Barycentric(ChebSeries::Moon, jd);
        if (!emb || !moon)
            return std::nullopt;
        const double ratio = file->EarthMoonRatio();
        return Add(*emb, Scale(*moon, ratio / (1.0 + ratio)));
    }

    std::optional<V3> BodyBarycentric(int16_t body, double jd)
    {
        if (body == body::kMoon)
            return MoonBarycentric(jd);
        return Barycentric(*SeriesOf(body), jd);
    }

    const Frame* FrameAt(double jd)
    {
        for (const Frame& f : frames)
            if (f.jd == jd)
                return &f;
        const std::optional<StateKm> emb = file->State(ChebSeries::EarthMoon, jd);
        const std::optional<StateKm> moon = file->State(ChebSeries::Moon, jd);
        const std::optional<V3> sun = Barycentric(ChebSeries::Sun, jd);
        if (!emb || !moon || !sun)
            return nullptr;
        Frame& f = frames[nextFrame];
        nextFrame = (nextFrame + 1) % frames.size();
        const double toEarth = 1.0 / (1.0 + file->EarthMoonRatio());
        f.earth = Scale(Sub(ToV3(emb->pos, 1.0), Scale(ToV3(moon->pos, 1.0), toEarth)), AuPerKm());
        f.earthVel = Scale(Sub(ToV3(emb->vel, 1.0), Scale(ToV3(moon->vel, 1.0), toEarth)), AuPerKm());
        f.sun = *sun;
        const auto [dpsi, deps] = NutationRad(jd);
        double epsa = 0, rb[3][3], rp[3][3], rbp[3][3], rn[3][3], rbpn[3][3];
        eraPn06(jd, 0.0, dpsi, deps, &epsa, rb, rp, rbp, rn, rbpn);
        f.trueEcliptic = OntoEcliptic(epsa + deps, rbpn);
        f.meanEcliptic = OntoEcliptic(epsa, rbp);
        f.nutationLonDeg = dpsi * kDegPerRad;
        f.jd = jd;
        return &f;
    }

    // The apparent direction of `source` (barycentric, AU, as emitted) from
    // the Earth of frame f: light deflection by the Sun's gravity (not for
    // the Sun and the Moon), annual aberration, onto the true ecliptic of
    // date; with the distance.
    LonLat Direction(int16_t body, const Frame& f, const V3& source)
    {
        const V3 p = Sub(source, f.earth);
        const double dist = Norm(p);
        double pn[3] = {p[0] / dist, p[1] / dist, p[2] / dist};
        const V3 sunToEarth = Sub(f.earth, f.sun);
        const double em = Norm(sunToEarth);
        if (body != body::kSun && body != body::kMoon) {
            const V3 q = Sub(source, f.sun);
            const double qn = Norm(q);
            double qu[3] = {q[0] / qn, q[1] / qn, q[2] / qn};
            double eu[3] = {sunToEarth[0] / em, sunToEarth[1] / em, sunToEarth[2] / em};
            double deflected[3];
            eraLd(1.0, pn, qu, eu, em, 1e-9, deflected);
            std::copy(deflected, deflected + 3, pn);
        }
        const double c = LightDaysPerAu();
        double v[3] = {f.earthVel[0] * c, f.earthVel[1] * c, f.earthVel[2] * c};
        const double bm1 = std::sqrt(1.0 - (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
        double aberrated[3];
        eraAb(pn, v, em, bm1, aberrated);
        LonLat out = Spherical(Times(f.trueEcliptic, {aberrated[0], aberrated[1], aberrated[2]}));
        out.dist = dist;
        return out;
    }

    // The body's barycentric position and velocity (AU, AU/day) at jd.
    std::optional<std::pair<V3, V3>> BodyState(int16_t body, double jd)
    {
        if (body == body::kMoon) {
            const std::optional<StateKm> emb = file->State(ChebSeries::EarthMoon, jd);
            const std::optional<StateKm> moon = file->State(ChebSeries::Moon, jd);
            if (!emb || !moon)
                return std::nullopt;
            const double k = file->EarthMoonRatio() / (1.0 + file->EarthMoonRatio());
            return std::pair{Scale(Add(ToV3(emb->pos, 1.0), Scale(ToV3(moon->pos, 1.0), k)), AuPerKm()),
                             Scale(Add(ToV3(emb->vel, 1.0), Scale(ToV3(moon->vel, 1.0), k)), AuPerKm())};
        }
        const std::optional<StateKm> s = file->State(*SeriesOf(body), jd);
        if (!s)
            return std::nullopt;
        return std::pair{ToV3(s->pos, AuPerKm()), ToV3(s->vel, AuPerKm())};
    }

    // The apparent place at jd with its daily motion (the change of the
    // apparent longitude from kMotionStep before to kMotionStep after), and
    // the geometric heliocentric place on the mean ecliptic of date with its
    // motion (the Sun's row holds the Earth's).
    std::optional<BodyPlace> Place(int16_t body, double jd)
    {
        const Frame* f = FrameAt(jd);
        const std::optional<std::pair<V3, V3>> now = f ? BodyState(body, jd) : std::nullopt;
        const std::optional<StateKm> sun = f ? file->State(ChebSeries::Sun, jd) : std::nullopt;
        if (f == nullptr || !now || !sun)
            return std::nullopt;
        const Frame center = *f; // FrameAt may reuse the slot below
        // Light time: two steps from the geometric distance leave it right to
        // well under a microsecond.
        const double c = LightDaysPerAu();
        double tau = Norm(Sub(now->first, center.earth)) * c;
        V3 source{};
        for (int i = 0; i < 2; ++i) {
            const std::optional<V3> b = BodyBarycentric(body, jd - tau);
            if (!b)
                return std::nullopt;
            source = *b;
            tau = Norm(Sub(source, center.earth)) * c;
        }
        // Either side the light time follows the distance's rate.
        const V3 relative = Sub(source, center.earth);
        const V3 relativeVel = Sub(now->second, center.earthVel);
        const double tauRate = (relative[0] * relativeVel[0] + relative[1] * relativeVel[1]
                                + relative[2] * relativeVel[2]) / Norm(relative) * c;
        std::array<LonLat, 2> side{};
        for (int k = 0; k < 2; ++k) {
            const double dt = k == 0 ? -kMotionStep : kMotionStep;
            const Frame* g = FrameAt(jd + dt);
            const std::optional<V3> b = g ? BodyBarycentric(body, jd + dt - (tau + tauRate * dt)) : std::nullopt;
            if (!b)
                return std::nullopt;
            side[static_cast<size_t>(k)] = Direction(body, *g, *b);
        }
        const LonLat apparent = Direction(body, center, source);

        BodyPlace place;
        place.lon = apparent.lon;
        place.lat = apparent.lat;
        place.dist = apparent.dist;
        place.speed = core::SignedDiffDeg(side[1].lon, side[0].lon) / (2.0 * kMotionStep);
        const V3 from = body == body::kSun ? center.earth : now->first;
        const V3 fromVel = body == body::kSun ? center.earthVel : now->second;
        const V3 h = Times(center.meanEcliptic, Sub(from, center.sun));
        const V3 hv = Times(center.meanEcliptic, Sub(fromVel, ToV3(sun->vel, AuPerKm())));
        const LonLat hel = Spherical(h);
        place.helLon = hel.lon;
        place.helLat = hel.lat;
        place.helDist = hel.dist;
        place.helSpeed = (h[0] * hv[1] - h[1] * hv[0]) / (h[0] * h[0] + h[1] * h[1]) * kDegPerRad;
        return place;
    }

    // The ascending node of the Moon's osculating orbit on the mean ecliptic
    // of date, plus the nutation in longitude, degrees.
    std::optional<double> TrueNode(double jd)
    {
        const Frame* f = FrameAt(jd);
        const std::optional<StateKm> moon = file->State(ChebSeries::Moon, jd);
        if (f == nullptr || !moon)
            return std::nullopt;
        const V3 r = Times(f->meanEcliptic, ToV3(moon->pos, 1.0));
        const V3 v = Times(f->meanEcliptic, ToV3(moon->vel, 1.0));
        const double hx = r[1] * v[2] - r[2] * v[1];
        const double hy = r[2] * v[0] - r[0] * v[2];
        return core::Mod360D(core::ArcTan2DegD(hx, -hy) + f->nutationLonDeg);
    }
};

PreciseSource::PreciseSource() : m(std::make_unique<Impl>()) {}
PreciseSource::~PreciseSource() = default;

bool PreciseSource::Covers(const std::string& ephemDir, double jd)
{
    if (!m->file || ephemDir != m->dir) {
        std::string path = ephemDir;
        if (!path.empty() && path.back() != '/')
            path += '/';
        m->file = std::make_unique<ChebyshevFile>(path + kPreciseFileName);
        m->dir = ephemDir;
        m->frames = {};
    }
    if (!m->file->Ok()) {
        if (m_onProblem && m->told.emplace(m->file->Path(), m->file->Problem()).second)
            m_onProblem({m->file->Path(), m->file->Problem()});
        return false;
    }
    const DayRange days = m->file->Days();
    return jd >= days.first + kEndMargin && jd <= days.last - kEndMargin;
}

std::optional<DayRange> PreciseSource::Days() const
{
    if (!m->file || !m->file->Ok())
        return std::nullopt;
    const DayRange days = m->file->Days();
    return DayRange{days.first + kEndMargin, days.last - kEndMargin};
}

std::optional<BodyPlace> PreciseSource::Place(int16_t body, double jd)
{
    const auto fail = [this]() -> std::optional<BodyPlace> {
        if (m_onProblem && m->told.emplace(m->file->Path(), m->file->Problem()).second)
            m_onProblem({m->file->Path(), m->file->Problem()});
        return std::nullopt;
    };
    if (!m->file || !m->file->Ok())
        return fail();
    BodyPlace place;
    if (body == body::kNorthNode || body == body::kSouthNode) {
        const std::optional<double> node = m->TrueNode(jd);
        if (!node)
            return fail();
        place.lon = body == body::kNorthNode ? *node : core::Mod360D(*node + 180.0);
        place.dist = 0.0025; // as the theories' node
        place.helLon = -1;
        place.helDist = 1;
        return place;
    }
    const std::optional<BodyPlace> computed = m->Place(body, jd);
    if (!computed)
        return fail();
    place = *computed;
    return place;
}

std::optional<EarthState> PreciseSource::Earth(double jd)
{
    if (!m->file || !m->file->Ok())
        return std::nullopt;
    const Frame* f = m->FrameAt(jd);
    if (f == nullptr)
        return std::nullopt;
    const V3 pos = Times(f->meanEcliptic, Sub(f->earth, f->sun));
    const std::optional<StateKm> sun = m->file->State(ChebSeries::Sun, jd);
    if (!sun)
        return std::nullopt;
    const V3 vel = Times(f->meanEcliptic, Sub(f->earthVel, ToV3(sun->vel, m->AuPerKm())));
    EarthState e;
    e.EarthX = static_cast<float>(pos[0]);
    e.EarthY = static_cast<float>(pos[1]);
    e.EarthZ = static_cast<float>(pos[2]);
    e.EarthVX = static_cast<float>(vel[0]);
    e.EarthVY = static_cast<float>(vel[1]);
    return e;
}

PreciseSource::Nutation PreciseSource::NutationAt(double jd)
{
    const auto [dpsi, deps] = m->NutationRad(jd);
    return {dpsi * kDegPerRad, deps * kDegPerRad};
}

} // namespace sarvelo::ephemeris
