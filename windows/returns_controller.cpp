#include "windows/returns_controller.h"

#include "windows/OrvanHOR.h"
#include "windows/ReturnsWindow.h"
#include "windows/menu_items.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace sarvelo::windows {

ReturnsController::ReturnsController(OrvanHOR& window) : QObject(&window), m_window(window)
{
    auto* charts = window.menuBar()->findChild<QMenu*>(QStringLiteral("HCharts"));
    Q_ASSERT(charts != nullptr);
    QAction* item = AddItem(charts, "&Returns...", "HChReturns", false);
    // After the commands on the charts file, before the list of charts.
    if (auto* list = charts->findChild<QAction*>(QStringLiteral("HChList"))) {
        charts->removeAction(item);
        charts->insertSeparator(list)->setObjectName(QStringLiteral("HChTimes"));
        charts->insertAction(list, item);
    }
    connect(item, &QAction::triggered, this, &ReturnsController::Show);
}

ReturnsController::~ReturnsController() = default;

ReturnsWindow* ReturnsController::Window() const { return m_returns; }

void ReturnsController::Show()
{
    if (!m_returns) {
        // A window of its own (the main window's child, closed with it).
        m_returns = new ReturnsWindow(m_window, &m_window);
        m_returns->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_returns->show();
    m_returns->raise();
    m_returns->activateWindow();
}

} // namespace sarvelo::windows
