// Speed of moving through time. A step of each size as the running clock
// takes it: the new moment, its chart, and the day's searches when the step
// changed the day (every day and longer step does). Targets: a day step well
// under the 250 ms tick (animation by days keeps up). The next event: under
// 0.2 s when it is a year away (the ingress of Saturn, the only body shown),
// and at once when none can come (the stations of the Sun and the Moon).
// "days away" is how far the event found lies from the start.

#include "aspects/aspect_list.h"
#include "aspects/event_seek.h"
#include "core/datetime.h"
#include "core/time_step.h"
#include "settings/chart_request.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace asp = sarvelo::aspects;
namespace eph = sarvelo::ephemeris;
namespace core = sarvelo::core;

namespace {

struct Fixture {
    eph::Ephemeris ephem;
    std::string dir = SARVELO_BUILD_EPHEM_DIR;
    asp::EphemerisSource source{ephem, dir};
    sarvelo::settings::ClockSettings settings;

    Fixture()
    {
        settings.GmtOffset = -5;
        settings.LongitudeDegrees = 74;
        settings.LatitudeDegrees = 40;
        settings.LatitudeMinutes = 43;
        settings.LongitudeDirection = "W";
        settings.LatitudeDirection = "N";
        settings.AspectMask = 1023;
        settings.EventMask = 3;
        settings.SpecialAngles[1] = 72;
        settings.EphemDirectory = settings.EphemWorkPath = dir;
    }
};

void BM_Step(benchmark::State& state)
{
    Fixture f;
    const auto step = static_cast<core::TimeStep>(state.range(0));
    const core::ClockZone zone = sarvelo::settings::ClockZoneOf(f.settings);
    double local = core::DateTimeValue(2027, 1, 31, 12, 0);
    double utc = zone.UtcOf(local).utc;
    core::StepAnchor anchor = core::AnchorOf(local);
    const asp::SearchRequest request = asp::SearchRequestFor(f.settings);
    asp::SearchContext ctx{f.source, request};
    size_t searches = 0;
    for (auto _ : state) {
        const core::SteppedTime t = core::StepTime(zone, local, utc, anchor, step, 1);
        const eph::Chart chart = eph::ComputeChart(f.ephem, sarvelo::settings::ChartRequestFor(f.settings, {t.local, t.utc}), f.dir);
        benchmark::DoNotOptimize(chart);
        if (std::floor(t.local) != std::floor(local)) {
            const asp::DayEvents day = asp::SearchDay(ctx, std::floor(t.local));
            benchmark::DoNotOptimize(day);
            ++searches;
        }
        local = t.local;
        utc = t.utc;
        anchor = t.anchor;
    }
    state.counters["searches/step"] = benchmark::Counter(static_cast<double>(searches), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Step)
    ->ArgName("size")
    ->DenseRange(0, static_cast<int>(core::TimeStep::Year))
    ->Unit(benchmark::kMillisecond);

// state.range(0): 0 every kind of the classic bodies (the next is minutes
// or hours away), 1 Saturn's ingress a year away, 2 stations of the Sun and
// the Moon (none can come), 3 Mercury's stations.
void BM_NextEvent(benchmark::State& state)
{
    Fixture f;
    int32_t kinds = asp::kSeekKinds;
    switch (state.range(0)) {
    case 1:
        f.settings.Bodies = *eph::ParseBodyKeys("saturn");
        kinds = sarvelo::settings::kRemindIngress;
        break;
    case 2:
        f.settings.Bodies = *eph::ParseBodyKeys("sun,moon");
        kinds = sarvelo::settings::kRemindStation;
        break;
    case 3:
        f.settings.Bodies = *eph::ParseBodyKeys("mercury");
        kinds = sarvelo::settings::kRemindStation;
        break;
    default:
        break;
    }
    const asp::SearchRequest request = asp::SearchRequestFor(f.settings);
    const double from = core::DateTimeValue(2027, 4, 1, 17, 0);
    double away = 0;
    int days = 0;
    for (auto _ : state) {
        asp::SearchContext ctx{f.source, request};
        const asp::SeekResult found =
            asp::SeekEvent(ctx, f.settings, from, true, kinds, {from - 365250, from + 365250});
        away = found.status == asp::SeekStatus::Found ? found.moment.utc - from : 0;
        days = found.daysSearched;
        benchmark::DoNotOptimize(found);
    }
    state.counters["days away"] = away;
    state.counters["days searched"] = days;
}
BENCHMARK(BM_NextEvent)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
