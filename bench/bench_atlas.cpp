// The atlas: building it from the library's cities once, and one search as
// a user types (target: under 20 ms a search).

#include "atlas/atlas.h"
#include "atlas/geonames_places.h"

#include <benchmark/benchmark.h>

namespace {

void BM_AtlasBuild(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(sarvelo::atlas::GeonamesAtlas());
}
BENCHMARK(BM_AtlasBuild)->Unit(benchmark::kMillisecond);

void BM_AtlasSearch(benchmark::State& state, const char* text)
{
    const sarvelo::atlas::Atlas atlas = sarvelo::atlas::GeonamesAtlas();
    for (auto _ : state)
        benchmark::DoNotOptimize(atlas.Search(text));
}
BENCHMARK_CAPTURE(BM_AtlasSearch, spr, "spr")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AtlasSearch, sao_paulo, "Sao Paulo")->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
