#include "aspects/returns.h"

#include "aspects/sampling.h"
#include "aspects/stations.h"

#include "core/angles.h"
#include "core/julian.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

namespace sarvelo::aspects {

namespace {

using core::InstantJulianDay;
using ephemeris::kBodyList;

/// What the search of one body needs: its mean time between returns, how
/// often its offset is sampled (days, so that it moves under 90 degrees
/// between samples at its fastest) and how often its motion is sampled for
/// stations (0: it never turns; well under its shortest retrograde spell).
struct ReturnBody {
    const char* name;
    double periodDays;
    double stepDays;
    double motionStepDays;
};

constexpr std::array<ReturnBody, 8> kReturnBodies{{
    {},
    {"Solar", 365.2422, 80.0, 0.0},
    {"Lunar", 27.3217, 5.0, 0.0},
    {"Mercury", 365.2422, 30.0, 8.0},
    {"Venus", 365.2422, 50.0, 15.0},
    {"Mars", 686.98, 80.0, 20.0},
    {"Jupiter", 4332.59, 90.0, 30.0},
    {"Saturn", 10759.2, 90.0, 30.0},
}};

/// A loop's passes lie within this many days of each other (Saturn's three
/// passes can span most of a year); the window is widened by it to number
/// the passes of an approach cut by the window's edge.
constexpr double kLoopDays = 300.0;

/// The instants within w at which the apparent motion of `body` changes
/// sign: its stations.
std::vector<double> Turns(SearchContext& ctx, const TimeWindow& w, int16_t body, double stepDays)
{
    const CrossingFunction motion = [&](double t) { return CrossingValue{ApparentMotion(ctx, body, t)}; };
    return FindCrossings(w, motion, std::llround(stepDays * 86400.0));
}

} // namespace

std::optional<int> ReturnBodyOf(std::string_view key)
{
    std::string folded(key);
    for (char& c : folded)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int p = 1; p < static_cast<int>(kReturnBodies.size()); ++p)
        if (ephemeris::kBodyKeys[static_cast<size_t>(p)] == folded)
            return p;
    return std::nullopt;
}

std::string ReturnName(int position)
{
    if (!HasReturns(position))
        return {};
    return std::string(kReturnBodies[static_cast<size_t>(position)].name) + " return";
}

std::string ReturnLabel(const ReturnPass& r)
{
    std::string label = ReturnName(r.event.first);
    if (r.passes > 1)
        label += ", pass " + std::to_string(r.pass) + " of " + std::to_string(r.passes) + ", "
               + (r.event.direction < 0 ? "retrograde" : "direct");
    return label;
}

std::vector<ReturnPass> FindReturns(SearchContext& ctx, const TimeWindow& w, int position, double natalLon)
{
    std::vector<ReturnPass> found;
    if (!HasReturns(position) || w.end <= w.start)
        return found;
    const ReturnBody& b = kReturnBodies[static_cast<size_t>(position)];
    const int16_t body = kBodyList[static_cast<size_t>(position)].number;
    const bool turns = b.motionStepDays > 0.0;
    const TimeWindow wide{w.start - (turns ? kLoopDays : 0.0), w.end + (turns ? kLoopDays : 0.0)};

    const CrossingFunction offset = [&](double t) {
        ComputeAfterSun(ctx, InstantJulianDay(t), {body});
        return CrossingValue{core::SignedDiffDeg(ctx.positions.GeoLongitude(body), natalLon),
                             RatePerSecond(ctx.positions.Table(), body, false)};
    };
    // One way between stations: each stretch passes the point at most once
    // per turn of the zodiac, so sampling finds every pass.
    std::vector<double> edges{wide.start};
    if (turns)
        for (double t : Turns(ctx, wide, body, b.motionStepDays))
            edges.push_back(t);
    edges.push_back(wide.end);
    std::vector<double> instants;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        if (edges[i + 1] <= edges[i])
            continue;
        for (double t : FindCrossings({edges[i], edges[i + 1]}, offset, std::llround(b.stepDays * 86400.0)))
            // A pass exactly at a stretch's edge is the same pass on both sides.
            if (instants.empty() || (t - instants.back()) * 86400.0 > 1.0)
                instants.push_back(t);
    }

    // Passes closer than half a period belong to one approach.
    std::vector<ReturnPass> all;
    for (double t : instants) {
        ReturnPass r;
        r.event.kind = EventKind::Transit;
        r.event.utc = t;
        r.event.first = r.event.second = static_cast<int16_t>(position);
        r.event.aspect = 1;
        r.event.direction = turns && ApparentMotion(ctx, body, t) < 0.0 ? int16_t{-1} : int16_t{1};
        all.push_back(r);
    }
    for (size_t i = 0; i < all.size();) {
        size_t j = i + 1;
        while (j < all.size() && all[j].event.utc - all[j - 1].event.utc < b.periodDays / 2.0)
            ++j;
        for (size_t k = i; k < j; ++k) {
            all[k].pass = static_cast<int16_t>(k - i + 1);
            all[k].passes = static_cast<int16_t>(j - i);
        }
        i = j;
    }
    for (const ReturnPass& r : all)
        if (r.event.utc >= w.start && r.event.utc < w.end)
            found.push_back(r);
    return found;
}

} // namespace sarvelo::aspects
