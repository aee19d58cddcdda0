#pragma once
// The running clock apart from any window: the moment shown (the present in
// real time, or a set date), the 250 ms tick, the chart day, the day's
// searches and their results, and the mode. Windows (and anything else that
// follows the clock) observe its signals and forward their commands to it.

#include "aspects/day_search.h"
#include "aspects/event_seek.h"
#include "core/time_step.h"
#include "ephemeris/data_coverage.h"
#include "settings/chart_request.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>
#include <string>
#include <vector>

namespace sarvelo::session {
struct ClockContext;
}

namespace sarvelo::clock {

class ClockModel : public QObject {
    Q_OBJECT
public:
    /// The refresh tick.
    static constexpr int kTickIntervalMs = 250;

    /// A clock on `context`'s settings, in real time at the present moment
    /// (the context's Now()), not ticking until Start().
    explicit ClockModel(session::ClockContext& context, QObject* parent = nullptr);

    [[nodiscard]] session::ClockContext& Context() const { return m_ctx; }

    /// The moment computed, drawn and searched, and the real-time moment kept
    /// while a set date is edited (days since 1899-12-30, local clock time of
    /// the settings' zone). The chart day is the whole-day part of ChartMoment.
    [[nodiscard]] double ChartMoment() const { return m_chart.local; }
    [[nodiscard]] double SavedMoment() const { return m_saved.local; }
    /// The same with the instants they stand for (a clock time in an hour
    /// the zone shows twice is one of two instants).
    [[nodiscard]] const settings::ClockMoment& ChartClockMoment() const { return m_chart; }
    [[nodiscard]] const settings::ClockMoment& SavedClockMoment() const { return m_saved; }
    [[nodiscard]] double ChartDay() const;
    /// Sets the moment shown; the next Tick() (or CalcAllChart) shows it. A
    /// clock time means the instant settings::MomentAtLocal gives.
    void SetChartMoment(double moment);
    void SetChartMoment(const settings::ClockMoment& moment) { m_chart = moment; }
    void SetSavedMoment(double moment);
    void SetSavedMoment(const settings::ClockMoment& moment) { m_saved = moment; }

    /// Real time: each tick takes the present moment. Setting it announces
    /// realTimeChanged when it changes.
    [[nodiscard]] bool RealTime() const { return m_realTime; }
    void SetRealTime(bool on);
    /// Back to real time at the present moment, shown at once.
    void ShowPresent();
    /// The settings' place or zone changed: the moments keep their instants,
    /// read on the clock now in force (in real time, the present), the chart
    /// day is searched again and the chart shown.
    void PlaceChanged();

    /// Heliocentric positions (the settings' Heliocentric). Switching saves
    /// the settings, searches the chart day again and announces modeChanged,
    /// dayEventsChanged and chartChanged.
    [[nodiscard]] bool Heliocentric() const;
    void SetHeliocentric(bool on);

    /// Starts the tick and queues the first cycle, which computes the chart
    /// without searching; the day's searches wait for RunStartSearches(),
    /// which the window asks for once it has painted its first wheel (or, at
    /// the latest, a second after the start).
    void Start();
    /// Stops the tick for good: nothing more is computed (closing).
    void Stop();
    [[nodiscard]] bool Stopped() const { return m_stopped; }
    /// The start's searches of the chart day, once; later calls do nothing.
    void RunStartSearches();

    /// One cycle: in real time the moment becomes the present; when the
    /// chart day changed since the last search, the day is searched again
    /// (the first cycle only notes its day); then chartChanged.
    void CalcAllChart();
    /// Searches the chart day and announces dayEventsChanged.
    void RunDaySearches();

    /// The chart day of the last search (0 before the first cycle).
    [[nodiscard]] double LastSearchDay() const { return m_lastSearchDay; }
    /// The day's events of the last search.
    [[nodiscard]] const aspects::DayEvents& DayEvents() const { return m_day; }
    /// How many times the day was searched since the model was created.
    [[nodiscard]] int DaySearchCount() const { return m_daySearches; }

