#include "clock/reminder_scheduler.h"

#include "aspects/aspect_list.h"
#include "clock/clock_model.h"
#include "core/arith.h"
#include "session/clock_context.h"
#include "settings/chart_request.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <utility>

namespace sarvelo::clock {

namespace {

constexpr double kSecondsPerDay = 86400.0;
// A wall clock that differs from the monotonic one by more than this since
// the last look has jumped.
constexpr double kJumpSeconds = 2.0;
// While the model's search waits for a question to be answered, try again
// this much later.
constexpr double kBusyRetrySeconds = 1.0;
// Before the model's first search the scheduler waits at most this long.
constexpr int kStartLatestMs = 2500;
// Known reminders older than this (days) are dropped.
constexpr double kKeepPastDays = 1.0;

double LeadDays(const settings::ClockSettings& s) { return s.RemindMinutes / 1440.0; }

} // namespace

ReminderScheduler::ReminderScheduler(ClockModel& model, QObject* parent)
    : QObject(parent), m_model(model), m_ctx(model.Context()), m_timer(this), m_watchdog(this)
{
    m_timer.setObjectName(QStringLiteral("reminderTimer"));
    m_timer.setSingleShot(true);
    // Coarse timers may fire up to 5 % early: a reminder a day ahead would
    // then come more than an hour before its time.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ReminderScheduler::OnTimer);
    m_watchdog.setObjectName(QStringLiteral("reminderWatchdog"));
    m_watchdog.setInterval(kWatchdogMs);
    m_watchdog.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_watchdog, &QTimer::timeout, this, &ReminderScheduler::OnWatchdog);
    m_sentPath = SentReminders::PathBeside(m_ctx.settingsPath);
}

void ReminderScheduler::SetTracking(bool on)
{
    if (on == m_tracking)
        return;
    m_tracking = on;
    if (m_started)
        Reschedule();
}

void ReminderScheduler::SetWatchdogInterval(int ms)
{
    m_watchdog.setInterval(ms);
}

void ReminderScheduler::Start()
{
    if (m_started)
        return;
    m_started = true;
    // Every later search of the model may come from new settings, another
    // zone or birth chart; only the fingerprint tells whether it matters.
    // Queued: the model announces its search before it lets go of the
    // ephemeris.
    connect(&m_model, &ClockModel::dayEventsChanged, this, &ReminderScheduler::Reschedule, Qt::QueuedConnection);
    connect(&m_model, &ClockModel::realTimeChanged, this, [this](bool on) {
        if (on)
            Reschedule();
    });
    if (m_model.DaySearchCount() > 0)
        Reschedule();
    else
        QTimer::singleShot(kStartLatestMs, this, [this] {
            if (m_passes == 0)
                Reschedule();
        });
}

void ReminderScheduler::Reschedule()
{
    if (!m_started || m_model.Stopped())
        return;
    Pass();
}

void ReminderScheduler::OnTimer()
{
    Pass();
}

void ReminderScheduler::OnWatchdog()
{
    // Nothing to do unless the wall clock left the monotonic one: the
    // machine slept (the monotonic clock stands still meanwhile) or the
    // clock was set.
    const double wallSeconds = (m_ctx.UtcNow() - m_wallAtMark) * kSecondsPerDay;
    const double monotonicSeconds = static_cast<double>(m_monotonic.elapsed()) / 1000.0;
    if (std::fabs(wallSeconds - monotonicSeconds) > kJumpSeconds)
        Pass();
}

bool ReminderScheduler::Active() const
{
    return m_tracking || m_ctx.settings.RemindKinds != 0;
}

std::string ReminderScheduler::Fingerprint() const
{
    const settings::ClockSettings& s = m_ctx.settings;
    std::ostringstream f;
    f.precision(17);
    f << s.GmtOffset << '|' << s.DaylightSaving << '|' << s.TimeZoneName << '|' << settings::SignedLongitude(s)
      << '|' << settings::SignedLatitude(s) << '|' << s.Heliocentric << '|' << s.AspectMask << '|' << s.EventMask
      << '|' << s.ShowPhases << '|' << s.ShowVoidMoon << '|' << s.RemindKinds << '|' << s.EphemDirectory << '|'
      << m_tracking << '|' << s.Bodies;
    for (const float angle : s.SpecialAngles)
        f << '|' << angle;
    if (m_ctx.natal) {
        f << '|' << m_ctx.natal->name;
        for (std::size_t i = 0; i < m_ctx.natal->lon.size(); ++i)
            f << '|' << (m_ctx.natal->present[i] ? m_ctx.natal->lon[i] : -1.0);
    }
    return f.str();
}

