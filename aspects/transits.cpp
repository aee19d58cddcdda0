/*
 * Finds transit instants for a window in four steps. It samples every position at the window's two
 * ends, splits each body's motion into one-way stretches between its turns, and checks, for each
 * aspect form and each present birth point, whether the offset changes sign along a stretch. Each
 * sign change is then refined to an instant by recomputing that body alone. FindTransits only
 * turns a day into its window.
 */
#include "aspects/transits.h"

#include "aspects/sampling.h"
#include "aspects/stations.h"

#include "core/angles.h"
#include "core/julian.h"
#include "core/vector_state.h"

#include <algorithm>
#include <array>
#include <vector>

namespace sarvelo::aspects {

using core::InstantJulianDay;

namespace {

using ephemeris::kBodyList;

} // namespace

void FindTransits(SearchContext& ctx, double day, const NatalPoints& natal, EventList& events)
{
    FindTransitsIn(ctx, DayWindow(ctx.request, day), natal, events);
}

void FindTransitsIn(SearchContext& ctx, const TimeWindow& w, const NatalPoints& natal, EventList& events)
{
    // Heliocentric mode appends nothing and leaves `events` untouched.
    if (IsHeliocentric(ctx.request))
        return;
    core::CleanVectorState();
    const auto angles = BuildAngleList(ctx.request.specialAngles);
    const PositionSample atStart = SampleAll(ctx, w.start);
    const PositionSample atEnd = SampleAll(ctx, w.end);

    // Slot 0 stays empty so that search positions 1 to kPositions index directly. A body not
    // available at both ends keeps no stretches, so it gives no transits.
    std::array<std::vector<OneWay>, kPositions + 1> stretches;
    for (int i = 1; i <= kPositions; ++i)
        if (AvailableAtBoth(atStart, atEnd, i))
            stretches[i] = OneWayStretches(ctx, w, i, atStart, atEnd);

    // The offset of a stretch's end from a form of the aspect to a point.
    const auto offset = [](double lon, double point, double form) {
        return core::SignedDiffDeg(lon - point, form);
    };
    for (int k = 1; k <= kAllAspects; ++k) {
        const float angle = SearchedAngle(angles, k);
        // A negative angle marks an aspect number that is not searched.
        if (angle < 0.0f)
            continue;
        // The separation passes +angle or -angle; 0 and 180 are one form each.
        const bool oneForm = angle == 0.0f || angle == 180.0f;
        // For 0 and 180 the negative form is the same longitude modulo 360, so only the first form
        // is tried, to avoid reporting each hit twice.
        const double forms[2] = {angle, -static_cast<double>(angle)};
        for (int i = 1; i <= kPositions; ++i) {
            const int16_t body = kBodyList[i].number;
            for (int p = 1; p <= kNatalPoints; ++p) {
                if (!natal.present[p])
                    continue;
                const double point = natal.lon[p];
                std::vector<double> found;
                for (size_t part = 0; part < stretches[i].size(); ++part) {
                    const OneWay& s = stretches[i][part];
                    for (int f = 0; f < (oneForm ? 1 : 2); ++f) {
                        const double form = forms[f];
                        const double f0 = offset(s.start.offset, point, form);
                        const double f1 = offset(s.end.offset, point, form);
                        // A crossing in [start, end): one exact at a window's
                        // end is the next day's, one exact at a turn only
                        // touches the point.
                        if (!Brackets(f0, f1) || f1 == 0.0 || (f0 == 0.0 && part > 0))
                            continue;
                        // Evaluates the offset and rate at a count of seconds after the stretch's
                        // start. It computes only this body after the Sun, which overwrites
                        // ctx.positions for that body.
                        const auto offsetAt = [&](int64_t second) {
                            ComputeAfterSun(ctx, InstantJulianDay(s.w.start + static_cast<double>(second) / 86400.0),
                                            {body});
                            return CrossingValue{offset(ctx.positions.GeoLongitude(body), point, form),
                                                 RatePerSecond(ctx.positions.Table(), body, false)};
                        };
                        // The refined instant is clamped into the whole window w, not just the
                        // stretch.
                        found.push_back(ClampToWindow(
                            CrossingInstant(s.w, offsetAt, {f0, s.start.rate}, {f1, s.end.rate}), w));
                    }
                }
                // Hits are gathered stretch by stretch and form by form, so +90 in one stretch may
                // follow -90 in a later one; sorting restores time order for this body and point.
                std::sort(found.begin(), found.end());
                for (double t : found) {
                    Event e;
                    e.kind = EventKind::Transit;
                    e.utc = t;
                    // `first` holds the search position i, not the body's number.
                    e.first = static_cast<int16_t>(i);
                    e.second = static_cast<int16_t>(p);
                    e.aspect = static_cast<int16_t>(k);
                    events.push_back(e);
                }
            }
        }
    }
}

} // namespace sarvelo::aspects
