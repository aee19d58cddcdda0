#include "aspects/ingresses.h"

#include "aspects/sampling.h"

#include "core/angles.h"
#include "core/julian.h"
#include "core/vector_state.h"
#include "ephemeris/nakshatra.h"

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

// The instant (universal) at which position i, whose longitude moves from
// its place in atStart to its place in atEnd over w, passes `boundary`.
double RefineCrossing(SearchContext& ctx, const TimeWindow& w, int i, const PositionSample& atStart,
                      const PositionSample& atEnd, double boundary)
{
    const bool helio = IsHeliocentric(ctx.request);
    const int16_t body = kBodyList[i].number;
    const auto offsetAt = [&](int64_t second) {
        ComputeAfterSun(ctx, InstantJulianDay(w.start + static_cast<double>(second) / 86400.0), {body});
        const ephemeris::BodyTable& t = ctx.positions.Table();
        return CrossingValue{core::SignedDiffDeg(ctx.positions.Longitude(body, helio), boundary), RatePerSecond(t, body, helio)};
    };
    return CrossingInstant(w, offsetAt, {core::SignedDiffDeg(atStart.lon[i], boundary), atStart.rate[i]},
                           {core::SignedDiffDeg(atEnd.lon[i], boundary), atEnd.rate[i]});
}

// Ingress instant (universal) of position i into sign index endIndex: the
// crossing of the sign boundary it passes (the start of the new sign going
// forward, the start of the old one going back).
double RefineIngress(SearchContext& ctx, const TimeWindow& w, int i, const PositionSample& atStart,
                     const PositionSample& atEnd, int endIndex)
{
    const bool forward = core::SignedDiffDeg(atEnd.lon[i], atStart.lon[i]) > 0.0;
    return RefineCrossing(ctx, w, i, atStart, atEnd, 30.0 * (forward ? endIndex : SignIndex(atStart.lon[i])));
}

// The Moon's entries into the nakshatras over w (it moves forward, at most
// two a day), as events.
void FindNakshatras(SearchContext& ctx, const TimeWindow& w, const PositionSample& atStart,
                    const PositionSample& atEnd, EventList& events)
{
    constexpr int i = kMoonPosition;
    if (!AvailableAtBoth(atStart, atEnd, i))
        return;
    const int first = static_cast<int>(std::floor(atStart.lon[i] / ephemeris::kNakshatraSpan));
    int last = static_cast<int>(std::floor(atEnd.lon[i] / ephemeris::kNakshatraSpan));
    if (last < first)
        last += 27; // past 0 Aries
    for (int k = first + 1; k <= last; ++k) {
        Event e;
        e.kind = EventKind::Nakshatra;
        e.utc = ClampToWindow(RefineCrossing(ctx, w, i, atStart, atEnd, (k % 27) * ephemeris::kNakshatraSpan), w);
        e.first = static_cast<int16_t>(i);
        e.sign = static_cast<int16_t>(k % 27 + 1);
        events.push_back(e);
    }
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
    if (ctx.request.nakshatras && !helio && Chosen(ctx.request, kMoonPosition))
        FindNakshatras(ctx, w, atStart, atEnd, events);
}

} // namespace sarvelo::aspects
