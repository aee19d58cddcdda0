#pragma once
// Menus and their items as every window of the clock builds them: each with
// the object name its handler, the tests and the shortcuts list know it by.

#include <QKeySequence>
#include <QList>

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QObject;

namespace sarvelo::windows {

/// A menu named `name` added to `bar`, before `before` (another menu's
/// action) when given, else at the end.
QMenu* AddMenu(QMenuBar& bar, const char* caption, const char* name, QAction* before = nullptr);

/// An item of `menu` named `name`. A checkable item's mark is placed by its
/// handler alone: a click by itself changes none.
QAction* AddItem(QMenu* menu, const char* caption, const char* name, bool checkable,
                 const QKeySequence& shortcut = {});

/// Makes `items` one exclusive choice, shown as radio items. Their
/// handlers still place the mark (one of them checked).
QActionGroup* MakeRadioItems(QObject* owner, const QList<QAction*>& items);

} // namespace sarvelo::windows
