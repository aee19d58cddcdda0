#pragma once
// Options > Chart Style: one radio item per chart style; the choice is kept
// in the settings and the wheel drawn again in it.

#include "settings/chart_style.h"

#include <QObject>

class QActionGroup;
class QMenu;

namespace sarvelo::windows {
class OrvanHOR;

class ChartStyleMenu : public QObject {
    Q_OBJECT
public:
    /// Adds the submenu to `options`, the window's Options menu.
    ChartStyleMenu(OrvanHOR& window, QMenu& options);

    /// The object name of a style's item ("HStyle_modern").
    [[nodiscard]] static QString ItemName(settings::ChartStyle style);

private:
    void Choose(settings::ChartStyle style);
    void Check();

    OrvanHOR& m_window;
    QActionGroup* m_group = nullptr;
};

} // namespace sarvelo::windows
