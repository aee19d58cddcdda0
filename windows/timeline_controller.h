#pragma once
// The timeline of the main window: Aspects > Timeline... opens one timeline
// window on the window's clock model, brought forward when already open.

#include <QObject>
#include <QPointer>

namespace sarvelo::windows {

class OrvanHOR;
class TimelineWindow;

class TimelineController : public QObject {
    Q_OBJECT
public:
    /// Adds "Timeline..." (Ctrl+T) to the window's Aspects menu.
    explicit TimelineController(OrvanHOR& window);
    ~TimelineController() override;

    /// Shows the timeline window, creating it the first time.
    void Show();
    /// The timeline window, while it is open.
    [[nodiscard]] TimelineWindow* Window() const;

private:
    OrvanHOR& m_window;
    QPointer<TimelineWindow> m_timeline;
};

} // namespace sarvelo::windows