    /// True while a piece of chart work runs; a tick then does nothing (a
    /// question box of the data files runs its own event loop).
    [[nodiscard]] bool Busy() const { return m_busy; }
    /// Marks the clock busy for one piece of work; re-entry is refused.
    class Work {
    public:
        explicit Work(ClockModel& model) : m_model(model), m_entered(!model.m_busy) { model.m_busy = true; }
        ~Work()
        {
            if (m_entered)
                m_model.m_busy = false;
        }
        Work(const Work&) = delete;
        Work& operator=(const Work&) = delete;
        [[nodiscard]] bool Entered() const { return m_entered; }

    private:
        ClockModel& m_model;
        bool m_entered;
    };

    /// Tells the user once (through the context's prompts) that the chart
    /// could not be computed, with `what` went wrong.
    void ReportComputeFailure(const char* what);

    /// Moving through time. Each of these leaves real time as Set Date does
    /// and shows the new moment at once (the chart day searched when it
    /// changed); what the user should read about it (a clock time the zone
    /// skips, the edge of the data, the event jumped to) comes as a notice.

    /// One step of the settings' StepSize forward (`direction` 1) or back
    /// (-1) from the moment shown (core::StepTime); a run of steps keeps the
    /// day of the month and the clock time it started from. A step beyond
    /// the data's years stays where it is. Stops the animation.
    void Step(int direction);
    /// Steps once each tick, forward (1) or back (-1); 0 stops. The
    /// animation stops by itself at the edge of the data's years.
    void SetAnimation(int direction);
    [[nodiscard]] int Animation() const { return m_animation; }
    /// The moment becomes the instant of the next (previous) event of the
    /// kinds the aspect list shows (aspects::SeekEvent). Stops the
    /// animation. Returns what was found.
    aspects::SeekResult JumpToEvent(bool forward);
    /// Shows the universal instant `utc` on the settings' clock (a return,
    /// an eclipse, a found time, a point of a timeline), leaving real time as
    /// Set Date does. Stops the animation.
    void ShowInstant(double utc);
    /// The shown moment less the present, in days (0 in real time).
    [[nodiscard]] double DaysFromNow() const;
    /// The years the data serves (computed once per data folder).
    [[nodiscard]] const std::vector<ephemeris::YearRange>& DataYears();

signals:
    /// The chart to show changed (a tick, a new moment, another mode).
    void chartChanged();
    /// The day's events were searched again.
    void dayEventsChanged();
    /// Real time was switched on or off.
    void realTimeChanged(bool on);
    /// Heliocentric positions were switched on or off.
    void modeChanged(bool heliocentric);
    /// A step, the animation or a jump moved the moment shown (before
    /// chartChanged), so that a date being edited can follow it.
    void momentMoved();
    /// The animation started (1 forward, -1 back) or stopped (0).
    void animationChanged(int direction);
    /// One line for the user about the last move through time (the message
    /// line); "" clears it.
    void notice(const QString& text);

private:
    void Timer1_Timer();
    /// One step; false when it would leave the data's years (said once).
    bool StepOnce(int direction);
    /// Shows `moment`, leaving real time.
    void ShowMoment(const settings::ClockMoment& moment);

    session::ClockContext& m_ctx;
    QTimer m_timer1;
    /// The present moment of the settings' zone.
    [[nodiscard]] settings::ClockMoment Present() const;

    settings::ClockMoment m_chart;
    settings::ClockMoment m_saved;
    bool m_realTime = true;
    double m_lastSearchDay = 0;
    aspects::DayEvents m_day;
    int m_daySearches = 0;
    bool m_busy = false;
    bool m_stopped = false;
    bool m_startSearched = false;
    bool m_failureReported = false;
    int m_animation = 0;
    /// What a run of steps keeps, and the instant its last step showed (a
    /// moment set otherwise starts a new run).
    core::StepAnchor m_anchor;
    std::optional<double> m_anchorUtc;
    std::string m_yearsFolder; ///< the data folder of m_years
    std::optional<std::vector<ephemeris::YearRange>> m_years;
};

} // namespace sarvelo::clock
