#pragma once
// The bodies dialog: which bodies the clock shows (the marks, the readout,
// the aspect lines, the day list and the exports), one check box each.

#include "ephemeris/body_list.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QPushButton;

namespace sarvelo::session {
struct ClockContext;
}

namespace sarvelo::windows {

class BodiesDialog : public QDialog {
    Q_OBJECT
public:
    /// Filled from the context's settings. Run it modally: "OK" stores the
    /// choice, saves the settings and accepts; "Cancel", the close box and
    /// Escape reject and change nothing. OK stays disabled while no body is
    /// checked.
    explicit BodiesDialog(session::ClockContext& context, QWidget* parent = nullptr);

    /// One per body-list row (index 1 to 17; 0 unused): the classic eleven
    /// in the left column, the bodies a user may add in the right one.
    std::array<QCheckBox*, ephemeris::kListedBodies + 1> CheckBody{};
    QPushButton* CommandOK = nullptr;
    QPushButton* CommandCancel = nullptr;
    QPushButton* CommandClassic = nullptr; ///< checks the classic eleven only

    /// The bodies the boxes say.
    [[nodiscard]] ephemeris::BodySet Chosen() const;

private:
    void Form_Load();
    void CommandOK_Click();
    void UpdateOK();

    session::ClockContext& m_ctx;
};

} // namespace sarvelo::windows
