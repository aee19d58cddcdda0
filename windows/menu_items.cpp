/*
 * Creates menus and items with their object names, the names the handlers, tests and shortcuts
 * list find them by. AddItem makes checkable items whose click leaves the mark as it was, so only
 * handlers set it; MakeRadioItems groups such items exclusively.
 */
#include "windows/menu_items.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

namespace sarvelo::windows {

QMenu* AddMenu(QMenuBar& bar, const char* caption, const char* name, QAction* before)
{
    auto* menu = new QMenu(QString::fromUtf8(caption), &bar);
    menu->setObjectName(QString::fromUtf8(name));
    // A null `before` appends the menu at the end of the bar.
    if (before)
        bar.insertMenu(before, menu);
    else
        bar.addMenu(menu);
    return menu;
}

QAction* AddItem(QMenu* menu, const char* caption, const char* name, bool checkable, const QKeySequence& shortcut)
{
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromUtf8(name));
    action->setShortcut(shortcut);
    if (checkable) {
        action->setCheckable(true);
        // The handlers place every check mark themselves; a click alone
        // changes none.
        QObject::connect(action, &QAction::triggered, action,
                         [action](bool checked) { action->setChecked(!checked); });
    }
    return action;
}

QActionGroup* MakeRadioItems(QObject* owner, const QList<QAction*>& items)
{
    auto* group = new QActionGroup(owner);
    // Exclusive: checking one item of the group unchecks the others.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (QAction* item : items)
        group->addAction(item);
    return group;
}

} // namespace sarvelo::windows
