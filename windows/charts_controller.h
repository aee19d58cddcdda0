#pragma once
// The birth charts of the main window: the Charts menu (new, edit, delete,
// import and export, the list to choose from), the charts file beside the
// settings file, its messages, and the chart chosen given to the wheel and
// the day's searches.

#include <QObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QActionGroup;
class QMenu;

namespace sarvelo::charts {
class ChartStore;
struct BirthChart;
}
namespace sarvelo::clock {
class ClockModel;
}
namespace sarvelo::session {
struct ClockContext;
}

namespace sarvelo::windows {
class ChartDialog;
}

namespace sarvelo::windows {
class OrvanHOR;

class ChartsController : public QObject {
    Q_OBJECT
public:
    /// Adds the Charts menu to the window's menu bar (before `before`, a
    /// menu's action, when given).
    explicit ChartsController(OrvanHOR& window, QAction* before = nullptr);
    ~ChartsController() override;

    /// The birth charts: the charts file beside the settings file (empty
    /// until Load).
    [[nodiscard]] const charts::ChartStore& Store() const { return *m_charts; }

    /// Reads the charts file (a hint says why it cannot be read) and lists
    /// its charts in the menu.
    void Load();
    /// Gives the wheel and the day's searches the chart the settings name
    /// (or none); a name not among the charts is said in a hint. Then the
    /// day's searches, the wheel and the aspect list again when `redraw`.
    void ShowChosen(bool redraw);
    /// Shows the chart at `index` of Store() (none: the plain clock),
    /// remembers the choice in the settings and saves them.
    void Choose(std::optional<std::size_t> index);

    /// New Chart: the chart dialog for a new chart, which is kept in the
    /// charts file and shown.
    void New();
    /// Edit Chart: the chart dialog for the chart shown.
    void Edit();
    /// Delete Chart: deletes the chart shown, once confirmed; the plain
    /// clock follows.
    void Delete();
    /// Import AAF: adds the charts of an AAF file that are not among the
    /// charts yet and says in one box what was added and skipped.
    void Import();
    /// Export AAF: writes the chart shown, or all charts, to an AAF file.
    void Export();

    /// Asks for an AAF file to read charts from (`forSaving` false) or to
    /// write them to (true), starting from `suggested`; an empty answer
    /// cancels. A file dialog by default.
    std::function<QString(bool forSaving, const QString& suggested)> ChooseAafFile;

private:
    /// The chart list of the menu, the chosen one checked, and the items
    /// that act on it enabled while there is one.
    void ShowChartList();
    /// The chart the settings name, if it is among the charts.
    [[nodiscard]] std::optional<std::size_t> ChosenChart() const;
    /// Whether the charts file may be changed; a box says why not.
    bool ChartsWritable();
    /// Writes the charts file; a box says why it failed, and the charts are
    /// then read back as the file holds them. Returns whether it was written.
    bool SaveCharts();
    /// Whether `name` is the full name of a chart other than `except`; a box
    /// says so.
    bool ChartNameTaken(const std::string& name, std::optional<std::size_t> except);
    void KeepFromDialog(windows::ChartDialog& dialog, std::optional<std::size_t> self,
                        const std::function<bool(const charts::BirthChart&, std::string*)>& keep);
    void ChartsMessage(const QString& text, const char* objectName, const QString& details = {});

    OrvanHOR& m_window;
    clock::ClockModel& m_model;
    session::ClockContext& m_ctx;
    std::unique_ptr<charts::ChartStore> m_charts;
    QMenu* m_menu = nullptr;
    QActionGroup* m_chartGroup = nullptr;
    QAction* m_edit = nullptr;
    QAction* m_delete = nullptr;
};

} // namespace sarvelo::windows
