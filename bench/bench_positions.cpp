// Speed of one full set of positions for one instant: nutation, the Sun (and
// the Earth), the Moon, Mercury, Venus, Mars and the true node, through the
// position service as the chart computes them.

#include "ephemeris/position_service.h"

#include <benchmark/benchmark.h>

#include <string>

namespace eph = sarvelo::ephemeris;

namespace {

constexpr int16_t kSet[] = {eph::body::kNutation, eph::body::kSun,   eph::body::kMoon,
                            eph::body::kMercury,  eph::body::kVenus, eph::body::kMars,
                            eph::body::kNorthNode};

void BM_FullSetOneInstant(benchmark::State& state)
{
    eph::Ephemeris e;
    std::string dir = SARVELO_BUILD_EPHEM_DIR;
    double jd = 2460676.5; // 2025-01-01, dynamical time
    for (auto _ : state) {
        for (int16_t b : kSet) {
            eph::ComputeBody(e, b, dir, jd);
        }
        benchmark::DoNotOptimize(e.table);
        // A new instant each round, as the clock's ticks bring, so nothing
        // is served from an earlier round.
        jd += 1.0 / 86400.0;
    }
}
BENCHMARK(BM_FullSetOneInstant)->Unit(benchmark::kMicrosecond);

// The bodies of the data files at one instant, after the nutation and the
// Sun: Jupiter to Pluto, Chiron and the four asteroids (each seen from the
// Earth of its own data where that serves), a second later each round as the
// clock's ticks bring, so that their cached blocks serve.
void BM_FileBodiesOneInstant(benchmark::State& state)
{
    eph::Ephemeris e;
    std::string dir = SARVELO_BUILD_EPHEM_DIR;
    double jd = 2460676.5;
    for (auto _ : state) {
        eph::ComputeBody(e, eph::body::kNutation, dir, jd);
        eph::ComputeBody(e, eph::body::kSun, dir, jd);
        for (int16_t b = eph::body::kCeres; b <= eph::body::kPluto; ++b)
            eph::ComputeBody(e, b, dir, jd);
        benchmark::DoNotOptimize(e.table);
        jd += 1.0 / 86400.0;
    }
}
BENCHMARK(BM_FileBodiesOneInstant)->Unit(benchmark::kMicrosecond);

// The chart's eleven bodies (the Sun to Pluto and the node, after the
// nutation) at one instant, a second later each round as the clock's ticks
// bring: argument 0 from the classic theories, 1 from the precise file.
void BM_ElevenBodiesOneInstant(benchmark::State& state)
{
    eph::Ephemeris e;
    e.precision = state.range(0) == 1 ? eph::Precision::Precise : eph::Precision::Classic;
    std::string dir = SARVELO_BUILD_EPHEM_DIR;
    double jd = 2460676.5;
    for (auto _ : state) {
        for (int16_t b : {eph::body::kNutation, eph::body::kSun, eph::body::kMoon, eph::body::kMercury,
                          eph::body::kVenus, eph::body::kMars, eph::body::kJupiter, eph::body::kSaturn,
                          eph::body::kUranus, eph::body::kNeptune, eph::body::kPluto, eph::body::kNorthNode})
            eph::ComputeBody(e, b, dir, jd);
        benchmark::DoNotOptimize(e.table);
        jd += 1.0 / 86400.0;
    }
    if (state.range(0) == 1 && !e.fromPrecise[eph::body::kSun])
        state.SkipWithError("no precise file");
}
BENCHMARK(BM_ElevenBodiesOneInstant)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The series alone (bodies 0, 1, 3, 4, 5), for comparison with the full set.
void BM_SeriesOnly(benchmark::State& state)
{
    eph::SeriesContext ctx;
    eph::EarthState earth;
    eph::BodyTable table;
    float nutationLon = 0;
    double T = 1.25;
    for (auto _ : state) {
        for (int16_t b : {0, 1, 3, 4, 5})
            eph::CalcSeriesBody(ctx, b, earth, T, T * T, table, nutationLon);
        benchmark::DoNotOptimize(table);
        T += 1e-9;
    }
}
BENCHMARK(BM_SeriesOnly)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
