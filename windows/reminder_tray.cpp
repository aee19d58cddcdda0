/*
 * Runs the clock's reminder scheduler and, where a tray exists, a tray icon and menu kept current.
 * Deliveries go to the desktop notifier, which falls back to a tray balloon. Refresh rebuilds the
 * menu's event lines above a fixed separator. It sets the tooltip from the next event and the
 * current planetary hour. It then re-arms a single-shot timer for the nearer of the hour's end and
 * the next future event. Refresh also runs when the menu opens and when the scheduler's known list
 * changes.
 */
#include "windows/reminder_tray.h"

#include "almanac/planetary_hours.h"
#include "clock/clock_model.h"
#include "core/arith.h"
#include "core/datetime.h"
#include "platform/qt/desktop_notifications.h"
#include "session/application.h"
#include "session/clock_context.h"
#include "settings/chart_request.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sarvelo::windows {

namespace {

constexpr double kMsPerDay = 86400000.0;

QIcon ProgramIcon()
{
    // Run from the build tree the theme has no such icon: the program's own
    // picture, built in.
    return QIcon::fromTheme(QString::fromLatin1(session::kApplicationId), QIcon(QStringLiteral(":/icons/sarvelo.svg")));
}

} // namespace

ReminderTray::ReminderTray(clock::ClockModel& model, bool withTray, std::unique_ptr<platform::DesktopNotifier> notifier,
                           QObject* parent)
    : QObject(parent), m_model(model), m_scheduler(model, this), m_notifier(std::move(notifier)), m_refresh(this)
{
    if (!m_notifier)
        m_notifier = std::make_unique<platform::DesktopNotifier>();
    // The fallback declines, returning false, when there is no visible icon or the tray cannot
    // show messages.
    m_notifier->SetFallback([this](const QString& summary, const QString& body) {
        if (!m_icon || !m_icon->isVisible() || !QSystemTrayIcon::supportsMessages())
            return false;
        m_icon->showMessage(summary, body, ProgramIcon());
        return true;
    });
    m_scheduler.SetDelivery([this](const clock::ReminderNotice& notice) { Deliver(notice); });

    // Without a tray only the scheduler runs; Refresh then returns at once because m_icon stays
    // null.
    if (withTray && QSystemTrayIcon::isSystemTrayAvailable()) {
        m_menu = std::make_unique<QMenu>();
        m_menu->setObjectName(QStringLiteral("trayMenu"));
        // Everything above this separator is an event line that Refresh removes and rebuilds.
        m_eventsEnd = m_menu->addSeparator();
        QAction* show = m_menu->addAction(QStringLiteral("Show clock"), this, &ReminderTray::showClockRequested);
        show->setObjectName(QStringLiteral("trayShow"));
        QAction* reminders =
            m_menu->addAction(QStringLiteral("Reminders..."), this, &ReminderTray::remindersRequested);
        reminders->setObjectName(QStringLiteral("trayReminders"));
        m_menu->addSeparator();
        QAction* exit = m_menu->addAction(QStringLiteral("Exit"), this, &ReminderTray::exitRequested);
        exit->setObjectName(QStringLiteral("trayExit"));
        connect(m_menu.get(), &QMenu::aboutToShow, this, &ReminderTray::Refresh);

        m_icon = new QSystemTrayIcon(ProgramIcon(), this);
        m_icon->setObjectName(QStringLiteral("trayIcon"));
        m_icon->setContextMenu(m_menu.get());
        connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                emit showClockRequested();
        });
        m_icon->show();
        // The window hidden in the tray is not the end of the program: it
        // ends by Exit (the window's unloading), never by a last window closing.
        QApplication::setQuitOnLastWindowClosed(false);

        // Single-shot, so each Refresh sets the next wake afresh.
        m_refresh.setSingleShot(true);
        m_refresh.setTimerType(Qt::VeryCoarseTimer);
        connect(&m_refresh, &QTimer::timeout, this, &ReminderTray::Refresh);
        connect(&m_scheduler, &clock::ReminderScheduler::knownChanged, this, &ReminderTray::Refresh);
        m_scheduler.SetTracking(true);
    }
    // Started in both cases, tray or not.
    m_scheduler.Start();
}

ReminderTray::~ReminderTray() = default;

void ReminderTray::SettingsChanged()
{
    // Rescheduled first, so the refreshed list reflects the new choices.
    m_scheduler.Reschedule();
    Refresh();
}

void ReminderTray::Deliver(const clock::ReminderNotice& notice)
{
    m_notifier->Notify(QString::fromStdString(notice.summary), QString::fromStdString(notice.body));
}

