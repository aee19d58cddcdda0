/*
 * Turns a request's local days and moments into universal-time windows, formats local clock text
 * and whole-minute counts, and keeps three small rings (two window-end samples, two void periods,
 * four Moon ingresses) that later searches of a run look up before computing again. Each ring
 * overwrites its oldest slot once full, and its count stops at the ring's size. Each lookup scans
 * the filled slots in slot order, so of two matches the lower slot is returned.
 */
#include "aspects/search_context.h"

#include "core/arith.h"
#include "core/datetime.h"

#include <algorithm>
#include <cmath>

namespace sarvelo::aspects {

TimeWindow DayWindow(const SearchRequest& request, double day)
{
    const core::ClockZone& zone = request.zone;
    // Only the whole day counts: a value of 45123.7 gives the day 45123.
    const double d = std::floor(day);
    if (zone.IsNamed())
        return {zone.UtcOf(d).utc, zone.UtcOf(d + 1.0).utc};
    const double tz = zone.FixedZoneDays();
    const double ds = zone.FixedSummerDays();
    // Fixed zone: with the zone one hour ahead (tz = 1/24) and no summer time, the window is [d -
    // 1/24, d + 23/24], so local midnight falls at 23:00 universal the day before.
    return {d - tz - ds, d - tz + 1.0 - ds};
}

TimeWindow LineWindow(const SearchRequest& request, double moment, double utc, const std::string& interval)
{
    if (interval == "D")
        return DayWindow(request, moment);
    // Half-width in days; any text other than D, 1H or 5M keeps this one day.
    double half = 1.0;
    if (interval == "1H")
        half = 1.0 / 24.0;
    else if (interval == "5M")
        half = 5.0 / 1440.0;
    return {utc - half, utc + half};
}

std::string LocalClockText(const SearchRequest& request, double universal)
{
    return core::ClockTimeText(request.zone, universal);
}

int64_t MinuteCount(double value)
{
    // Whole days * 1440 + hour * 60 + minute of the value rounded to the
    // second, as the civil fields give it.
    const double seconds = std::round(core::CheckFinite(value, "MinuteCount") * 86400.0);
    // The floor counts negative values downwards: -0.0001 days gives -9 seconds and so -1.
    return static_cast<int64_t>(std::floor(seconds / 60.0));
}

const PositionSample* SampleMemo::Find(double jd, bool heliocentric) const
{
    // Exact equality: only the very same Julian day in the same mode is found.
    for (size_t k = 0; k < m_count; ++k)
        if (m_kept[k].jd == jd && m_kept[k].heliocentric == heliocentric)
            return &m_kept[k];
    return nullptr;
}

void SampleMemo::Keep(const PositionSample& sample)
{
    m_kept[m_next] = sample;
    m_next = (m_next + 1) % m_kept.size();
    m_count = std::min(m_count + 1, m_kept.size());
}

const VoidPeriod* SampleMemo::FindVoid(double from) const
{
    for (size_t k = 0; k < m_voidCount; ++k)
        if (m_voids[k].from <= from && from < m_voids[k].period.end)
            return &m_voids[k].period;
    return nullptr;
}

void SampleMemo::KeepVoid(double from, const VoidPeriod& period)
{
    m_voids[m_nextVoid] = {from, period};
    m_nextVoid = (m_nextVoid + 1) % m_voids.size();
    m_voidCount = std::min(m_voidCount + 1, m_voids.size());
}

std::optional<double> SampleMemo::FindMoonIngress(double start, double end) const
{
    for (size_t k = 0; k < m_ingressCount; ++k)
        if (start <= m_moonIngresses[k] && m_moonIngresses[k] <= end)
            return m_moonIngresses[k];
    return std::nullopt;
}

void SampleMemo::KeepMoonIngress(double utc)
{
    m_moonIngresses[m_nextIngress] = utc;
    m_nextIngress = (m_nextIngress + 1) % m_moonIngresses.size();
    m_ingressCount = std::min(m_ingressCount + 1, m_moonIngresses.size());
}

} // namespace sarvelo::aspects
