// Returns against the reference instants of tools/returnref: a solar return
// across the year's end, lunar returns, Mars and Saturn, and a Mercury that
// passes its birth place three times; and the numbering of those passes when
// the window cuts the approach.

#include "aspects/returns.h"
#include "aspects/sampling.h"
#include "core/julian.h"
#include "ephemeris/chebyshev_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace sarvelo::aspects {
namespace {

struct ReturnReferenceRow {
    double birth;
    int row;
    double lon;
    double from, to;
    size_t count;
    double at[8];
};

#include "return_reference.inc"

bool HavePreciseFile()
{
    return std::filesystem::exists(std::string(SARVELO_BUILD_EPHEM_DIR) + ephemeris::kPreciseFileName);
}

double ValueOfJd(double jd) { return jd - core::kJdOfDateTimeZero; }

struct PreciseSearch {
    ephemeris::Ephemeris eph;
    std::string dir = SARVELO_BUILD_EPHEM_DIR;
    EphemerisSource source{eph, dir};
    SearchRequest request;
    SearchContext ctx{source, request};
    PreciseSearch() { eph.precision = ephemeris::Precision::Precise; }

    // The body's apparent longitude at birth, as the birth chart takes it.
    double NatalLongitude(const ReturnReferenceRow& r)
    {
        const int16_t body = ephemeris::kBodyList[static_cast<size_t>(r.row)].number;
        ComputeAfterSun(ctx, core::InstantJulianDay(ValueOfJd(r.birth)), {body});
        return ctx.positions.GeoLongitude(body);
    }
};

// Every reference return found, and none more, each within two seconds;
// Saturn's within five, as it moves a few arc seconds an hour and the two
// ephemerides stand a few hundredths of an arc second apart.
TEST(Returns, MatchTheReferenceWithinTwoSeconds)
{
    if (!HavePreciseFile())
        GTEST_SKIP() << "no precise file (build the ephem-data target)";
    PreciseSearch s;
    for (const ReturnReferenceRow& r : kReturnReference) {
        const double natal = s.NatalLongitude(r);
        EXPECT_NEAR(natal, r.lon, 1.0 / 3600.0) << ReturnName(r.row);
        const std::vector<ReturnPass> found =
            FindReturns(s.ctx, {ValueOfJd(r.from), ValueOfJd(r.to)}, r.row, natal);
        ASSERT_EQ(found.size(), r.count) << ReturnName(r.row);
        for (size_t i = 0; i < r.count; ++i) {
            EXPECT_EQ(found[i].event.kind, EventKind::Transit);
            EXPECT_EQ(found[i].event.first, r.row);
            EXPECT_NEAR((found[i].event.utc - ValueOfJd(r.at[i])) * 86400.0, 0.0, r.row == 7 ? 5.0 : 2.0)
                << ReturnName(r.row) << " #" << i;
        }
    }
}

// The Mercury row's three passes: direct, retrograde, direct, numbered 1 to
// 3 of 3 even when the window holds only the last of them.
TEST(Returns, ThreePassesOfMercuryAreNumberedWhateverTheWindow)
{
    if (!HavePreciseFile())
        GTEST_SKIP() << "no precise file (build the ephem-data target)";
    PreciseSearch s;
    const ReturnReferenceRow* mercury = nullptr;
    for (const ReturnReferenceRow& r : kReturnReference)
        if (r.row == 3)
            mercury = &r;
    ASSERT_NE(mercury, nullptr);
    ASSERT_EQ(mercury->count, 3u);
    const double natal = s.NatalLongitude(*mercury);
    const std::vector<ReturnPass> all = FindReturns(s.ctx, {ValueOfJd(mercury->from), ValueOfJd(mercury->to)}, 3, natal);
    ASSERT_EQ(all.size(), 3u);
    const int16_t directions[] = {1, -1, 1};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(all[i].pass, static_cast<int16_t>(i + 1));
        EXPECT_EQ(all[i].passes, 3);
        EXPECT_EQ(all[i].event.direction, directions[i]);
    }
    EXPECT_EQ(ReturnLabel(all[1]), "Mercury return, pass 2 of 3, retrograde");

    const double afterSecond = all[1].event.utc + 1.0 / 24;
    const std::vector<ReturnPass> last = FindReturns(s.ctx, {afterSecond, ValueOfJd(mercury->to)}, 3, natal);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].pass, 3);
    EXPECT_EQ(last[0].passes, 3);
    EXPECT_NEAR((last[0].event.utc - all[2].event.utc) * 86400.0, 0.0, 1.0);
}

TEST(Returns, BodyKeysAndNames)
{
    EXPECT_EQ(ReturnBodyOf("Sun"), 1);
    EXPECT_EQ(ReturnBodyOf("saturn"), 7);
    EXPECT_EQ(ReturnBodyOf("uranus"), std::nullopt);
    EXPECT_EQ(ReturnBodyOf("node"), std::nullopt);
    EXPECT_EQ(ReturnName(2), "Lunar return");
}

} // namespace
} // namespace sarvelo::aspects
