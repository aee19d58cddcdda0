/*
 * Turns a clock moment into the WheelData a wheel is drawn from, keeping costly results between
 * calls. Each Compute computes the live chart, then reuses or redoes the aspect-line search, the
 * birth ring, the transit lines to it and the almanac lines, each cached under a key of the inputs
 * it depends on. SetNatal and SetProgressed only drop the cached ring; the next Compute rebuilds
 * it. The counters let callers see how often the searches really ran.
 */
#include "windows/wheel_chart.h"

#include "almanac/dasha.h"
#include "aspects/aspect_list.h"
#include "aspects/orb_aspects.h"
#include "aspects/eclipse_export.h"
#include "session/clock_context.h"
#include "core/datetime.h"
#include "ephemeris/progression.h"
#include "ephemeris/zodiac.h"
#include "settings/chart_request.h"

#include <algorithm>
#include <cmath>

namespace sarvelo::windows {

namespace {

// The whole second a date-time value stands for, as the searches round it.
int64_t WholeSeconds(double value)
{
    // Date-time values count days, so 0.5 becomes 43200 seconds; rounding to the nearest second
    // lets two nearby values that the searches would treat alike share one cache key.
    return std::llround(value * 86400.0);
}

} // namespace

void WheelChart::SetNatal(std::optional<NatalInput> natal)
{
    // Setting the same birth chart again keeps the ring and the progressed Moon cached.
    if (natal == m_natalInput)
        return;
    m_natalInput = std::move(natal);
    // Dropping the ring makes the next Compute rebuild it for the new input.
    m_natalRing.reset();
    m_progressedMoon.reset();
}

void WheelChart::SetProgressed(bool on)
{
    if (on == m_progressed)
        return;
    m_progressed = on;
    // The progressed Moon cache is kept: it is keyed by the progressed second and does not depend
    // on this switch.
    m_natalRing.reset();
}

QString WheelChart::ProgressedMoonLine(session::ClockContext& ctx, double utc)
{
    // Needs a birth chart set; Compute calls this only when there is one.
    const int64_t second = WholeSeconds(ephemeris::ProgressedInstant(m_natalInput->utc, utc));
    // A progressed ring was rebuilt by Compute for this same moment before the almanac is asked
    // for, so its Moon is reused rather than computing another chart.
    if (m_progressed && m_natalRing && m_natalRing->lon[aspects::kMoonPosition] >= 0)
        m_progressedMoon = {second, m_natalRing->lon[aspects::kMoonPosition]};
    else if (!m_progressedMoon || m_progressedMoon->first != second) {
        // The Moon alone at the progressed instant (the angles play no part).
        ephemeris::ChartRequest request;
        request.utc = ephemeris::ProgressedInstant(m_natalInput->utc, utc);
        request.latitudeDeg = m_natalInput->latitudeDeg;
        request.longitudeDeg = m_natalInput->longitudeDeg;
        // Only the Moon's row is requested, which keeps this chart cheap.
        request.shown = ephemeris::BodySet().set(static_cast<size_t>(aspects::kMoonPosition));
        const ephemeris::Chart at = ephemeris::ComputeChart(ctx.ephemeris, request, ctx.settings.EphemDirectory);
        m_progressedMoon = {second, at.Body(ephemeris::body::kMoon).lon};
    }
    // Minutes are rounded down and padded to two digits, so five minutes show as "05".
    const ephemeris::SignPosition p = ephemeris::SplitLongitude(m_progressedMoon->second, ephemeris::MinuteRounding::Down);
    return QStringLiteral("Progressed Moon: %1\u00B0%2' %3")
        .arg(p.degrees)
        .arg(p.minutes, 2, 10, QLatin1Char('0'))
        .arg(QString::fromLatin1(ephemeris::kSignName[static_cast<size_t>(p.sign)]));
}

QString WheelChart::NextEclipseLine(session::ClockContext& ctx, const aspects::SearchRequest& request, double utc)
{
    const settings::ClockSettings& s = ctx.settings;
    const AlmanacKey key{settings::SignedLatitude(s), settings::SignedLongitude(s), request.zone.Name(), s.EphemDirectory};
    // The cached line holds while the place, zone and data folder match and the moment lies in
    // [from, until); going back before `from` recomputes.
    if (m_nextEclipse && m_nextEclipse->key == key && m_nextEclipse->from <= utc && utc < m_nextEclipse->until)
        return m_nextEclipse->line;
    // Two eclipses at least come each half year.
    constexpr double kReach = 400.0;
    // 400 days reach past the half-year spacing, so a search that finds nothing is unusual.
    aspects::EphemerisSource source(ctx.ephemeris, ctx.settings.EphemWorkPath);
    aspects::SearchContext search{source, request};
    const std::vector<aspects::Eclipse> found = aspects::FindEclipses(search, {utc, utc + kReach});
    // With nothing found the "none" line is kept for the whole 400 days searched.
    NextEclipse next{utc, utc + kReach, key, QStringLiteral("Next eclipse: none within a year")};
    if (!found.empty()) {
        // The place takes the key's longitude with its sign flipped.
        const aspects::EarthPlace place{key.latitudeDeg, -key.longitudeDeg};
        // The line stays valid until the first eclipse's greatest moment, after which the next one
        // is searched.
        next.until = found.front().greatest;
        next.line = QString::fromStdString(
            aspects::NextEclipseText(aspects::ListEclipse(search, found.front(), place, nullptr)));
    }
    m_nextEclipse = std::move(next);
    return m_nextEclipse->line;
}

void WheelChart::KeepAlmanac(session::ClockContext& ctx, const aspects::SearchRequest& request, double utc)
{
    const settings::ClockSettings& s = ctx.settings;
    AlmanacKey key{settings::SignedLatitude(s), settings::SignedLongitude(s), request.zone.Name(), s.EphemDirectory,
                   ctx.ephemeris.zodiac};
    // The view holds from its own instant up to validUntil, the first instant at which one of its
    // lines changes; inside that span and at the same key nothing is recomputed.
    if (m_almanac && m_almanac->first == key && m_almanac->second.utc <= utc && utc < m_almanac->second.validUntil)
        return;
    aspects::EphemerisSource source(ctx.ephemeris, ctx.settings.EphemWorkPath);
    aspects::SearchContext search{source, request};
    almanac::SunContext sun{ctx.ephemeris, ctx.settings.EphemWorkPath};
    const almanac::Place place{key.latitudeDeg, key.longitudeDeg};
    almanac::AlmanacView view = almanac::ComputeAlmanac(search, sun, place, utc);
    // The old lines are cleared before the new ones are copied in.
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
    // The local clock time is turned into a full moment and handled by the other overload.
    Compute(ctx, settings::MomentAtLocal(ctx.settings, moment), windowState, colours, sizes);
}

void WheelChart::Compute(session::ClockContext& ctx, const settings::ClockMoment& moment, int16_t windowState,
                         const std::array<int16_t, kMarkRows + 1>& colours,
                         const std::array<int16_t, kMarkRows + 1>& sizes)
{
    const settings::ClockSettings& s = ctx.settings;
    // Computed first, so a throw here leaves m_data and m_have as they were; m_data is replaced
    // only at the end.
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
    // The chart record's own fields can differ from the local moment; the UTC instant is shifted
    // by the same amount, so if shown is 0.0001 day earlier than local, shownUtc is 0.0001 day
    // earlier than moment.utc.
    const double shown = core::DateTimeValue(c.year, c.month, c.day, c.hour, c.minute, c.second);
    const double shownUtc = moment.utc - (moment.local - shown);
    // Bit 9 of the aspect mask is the Moon switch, used below for the lines, the transits and the
    // orbs.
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
    // The search runs only when the window's whole seconds or a setting in the key changed.
    if (!m_lineKey || !(*m_lineKey == key)) {
        aspects::EphemerisSource source(ctx.ephemeris, ctx.settings.EphemWorkPath);
        aspects::SearchContext search{source, request};
        m_lines = aspects::LineMatrix(aspects::FindAspectLines(search, shown, shownUtc, moon, s.AspectMask, c.interval));
        ++m_lineSearches;
        m_lineKey = std::move(key);
    }
    data.lines = m_lines;

    // The birth chart, once for its instant, place, data folder and zodiac;
    // progressed, again whenever the progressed instant moves by a second.
    const int64_t progressedSecond =
        m_natalInput && m_progressed ? WholeSeconds(ephemeris::ProgressedInstant(m_natalInput->utc, moment.utc)) : 0;
    // The ring is rebuilt when missing, or when the data folder, the progressed second or the
    // zodiac changed; progressedSecond stays 0 for an unprogressed ring, so moving time alone
    // never rebuilds it.
    if (m_natalInput
        && (!m_natalRing || m_natalDirectory != s.EphemDirectory || progressedSecond != m_progressedSecond
            || !(m_natalZodiac == ctx.ephemeris.zodiac))) {
        ephemeris::ChartRequest request;
        request.utc = m_natalInput->utc;
        request.latitudeDeg = m_natalInput->latitudeDeg;
        request.longitudeDeg = m_natalInput->longitudeDeg;
        request.shown = s.Bodies;
        const ephemeris::Chart birth =
            m_progressed ? ephemeris::ComputeProgressedChart(ctx.ephemeris, request, moment.utc, s.EphemDirectory)
                         : ephemeris::ComputeChart(ctx.ephemeris, request, s.EphemDirectory);
        m_progressedSecond = progressedSecond;
        NatalRing ring;
        ring.name = m_natalInput->name + (m_progressed ? " (progressed)" : "");
        ring.progressed = m_progressed;
        // Rows follow the body list 1 to kMarkRows, the same numbering as the live marks.
        for (int i = 1; i <= kMarkRows; ++i) {
            const ephemeris::BodyPlace& place = birth.Body(kBodyList[i].number);
            ring.lon[i] = static_cast<float>(place.lon);
            ring.speed[i] = place.speed;
        }
        ring.timeUnknown = m_natalInput->timeUnknown;
        // With the birth time unknown the angles and cusps are left at their defaults.
        if (!ring.timeUnknown) {
            ring.asc = static_cast<float>(birth.Body(ephemeris::body::kAscendant).lon);
            ring.mc = static_cast<float>(birth.Body(ephemeris::body::kMidheaven).lon);
            ring.cusps = birth.cusps;
        }
        m_natalRing = std::move(ring);
        m_natalPoints = aspects::NatalPointsOf(birth, m_natalInput->name, !m_natalInput->timeUnknown);
        m_natalDirectory = s.EphemDirectory;
        m_natalZodiac = ctx.ephemeris.zodiac;
        // A new ring makes the transit lines to it stale.
        m_natalLinesKey.reset();
    }
    data.natal = m_natalInput ? m_natalRing : std::nullopt;

    // Lines from live bodies to the birth points they aspect exactly within
    // the lines' window: the classic aspects the lines show, the Moon as
    // the Moon switch says.
    if (m_natalInput && m_natalLinesKey != std::make_optional(std::make_pair(*m_lineKey, *m_natalInput))) {
        // Runs when the line window or the birth input differs from the pair the transit lines
        // were made for; m_lineKey is always set by the block above.
        aspects::EphemerisSource source(ctx.ephemeris, ctx.settings.EphemWorkPath);
        aspects::SearchContext search{source, request};
        aspects::EventList transits;
        aspects::FindTransitsIn(search, window, m_natalPoints, transits);
        m_natalLines = {};
        for (const aspects::Event& e : transits) {
            // Keeps only classic aspects whose mask bit (aspect - 1) is on, and drops the Moon's
            // aspects when the Moon switch is off.
            if (e.aspect < 1 || e.aspect > aspects::kClassicAspects || (s.AspectMask & (1 << (e.aspect - 1))) == 0 ||
                (!moon && e.first == aspects::kMoonPosition))
                continue;
            int16_t& code = m_natalLines[static_cast<size_t>(e.first)][static_cast<size_t>(e.second)];
            // Several aspects to one pair within the window keep the highest code, so 2 then 4
            // leaves 4.
            code = std::max(code, e.aspect);
        }
        m_natalLinesKey = std::make_pair(*m_lineKey, *m_natalInput);
    }
    if (m_natalInput)
        data.natalLines = m_natalLines;

    // The aspects within their orbs, for the styles that draw them.
    {
        const aspects::OrbAngles angles = aspects::OrbAnglesFor(request, s.AspectMask);
        std::vector<aspects::OrbPoint> points;
        // Skips unshown rows, the Moon when switched off, bodies without a position (-1), and in
        // heliocentric mode bodies the list marks as having no heliocentric place.
        for (int i = 1; i <= kMarkRows; ++i) {
            if (!data.shown[static_cast<size_t>(i)] || (!moon && i == aspects::kMoonPosition))
                continue;
            const ephemeris::BodyPlace& place = m_chart.Body(kBodyList[i].number);
            const double lon = data.heliocentric ? place.helLon : place.lon;
            if (lon < 0 || (data.heliocentric && !kBodyList[i].heliocentric))
                continue;
            points.push_back({static_cast<int16_t>(i), lon, data.heliocentric ? place.helSpeed : place.speed});
        }
        data.orbAspects = aspects::AspectsWithinOrb(points, angles, s.Orbs);
        if (m_natalRing) {
            std::vector<aspects::OrbPoint> birth;
            // The birth chart's bodies up to kNatalAsc, as the transit search numbers them.
            for (int j = 1; j < kNatalAsc && j <= kMarkRows; ++j)
                if (m_natalRing->lon[j] >= 0 && (moon || j != aspects::kMoonPosition))
                    birth.push_back({static_cast<int16_t>(j), m_natalRing->lon[j], 0});
            // The angles take the ids kNatalAsc and kNatalMc, as the transit search numbers them;
            // birth points carry speed 0.
            birth.push_back({static_cast<int16_t>(kNatalAsc), m_natalRing->asc, 0});
            birth.push_back({static_cast<int16_t>(kNatalMc), m_natalRing->mc, 0});
            data.natalOrbAspects = aspects::TransitsWithinOrb(points, birth, angles, s.Orbs);
        }
    }

    // Almanac order: the kept lines, the next eclipse, then the progressed Moon and the dasha line
    // when they apply.
    if (m_almanacOn) {
        KeepAlmanac(ctx, request, moment.utc);
        data.almanac = m_almanacLines;
        data.almanac.push_back(NextEclipseLine(ctx, request, moment.utc));
        if (m_natalInput)
            data.almanac.push_back(ProgressedMoonLine(ctx, moment.utc));
        // In the sidereal zodiac, the birth chart's Vimshottari periods now.
        if (ctx.ephemeris.zodiac.Sidereal() && m_natalInput && m_natalRing
            && m_natalRing->lon[ephemeris::ListIndexOf(ephemeris::body::kMoon)] >= 0)
            data.almanac.push_back(QString::fromStdString(almanac::DashaLine(
                m_natalRing->lon[ephemeris::ListIndexOf(ephemeris::body::kMoon)], m_natalInput->utc, moment.utc)));
    }
    // Committed only after every step succeeded, so a throw anywhere above leaves the previous
    // chart in Data().
    m_data = std::move(data);
    m_have = true;
}

} // namespace sarvelo::windows
