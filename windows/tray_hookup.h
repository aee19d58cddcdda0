#pragma once
// The main window and its reminders: the tray icon's "Show clock",
// "Reminders..." and "Exit" reach the window, the reminders dialog, and
// whether closing the window only hides it in the tray.

#include <QObject>

#include <memory>

namespace sarvelo::windows {

class OrvanHOR;
class ReminderTray;

class TrayHookup : public QObject {
    Q_OBJECT
public:
    /// Starts the reminders of the window's clock model, with a tray icon
    /// where the desktop has a tray.
    explicit TrayHookup(OrvanHOR& window);
    ~TrayHookup() override;

    [[nodiscard]] ReminderTray& Reminders() const { return *m_reminders; }
    /// Whether closing the window keeps the clock running in the tray: the
    /// desktop has a tray and the settings say "Keep running in the tray".
    [[nodiscard]] bool KeepsRunning() const;
    /// The reminders dialog; its choices take effect at once.
    void ShowRemindersDialog();

private:
    OrvanHOR& m_window;
    std::unique_ptr<ReminderTray> m_reminders;
};

} // namespace sarvelo::windows
