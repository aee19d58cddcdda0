// The chart behind a drawing with a birth chart: its positions computed
// once for its instant and place, as any chart of that instant, and the
// live chart unchanged beside it.

#include "windows/wheel_chart.h"

#include "core/datetime.h"
#include "ephemeris/chart.h"
#include "gui_fixture.h"
#include "session/clock_context.h"

#include <gtest/gtest.h>

namespace {

using namespace sarvelo::clock;
using sarvelo::testing::ClockTree;

TEST(WheelChartNatal, BirthChartIsComputedForItsInstantAndPlace)
{
    ClockTree tree;
    auto context = tree.DefaultContext();
    const double now = sarvelo::core::DateTimeValue(2026, 12, 13, 9, 0, 0);
    const double birth = sarvelo::core::DateTimeValue(1965, 7, 15, 16, 30, 0); // 12:30 EDT
    const NatalInput input{"Ada", birth, 40.7f, 74.0f};

    WheelChart plain;
    plain.Compute(*context, now, 0, kBodyColour, kBodySize);
    WheelChart chart;
    chart.SetNatal(input);
    chart.Compute(*context, now, 0, kBodyColour, kBodySize);
    ASSERT_TRUE(chart.Data().natal.has_value());
    EXPECT_EQ(chart.Data().natal->name, "Ada");

    sarvelo::ephemeris::ChartRequest request;
    request.utc = birth;
    request.latitudeDeg = 40.7f;
    request.longitudeDeg = 74.0f;
    sarvelo::ephemeris::Ephemeris eph;
    const auto reference = sarvelo::ephemeris::ComputeChart(eph, request, context->settings.EphemDirectory);
    for (int i = 1; i <= kShownBodies; ++i) {
        EXPECT_NEAR(chart.Data().natal->lon[i], reference.Body(kBodyList[i].number).lon, 1e-4) << i;
        EXPECT_EQ(chart.Data().geoLon[i], plain.Data().geoLon[i]) << i; // the live chart as without it
    }
    EXPECT_NEAR(chart.Data().natal->asc, reference.Body(sarvelo::ephemeris::body::kAscendant).lon, 1e-4);
    EXPECT_NEAR(chart.Data().natal->mc, reference.Body(sarvelo::ephemeris::body::kMidheaven).lon, 1e-4);
    EXPECT_GE(chart.Data().natal->lon[6], 0); // Jupiter from the data files: 1965 is covered

    chart.SetNatal(std::nullopt);
    chart.Compute(*context, now, 0, kBodyColour, kBodySize);
    EXPECT_FALSE(chart.Data().natal.has_value());
}

} // namespace