void ReminderScheduler::SearchDay(double localDay)
{
    const settings::ClockSettings& s = m_ctx.settings;
    aspects::SearchRequest request = aspects::SearchRequestFor(s);
    request.phases = request.phases || (s.RemindKinds & settings::kRemindPhase) != 0;
    request.voidMoon = request.voidMoon || (s.RemindKinds & settings::kRemindVoid) != 0;
    request.natal = m_ctx.natal ? &*m_ctx.natal : nullptr;
    const aspects::TimeWindow window = aspects::DayWindow(request, localDay);

    // The model's search of the same day under the same request serves.
    const aspects::DayEvents& modelDay = m_model.DayEvents();
    const bool reuse = m_model.DaySearchCount() > 0 && modelDay.window.start == window.start
                    && modelDay.window.end == window.end && (s.ShowPhases != 0 || !request.phases)
                    && (s.ShowVoidMoon != 0 || !request.voidMoon);
    aspects::DayEvents day;
    std::vector<Reminder> hours;
    try {
        if (reuse) {
            day = modelDay;
        } else {
            ++m_searches;
            aspects::EphemerisSource source(m_ctx.ephemeris, m_ctx.settings.EphemWorkPath);
            aspects::SearchContext search{source, request};
            day = aspects::SearchDay(search, localDay);
        }
        if ((s.RemindKinds & settings::kRemindHour) != 0 || m_tracking) {
            almanac::SunContext sun{m_ctx.ephemeris, m_ctx.settings.EphemWorkPath};
            const almanac::Place place{settings::SignedLatitude(s), settings::SignedLongitude(s)};
            double t = window.start;
            // A day and a bit at most; where the Sun does not rise and set
            // there are no hours.
            for (int guard = 0; t < window.end && guard < 4; ++guard) {
                const std::optional<almanac::PlanetaryDay> pd =
                    almanac::PlanetaryDayAt(sun, place, request.zone, t);
                if (!pd)
                    break;
                for (Reminder& r : HourReminders(*pd, window.start, window.end))
                    hours.push_back(std::move(r));
                if (pd->nextRiseUtc <= t)
                    break; // no sunrise ends its night
                t = pd->nextRiseUtc;
            }
        }
    } catch (const core::ArithmeticError& e) {
        m_model.ReportComputeFailure(e.what());
    }
    std::vector<Reminder> found = EventReminders(day, s);
    found.insert(found.end(), hours.begin(), hours.end());
    for (Reminder& r : found) {
        // A void period running at the day's start was given with the day before.
        const bool known = std::any_of(m_known.begin(), m_known.end(), [&r](const Reminder& k) {
            return k.identity == r.identity && std::fabs(k.eventUtc - r.eventUtc) * kSecondsPerDay < 90;
        });
        if (!known)
            m_known.push_back(std::move(r));
    }
    std::stable_sort(m_known.begin(), m_known.end(),
                     [](const Reminder& a, const Reminder& b) { return a.eventUtc < b.eventUtc; });
    m_lastDay = localDay;
    m_coverEndUtc = window.end;
}

bool ReminderScheduler::Cover(double now)
{
    const core::ClockZone zone = settings::ClockZoneOf(m_ctx.settings);
    const std::string fingerprint = Fingerprint();
    const double today = std::floor(zone.LocalOf(now));
    const bool rebuild = fingerprint != m_fingerprint || m_firstDay == 0 || today < m_firstDay
                      || now >= m_coverEndUtc + 1.0;
    // The searches share the ephemeris with the model: not while its own
    // work waits on a question.
    ClockModel::Work work(m_model);
    if (!work.Entered() || m_ctx.ephemeris.store.QuestionOpen())
        return false;
    if (rebuild) {
        m_known.clear();
        m_fingerprint = fingerprint;
        // After a sleep the day it began in too, for the reminders missed
        // since; never more than a day back.
        const double since = m_lastPassUtc > 0 ? std::clamp(m_lastPassUtc, now - 1.0, now) : now;
        m_firstDay = std::floor(zone.LocalOf(since));
        SearchDay(m_firstDay);
        m_knownChanged = true;
    } else {
        std::erase_if(m_known, [now](const Reminder& r) { return r.eventUtc < now - kKeepPastDays; });
    }
    // Far enough for every event whose reminder falls before the coverage's
    // end: the timer wakes there to search the next day.
    const double lead = LeadDays(m_ctx.settings);
    for (int guard = 0; m_coverEndUtc - lead <= now && guard < 4; ++guard) {
        SearchDay(m_lastDay + 1);
        m_knownChanged = true;
    }
    return true;
}

