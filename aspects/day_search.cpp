#include "aspects/day_search.h"

#include "aspects/aspect_events.h"
#include "aspects/ingresses.h"
#include "aspects/lunar.h"
#include "aspects/natal.h"
#include "aspects/stations.h"
#include "aspects/transits.h"

#include "core/vector_state.h"

#include <cmath>

namespace sarvelo::aspects {

namespace {

// A void period begins at the Moon's last aspect, found apart from the
// day's own list and so to the second on its own; where the day lists the
// same aspect, the period takes its instant, so that the list never shows
// the two a second (and so perhaps a minute) apart.
void TakeListedInstants(EventList& events)
{
    constexpr double kSame = 3.0 / 86400.0; // three seconds
    for (Event& v : events) {
        if (v.kind != EventKind::Void)
            continue;
        for (const Event& e : events) {
            const bool moon = e.first == kMoonPosition || e.second == kMoonPosition;
            if (!moon)
                continue;
            if (e.kind == EventKind::Aspect && std::fabs(e.utc - v.utc) <= kSame)
                v.utc = e.utc;
        }
    }
}

} // namespace

DayEvents SearchDay(SearchContext& ctx, double day)
{
    // Whatever ran before (a library, the window system) may have left the
    // vector registers in a state that slows every legacy-SSE instruction.
    core::CleanVectorState();
    // The three searches sample the same two ends of the day: once is enough.
    SampleMemo local;
    SampleMemo* const before = ctx.memo;
    if (before == nullptr)
        ctx.memo = &local;
    DayEvents d;
    const TimeWindow w = DayWindow(ctx.request, day);
    // A run of days lists a running void period on its first day only.
    const bool continues = before != nullptr && before->lastDayEnd == w.start;
    d.window = w;
    try {
        FindAspectEvents(ctx, day, true, d.events);
        FindStations(ctx, day, d.events);
        FindIngresses(ctx, day, d.events);
        if (ctx.request.natal != nullptr) {
            FindTransits(ctx, day, *ctx.request.natal, d.events);
            d.natalName = ctx.request.natal->name;
        }
        if (ctx.request.phases)
            FindPhases(ctx, w, d.events);
        if (ctx.request.voidMoon) {
            FindVoidPeriods(ctx, w, !continues, d.events);
            TakeListedInstants(d.events);
        }
    } catch (...) {
        ctx.memo = before;
        throw;
    }
    ctx.memo = before;
    if (before != nullptr)
        before->lastDayEnd = w.end;
    return d;
}

} // namespace sarvelo::aspects
