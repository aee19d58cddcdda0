#pragma once
// The Time menu of the main window: the moment shown moved by a step, an
// animation of one step a tick, a jump to the next or previous event, and
// back to the present. It follows the clock model (the check marks of the
// step and the animation, how far the moment is from now) and says what the
// model tells of each move in the window's hint bar.

#include <QObject>

class QAction;
class QActionGroup;
class QMenu;
class QWindow;

namespace sarvelo::clock {
class ClockModel;
}
namespace sarvelo::session {
struct ClockContext;
}

namespace sarvelo::windows {
class OrvanHOR;

class TimeMenu : public QObject {
    Q_OBJECT
public:
    /// Adds the Time menu to the window's menu bar, before `before` (a
    /// menu's action) when given.
    explicit TimeMenu(OrvanHOR& window, QAction* before = nullptr);

    /// The text of the moment's distance from the present for the window's
    /// title: "" in real time, else "+3 d 04:00 from now".
    [[nodiscard]] QString FromNow() const;

private:
    void ChooseStep(int index);
    void Animate(int direction, bool on);
    void Jump(bool forward);
    void ShowFromNow();
    /// Any window of ours but the main one taking the focus (a dialog, a
    /// question box) stops the animation.
    void FocusMoved(QWindow* window);

    OrvanHOR& m_window;
    clock::ClockModel& m_model;
    session::ClockContext& m_ctx;
    QMenu* m_menu = nullptr;
    QActionGroup* m_steps = nullptr;
    QAction* m_animate = nullptr;
    QAction* m_animateBack = nullptr;
};

} // namespace sarvelo::windows
