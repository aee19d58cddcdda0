// Speed of the searches: the three day searches together for one day (as the
// clock runs them when the day changes), and the aspect lines of one redraw
// for each interval. Targets: day searches under 10 ms median, aspect lines
// under 0.2 ms. A year of days as `--events` runs it, without and with the
// transits to one birth chart: the second at most twice the first; with the
// lunar phases and void periods at most 25% slower than without.

#include "aspects/aspect_events.h"
#include "aspects/day_search.h"
#include "aspects/natal.h"
#include "core/datetime.h"

#include <benchmark/benchmark.h>

#include <string>

namespace asp = sarvelo::aspects;
namespace eph = sarvelo::ephemeris;

namespace {

struct Fixture {
    eph::Ephemeris ephem;
    std::string dir = SARVELO_BUILD_EPHEM_DIR;
    asp::EphemerisSource source{ephem, dir};
    asp::SearchRequest request;
    asp::SearchContext ctx{source, request};

    Fixture()
    {
        request.zone = sarvelo::core::ClockZone::Fixed(-5, 0);
        request.specialAngles[1] = 72;
    }
};

void BM_DaySearches(benchmark::State& state)
{
    Fixture f;
    double day = sarvelo::core::DateTimeValue(2026, 12, 12);
    size_t events = 0;
    for (auto _ : state) {
        const asp::DayEvents d = asp::SearchDay(f.ctx, day);
        events += d.events.size();
        benchmark::DoNotOptimize(d);
        day += 1; // a new day each round, as the clock's day changes bring
    }
    state.counters["events/day"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DaySearches)->Unit(benchmark::kMillisecond);

// The days of 2027 in a row, sharing one memo of the day ends (as the
// command line does); state.range(0) 1 adds the transits to a birth chart
// (1990-06-15 14:30 UT in New York), 2 the lunar phases and the void-of-course
// periods (at most 25% slower than 0).
void BM_Year(benchmark::State& state)
{
    Fixture f;
    eph::ChartRequest birth;
    birth.utc = sarvelo::core::DateTimeValue(1990, 6, 15, 14, 30, 0);
    birth.latitudeDeg = 40.7128f;
    birth.longitudeDeg = 74.006f;
    const asp::NatalPoints natal = asp::NatalPointsOf(eph::ComputeChart(f.ephem, birth, f.dir), "bench");
    if (state.range(0) == 1)
        f.request.natal = &natal;
    f.request.phases = f.request.voidMoon = state.range(0) == 2;
    size_t events = 0;
    for (auto _ : state) {
        asp::SampleMemo memo;
        f.ctx.memo = &memo;
        const double first = sarvelo::core::DateTimeValue(2027, 1, 1);
        for (int d = 0; d < 365; ++d)
            events += asp::SearchDay(f.ctx, first + d).events.size();
        f.ctx.memo = nullptr;
    }
    state.counters["events/year"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Year)->Arg(0)->Arg(1)->Arg(2)->Iterations(2)->Unit(benchmark::kSecond);

void BM_AspectLines(benchmark::State& state, const char* interval)
{
    Fixture f;
    double moment = sarvelo::core::DateTimeValue(2026, 12, 12, 14, 5);
    for (auto _ : state) {
        const asp::AspectLineMatrix lines = asp::LineMatrix(asp::FindAspectLines(f.ctx, moment, moment, true, 0x3FF, interval));
        benchmark::DoNotOptimize(lines);
        moment += 0.25 / 86400.0; // the next timer tick
    }
}
BENCHMARK_CAPTURE(BM_AspectLines, D, "D")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AspectLines, 1H, "1H")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AspectLines, 5M, "5M")->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
