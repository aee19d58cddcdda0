#pragma once
// Charts > Show Progressed: the bi-wheel's inner ring shows the birth chart
// progressed to the moment shown instead of the birth chart. The item is
// enabled while a birth chart is shown.

#include <QObject>

class QAction;

namespace sarvelo::windows {

class OrvanHOR;

class ProgressedMenu : public QObject {
    Q_OBJECT
public:
    /// Adds "Show Progressed" to the window's Charts menu, before its list of charts.
    explicit ProgressedMenu(OrvanHOR& window);

    [[nodiscard]] QAction* Item() const { return m_item; }

private:
    void Follow();

    OrvanHOR& m_window;
    QAction* m_item = nullptr;
};

} // namespace sarvelo::windows
