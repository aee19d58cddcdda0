#include "clock/clock_model.h"

#include "aspects/aspect_list.h"
#include "session/clock_context.h"
#include "core/arith.h"

#include <cmath>

namespace sarvelo::clock {

namespace {

// If the window's first paint never comes (a hidden or minimized window),
// the start's searches run after this long anyway.
constexpr int kStartSearchLatestMs = 1000;

} // namespace

ClockModel::ClockModel(ClockContext& context, QObject* parent)
    : QObject(parent), m_ctx(context), m_timer1(this)
{
    m_timer1.setObjectName(QStringLiteral("Timer1"));
    connect(&m_timer1, &QTimer::timeout, this, &ClockModel::Timer1_Timer);
    m_saved = m_chart = Present();
}

settings::ClockMoment ClockModel::Present() const
{
    return settings::MomentAtUtc(m_ctx.settings, m_ctx.UtcNow());
}

void ClockModel::SetChartMoment(double moment)
{
    m_chart = settings::MomentAtLocal(m_ctx.settings, moment);
}

void ClockModel::SetSavedMoment(double moment)
{
    m_saved = settings::MomentAtLocal(m_ctx.settings, moment);
}

double ClockModel::ChartDay() const { return std::floor(m_chart.local); }

void ClockModel::SetRealTime(bool on)
{
    if (on == m_realTime)
        return;
    m_realTime = on;
    emit realTimeChanged(on);
}

void ClockModel::ShowPresent()
{
    SetRealTime(true);
    m_saved = m_chart = Present();
    CalcAllChart();
}

void ClockModel::PlaceChanged()
{
    if (m_realTime) {
        m_saved = m_chart = Present();
    } else {
        m_chart = settings::MomentAtUtc(m_ctx.settings, m_chart.utc);
        m_saved = settings::MomentAtUtc(m_ctx.settings, m_saved.utc);
    }
    m_lastSearchDay = ChartDay();
    RunDaySearches();
    emit chartChanged();
}

bool ClockModel::Heliocentric() const { return m_ctx.settings.Heliocentric != 0; }

void ClockModel::SetHeliocentric(bool on)
{
    m_ctx.settings.Heliocentric = on ? -1 : 0;
    emit modeChanged(on);
    m_ctx.SaveSettings();
    RunDaySearches();
    emit chartChanged();
}

void ClockModel::Start()
{
    m_timer1.stop();
    m_timer1.setInterval(kTickIntervalMs);
    m_timer1.start();
    // The first chart as soon as the event loop runs: the window is up to
    // parent any question about the data files, and a request to quit
    // meanwhile is still heard.
    QTimer::singleShot(0, this, &ClockModel::CalcAllChart);
    QTimer::singleShot(kStartSearchLatestMs, this, &ClockModel::RunStartSearches);
}

void ClockModel::Stop()
{
    m_stopped = true;
    m_timer1.stop();
}

void ClockModel::RunStartSearches()
{
    if (m_startSearched || m_stopped)
        return;
    if (m_busy) {
        // Another piece of work waits on a question: try again later.
        QTimer::singleShot(kTickIntervalMs, this, &ClockModel::RunStartSearches);
        return;
    }
    RunDaySearches();
}

void ClockModel::Timer1_Timer()
{
    // While the ephemeris store waits for an answer, or while a tick is
    // still running (a question box runs its own event loop), a tick
    // does nothing.
    if (m_busy || m_ctx.ephemeris.store.QuestionOpen())
        return;
    CalcAllChart();
}

void ClockModel::CalcAllChart()
{
    if (m_stopped)
        return; // closing: nothing more is computed
    if (m_realTime)
        m_saved = m_chart = Present();
    // The chart day is the day of the settings' zone; any change (midnight,
    // a clock jump, waking from sleep, another date) searches once.
    const double day = ChartDay();
    if (m_lastSearchDay == 0) {
        m_lastSearchDay = day;
    } else if (std::floor(m_lastSearchDay) != day) {
        m_lastSearchDay = day;
        RunDaySearches();
    }
    emit chartChanged();
}

void ClockModel::RunDaySearches()
{
    m_day = aspects::DayEvents{};
    Work work(*this);
    if (!work.Entered())
        return;
    m_startSearched = true;
    ++m_daySearches;
    // A body skipped for a date beyond the data is asked about again on
    // another day.
    m_ctx.ephemeris.store.SetChartDay(ChartDay());
    aspects::EphemerisSource source(m_ctx.ephemeris, m_ctx.settings.EphemWorkPath);
    aspects::SearchRequest request = aspects::SearchRequestFor(m_ctx.settings);
    request.natal = m_ctx.natal ? &*m_ctx.natal : nullptr;
    aspects::SearchContext search{source, request};
    try {
        m_day = aspects::SearchDay(search, ChartDay());
    } catch (const core::ArithmeticError& e) {
        m_day = aspects::DayEvents{};
        ReportComputeFailure(e.what());
    }
    emit dayEventsChanged();
}

void ClockModel::ReportComputeFailure(const char* what)
{
    if (m_failureReported)
        return;
    m_failureReported = true;
    if (m_ctx.prompts)
        m_ctx.prompts->Message(std::string("The chart could not be computed: ") + what);
}

} // namespace sarvelo::clock
