#pragma once
// Options > Zodiac of the main window: the tropical or the sidereal zodiac
// and the sidereal zodiac's ayanamsa, a user value asked for in a dialog.
// A choice is kept in the settings and counts every longitude again: the
// wheel, the day's events and the reminders.

#include <QObject>

class QAction;
class QMenu;

namespace sarvelo::windows {
class OrvanHOR;

class ZodiacMenu : public QObject {
    Q_OBJECT
public:
    /// Adds the Zodiac menu to `options`, before `before` when given.
    ZodiacMenu(OrvanHOR& window, QMenu& options, QAction* before = nullptr);

private:
    void ChooseSidereal(bool sidereal);
    void ChooseAyanamsa(int index);
    void AskUserValue();
    /// The marks as the settings stand.
    void Check();
    /// Keeps the settings' choice and counts every place again.
    void Apply();

    OrvanHOR& m_window;
    QMenu* m_menu = nullptr;
};

} // namespace sarvelo::windows
