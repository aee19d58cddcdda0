/*
 * Wires the Aspects menu's Timeline item to a single timeline window. The constructor adds the
 * item and connects it to Show, which builds the window on first use and otherwise only brings it
 * forward. Because the window deletes itself on close, the QPointer then reads null and the next
 * Show builds a fresh one.
 */
#include "windows/timeline_controller.h"

#include "windows/OrvanHOR.h"
#include "windows/TimelineWindow.h"
#include "windows/menu_items.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace sarvelo::windows {

TimelineController::TimelineController(OrvanHOR& window) : QObject(&window), m_window(window)
{
    auto* aspects = window.menuBar()->findChild<QMenu*>(QStringLiteral("HASP"));
    // The menu bar must already hold the menu whose object name is HASP when this controller is
    // made.
    Q_ASSERT(aspects != nullptr);
    connect(AddItem(aspects, "&Timeline...", "HTimeline", false, Qt::CTRL | Qt::Key_T), &QAction::triggered, this,
            &TimelineController::Show);
}

TimelineController::~TimelineController() = default;

TimelineWindow* TimelineController::Window() const { return m_timeline; }

void TimelineController::Show()
{
    if (!m_timeline) {
        // A window of its own (the main window's child, closed with it).
        m_timeline = new TimelineWindow(m_window.Model(), &m_window);
        m_timeline->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_timeline->show();
    m_timeline->raise();
    m_timeline->activateWindow();
}

} // namespace sarvelo::windows
