#include "windows/find_controller.h"

#include "windows/FindWindow.h"
#include "windows/OrvanHOR.h"
#include "windows/menu_items.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace sarvelo::windows {

FindController::FindController(OrvanHOR& window) : QObject(&window), m_window(window)
{
    auto* time = window.menuBar()->findChild<QMenu*>(QStringLiteral("HTime"));
    Q_ASSERT(time != nullptr);
    time->addSeparator();
    // "F" is Step Forward's letter in this menu.
    connect(AddItem(time, "F&ind...", "HFind", false, Qt::CTRL | Qt::Key_F), &QAction::triggered, this,
            &FindController::Show);
}

FindController::~FindController() = default;

FindWindow* FindController::Window() const { return m_find; }

void FindController::Show()
{
    if (!m_find) {
        // A window of its own (the main window's child, closed with it).
        m_find = new FindWindow(m_window.Model(), &m_window);
        m_find->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_find->show();
    m_find->raise();
    m_find->activateWindow();
}

} // namespace sarvelo::windows
