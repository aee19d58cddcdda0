#pragma once
// The search for times of the main window: Time > Find... opens one find
// window on the window's clock model, brought forward when already open.

#include <QObject>
#include <QPointer>

namespace sarvelo::windows {

class FindWindow;
class OrvanHOR;

class FindController : public QObject {
    Q_OBJECT
public:
    /// Adds "F&ind..." (Ctrl+F) to the end of the window's Time menu.
    explicit FindController(OrvanHOR& window);
    ~FindController() override;

    /// Shows the find window, creating it the first time.
    void Show();
    /// The find window, while it is open.
    [[nodiscard]] FindWindow* Window() const;

private:
    OrvanHOR& m_window;
    QPointer<FindWindow> m_find;
};

} // namespace sarvelo::windows
