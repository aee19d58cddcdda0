/*
 * Connects the reminder tray on the main window's clock model to that window. The tray's show,
 * reminders and exit requests go to the window's own slots. The window in turn asks through this
 * object whether closing should keep running, and opens the reminders dialog.
 */
#include "windows/tray_hookup.h"

#include "session/clock_context.h"
#include "windows/OrvanHOR.h"
#include "windows/RemindersDialog.h"
#include "windows/reminder_tray.h"

namespace sarvelo::windows {

TrayHookup::TrayHookup(OrvanHOR& window)
    : m_window(window), m_reminders(std::make_unique<ReminderTray>(window.Model(), true))
{
    connect(m_reminders.get(), &ReminderTray::showClockRequested, &window, &OrvanHOR::RestoreFromOtherStart);
    connect(m_reminders.get(), &ReminderTray::remindersRequested, &window, &OrvanHOR::HRemind_Click);
    connect(m_reminders.get(), &ReminderTray::exitRequested, &window, &OrvanHOR::HMEX_Click);
}

TrayHookup::~TrayHookup() = default;

bool TrayHookup::KeepsRunning() const
{
    return m_reminders->HasTray() && m_window.Context().settings.KeepInTray != 0;
}

void TrayHookup::ShowRemindersDialog()
{
    // The dialog has the window as its parent only while the window is visible.
    RemindersDialog dialog(m_window.Context(), m_reminders->HasTray(), m_window.isVisible() ? &m_window : nullptr);
    // Only an accepted dialog makes the tray take up the new settings.
    if (dialog.exec() == QDialog::Accepted)
        m_reminders->SettingsChanged();
}

} // namespace sarvelo::windows
