#pragma once
// The returns of the main window: Charts > Returns... opens one returns
// window on the window's clock model, brought forward when already open.

#include <QObject>
#include <QPointer>

namespace sarvelo::windows {

class OrvanHOR;
class ReturnsWindow;

class ReturnsController : public QObject {
    Q_OBJECT
public:
    /// Adds "Returns..." to the window's Charts menu, before its list of charts.
    explicit ReturnsController(OrvanHOR& window);
    ~ReturnsController() override;

    /// Shows the returns window, creating it the first time.
    void Show();
    /// The returns window, while it is open.
    [[nodiscard]] ReturnsWindow* Window() const;

private:
    OrvanHOR& m_window;
    QPointer<ReturnsWindow> m_returns;
};

} // namespace sarvelo::windows
