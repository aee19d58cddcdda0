// The Vimshottari periods: the balance at birth for a Moon at a
// nakshatra's start and near its end, the order and lengths of the maha and
// antar periods, and the year's length chosen.

#include "almanac/dasha.h"
#include "core/datetime.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

namespace {

using namespace sarvelo::almanac;

constexpr double kBirth = 30000.0; // 1982-02-18

TEST(Dasha, BalanceAtBirthAndTheOrderOfTheLords)
{
    const struct {
        double moonLon;
        int firstLord;       // 0 Ketu ... 8 Mercury
        double balanceYears; // of the first period, after birth
    } rows[] = {
        {0.0, 0, 7.0},                                  // Ashwini's start: the whole of Ketu's 7 years
        {40.0, 3, 10.0},                                // Rohini's start: the whole of the Moon's 10
        {40.0 - 1.0 / 3600.0, 2, 6.0 / (40.0 / 3) / 3600.0}, // a second of arc before Rohini: the Sun's last moments
        {360.0 - 40.0 / 3 / 2, 8, 17.0 / 2},            // the middle of Revati: half of Mercury's 17
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.moonLon);
        const std::vector<DashaPeriod> maha = MahaDashas(row.moonLon, kBirth);
        ASSERT_EQ(maha.size(), 9u);
        EXPECT_EQ(maha[0].lord, row.firstLord);
        EXPECT_NEAR((maha[0].end - kBirth) / 365.25, row.balanceYears, 1e-9);
        for (size_t k = 1; k < maha.size(); ++k) {
            EXPECT_EQ(maha[k].lord, (row.firstLord + static_cast<int>(k)) % 9);
            EXPECT_EQ(maha[k].start, maha[k - 1].end);
        }
        EXPECT_NEAR((maha.back().end - maha.front().start) / 365.25, 120.0, 1e-9);
        EXPECT_EQ(RunningAt(maha, kBirth), &maha[0]);
    }
}

TEST(Dasha, AntarPeriodsShareTheirParentFromItsOwnLord)
{
    const std::vector<DashaPeriod> maha = MahaDashas(100.0, kBirth); // Pushya: Saturn
    const DashaPeriod& jupiter = maha[8];
    ASSERT_EQ(jupiter.lord, 6);
    const std::vector<DashaPeriod> antar = SubPeriods(jupiter);
    ASSERT_EQ(antar.size(), 9u);
    EXPECT_EQ(antar[0].lord, 6);
    EXPECT_EQ(antar[1].lord, 7);
    // Jupiter-Jupiter: 16 x 16 / 120 years; Jupiter-Saturn 16 x 19 / 120.
    EXPECT_NEAR((antar[0].end - antar[0].start) / 365.25, 16.0 * 16 / 120, 1e-9);
    EXPECT_NEAR((antar[1].end - antar[1].start) / 365.25, 16.0 * 19 / 120, 1e-9);
    EXPECT_EQ(antar.front().start, jupiter.start);
    EXPECT_EQ(antar.back().end, jupiter.end);
    const std::vector<DashaPeriod> pratyantar = SubPeriods(antar[1]);
    EXPECT_EQ(pratyantar[0].lord, 7);
    EXPECT_EQ(pratyantar.back().end, antar[1].end);
}

// The panel's line: the maha and antar lords and the antar's end.
TEST(Dasha, PanelLine)
{
    // Ashwini's start: Ketu's 7 years, its first antar Ketu's own (7 x 7 / 120 years).
    EXPECT_EQ(DashaLine(0.0, kBirth, kBirth + 10), "Dasha Ketu\u2013Ketu until " + std::string("1982-07-17"));
    EXPECT_EQ(DashaLine(0.0, kBirth, kBirth - 1), "Dasha: before the birth");
    EXPECT_EQ(DashaLine(0.0, kBirth, kBirth + 121 * 365.25), "Dasha: after its 120 years");
}

TEST(Dasha, YearLengths)
{
    for (const auto& [year, days] : {std::pair{DashaYear::Julian, 365.25}, std::pair{DashaYear::Savana, 360.0},
                                     std::pair{DashaYear::Tropical, 365.2422}}) {
        const std::vector<DashaPeriod> maha = MahaDashas(0.0, kBirth, year);
        EXPECT_NEAR(maha[0].end - maha[0].start, 7 * days, 1e-6);
    }
}

} // namespace
