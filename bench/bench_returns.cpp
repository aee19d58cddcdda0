// Speed of the returns, the progressions and the eclipses: a century of
// solar returns (target under 0.2 s), of lunar, Mercury's and Saturn's, each
// with the precise ephemeris where it serves; one progressed chart; a
// century of eclipses, solar and lunar (target under 1 s).

#include "aspects/eclipses.h"
#include "aspects/returns.h"
#include "core/datetime.h"
#include "ephemeris/progression.h"

#include <benchmark/benchmark.h>

#include <string>

namespace asp = sarvelo::aspects;
namespace eph = sarvelo::ephemeris;

namespace {

// Rows 1 (the Sun), 2 (the Moon), 3 (Mercury) and 7 (Saturn), 1960 to 2060.
void BM_CenturyOfReturns(benchmark::State& state)
{
    const int position = static_cast<int>(state.range(0));
    const asp::TimeWindow century{sarvelo::core::DateTimeValue(1960, 1, 1), sarvelo::core::DateTimeValue(2060, 1, 1)};
    size_t found = 0;
    for (auto _ : state) {
        eph::Ephemeris ephem; // nothing kept from the round before
        ephem.precision = eph::Precision::Precise;
        std::string dir = SARVELO_BUILD_EPHEM_DIR;
        asp::EphemerisSource source{ephem, dir};
        asp::SearchRequest request;
        asp::SearchContext ctx{source, request};
        found = asp::FindReturns(ctx, century, position, 123.456).size();
    }
    state.counters["returns"] = static_cast<double>(found);
}
BENCHMARK(BM_CenturyOfReturns)->Arg(1)->Arg(2)->Arg(3)->Arg(7)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_CenturyOfEclipses(benchmark::State& state)
{
    const asp::TimeWindow century{sarvelo::core::DateTimeValue(1960, 1, 1), sarvelo::core::DateTimeValue(2060, 1, 1)};
    size_t found = 0;
    for (auto _ : state) {
        eph::Ephemeris ephem;
        ephem.precision = eph::Precision::Precise;
        std::string dir = SARVELO_BUILD_EPHEM_DIR;
        asp::EphemerisSource source{ephem, dir};
        asp::SearchRequest request;
        asp::SearchContext ctx{source, request};
        found = asp::FindEclipses(ctx, century).size();
    }
    state.counters["eclipses"] = static_cast<double>(found);
}
BENCHMARK(BM_CenturyOfEclipses)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ProgressedChart(benchmark::State& state)
{
    eph::Ephemeris ephem;
    ephem.precision = eph::Precision::Precise;
    eph::ChartRequest birth;
    birth.utc = sarvelo::core::DateTimeValue(1985, 6, 15, 16, 30);
    birth.latitudeDeg = 40.7128f;
    birth.longitudeDeg = 74.0060f;
    double at = sarvelo::core::DateTimeValue(2025, 6, 15);
    for (auto _ : state) {
        benchmark::DoNotOptimize(eph::ComputeProgressedChart(ephem, birth, at, SARVELO_BUILD_EPHEM_DIR));
        at += 1.0;
    }
}
BENCHMARK(BM_ProgressedChart)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
