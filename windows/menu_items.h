#pragma once
// Menus and their items as every window of the clock builds them: each with
// the object name its handler, the tests and the shortcuts list know it by.

#include <QKeySequence>

class QAction;
class QMenu;
class QMenuBar;

namespace sarvelo::windows {

/// A menu named `name` added to `bar`, before `before` (another menu's
/// action) when given, else at the end.
QMenu* AddMenu(QMenuBar& bar, const char* caption, const char* name, QAction* before = nullptr);

/// An item of `menu` named `name`. A checkable item's mark is placed by its
/// handler alone: a click by itself changes none.
QAction* AddItem(QMenu* menu, const char* caption, const char* name, bool checkable,
                 const QKeySequence& shortcut = {});

} // namespace sarvelo::windows
