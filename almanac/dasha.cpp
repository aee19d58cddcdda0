/*
 * Computes Vimshottari periods as universal date-time values. MahaDashas steps back from the birth
 * by the share of the birth lord's years already elapsed, then lays the nine lords end to end.
 * SubPeriods splits any period the same way, in proportion to each lord's years. DashaLine finds
 * the running maha and antar periods with RunningAt.
 */
#include "almanac/dasha.h"

#include "core/datetime.h"
#include "ephemeris/nakshatra.h"

#include <cstdio>

namespace sarvelo::almanac {

namespace {

constexpr double kCycleYears = 120.0;

} // namespace

double DashaYearDays(DashaYear year)
{
    switch (year) {
    case DashaYear::Savana: return 360.0;
    case DashaYear::Tropical: return 365.2422;
    // Julian, and any value outside the enum, falls through to 365.25.
    case DashaYear::Julian: break;
    }
    return 365.25;
}

std::vector<DashaPeriod> MahaDashas(double moonLon, double birth, DashaYear year)
{
    const ephemeris::NakshatraPosition n = ephemeris::NakshatraOf(moonLon);
    const double days = DashaYearDays(year);
    std::vector<DashaPeriod> out;
    // n.passed scales the lord's full length: for a lord of 20 years with a quarter passed, the
    // period starts 5 Julian years, 1826.25 days, before the birth.
    double start = birth - n.passed * ephemeris::kDashaYears[static_cast<size_t>(n.lord)] * days;
    for (int k = 0; k < 9; ++k) {
        // The lords wrap around after the ninth, so the sequence can start at any lord.
        const int lord = (n.lord + k) % 9;
        const double end = start + ephemeris::kDashaYears[static_cast<size_t>(lord)] * days;
        out.push_back({lord, start, end});
        start = end;
    }
    return out;
}

std::vector<DashaPeriod> SubPeriods(const DashaPeriod& period)
{
    std::vector<DashaPeriod> out;
    const double length = period.end - period.start;
    double start = period.start;
    for (int k = 0; k < 9; ++k) {
        const int lord = (period.lord + k) % 9;
        // The last ends where its parent does, whatever the rounding.
        const double end = k == 8 ? period.end : start + length * ephemeris::kDashaYears[static_cast<size_t>(lord)] / kCycleYears;
        out.push_back({lord, start, end});
        start = end;
    }
    return out;
}

std::string DashaLine(double moonLon, double birth, double utc)
{
    // The periods are built with the default Julian year.
    const std::vector<DashaPeriod> maha = MahaDashas(moonLon, birth);
    if (utc < birth)
        return "Dasha: before the birth";
    const DashaPeriod* m = RunningAt(maha, utc);
    // The first period starts before the birth, so a miss after the birth can only mean utc is
    // past the ninth period's end.
    if (!m)
        return "Dasha: after its 120 years";
    const std::vector<DashaPeriod> antar = SubPeriods(*m);
    const DashaPeriod* a = RunningAt(antar, utc);
    const DashaPeriod& shown = a ? *a : *m;
    const core::CivilDateTime end = core::CivilFromValue(shown.end);
    char date[24];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", static_cast<int>(end.year), end.month, end.day);
    return "Dasha " + std::string(ephemeris::kDashaLordName[static_cast<size_t>(m->lord)]) + "\u2013"
        + std::string(ephemeris::kDashaLordName[static_cast<size_t>(shown.lord)]) + " until " + date;
}

// The pointer returned points into periods and stays valid only while that vector lives unchanged.
const DashaPeriod* RunningAt(const std::vector<DashaPeriod>& periods, double utc)
{
    for (const DashaPeriod& p : periods)
        if (p.start <= utc && utc < p.end)
            return &p;
    return nullptr;
}

} // namespace sarvelo::almanac
