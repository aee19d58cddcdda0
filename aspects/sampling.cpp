/*
 * Reads the longitude, daily speed, per-second rate and availability of every chosen position at
 * one instant, in the request's mode. It returns a kept sample for the same Julian day and mode
 * when the context has a memo, and stores each new sample there.
 */
#include "aspects/sampling.h"

#include "core/julian.h"

namespace sarvelo::aspects {

PositionSample SampleAll(SearchContext& ctx, double instant)
{
    const double jd = core::InstantJulianDay(instant);
    const bool helio = IsHeliocentric(ctx.request);
    if (ctx.memo != nullptr)
        if (const PositionSample* kept = ctx.memo->Find(jd, helio))
            return *kept;
    ctx.positions.Compute(ephemeris::body::kNutation, jd);
    for (int p = 1; p <= kPositions; ++p)
        if (Chosen(ctx.request, p) || p == kSunPosition) // the Sun always: the Earth of the file bodies
            ctx.positions.Compute(ephemeris::kBodyList[p].number, jd);
    const ephemeris::BodyTable& t = ctx.positions.Table();
    PositionSample s;
    s.jd = jd;
    s.heliocentric = helio;
    for (int p = 1; p <= kPositions; ++p) {
        // Positions not chosen keep the sample's default values.
        if (!Chosen(ctx.request, p))
            continue; // not available: in no event
        s.lon[p] = SearchLongitude(t, ephemeris::kBodyList[p].number, helio);
        // `speed` is always geocentric, while `rate` and `lon` follow the mode.
        s.speed[p] = t.GeoSpeed[ephemeris::kBodyList[p].number];
        s.rate[p] = RatePerSecond(t, ephemeris::kBodyList[p].number, helio);
        s.available[p] = t.Available(ephemeris::kBodyList[p].number);
    }
    if (ctx.memo != nullptr)
        ctx.memo->Keep(s);
    return s;
}

} // namespace sarvelo::aspects
