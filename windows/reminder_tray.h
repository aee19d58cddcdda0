#pragma once
// The reminders of the running clock and its place in the desktop's tray:
// the scheduler, the notifications it gives through the desktop, and, where
// the desktop has a tray, an icon whose tooltip names the next event and the
// planetary hour, and whose menu lists the next events beside "Show clock",
// "Reminders..." and "Exit".

#include "clock/reminder_scheduler.h"
#include "platform/qt/desktop_notifications.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace sarvelo::clock {
class ClockModel;
}

namespace sarvelo::windows {

class ReminderTray : public QObject {
    Q_OBJECT
public:
    /// How many events the tray's menu lists.
    static constexpr std::size_t kMenuEvents = 5;

    /// Reminders on `model`, notifications through `notifier` (the
    /// desktop's session bus by default); a tray icon when `withTray` and
    /// the desktop has a tray. Starts the scheduler.
    ReminderTray(clock::ClockModel& model, bool withTray, std::unique_ptr<platform::DesktopNotifier> notifier = {},
                 QObject* parent = nullptr);
    ~ReminderTray() override;

    /// Whether the desktop has a tray and the icon is there.
    [[nodiscard]] bool HasTray() const { return m_icon != nullptr; }
    [[nodiscard]] QSystemTrayIcon* Icon() const { return m_icon; }
    [[nodiscard]] QMenu* Menu() const { return m_menu.get(); }
    [[nodiscard]] clock::ReminderScheduler& Scheduler() { return m_scheduler; }
    [[nodiscard]] platform::DesktopNotifier& Notifier() { return *m_notifier; }

    /// The reminder choices changed: everything scheduled again.
    void SettingsChanged();
    /// The tooltip's and the menu's texts again, from the present.
    void Refresh();

signals:
    void showClockRequested();
    void remindersRequested();
    void exitRequested();

private:
    void Deliver(const clock::ReminderNotice& notice);
    /// "14:15 Mars square Sun" lines of the next events the list or the
    /// reminders show (the planetary hours are in the tooltip).
    [[nodiscard]] QStringList NextEventLines(double nowUtc) const;

    clock::ClockModel& m_model;
    clock::ReminderScheduler m_scheduler;
    std::unique_ptr<platform::DesktopNotifier> m_notifier;
    QSystemTrayIcon* m_icon = nullptr;
    std::unique_ptr<QMenu> m_menu;
    QAction* m_eventsEnd = nullptr; ///< the separator after the events
    QTimer m_refresh;               ///< wakes at the next event or hour boundary
};

} // namespace sarvelo::windows
