// Speed of the search for times: a year of 2027 at New York with five
// conditions, without and with an Ascendant or a house condition, beside a
// year of days as `--events --days 365` searches them. Targets: the five
// conditions under 0.5 s, with the Ascendant or the houses under 1 s.

#include "aspects/aspect_search.h"
#include "core/datetime.h"
#include "election/election_search.h"

#include <benchmark/benchmark.h>

#include <string>

namespace asp = sarvelo::aspects;
namespace el = sarvelo::election;

namespace {

const char* const kConditions[] = {
    // Five conditions of the day, the month and the year.
    "moon in taurus|cancer|libra|pisces, moon not void, venus trine jupiter orb 6, "
    "hour of venus|jupiter and not mercury retrograde",
    // The same with the Ascendant for one of them.
    "moon in taurus|cancer|libra|pisces, moon not void, venus trine jupiter orb 6, "
    "asc in leo|libra and not mercury retrograde",
    // And with a house.
    "moon in taurus|cancer|libra|pisces, moon not void, venus trine jupiter orb 6, "
    "jupiter in house 10|11|1 and not mercury retrograde",
};

void BM_FindYear(benchmark::State& state)
{
    el::ParsedConditions parsed = el::ParseConditions(kConditions[state.range(0)]);
    if (parsed.error) {
        state.SkipWithError(parsed.error->message.c_str());
        return;
    }
    el::ElectionRequest request;
    request.conditions = parsed.conditions;
    request.span = {sarvelo::core::DateTimeValue(2027, 1, 1, 5), sarvelo::core::DateTimeValue(2028, 1, 1, 5)};
    request.latitudeDeg = 40.7128;
    request.longitudeDeg = 74.0060;
    request.zone = sarvelo::core::ClockZone::Fixed(-5, 0);
    size_t found = 0;
    for (auto _ : state) {
        sarvelo::ephemeris::Ephemeris ephem; // nothing kept from the round before
        std::string dir = SARVELO_BUILD_EPHEM_DIR;
        found = el::FindTimes(ephem, dir, request).intervals.size();
    }
    state.counters["intervals"] = static_cast<double>(found);
}
BENCHMARK(BM_FindYear)->Arg(0)->Arg(1)->Arg(2)->Iterations(3)->Unit(benchmark::kMillisecond);

// The year of days `--events --days 365` lists, for comparison.
void BM_EventsYear(benchmark::State& state)
{
    sarvelo::ephemeris::Ephemeris ephem;
    std::string dir = SARVELO_BUILD_EPHEM_DIR;
    asp::EphemerisSource source{ephem, dir};
    asp::SearchRequest request;
    request.zone = sarvelo::core::ClockZone::Fixed(-5, 0);
    request.phases = request.voidMoon = true;
    asp::SearchContext ctx{source, request};
    for (auto _ : state) {
        asp::SampleMemo memo;
        ctx.memo = &memo;
        const double first = sarvelo::core::DateTimeValue(2027, 1, 1);
        for (int d = 0; d < 365; ++d)
            benchmark::DoNotOptimize(asp::SearchDay(ctx, first + d));
        ctx.memo = nullptr;
    }
}
BENCHMARK(BM_EventsYear)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
