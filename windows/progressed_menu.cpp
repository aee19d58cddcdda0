/*
 * Adds a checkable Show Progressed item to the Charts menu, placed before the chart list when that
 * list exists. Follow keeps the item's enabled and checked states in step with the window's chart
 * on every chartChanged.
 */
#include "windows/progressed_menu.h"

#include "clock/clock_model.h"
#include "windows/OrvanHOR.h"
#include "windows/menu_items.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace sarvelo::windows {

ProgressedMenu::ProgressedMenu(OrvanHOR& window) : QObject(&window), m_window(window)
{
    auto* charts = window.menuBar()->findChild<QMenu*>(QStringLiteral("HCharts"));
    Q_ASSERT(charts != nullptr);
    m_item = AddItem(charts, "Show &Progressed", "HChProgressed", true);
    if (auto* list = charts->findChild<QAction*>(QStringLiteral("HChList"))) {
        charts->removeAction(m_item);
        charts->insertAction(list, m_item);
    }
    connect(m_item, &QAction::triggered, this, [this] {
        // The new state comes from the chart, not the item's own toggle, and the check is then set
        // to match.
        const bool on = !m_window.Chart().Progressed();
        m_window.ShowProgressed(on);
        m_item->setChecked(on);
    });
    connect(&window.Model(), &clock::ClockModel::chartChanged, this, &ProgressedMenu::Follow);
    Follow();
}

void ProgressedMenu::Follow()
{
    // Enabled only while a birth chart is present.
    m_item->setEnabled(m_window.Chart().Natal().has_value());
    m_item->setChecked(m_window.Chart().Progressed());
}

} // namespace sarvelo::windows
