#pragma once
// The returns window: the returns of one body (the Sun, the Moon, Mercury to
// Saturn) to its place in the birth chart shown, the last ones before the
// clock's moment and the next ones after it, each to the second. Choosing
// one sets the clock to that instant (the bi-wheel shows the birth chart
// inside), at the clock's place or, when chosen, at the birth place for as
// long as the window stays open. It observes the clock model: another birth
// chart lists its returns again.

#include "aspects/returns.h"
#include "settings/clock_settings.h"
#include "windows/wheel_chart.h"

#include <QWidget>

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace sarvelo::clock {
class ClockModel;
}
namespace sarvelo::session {
struct ClockContext;
}

namespace sarvelo::windows {
class OrvanHOR;

class ReturnsWindow : public QWidget {
    Q_OBJECT
public:
    ReturnsWindow(OrvanHOR& window, QWidget* parent = nullptr);
    ~ReturnsWindow() override;

    QLabel* Heading = nullptr;         ///< whose returns, or why there are none
    QComboBox* Body = nullptr;         ///< "Solar" ... "Saturn"
    QRadioButton* ClockPlace = nullptr; ///< the return's chart at the clock's place
    QRadioButton* BirthPlace = nullptr; ///< ... or at the birth place
    QTreeWidget* List = nullptr;       ///< the returns, in time order
    QPushButton* ShowButton = nullptr; ///< shows the chosen return

    /// Lists the returns again around the clock's moment.
    void Rebuild();
    /// The returns listed, in the list's order.
    [[nodiscard]] const std::vector<aspects::ReturnPass>& Returns() const { return m_returns; }
    /// Sets the clock to the return of row `row` of the list.
    void ShowReturn(int row);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    /// The birth chart shown changed: list its returns.
    void FollowChart();
    /// The clock's place back, when the birth place stands in for it.
    void RestorePlace();

    OrvanHOR& m_window;
    clock::ClockModel& m_model;
    session::ClockContext& m_ctx;
    std::optional<NatalInput> m_natal; ///< the chart listed
    std::vector<aspects::ReturnPass> m_returns;
    /// The clock's own place while the birth place stands in for it.
    std::optional<settings::ClockSettings> m_clockPlace;
};

} // namespace sarvelo::windows
