#include "ephemeris/houses.h"

#include "core/angles.h"
#include "core/arith.h"

#include <cmath>
#include <optional>

namespace sarvelo::ephemeris {

using core::ArcCosRad;
using core::ArcTan2Deg;
using core::ArcTan2DegD;
using core::CosDeg;
using core::CosDegD;
using core::Mod360;
using core::SinDeg;
using core::SinDegD;
using core::TanDeg;

namespace {

constexpr double kPi = core::kPi;
constexpr double kRadPerDeg = kPi / 180.0;
constexpr double kSettled = 1e-5;  // radians of right ascension
constexpr int kMaxSteps = 100;     // the iteration settles in a handful where it converges

// An angle reduced to [0, 360): single rounding can make Mod360 or ArcTan2Deg
// give exactly 360 for a hair less, which is 0.
float Lon(float deg)
{
    const float r = Mod360(deg);
    return r >= 360.0f ? 0.0f : r;
}

// Ecliptic longitude (degrees, [0, 360)) of the ecliptic point whose right
// ascension is `raRad`.
float LongitudeOfRightAscension(double raRad, float cosObl)
{
    return Lon(ArcTan2Deg(static_cast<float>(std::sin(raRad)),
                          static_cast<float>(std::cos(raRad) * cosObl)));
}

// One Placidus cusp of the six counted from the midheaven (k = 2, 3 above the
// horizon, 5, 6 below), or nothing when its semi-arc does not exist or the
// iteration does not settle.
std::optional<float> PlacidusCusp(int k, double ramcRad, double c, float cosObl)
{
    const bool above = k < 4;
    const double divisor = (k == 2 || k == 6) ? 3.0 : 1.5;
    double r = ramcRad + (k - 1) * 30.0 * kRadPerDeg;
    for (int step = 0; step < kMaxSteps; ++step) {
        const double x = (above ? -c : c) * std::sin(r);
        if (!(std::fabs(x) < 1.0))
            return std::nullopt;
        const double arc = ArcCosRad(static_cast<float>(x)) / divisor;
        const double next = above ? ramcRad + arc : ramcRad + kPi - arc;
        const bool settled = std::fabs(next - r) <= kSettled;
        r = next;
        if (settled)
            return LongitudeOfRightAscension(r, cosObl);
    }
    return std::nullopt;
}

// Forward distance from `from` to `to` along the zodiac, degrees [0, 360).
float Ahead(float from, float to) { return Lon(to - from); }

constexpr double kDegPerRad = 180.0 / kPi;

// Ecliptic longitude (degrees, [0, 360)) of the point that rises, at the
// sidereal angle `ramcDeg`, on the horizon of a place at latitude `poleDeg`:
// the ascendant of that oblique horizon. Houses of the quadrant systems are
// such ascendants, each with its own angle and pole.
float ObliqueAscendant(double ramcDeg, double poleDeg, double oblDeg)
{
    return Lon(static_cast<float>(ArcTan2DegD(
        CosDegD(ramcDeg), -(SinDegD(oblDeg) * std::tan(poleDeg / kDegPerRad) + CosDegD(oblDeg) * SinDegD(ramcDeg)))));
}

// Ecliptic longitude (degrees, [0, 360)) of the ecliptic point on the hour
// circle of right ascension `raDeg`.
float EclipticOfHourCircle(double raDeg, double oblDeg)
{
    return Lon(static_cast<float>(ArcTan2DegD(SinDegD(raDeg), CosDegD(raDeg) * CosDegD(oblDeg))));
}

// Ecliptic longitude (degrees, [0, 360)) of the point of the equator at right
// ascension `raDeg`, projected along its circle of ecliptic latitude.
float EclipticOfEquatorPoint(double raDeg, double oblDeg)
{
    return Lon(static_cast<float>(ArcTan2DegD(SinDegD(raDeg) * CosDegD(oblDeg), CosDegD(raDeg))));
}

// Diurnal semi-arc (degrees of hour angle) of a point at declination
// `declDeg` seen from latitude `latDeg`, or nothing where it never rises or
// never sets.
std::optional<double> DiurnalSemiArc(double declDeg, double latDeg)
{
    const double x = std::tan(latDeg / kDegPerRad) * std::tan(declDeg / kDegPerRad);
    if (!(std::fabs(x) <= 1.0))
        return std::nullopt;
    return 90.0 + std::asin(x) * kDegPerRad;
}

// Declination (degrees) of the ecliptic point at longitude `lonDeg`.
double DeclinationOfLongitude(double lonDeg, double oblDeg)
{
    return std::asin(SinDegD(oblDeg) * SinDegD(lonDeg)) * kDegPerRad;
}

// The intermediate cusps of a quadrant system, entries 2, 3 (houses 11, 12)
// and 5, 6 (houses 2, 3) of the list counted from the midheaven, or nothing
// where the system has no solution. Porphyry and Placidus are not here.
std::optional<std::array<float, 7>> QuadrantCusps(HouseSystem system, double ramc, double obl, double lat,
                                                  float ascendant)
{
    std::array<float, 7> c{};
    switch (system) {
    case HouseSystem::Koch: {
        // The midheaven degree's diurnal semi-arc D, trisected in time: the
        // cusps are the birthplace's ascendants at the sidereal angles RAMC
        // - 2D/3 and - D/3 (houses 11, 12: that degree a third and two
        // thirds of the way from rising to culmination) and + D/3 and +
        // 2D/3 (houses 2 and 3).
        const float mc = EclipticOfHourCircle(ramc, obl);
        const std::optional<double> day = DiurnalSemiArc(DeclinationOfLongitude(mc, obl), lat);
        if (!day)
            return std::nullopt;
        c[2] = ObliqueAscendant(ramc - 2.0 * *day / 3.0, lat, obl);
        c[3] = ObliqueAscendant(ramc - *day / 3.0, lat, obl);
        c[5] = ObliqueAscendant(ramc + *day / 3.0, lat, obl);
        c[6] = ObliqueAscendant(ramc + 2.0 * *day / 3.0, lat, obl);
        return c;
    }
    case HouseSystem::Regiomontanus:
    case HouseSystem::Topocentric: {
        // The equator in 30 degree steps from the meridian; the house circle
        // through the step has the pole whose tangent is tan(latitude) x
        // sin(step) (Regiomontanus) or x step / 90 (Topocentric).
        const double tanLat = std::tan(lat / kDegPerRad);
        const auto pole = [&](int step) {
            const double factor = system == HouseSystem::Regiomontanus ? SinDegD(30.0 * step) : step / 3.0;
            return std::atan(tanLat * factor) * kDegPerRad;
        };
        c[2] = ObliqueAscendant(ramc - 60.0, pole(1), obl);
        c[3] = ObliqueAscendant(ramc - 30.0, pole(2), obl);
        c[5] = ObliqueAscendant(ramc + 30.0, pole(2), obl);
        c[6] = ObliqueAscendant(ramc + 60.0, pole(1), obl);
        return c;
    }
    case HouseSystem::Campanus: {
        // The prime vertical in 30 degree steps A from the zenith; the house
        // circle through the step meets the equator H from the meridian,
        // tan H = tan A cos(latitude), and its pole is asin(sin A sin(latitude)).
        const int entry[] = {0, 0, 2, 3, 0, 5, 6};
        for (int k : {2, 3, 5, 6}) {
            const double a = 30.0 * (k - 1);
            const double h = ArcTan2DegD(SinDegD(a) * CosDegD(lat), CosDegD(a));
            const double pole = std::asin(SinDegD(a) * SinDegD(lat)) * kDegPerRad;
            c[static_cast<size_t>(entry[k])] = ObliqueAscendant(ramc + h - 90.0, pole, obl);
        }
        return c;
    }
    case HouseSystem::Alcabitius: {
        // The ascendant's diurnal and nocturnal semi-arcs trisected in right
        // ascension, projected along the hour circles.
        const std::optional<double> day = DiurnalSemiArc(DeclinationOfLongitude(ascendant, obl), lat);
        if (!day)
            return std::nullopt;
        const double night = 180.0 - *day;
        c[2] = EclipticOfHourCircle(ramc + *day / 3.0, obl);
        c[3] = EclipticOfHourCircle(ramc + 2.0 * *day / 3.0, obl);
        c[5] = EclipticOfHourCircle(ramc + *day + night / 3.0, obl);
        c[6] = EclipticOfHourCircle(ramc + *day + 2.0 * night / 3.0, obl);
        return c;
    }
    default:
        return std::nullopt;
    }
}

// Whether twelve cusps run forward round the zodiac once, each house less
// than half a turn wide.
bool RunInOrder(const std::array<float, 13>& cusp)
{
    double total = 0;
    for (int house = 1; house <= 12; ++house) {
        const double width = core::Mod360D(static_cast<double>(cusp[static_cast<size_t>(house % 12 + 1)]) -
                                           cusp[static_cast<size_t>(house)]);
        if (!(width < 180.0))
            return false;
        total += width;
    }
    return std::fabs(total - 360.0) < 1e-3;
}

// Fills cusps 1 to 12 from the six entries counted from the midheaven:
// entry k is house k + 9 (MC = 10, ..., ASC = 1, ..., 3); entries 7 to 12
// are the opposite points, houses 4 to 9.
void FillFromMidheaven(const std::array<float, 7>& fromMc, std::array<float, 13>& cusp)
{
    for (int k = 1; k <= 6; ++k) {
        const size_t house = static_cast<size_t>((k + 8) % 12 + 1);
        cusp[house] = fromMc[static_cast<size_t>(k)];
        cusp[(house + 5) % 12 + 1] = Lon(fromMc[static_cast<size_t>(k)] + 180.0f);
    }
}

// Cusps of the systems that divide the zodiac or the equator evenly and
// have no quadrants of their own.
std::array<float, 13> EvenCusps(HouseSystem system, double ramc, double obl, float ascendant)
{
    std::array<float, 13> cusp{};
    for (int house = 1; house <= 12; ++house) {
        const double step = 30.0 * (house - 1);
        float lon = 0;
        switch (system) {
        // Reduced by whole turns in double precision: Mod360's single
        // quotient would put a sign's first degree at 29 deg 59.99' of the
        // one before.
        case HouseSystem::Equal:
            lon = static_cast<float>(core::Mod360D(ascendant + step));
            break;
        case HouseSystem::WholeSign:
            lon = static_cast<float>(30 * ((static_cast<int>(std::floor(ascendant / 30.0)) + house - 1) % 12));
            break;
        case HouseSystem::Morinus:
            lon = EclipticOfEquatorPoint(ramc + 90.0 + step, obl);
            break;
        default: // Meridian
            lon = EclipticOfHourCircle(ramc + 90.0 + step, obl);
            break;
        }
        cusp[static_cast<size_t>(house)] = lon;
    }
    return cusp;
}

} // namespace

const HouseSystemInfo& HouseSystemNames(HouseSystem system)
{
    for (const HouseSystemInfo& info : kHouseSystems)
        if (info.system == system)
            return info;
    return kHouseSystems[0];
}

std::optional<HouseSystem> HouseSystemFromName(std::string_view cliName)
{
    for (const HouseSystemInfo& info : kHouseSystems)
        if (info.cliName == cliName)
            return info.system;
    return std::nullopt;
}

std::string HouseSystemNameList()
{
    std::string list;
    for (const HouseSystemInfo& info : kHouseSystems)
        list += (list.empty() ? "" : ", ") + std::string(info.cliName);
    return list;
}

std::string HouseFallbackLine(HouseSystem requested, HouseSystem used, float latitudeDeg)
{
    if (requested == used)
        return {};
    const long minutes = std::lround(std::fabs(static_cast<double>(latitudeDeg)) * 60.0);
    std::string place = std::to_string(minutes / 60) + "\u00b0";
    if (minutes % 60 != 0)
        place += (minutes % 60 < 10 ? "0" : "") + std::to_string(minutes % 60) + "'";
    place += latitudeDeg < 0 ? "S" : "N";
    return std::string(HouseSystemNames(used).displayName) + ": " + std::string(HouseSystemNames(requested).displayName) +
           " fails at " + place;
}

HouseAngles ComputeHouses(float lstHours, float obliquityDeg, float latitudeDeg, HouseSystem system)
{
    HouseAngles h;
    const float ramc = 15.0f * lstHours;
    const float sinR = SinDeg(ramc);
    const float cosR = CosDeg(ramc);
    const float sinE = SinDeg(obliquityDeg);
    const float cosE = CosDeg(obliquityDeg);
    const double tanF = TanDeg(latitudeDeg);

    h.midheaven = Lon(ArcTan2Deg(sinR, cosR * cosE));
    h.ascendant = Lon(ArcTan2Deg(cosR, static_cast<float>(-(sinE * tanF + cosE * sinR))));
    // The vertex: the western intersection of the prime vertical with the
    // ecliptic. Between the tropics the arc tangent can give the eastern one
    // (ahead of the midheaven); its opposite point is then the vertex.
    const double tanForVertex = tanF == 0.0 ? core::kGuard : tanF;
    h.vertex = Lon(ArcTan2Deg(-cosR, static_cast<float>(cosE * sinR - sinE / tanForVertex)));
    if (Ahead(h.midheaven, h.vertex) > 0.0f && Ahead(h.midheaven, h.vertex) < 180.0f)
        h.vertex = Lon(h.vertex + 180.0f);
    h.eastPoint = Lon(ArcTan2Deg(cosR, -sinR * cosE));

    const bool polar = std::fabs(latitudeDeg) > 90.0f - obliquityDeg;
    h.system = system;

    // Six cusps from the midheaven: entry 1 the MC, 2 and 3 houses 11 and
    // 12, 4 the ascendant, 5 and 6 houses 2 and 3.
    std::array<float, 7> fromMc{};
    fromMc[1] = h.midheaven;
    fromMc[4] = h.ascendant;
    bool solved = true;
    if (system == HouseSystem::Placidus) {
        solved = Ahead(h.midheaven, h.ascendant) < 180.0f;
        if (solved) {
            const double ramcRad = ramc * kRadPerDeg;
            const double c = TanDeg(obliquityDeg) * tanF;
            for (int k : {2, 3, 5, 6}) {
                const std::optional<float> cusp = PlacidusCusp(k, ramcRad, c, cosE);
                if (!cusp) {
                    solved = false;
                    break;
                }
                fromMc[k] = *cusp;
            }
        }
        if (!solved)
            h.fallback = polar ? HouseFallback::PolarCircle : HouseFallback::NoSolution;
    }
    // Inside the polar circles the horizon's ascendant can stand in the half
    // turn before the midheaven; the rising point is its opposite.
    const bool ascendantTurned = Ahead(h.midheaven, h.ascendant) >= 180.0f;
    if (ascendantTurned)
        h.ascendant = Lon(h.ascendant + 180.0f);
    fromMc[4] = h.ascendant;

    switch (system) {
    case HouseSystem::Placidus:
    case HouseSystem::Porphyry:
        break;
    case HouseSystem::Equal:
    case HouseSystem::WholeSign:
    case HouseSystem::Morinus:
    case HouseSystem::Meridian:
        h.cusp = EvenCusps(system, ramc, obliquityDeg, h.ascendant);
        return h;
    default: {
        if (system == HouseSystem::Koch && polar) {
            h.fallback = HouseFallback::PolarCircle;
            solved = false;
            break;
        }
        // Topocentric's poles divide the quadrants of the horizon as it
        // stands: with the rising point opposite the horizon's ascendant
        // they have no division of it.
        if (system == HouseSystem::Topocentric && polar && ascendantTurned) {
            h.fallback = HouseFallback::NoSolution;
            solved = false;
            break;
        }
        const std::optional<std::array<float, 7>> c =
            QuadrantCusps(system, ramc, obliquityDeg, latitudeDeg, h.ascendant);
        solved = c.has_value();
        if (solved) {
            fromMc[2] = (*c)[2];
            fromMc[3] = (*c)[3];
            fromMc[5] = (*c)[5];
            fromMc[6] = (*c)[6];
            FillFromMidheaven(fromMc, h.cusp);
            solved = RunInOrder(h.cusp);
        }
        if (!solved)
            h.fallback = HouseFallback::NoSolution;
        break;
    }
    }
    if (system == HouseSystem::Porphyry || !solved) {
        const float upper = Ahead(h.midheaven, h.ascendant);
        const float lower = 180.0f - upper;
        fromMc[2] = Lon(h.midheaven + upper / 3.0f);
        fromMc[3] = Lon(h.midheaven + 2.0f * upper / 3.0f);
        fromMc[5] = Lon(h.ascendant + lower / 3.0f);
        fromMc[6] = Lon(h.ascendant + 2.0f * lower / 3.0f);
        h.system = HouseSystem::Porphyry;
    }
    FillFromMidheaven(fromMc, h.cusp);
    return h;
}

} // namespace sarvelo::ephemeris
