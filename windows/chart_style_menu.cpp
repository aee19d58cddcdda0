/*
 * Builds the Chart Style submenu, which holds one checkable item per entry of kChartStyles in an
 * exclusive group. Choose stores the picked style in the settings, saving them only when the style
 * changes, then rechecks the items and redraws. Check finds the items by their object names, so
 * ItemName must stay the same as the names used at creation.
 */
#include "windows/chart_style_menu.h"

#include "session/clock_context.h"
#include "windows/OrvanHOR.h"
#include "windows/chart_styles.h"
#include "windows/menu_items.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <string>

namespace sarvelo::windows {

ChartStyleMenu::ChartStyleMenu(OrvanHOR& window, QMenu& options) : QObject(&window), m_window(window)
{
    setObjectName(QStringLiteral("chartStyleMenu"));
    QMenu* menu = options.addMenu(QStringLiteral("Chart St&yle"));
    menu->setObjectName(QStringLiteral("HChartStyles"));
    menu->menuAction()->setObjectName(QStringLiteral("HChartStyle"));
    m_group = new QActionGroup(this);
    m_group->setExclusive(true);
    for (const settings::ChartStyleInfo& info : settings::kChartStyles) {
        const std::string name = ItemName(info.style).toStdString();
        QAction* item = AddItem(menu, ChartStyleCaption(info.style), name.c_str(), true);
        m_group->addAction(item);
        // The style is captured by value, so each item chooses its own style.
        connect(item, &QAction::triggered, this, [this, style = info.style] { Choose(style); });
    }
    // The items start out reflecting the style already in the settings.
    Check();
}

QString ChartStyleMenu::ItemName(settings::ChartStyle style)
{
    return QStringLiteral("HStyle_") + QString::fromLatin1(settings::ChartStyleKey(style));
}

void ChartStyleMenu::Check()
{
    const settings::ChartStyle current = m_window.Context().settings.Style;
    for (const settings::ChartStyleInfo& info : settings::kChartStyles)
        if (auto* item = m_window.findChild<QAction*>(ItemName(info.style)))
            item->setChecked(info.style == current);
}

void ChartStyleMenu::Choose(settings::ChartStyle style)
{
    session::ClockContext& ctx = m_window.Context();
    if (ctx.settings.Style != style) {
        ctx.settings.Style = style;
        ctx.SaveSettings();
    }
    // Check and the redraw run even when the style is unchanged.
    Check();
    m_window.RedrawChart();
}

} // namespace sarvelo::windows
