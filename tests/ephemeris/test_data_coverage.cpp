// Which dates the data files serve: each outer planet's span chain as the
// store walks it, the days all five share, and the whole years among them.

#include "ephemeris/data_coverage.h"

#include "core/julian.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace sarvelo::ephemeris;

namespace {

double YearStart(int year) { return sarvelo::core::JulianDay(year, 1, 1, 0.0f); }

struct DataCoverageTest : ::testing::Test {
    void SetUp() override
    {
        dir = (fs::temp_directory_path() / ("sarvelo-coverage-" + std::to_string(::getpid()))).string() + "/";
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A tabular file serving `first` to `last` (step 10 days, whole records
    // of zeros).
    void Write(const std::string& name, double first, double last) const
    {
        constexpr int16_t step = 10;
        const double jd0 = first - 3 * step;
        const auto count = static_cast<uint16_t>((last - jd0) / step + 4);
        std::string bytes = "EPHMTESTFILE";
        bytes.append(reinterpret_cast<const char*>(&count), 2);
        bytes.append(reinterpret_cast<const char*>(&jd0), 8);
        bytes.append(reinterpret_cast<const char*>(&step), 2);
        bytes.append(std::size_t{12} * (count + 3), '\0');
        std::ofstream(dir + name, std::ios::binary) << bytes;
    }
    // The same chain for all five outer planets.
    void WriteAll(const std::string& ext, double first, double last) const
    {
        for (const char* body : {"JUPITER", "SATURN", "URANUS", "NEPTUNE", "PLUTO"})
            Write(body + ext, first, last);
    }

    std::string dir;
};

TEST_F(DataCoverageTest, SpansTheStoreReachesAndAllFiveShare)
{
    WriteAll("", 2451000, 2452000);
    WriteAll(".M1", 2450000, 2451000);
    WriteAll(".P1", 2452000, 2453000);
    EXPECT_EQ(OuterBodyDays(dir).size(), 1u);
    EXPECT_DOUBLE_EQ(OuterBodyDays(dir).front().first, 2450000);
    EXPECT_DOUBLE_EQ(OuterBodyDays(dir).front().last, 2453000);

    // ".M2" behind a missing ".M1" is never reached; Neptune's ".P1" cut
    // short ends what all five share; a later ".P2" past a damaged ".P1"
    // adds nothing either.
    fs::remove(dir + "SATURN.M1");
    Write("SATURN.M2", 2449000, 2450000);
    Write("NEPTUNE.P1", 2452000, 2452500);
    {
        std::ofstream(dir + "URANUS.P1", std::ios::binary) << "EPHM";
    }
    Write("URANUS.P2", 2452000, 2453000);
    std::vector<DayRange> days = OuterBodyDays(dir);
    ASSERT_EQ(days.size(), 1u);
    EXPECT_DOUBLE_EQ(days[0].first, 2451000);
    EXPECT_DOUBLE_EQ(days[0].last, 2452000);

    // A gap between the spans of one body leaves two runs.
    WriteAll(".P1", 2452100, 2453000);
    days = OuterBodyDays(dir);
    ASSERT_EQ(days.size(), 2u);
    EXPECT_DOUBLE_EQ(days[0].last, 2452000);
    EXPECT_DOUBLE_EQ(days[1].first, 2452100);

    // Without Pluto's central file nothing is served.
    fs::remove(dir + "PLUTO");
    EXPECT_TRUE(OuterBodyDays(dir).empty());
    EXPECT_TRUE(CoveredYears(dir).empty());
    EXPECT_TRUE(OuterBodyDays(dir + "nowhere/").empty());
}

TEST(CoveredYears, WholeYearsWithTenDaysToSpare)
{
    struct Row {
        std::vector<DayRange> days;
        const char* text;
    };
    const Row rows[] = {
        {{{YearStart(1000) - 10, YearStart(2500) + 10}}, "1000 to 2499"},
        {{{YearStart(1000) - 9.5, YearStart(2500) + 9.5}}, "1001 to 2498"},
        {{{YearStart(2000) - 10, YearStart(2001) + 10}}, "2000"},
        {{{YearStart(2000) - 10, YearStart(2001) + 9}}, ""},
        {{{YearStart(-500) - 20, YearStart(100)}, {YearStart(300), YearStart(400) + 10}}, "-500 to 98, 301 to 399"},
        {{}, ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(YearsText(CoveredYears(row.days)), row.text);

    const std::vector<YearRange> years = CoveredYears(rows[0].days);
    EXPECT_TRUE(CoversYear(years, 1000));
    EXPECT_TRUE(CoversYear(years, 2499));
    EXPECT_FALSE(CoversYear(years, 999));
    EXPECT_FALSE(CoversYear(years, 2500));
    EXPECT_FALSE(CoversYear({}, 2000));
}

TEST(CoveredYears, TheGeneratedDataCoversAThousandYearsAndMore)
{
    const std::vector<YearRange> years = CoveredYears(std::string(SARVELO_BUILD_EPHEM_DIR) + "/");
    ASSERT_EQ(years.size(), 1u) << YearsText(years);
    EXPECT_LE(years[0].first, 1000);
    EXPECT_GE(years[0].last, 2499);
}

} // namespace
