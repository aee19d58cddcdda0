// The chart behind a drawing with a birth chart: its positions computed
// once for its instant and place, as any chart of that instant, and the
// live chart unchanged beside it.

#include "windows/wheel_chart.h"

#include "aspects/aspect_list.h"
#include "settings/chart_request.h"

#include "core/datetime.h"
#include "ephemeris/chart.h"
#include "gui_fixture.h"
#include "session/clock_context.h"

#include <gtest/gtest.h>

namespace {

using namespace sarvelo::windows;
using sarvelo::session::ClockContext;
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

// The almanac's lines, computed afresh for one moment.
std::vector<QString> FreshAlmanac(ClockContext& ctx, double moment)
{
    const auto& s = ctx.settings;
    const sarvelo::aspects::SearchRequest request = sarvelo::aspects::SearchRequestFor(s);
    sarvelo::aspects::EphemerisSource source(ctx.ephemeris, ctx.settings.EphemWorkPath);
    sarvelo::aspects::SearchContext search{source, request};
    sarvelo::almanac::SunContext sun{ctx.ephemeris, ctx.settings.EphemWorkPath};
    const sarvelo::almanac::Place place{sarvelo::settings::SignedLatitude(s), sarvelo::settings::SignedLongitude(s)};
    const double utc = sarvelo::settings::MomentAtLocal(s, moment).utc;
    std::vector<QString> lines;
    for (const std::string& line : sarvelo::almanac::AlmanacLines(
             sarvelo::almanac::ComputeAlmanac(search, sun, place, utc), request))
        lines.push_back(QString::fromStdString(line));
    return lines;
}

// The running clock's almanac is computed again only at its boundaries, yet
// every tick shows what a fresh computation would: across a First Quarter,
// planetary hours and whole percents lit, forwards and after a jump back.
TEST(WheelChartAlmanac, KeptUntilItsLinesChange)
{
    ClockTree tree;
    auto context = tree.DefaultContext();
    context->settings.Heliocentric = -1; // the almanac stays geocentric
    WheelChart chart;
    const double start = sarvelo::core::DateTimeValue(2026, 12, 17, 3, 30, 0);
    chart.Compute(*context, start, 0, kBodyColour, kBodySize);
    EXPECT_TRUE(chart.Data().almanac.empty()); // off until asked for

    chart.SetAlmanac(true);
    int distinct = 0;
    std::vector<QString> last;
    for (int minute = 0; minute <= 240; minute += 2) {
        const double moment = start + minute / 1440.0;
        chart.Compute(*context, moment, 0, kBodyColour, kBodySize);
        // The almanac's lines, then the next eclipse's (2027 February 6).
        std::vector<QString> shown = chart.Data().almanac;
        ASSERT_FALSE(shown.empty());
        EXPECT_TRUE(shown.back().startsWith(QStringLiteral("Next eclipse: annular solar Feb 6 "))) << shown.back().toStdString();
        shown.pop_back();
        ASSERT_EQ(shown, FreshAlmanac(*context, moment)) << minute;
        distinct += chart.Data().almanac != last;
        last = chart.Data().almanac;
    }
    EXPECT_EQ(last.size(), static_cast<size_t>(sarvelo::almanac::kAlmanacLines) + 1);
    EXPECT_GE(distinct, 4); // the phase, two hours and a percent or more
    EXPECT_LE(chart.AlmanacComputations(), 3 * distinct) << "computed far more often than its lines change";

    const double back = start - 3.25;
    chart.Compute(*context, back, 0, kBodyColour, kBodySize);
    std::vector<QString> atBack = chart.Data().almanac;
    ASSERT_FALSE(atBack.empty());
    atBack.pop_back(); // the next eclipse's line
    EXPECT_EQ(atBack, FreshAlmanac(*context, back));
}

} // namespace
