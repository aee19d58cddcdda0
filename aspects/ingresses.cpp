#include "aspects/ingresses.h"

#include "aspects/sampling.h"

#include "core/angles.h"
#include "core/julian.h"
#include "core/vector_state.h"

#include <cmath>
#include <optional>

namespace sarvelo::aspects {

using core::InstantJulianDay;

namespace {

using ephemeris::kBodyList;

// Sign index 0 (Aries) to 11 (Pisces) of a longitude, single precision; a
// longitude of exactly 360 is the start of Aries. -1 for the unavailable marker.
int SignIndex(float lon)
{
    const auto idx = static_cast<int>(std::floor(lon / 30.0f));
    return idx >= 12 ? idx % 12 : idx;
}

// Ingress instant (universal) of position i, whose longitude moves from
// startLon to endLon over w into sign index endIndex: the root of the
// longitude less the sign boundary it passes (the start of the new sign
// going forward, the start of the old one going back).
double RefineIngress(SearchContext& ctx, const TimeWindow& w, int i, const PositionSample& atStart,
                     const PositionSample& atEnd, int endIndex)
{
    const float startLon = atStart.lon[i], endLon = atEnd.lon[i];
    const bool helio = IsHeliocentric(ctx.request);
    const int16_t body = kBodyList[i].number;
    const bool forward = core::SignedDiffDeg(endLon, startLon) > 0.0;
    const double boundary = 30.0 * (forward ? endIndex : SignIndex(startLon));
    const auto offsetAt = [&](int64_t second) {
        ComputeAfterSun(ctx, InstantJulianDay(w.start + static_cast<double>(second) / 86400.0), {body});
        const ephemeris::BodyTable& t = ctx.positions.Table();
        return CrossingValue{core::SignedDiffDeg(ctx.positions.Longitude(body, helio), boundary), RatePerSecond(t, body, helio)};
    };
    return CrossingInstant(w, offsetAt, {core::SignedDiffDeg(startLon, boundary), atStart.rate[i]},
                           {core::SignedDiffDeg(endLon, boundary), atEnd.rate[i]});
}

} // namespace

void FindIngresses(SearchContext& ctx, double day, EventList& events)
{
    core::CleanVectorState();
    const TimeWindow w = DayWindow(ctx.request, day);
    const PositionSample atStart = SampleAll(ctx, w.start);
    const PositionSample atEnd = SampleAll(ctx, w.end);
    const bool helio = IsHeliocentric(ctx.request);
    for (int i = 1; i <= kPositions; ++i) {
        // The Moon's sign changes are listed in heliocentric mode too, by
        // its heliocentric longitude; the node has none.
        if ((!Searched(i, helio) && i != kMoonPosition) || !AvailableAtBoth(atStart, atEnd, i))
            continue;
        const int endIndex = SignIndex(atEnd.lon[i]);
        if (SignIndex(atStart.lon[i]) == endIndex)
            continue;
        Event e;
        e.kind = EventKind::Ingress;
        // The Moon's geocentric ingress is shared with the void periods.
        const bool sharedMoon = i == kMoonPosition && !helio && ctx.memo != nullptr;
        std::optional<double> known = sharedMoon ? ctx.memo->FindMoonIngress(w.start, w.end) : std::nullopt;
        if (!known) {
            known = RefineIngress(ctx, w, i, atStart, atEnd, endIndex);
            if (sharedMoon)
                ctx.memo->KeepMoonIngress(*known);
        }
        e.utc = ClampToWindow(*known, w);
        e.first = static_cast<int16_t>(i);
        e.sign = static_cast<int16_t>(endIndex + 1);
        events.push_back(e);
    }
}

} // namespace sarvelo::aspects
