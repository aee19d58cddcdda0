#pragma once
// The reminders of the running clock: the events ahead in the real present
// (whatever date the window shows), the reminder kinds and lead of the
// settings, and one single-shot timer armed to the next reminder's instant.
// Nothing is done on the clock's ticks: the events are searched once a day
// (the model's own search of the present day is reused), and a wall-clock
// jump (the clock set, the machine waking from sleep) is caught by
// comparing the wall clock with the monotonic one when a timer fires and
// once a minute. A reminder whose moment passed while the machine slept is
// given once, late, saying when it was due.

#include "clock/reminders.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace sarvelo::session {
struct ClockContext;
}

namespace sarvelo::clock {
class ClockModel;

/// One notification to give.
struct ReminderNotice {
    std::string summary; ///< "Mars square Sun (natal) in 10 min"
    std::string body;    ///< "Exact at 14:15:37 on Dec 13", "... (missed at 14:05)"
    Reminder reminder;
    bool late = false;   ///< due while the clock was not watching (asleep)
};

class ReminderScheduler : public QObject {
    Q_OBJECT
public:
    /// How long after its instant a reminder counts as missed, seconds.
    static constexpr double kLateAfterSeconds = 60;
    /// The interval of the jump check that runs while reminders are on.
    static constexpr int kWatchdogMs = 60000;

    /// Follows `model`'s settings and searches, with the sent reminders'
    /// file beside its settings file; does nothing until Start().
    explicit ReminderScheduler(ClockModel& model, QObject* parent = nullptr);

    /// Where notices go; without it they are counted as given all the same.
    void SetDelivery(std::function<void(const ReminderNotice&)> deliver) { m_deliver = std::move(deliver); }
    /// Keeps the events ahead known even without reminder kinds (a tray
    /// shows them).
    void SetTracking(bool on);
    /// Schedules for the first time: at once when the model has searched
    /// its day, else after it has (or a couple of seconds at the latest).
    void Start();
    /// Everything again from the present: the settings, the zone, the
    /// birth chart or the mode may have changed, or the clock jumped. Due
    /// reminders are given.
    void Reschedule();

    /// The reminders known from the last search on, every kind, in instant order.
    [[nodiscard]] const std::vector<Reminder>& Known() const { return m_known; }
    /// Those whose event is still ahead at universal instant `nowUtc`, at most `count`.
    [[nodiscard]] std::vector<Reminder> Ahead(double nowUtc, std::size_t count) const;
    /// The universal instant the timer is armed for (0: not armed).
    [[nodiscard]] double ArmedForUtc() const { return m_armedForUtc; }
    /// How many times the day's events were searched for the reminders (the
    /// model's own search reused does not count).
    [[nodiscard]] int SearchCount() const { return m_searches; }
    /// How many times the reminders were worked out (each timer, each
    /// jump, each reschedule).
    [[nodiscard]] int PassCount() const { return m_passes; }
    /// The jump check's interval (tests shorten it).
    void SetWatchdogInterval(int ms);

signals:
    /// The known events changed (another search, other settings).
    void knownChanged();

private:
    void OnTimer();
    void OnWatchdog();
    /// Gives what is due at `now` and arms the timer for what comes next.
    void Pass();
    /// Makes the known events cover from the present's local day to at
    /// least `now` plus the lead; false when the search could not run now.
    bool Cover(double now);
    void SearchDay(double localDay);
    [[nodiscard]] bool Active() const;
    [[nodiscard]] std::string Fingerprint() const;
    void Arm(double now, double targetUtc);

    ClockModel& m_model;
    session::ClockContext& m_ctx;
    std::function<void(const ReminderNotice&)> m_deliver;
    QTimer m_timer;
    QTimer m_watchdog;
    QElapsedTimer m_monotonic;
    double m_wallAtMark = 0;   ///< UtcNow() when m_monotonic was started
    bool m_started = false;
    bool m_tracking = false;

    std::string m_fingerprint; ///< what the known events were built under
    double m_firstDay = 0;     ///< the first local day searched (0: none)
    double m_lastDay = 0;      ///< the last local day searched
    double m_coverEndUtc = 0;  ///< the end of the last day searched, universal
    std::vector<Reminder> m_known;
    bool m_knownChanged = false;
    double m_lastPassUtc = 0;  ///< reminders due up to here have been given
    double m_armedForUtc = 0;
    SentReminders m_sent;
    std::string m_sentPath;
    bool m_sentLoaded = false;
    int m_searches = 0;
    int m_passes = 0;
};

} // namespace sarvelo::clock
