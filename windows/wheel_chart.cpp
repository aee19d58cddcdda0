#include "windows/wheel_chart.h"

#include "aspects/aspect_list.h"
#include "session/clock_context.h"
#include "core/datetime.h"
#include "settings/chart_request.h"

#include <algorithm>
#include <cmath>

namespace sarvelo::windows {

namespace {

// The whole second a date-time value stands for, as the searches round it.
int64_t WholeSeconds(double value)
{
    return std::llround(value * 86400.0);
}

} // namespace

void WheelChart::SetNatal(std::optional<NatalInput> natal)
{
    if (natal == m_natalInput)
        return;
    m_natalInput = std::move(natal);
    m_natalRing.reset();
}

void WheelChart::KeepAlmanac(session::ClockContext& ctx, const aspects::SearchRequest& request, double utc)
{
    const settings::ClockSettings& s = ctx.settings;
    AlmanacKey key{settings::SignedLatitude(s), settings::SignedLongitude(s), request.zone.Name(), s.EphemDirectory};
    if (m_almanac && m_almanac->first == key && m_almanac->second.utc <= utc && utc < m_almanac->second.validUntil)
        return;
    aspects::EphemerisSource source(ctx.ephemeris, ctx.settings.EphemWorkPath);
    aspects::SearchContext search{source, request};
    almanac::SunContext sun{ctx.ephemeris, ctx.settings.EphemWorkPath};
    const almanac::Place place{key.latitudeDeg, key.longitudeDeg};
    almanac::AlmanacView view = almanac::ComputeAlmanac(search, sun, place, utc);
    m_almanacLines.clear();
    for (const std::string& line : almanac::AlmanacLines(view, request))
        m_almanacLines.push_back(QString::fromStdString(line));
    m_almanac.emplace(std::move(key), std::move(view));
    ++m_almanacComputations;
}

void WheelChart::Compute(session::ClockContext& ctx, double moment, int16_t windowState,
                         const std::array<int16_t, kMarkRows + 1>& colours,
                         const std::array<int16_t, kMarkRows + 1>& sizes)
{
    Compute(ctx, settings::MomentAtLocal(ctx.settings, moment), windowState, colours, sizes);
}

void WheelChart::Compute(session::ClockContext& ctx, const settings::ClockMoment& moment, int16_t windowState,
                         const std::array<int16_t, kMarkRows + 1>& colours,
                         const std::array<int16_t, kMarkRows + 1>& sizes)
{
    const settings::ClockSettings& s = ctx.settings;
    m_chart = ephemeris::ComputeChart(ctx.ephemeris, settings::ChartRequestFor(s, moment), s.EphemDirectory);

    WheelData data;
    data.chart = settings::ChartRecordFor(s, moment);
    data.chart.windowState = windowState;
    data.chart.colour = colours;
    TakePositions(m_chart, data);
    data.placeName = QString::fromStdString(s.PlaceName);
    data.sizes = sizes;
    data.heliocentric = s.Heliocentric != 0;
    data.showLines = s.ShowAspectLines == -1;

    // The aspect lines, for the moment as the chart record shows it.
    const ephemeris::ChartRecord& c = data.chart;
    const double shown = core::DateTimeValue(c.year, c.month, c.day, c.hour, c.minute, c.second);
    const double shownUtc = moment.utc - (moment.local - shown);
    const bool moon = (s.AspectMask & (1 << 9)) != 0;
    const aspects::SearchRequest request = aspects::SearchRequestFor(s);
    const aspects::TimeWindow window = aspects::LineWindow(request, shown, shownUtc, c.interval);
    LineKey key{WholeSeconds(window.start),
                WholeSeconds(window.end),
                s.AspectMask,
                moon,
                s.Heliocentric != 0,
                c.interval,
                s.EphemDirectory};
    if (!m_lineKey || !(*m_lineKey == key)) {
        aspects::EphemerisSource source(ctx.ephemeris, ctx.settings.EphemWorkPath);
        aspects::SearchContext search{source, request};
        m_lines = aspects::LineMatrix(aspects::FindAspectLines(search, shown, shownUtc, moon, s.AspectMask, c.interval));
        ++m_lineSearches;
        m_lineKey = std::move(key);
    }
    data.lines = m_lines;

    // The birth chart, once for its instant and place (and data folder).
    if (m_natalInput && (!m_natalRing || m_natalDirectory != s.EphemDirectory)) {
        ephemeris::ChartRequest request;
        request.utc = m_natalInput->utc;
        request.latitudeDeg = m_natalInput->latitudeDeg;
        request.longitudeDeg = m_natalInput->longitudeDeg;
        request.shown = s.Bodies;
        const ephemeris::Chart birth = ephemeris::ComputeChart(ctx.ephemeris, request, s.EphemDirectory);
        NatalRing ring;
        ring.name = m_natalInput->name;
        for (int i = 1; i <= kMarkRows; ++i) {
            const ephemeris::BodyPlace& place = birth.Body(kBodyList[i].number);
            ring.lon[i] = static_cast<float>(place.lon);
            ring.speed[i] = place.speed;
        }
        ring.timeUnknown = m_natalInput->timeUnknown;
        if (!ring.timeUnknown) {
            ring.asc = static_cast<float>(birth.Body(ephemeris::body::kAscendant).lon);
            ring.mc = static_cast<float>(birth.Body(ephemeris::body::kMidheaven).lon);
            ring.cusps = birth.cusps;
        }
        m_natalRing = std::move(ring);
        m_natalPoints = aspects::NatalPointsOf(birth, m_natalInput->name, !m_natalInput->timeUnknown);
        m_natalDirectory = s.EphemDirectory;
        m_natalLinesKey.reset();
    }
    data.natal = m_natalInput ? m_natalRing : std::nullopt;

    // Lines from live bodies to the birth points they aspect exactly within
    // the lines' window: the classic aspects the lines show, the Moon as
    // the Moon switch says.
    if (m_natalInput && m_natalLinesKey != std::make_optional(std::make_pair(*m_lineKey, *m_natalInput))) {
        aspects::EphemerisSource source(ctx.ephemeris, ctx.settings.EphemWorkPath);
        aspects::SearchContext search{source, request};
        aspects::EventList transits;
        aspects::FindTransitsIn(search, window, m_natalPoints, transits);
        m_natalLines = {};
        for (const aspects::Event& e : transits) {
            if (e.aspect < 1 || e.aspect > aspects::kClassicAspects || (s.AspectMask & (1 << (e.aspect - 1))) == 0 ||
                (!moon && e.first == aspects::kMoonPosition))
                continue;
            int16_t& code = m_natalLines[static_cast<size_t>(e.first)][static_cast<size_t>(e.second)];
            code = std::max(code, e.aspect);
        }
        m_natalLinesKey = std::make_pair(*m_lineKey, *m_natalInput);
    }
    if (m_natalInput)
        data.natalLines = m_natalLines;

    if (m_almanacOn) {
        KeepAlmanac(ctx, request, moment.utc);
        data.almanac = m_almanacLines;
    }
    m_data = std::move(data);
    m_have = true;
}

} // namespace sarvelo::windows
