#include "clock/clock_model.h"

#include "aspects/aspect_list.h"
#include "session/clock_context.h"
#include "core/arith.h"
#include "core/datetime.h"

#include <cmath>

namespace sarvelo::clock {

namespace {

// If the window's first paint never comes (a hidden or minimized window),
// the start's searches run after this long anyway.
constexpr int kStartSearchLatestMs = 1000;

} // namespace

ClockModel::ClockModel(session::ClockContext& context, QObject* parent)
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
    SetAnimation(0);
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
    if (m_animation != 0) {
        if (!StepOnce(m_animation))
            SetAnimation(0);
        return;
    }
    CalcAllChart();
}

const std::vector<ephemeris::YearRange>& ClockModel::DataYears()
{
    if (!m_years || m_yearsFolder != m_ctx.settings.EphemDirectory) {
        m_yearsFolder = m_ctx.settings.EphemDirectory;
        m_years = ephemeris::CoveredYears(m_yearsFolder);
    }
    return *m_years;
}

double ClockModel::DaysFromNow() const { return m_realTime ? 0.0 : m_chart.utc - m_ctx.UtcNow(); }

void ClockModel::ShowMoment(const settings::ClockMoment& moment)
{
    SetRealTime(false);
    m_chart = moment;
    emit momentMoved();
    CalcAllChart();
}

bool ClockModel::StepOnce(int direction)
{
    const core::ClockZone zone = settings::ClockZoneOf(m_ctx.settings);
    if (!m_anchorUtc || *m_anchorUtc != m_chart.utc)
        m_anchor = core::AnchorOf(m_chart.local);
    const core::SteppedTime t =
        core::StepTime(zone, m_chart.local, m_chart.utc, m_anchor, m_ctx.settings.StepSize, direction);
    const std::vector<ephemeris::YearRange>& years = DataYears();
    // Without data for the outer planets every date is refused alike by the
    // store's questions; nothing is refused here then.
    if (!years.empty() && !ephemeris::CoversYear(years, core::CivilFromValue(t.local).year)) {
        emit notice(QStringLiteral("No data beyond this moment: the data covers %1")
                        .arg(QString::fromStdString(ephemeris::YearsText(years))));
        return false;
    }
    m_anchor = t.anchor;
    m_anchorUtc = t.utc;
    emit notice(QString::fromStdString(t.kind == core::ClockTimeKind::Unique ? std::string()
                                                                             : core::ClockTimeNote(zone, t.asked)));
    ShowMoment({t.local, t.utc});
    return true;
}

void ClockModel::Step(int direction)
{
    SetAnimation(0);
    StepOnce(direction < 0 ? -1 : 1);
}

void ClockModel::SetAnimation(int direction)
{
    direction = direction < 0 ? -1 : direction > 0 ? 1 : 0;
    if (direction == m_animation)
        return;
    m_animation = direction;
    emit animationChanged(direction);
}

aspects::SeekResult ClockModel::JumpToEvent(bool forward)
{
    SetAnimation(0);
    aspects::SeekResult found;
    const core::ClockZone zone = settings::ClockZoneOf(m_ctx.settings);
    const std::vector<ephemeris::YearRange>& years = DataYears();
    {
        // Busy while searching; the chart of the moment found is computed
        // after.
        Work work(*this);
        if (!work.Entered())
            return found;
        // Without data for the outer planets, a century either way.
        const std::optional<aspects::TimeWindow> limits =
            years.empty() ? std::optional<aspects::TimeWindow>({m_chart.utc - 36525.0, m_chart.utc + 36525.0})
                          : aspects::DataWindow(years, zone, m_chart.utc);
        if (!limits) {
            found.status = aspects::SeekStatus::DataEnd;
            found.searchedTo = m_chart.utc;
        } else {
            aspects::EphemerisSource source(m_ctx.ephemeris, m_ctx.settings.EphemWorkPath);
            aspects::SearchRequest request = aspects::SearchRequestFor(m_ctx.settings);
            request.natal = m_ctx.natal ? &*m_ctx.natal : nullptr;
            aspects::SearchContext search{source, request};
            try {
                found = aspects::SeekEvent(search, m_ctx.settings, m_chart.utc, forward, aspects::kSeekKinds,
                                           *limits);
            } catch (const core::ArithmeticError& e) {
                ReportComputeFailure(e.what());
                return aspects::SeekResult{};
            }
        }
    }
    switch (found.status) {
    case aspects::SeekStatus::Found:
        emit notice(QString::fromStdString(aspects::ListedMomentName(found.moment, zone)));
        break;
    case aspects::SeekStatus::DataEnd:
        emit notice(QStringLiteral("No event %1 within the data's years (%2)")
                        .arg(forward ? QStringLiteral("after this moment") : QStringLiteral("before this moment"),
                             QString::fromStdString(ephemeris::YearsText(years))));
        return found;
    case aspects::SeekStatus::NoneCanCome:
        emit notice(QStringLiteral("No event can come: the list shows none of its kinds for the bodies shown"));
        return found;
    }
    ShowMoment(settings::MomentAtUtc(m_ctx.settings, found.moment.utc));
    return found;
}

void ClockModel::ShowInstant(double utc)
{
    SetAnimation(0);
    ShowMoment(settings::MomentAtUtc(m_ctx.settings, utc));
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
