#pragma once
// The reminders dialog: which kinds of event the desktop announces, how many
// minutes before, and whether the close box keeps the clock running in the
// desktop's tray.

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace sarvelo::session {
struct ClockContext;
}

namespace sarvelo::windows {

class RemindersDialog : public QDialog {
    Q_OBJECT
public:
    /// Filled from the context's settings. Run it modally: "OK" stores the
    /// choices in the settings, saves them and accepts; "Cancel", the close
    /// box and Escape change nothing. Without a tray (`trayAvailable`
    /// false) "Keep running in the tray" is disabled, with a note saying why.
    RemindersDialog(session::ClockContext& context, bool trayAvailable, QWidget* parent = nullptr);

    /// One box per reminder kind, index k for bit k of RemindKinds.
    std::array<QCheckBox*, 7> KindC{};
    QSpinBox* MinutesS = nullptr; ///< RemindMinutes, 0 (at the moment) to a day
    QCheckBox* TrayC = nullptr;   ///< KeepInTray
    QLabel* TrayNoteL = nullptr;  ///< why TrayC is disabled; hidden with a tray
    QPushButton* OkB = nullptr;
    QPushButton* CancelB = nullptr;

private:
    void Form_Load();
    void OkB_Click();

    session::ClockContext& m_ctx;
};

} // namespace sarvelo::windows