void ReminderScheduler::Arm(double now, double targetUtc)
{
    m_armedForUtc = targetUtc;
    const double ms = std::ceil((targetUtc - now) * kSecondsPerDay * 1000.0);
    m_timer.start(static_cast<int>(std::clamp(ms, 0.0, static_cast<double>(std::numeric_limits<int>::max()))));
}

void ReminderScheduler::Pass()
{
    ++m_passes;
    if (m_model.Stopped()) {
        // Closing: a timer that was pending gives nothing more.
        m_timer.stop();
        m_watchdog.stop();
        return;
    }
    const double now = m_ctx.UtcNow();
    m_wallAtMark = now;
    m_monotonic.start();
    if (!Active()) {
        m_timer.stop();
        m_watchdog.stop();
        m_armedForUtc = 0;
        m_lastPassUtc = now;
        if (!m_known.empty()) {
            m_known.clear();
            m_fingerprint.clear();
            m_firstDay = 0;
            emit knownChanged();
        }
        return;
    }
    if (!m_watchdog.isActive())
        m_watchdog.start();
    const bool covered = Cover(now);
    // Announced once the ephemeris is free again: a tray looks at it.
    if (std::exchange(m_knownChanged, false))
        emit knownChanged();
    if (!covered) {
        Arm(now, now + kBusyRetrySeconds / kSecondsPerDay);
        return;
    }
    if (!m_sentLoaded) {
        m_sent.Load(m_sentPath);
        m_sentLoaded = true;
    }

    const settings::ClockSettings& s = m_ctx.settings;
    const double lead = LeadDays(s);
    std::vector<ReminderNotice> due;
    for (const Reminder& r : m_known) {
        if ((r.kind & s.RemindKinds) == 0 || m_sent.Given(r))
            continue;
        const double remindAt = r.eventUtc - lead;
        if (remindAt > now)
            continue;
        const bool ahead = r.eventUtc > now;
        // Due since the last look while the clock watched: missed only when
        // the timer could not fire (asleep), otherwise on time.
        const bool sinceLastPass = m_lastPassUtc > 0 && remindAt > m_lastPassUtc;
        if (!ahead && !sinceLastPass)
            continue; // past before the clock started, or long ago
        const bool late = sinceLastPass && (now - remindAt) * kSecondsPerDay > kLateAfterSeconds;
        due.push_back({ReminderSummary(r, now), "", r, late});
        due.back().body = ReminderBody(r, settings::ClockZoneOf(s), late ? remindAt : 0);
    }
    // Of the hours that began while asleep only the last is worth saying.
    const auto lastPastHour = std::find_if(due.rbegin(), due.rend(), [now](const ReminderNotice& n) {
        return n.reminder.kind == settings::kRemindHour && n.reminder.eventUtc <= now;
    });
    if (lastPastHour != due.rend()) {
        const ReminderNotice keep = *lastPastHour;
        std::erase_if(due, [&keep, now](const ReminderNotice& n) {
            return n.reminder.kind == settings::kRemindHour && n.reminder.eventUtc <= now
                && n.reminder.identity != keep.reminder.identity;
        });
    }
    // Events at one moment come as one notification listing them.
    std::vector<Reminder> dueReminders;
    for (const ReminderNotice& notice : due)
        dueReminders.push_back(notice.reminder);
    std::size_t first = 0;
    for (const std::vector<Reminder>& group : SameMomentGroups(dueReminders)) {
        ReminderNotice notice = due[first];
        if (group.size() > 1)
            notice.summary = ReminderSummary(JoinedReminder(group), now);
        if (m_deliver)
            m_deliver(notice);
        for (const Reminder& r : group)
            m_sent.Remember(r);
        first += group.size();
    }
    const bool forgot = m_sent.ForgetPast(now);
    if (!due.empty() || forgot)
        m_sent.Save(m_sentPath);
    m_lastPassUtc = now;

    double next = m_coverEndUtc - lead; // the next day's search
    for (const Reminder& r : m_known) {
        const double remindAt = r.eventUtc - lead;
        if ((r.kind & s.RemindKinds) != 0 && remindAt > now && remindAt < next && !m_sent.Given(r))
            next = remindAt;
    }
    Arm(now, next);
}

std::vector<Reminder> ReminderScheduler::Ahead(double nowUtc, std::size_t count) const
{
    std::vector<Reminder> out;
    for (const Reminder& r : m_known) {
        if (out.size() >= count)
            break;
        if (r.eventUtc > nowUtc)
            out.push_back(r);
    }
    return out;
}

} // namespace sarvelo::clock
