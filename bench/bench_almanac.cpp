// Speed of a day's Sun times and planetary hours at a place: the rising and
// setting of one local day, and the planetary day holding an instant (its
// sunrise, sunset and next sunrise and the 24 hours), each on a new day every
// round so nothing is served from an earlier one.

#include "almanac/planetary_hours.h"
#include "core/datetime.h"

#include <benchmark/benchmark.h>

#include <string>

namespace alm = sarvelo::almanac;

namespace {

const alm::Place kNewYork{40.7128, 74.0060};

void BM_SunTimesOfADay(benchmark::State& state)
{
    sarvelo::ephemeris::Ephemeris eph;
    std::string dir = SARVELO_BUILD_EPHEM_DIR;
    alm::SunContext ctx{eph, dir};
    const auto zone = sarvelo::core::ClockZone::Fixed(-5, 0);
    double day = sarvelo::core::DateTimeValue(2026, 1, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(alm::SunTimes(ctx, kNewYork, zone, day));
        day += 1.0;
    }
}
BENCHMARK(BM_SunTimesOfADay)->Unit(benchmark::kMicrosecond);

void BM_PlanetaryDay(benchmark::State& state)
{
    sarvelo::ephemeris::Ephemeris eph;
    std::string dir = SARVELO_BUILD_EPHEM_DIR;
    alm::SunContext ctx{eph, dir};
    const auto zone = sarvelo::core::ClockZone::Fixed(-5, 0);
    double utc = sarvelo::core::DateTimeValue(2026, 1, 1, 17);
    for (auto _ : state) {
        benchmark::DoNotOptimize(alm::PlanetaryHourAt(ctx, kNewYork, zone, utc));
        utc += 1.0;
    }
}
BENCHMARK(BM_PlanetaryDay)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
