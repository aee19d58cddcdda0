#include "aspects/search_context.h"

#include "core/datetime.h"
#include "core/julian.h"
#include "ephemeris/chart.h"

#include <algorithm>
#include <cmath>

namespace sarvelo::aspects {

void EphemerisSource::Compute(int16_t body, double jd)
{
    if (!m_haveOffset || jd != m_lastJdUt) {
        // Delta T by the universal-time date of the instant, as the chart
        // looks it up. The store keeps one date's value; a day's search goes
        // back and forth between two universal dates, so the last two are
        // kept here and the table is read once per date.
        const core::CivilDateTime c = core::CivilFromValue(jd - core::kJdOfDateTimeZero);
        const float year = ephemeris::DecimalYear(c.year, c.month, c.day);
        auto kept = std::find_if(m_deltaT.begin(), m_deltaT.end(), [year](const DeltaTEntry& e) { return e.year == year; });
        if (kept == m_deltaT.end()) {
            kept = m_deltaT.begin() + static_cast<std::ptrdiff_t>(m_nextDeltaT);
            m_nextDeltaT = (m_nextDeltaT + 1) % m_deltaT.size();
            *kept = {year, m_eph.store.LookupDeltaT(year, m_dir) / 86400.0};
        }
        m_deltaTDays = kept->days;
        m_lastJdUt = jd;
        m_haveOffset = true;
    }
    ephemeris::ComputeBody(m_eph, body, m_dir, jd + m_deltaTDays);
}

} // namespace sarvelo::aspects