QStringList ReminderTray::NextEventLines(double nowUtc) const
{
    const settings::ClockSettings& s = m_model.Context().settings;
    const core::ClockZone zone = settings::ClockZoneOf(s);
    const auto listed = [&s](const clock::Reminder& r) {
        // A kind chosen for reminders is listed, except hour reminders. Other kinds follow the
        // display settings: stations on EventMask bit 1, ingresses on bit 2, phases and
        // kRemindVoid on their show flags, hours never, and unknown kinds always.
        if ((r.kind & s.RemindKinds) != 0)
            return r.kind != settings::kRemindHour;
        switch (r.kind) {
        case settings::kRemindStation:
            return (s.EventMask & 1) != 0;
        case settings::kRemindIngress:
            return (s.EventMask & 2) != 0;
        case settings::kRemindPhase:
            return s.ShowPhases != 0;
        case settings::kRemindVoid:
            return s.ShowVoidMoon != 0;
        case settings::kRemindHour:
            return false;
        default:
            return true;
        }
    };
    QStringList lines;
    for (const clock::Reminder& r : m_scheduler.Known()) {
        // At most kMenuEvents (5) lines; past events are skipped without counting.
        if (static_cast<std::size_t>(lines.size()) >= kMenuEvents)
            break;
        if (r.eventUtc > nowUtc && listed(r))
            lines << QStringLiteral("%1 %2").arg(QString::fromStdString(core::ClockTimeText(zone, r.eventUtc)),
                                                 QString::fromStdString(r.what));
    }
    return lines;
}

void ReminderTray::Refresh()
{
    if (!m_icon)
        return;
    session::ClockContext& ctx = m_model.Context();
    const double now = ctx.UtcNow();
    const QStringList events = NextEventLines(now);

    // The menu's event lines, before its separator.
    for (QAction* action : m_menu->actions()) {
        if (action == m_eventsEnd)
            break;
        m_menu->removeAction(action);
        action->deleteLater();
    }
    // One disabled placeholder line keeps the section from being empty.
    const QStringList shown = events.isEmpty() ? QStringList{QStringLiteral("No events ahead known")} : events;
    for (const QString& line : shown) {
        auto* action = new QAction(line, m_menu.get());
        action->setEnabled(false);
        m_menu->insertAction(m_eventsEnd, action);
    }

    // The planetary hour now, from the same sunrise and sunset as the list's.
    QString hourText;
    // Stays at max when no wake time is found, which leaves the timer off.
    double wakeUtc = std::numeric_limits<double>::max();
    {
        clock::ClockModel::Work work(m_model);
        // When the model is busy or the ephemeris store has a question open, no hour is computed
        // and another look is scheduled a minute on.
        if (work.Entered() && !ctx.ephemeris.store.QuestionOpen()) {
            try {
                const settings::ClockSettings& s = ctx.settings;
                almanac::SunContext sun{ctx.ephemeris, ctx.settings.EphemWorkPath};
                const almanac::Place place{settings::SignedLatitude(s), settings::SignedLongitude(s)};
                const core::ClockZone zone = settings::ClockZoneOf(s);
                if (const auto hour = almanac::PlanetaryHourAt(sun, place, zone, now)) {
                    hourText = QStringLiteral("Planetary hour of %1 until %2")
                                   .arg(QString::fromStdString(clock::SentenceName(ephemeris::ListedName(hour->ruler, false))),
                                        QString::fromStdString(core::ClockTimeText(zone, hour->endUtc)));
                    // The hour's end is the next moment the tooltip goes stale.
                    wakeUtc = hour->endUtc;
                }
            } catch (const core::ArithmeticError&) {
                // No hour shown; the chart reports the failure itself.
            }
        } else {
            wakeUtc = now + 1.0 / 1440.0; // another look in a minute
        }
    }
    // The first future reminder in Known()'s order may pull the wake earlier.
    for (const clock::Reminder& r : m_scheduler.Known())
        if (r.eventUtc > now) {
            wakeUtc = std::min(wakeUtc, r.eventUtc);
            break;
        }
    QStringList tip{QStringLiteral("Sarvelo")};
    if (!events.isEmpty())
        tip << QStringLiteral("Next: %1").arg(events.front());
    if (!hourText.isEmpty())
        tip << hourText;
    m_icon->setToolTip(tip.join(QLatin1Char('\n')));
    // With no hour and no future event, the timer is not started; a menu opening, knownChanged or
    // SettingsChanged brings the next Refresh.
    if (wakeUtc < std::numeric_limits<double>::max())
        m_refresh.start(static_cast<int>(std::clamp((wakeUtc - now) * kMsPerDay + 1000.0, 1000.0, 3600000.0)));
}

} // namespace sarvelo::windows
