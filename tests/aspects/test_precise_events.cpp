// The searches on the precise places: the stations of Neptune and Pluto in
// 2027 and the node's transits around its turns, against the reference
// instants of tools/preciseref.

#include "aspects/aspect_search.h"
#include "core/julian.h"
#include "ephemeris/chebyshev_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace sarvelo::aspects {
namespace {

#include "../ephemeris/precise_reference_rows.h"

bool HavePreciseFile()
{
    return std::filesystem::exists(std::string(SARVELO_BUILD_EPHEM_DIR) + ephemeris::kPreciseFileName);
}

double ValueOfJd(double jd)
{
    return jd - core::kJdOfDateTimeZero;
}

struct PreciseSearch {
    ephemeris::Ephemeris eph;
    std::string dir = SARVELO_BUILD_EPHEM_DIR;
    EphemerisSource source{eph, dir};
    SearchRequest request;
    SearchContext ctx{source, request};
    PreciseSearch() { eph.precision = ephemeris::Precision::Precise; }
};

// Each station of the reference found on its day, in its direction, within
// a minute.
TEST(PreciseEvents, StationsOfNeptuneAndPlutoWithinAMinute)
{
    if (!HavePreciseFile())
        GTEST_SKIP() << "no precise file (build the ephem-data target)";
    PreciseSearch s;
    for (const PreciseStationRow& r : kPreciseStations) {
        const double at = ValueOfJd(r.jd);
        EventList found;
        FindStations(s.ctx, std::floor(at), found);
        const int row = ephemeris::ListIndexOf(r.body);
        const Event* station = nullptr;
        for (const Event& e : found)
            if (e.first == row)
                station = &e;
        ASSERT_NE(station, nullptr) << "body " << r.body << " at JD " << r.jd;
        EXPECT_EQ(station->direction, r.direction) << "body " << r.body;
        EXPECT_LE(std::fabs(station->utc - at) * 1440.0, 1.0) << "body " << r.body << " at JD " << r.jd;
    }
}

// Near the node's turns, day by day: a longitude it passes three times gives
// three transits, one it passes once gives one, each within two minutes.
TEST(PreciseEvents, NodeTransitsAroundItsTurns)
{
    if (!HavePreciseFile())
        GTEST_SKIP() << "no precise file (build the ephem-data target)";
    PreciseSearch s;
    const int node = ephemeris::ListIndexOf(ephemeris::body::kNorthNode);
    for (const NodeCrossingRow& r : {kNodeThrice, kNodeOnce}) {
        NatalPoints natal;
        natal.lon[1] = r.lon;
        natal.present[1] = true;
        EventList found;
        for (double day = ValueOfJd(kNodeWindow[0]); day < ValueOfJd(kNodeWindow[1]); day += 1)
            FindTransits(s.ctx, day, natal, found);
        std::vector<double> at;
        for (const Event& e : found)
            if (e.first == node && e.aspect == 1)
                at.push_back(e.utc);
        ASSERT_EQ(at.size(), r.count) << "longitude " << r.lon;
        for (size_t i = 0; i < r.count; ++i)
            EXPECT_LE(std::fabs(at[i] - ValueOfJd(r.at[i])) * 1440.0, 2.0) << "longitude " << r.lon << " crossing " << i;
    }
}

} // namespace
} // namespace sarvelo::aspects
