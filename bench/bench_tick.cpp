// Speed of one tick of the running clock: the chart of the moment, the
// aspect lines of its window and the wheel drawn into a 1000 x 1000 image.
// BM_Tick is the tick as the window runs it (the aspect lines are searched
// again only when their window's minutes move, the almanac at its
// boundaries); BM_TickFullSearch searches
// them at every tick.

#include "session/clock_context.h"
#include "windows/wheel.h"
#include "windows/wheel_chart.h"
#include "core/datetime.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>


namespace {

constexpr double kTwipsPerPixel = 15;
constexpr sarvelo::windows::ScreenMetrics kScreen{1024 * kTwipsPerPixel, kTwipsPerPixel};
constexpr int kSide = 1000;

std::unique_ptr<sarvelo::session::ClockContext> NewYorkContext()
{
    auto ctx = std::make_unique<sarvelo::session::ClockContext>("/nonexistent/ORVANS.INI", nullptr);
    auto& s = ctx->settings;
    s.EphemDirectory = s.EphemWorkPath = SARVELO_BUILD_EPHEM_DIR "/";
    s.GmtOffset = -5;
    s.LongitudeDegrees = 74, s.LongitudeMinutes = 1, s.LongitudeDirection = "W";
    s.LatitudeDegrees = 40, s.LatitudeMinutes = 43, s.LatitudeDirection = "N";
    s.AspectMask = 1023;
    s.AspectInterval = "1H";
    s.ShowAspectLines = -1;
    return ctx;
}

void Tick(benchmark::State& state, bool searchEveryTick, bool almanac = false, bool allBodies = false,
          sarvelo::ephemeris::Precision precision = sarvelo::ephemeris::Precision::Classic,
          sarvelo::settings::ChartStyle chartStyle = sarvelo::settings::ChartStyle::Classic)
{
    sarvelo::windows::WheelStyle style = sarvelo::windows::ScreenStyle();
    style.chart = chartStyle;
    auto ctx = NewYorkContext();
    ctx->ephemeris.precision = precision;
    if (allBodies)
        ctx->settings.Bodies.set().reset(0); // Chiron, Lilith and the asteroids too
    sarvelo::windows::WheelChart chart;
    chart.SetAlmanac(almanac);
    auto marks = sarvelo::windows::NamedMarks(false);
    QImage image(kSide, kSide, QImage::Format_RGB32);
    sarvelo::windows::WheelBackdrop backdrop;
    double moment = sarvelo::core::DateTimeValue(2026, 12, 13, 9, 0, 0);
    for (auto _ : state) {
        if (searchEveryTick) {
            chart = sarvelo::windows::WheelChart{};
            chart.SetAlmanac(almanac);
        }
        chart.Compute(*ctx, moment, 0, sarvelo::windows::kBodyColour, sarvelo::windows::kBodySize);
        QPainter painter(&image);
        sarvelo::windows::DrawWheel(painter, kTwipsPerPixel, kSide * kTwipsPerPixel, kSide * kTwipsPerPixel, chart.Data(),
                       style, kScreen, marks, &backdrop);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
        moment += 0.25 / 86400; // the next tick
    }
}

// The parts apart: the computation alone (argument 0 the classic theories,
// 1 the precise file), the drawing alone.
void BM_ComputeOnly(benchmark::State& state)
{
    auto ctx = NewYorkContext();
    if (state.range(0) == 1)
        ctx->ephemeris.precision = sarvelo::ephemeris::Precision::Precise;
    sarvelo::windows::WheelChart chart;
    double moment = sarvelo::core::DateTimeValue(2026, 12, 13, 9, 0, 0);
    for (auto _ : state) {
        chart.Compute(*ctx, moment, 0, sarvelo::windows::kBodyColour, sarvelo::windows::kBodySize);
        benchmark::DoNotOptimize(chart.Data());
        moment += 0.25 / 86400;
    }
}
BENCHMARK(BM_ComputeOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Drawing alone, with the rings kept between drawings as the window keeps
// them (state 1) or stroked every time as on a printer (state 0).
void BM_DrawOnly(benchmark::State& state)
{
    auto ctx = NewYorkContext();
    sarvelo::windows::WheelChart chart;
    chart.Compute(*ctx, sarvelo::core::DateTimeValue(2026, 12, 13, 9, 0, 0), 0, sarvelo::windows::kBodyColour, sarvelo::windows::kBodySize);
    auto marks = sarvelo::windows::NamedMarks(false);
    QImage image(kSide, kSide, QImage::Format_RGB32);
    sarvelo::windows::WheelBackdrop backdrop;
    for (auto _ : state) {
        QPainter painter(&image);
        sarvelo::windows::DrawWheel(painter, kTwipsPerPixel, kSide * kTwipsPerPixel, kSide * kTwipsPerPixel, chart.Data(),
                       sarvelo::windows::ScreenStyle(), kScreen, marks, state.range(0) != 0 ? &backdrop : nullptr);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DrawOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Arg 1: with the window's almanac panel, as the window runs by default.
void BM_Tick(benchmark::State& state) { Tick(state, false, state.range(0) != 0); }
void BM_TickFullSearch(benchmark::State& state) { Tick(state, true); }
// The modern wheel (arg 1: with the almanac).
void BM_TickModern(benchmark::State& state)
{
    Tick(state, false, state.range(0) != 0, false, sarvelo::ephemeris::Precision::Classic,
         sarvelo::settings::ChartStyle::Modern);
}
void BM_TickAllBodies(benchmark::State& state) { Tick(state, false, false, true); }
void BM_TickPrecise(benchmark::State& state)
{
    Tick(state, false, false, false, sarvelo::ephemeris::Precision::Precise);
}
void BM_TickFullSearchPrecise(benchmark::State& state)
{
    Tick(state, true, false, false, sarvelo::ephemeris::Precision::Precise);
}
void BM_TickFullSearchAllBodies(benchmark::State& state) { Tick(state, true, false, true); }
BENCHMARK(BM_Tick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickFullSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickModern)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickAllBodies)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickPrecise)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickFullSearchPrecise)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickFullSearchAllBodies)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
