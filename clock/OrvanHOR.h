#pragma once
// The clock's main window: the chart wheel surface, the menus, the refresh
// timer, the single-instance guard and the link to the host program.

#include "clock/tables.h"

#include <QMainWindow>
#include <QString>
#include <QTimer>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class QAction;
class QCloseEvent;
class QMenu;

namespace sarvelo::platform {
class HostLink;
class SingleInstance;
} // namespace sarvelo::platform

namespace sarvelo::clock {

struct ClockContext;

/// Where the window finds the other instance and the host program. Empty
/// values take the normal ones (tests give their own).
struct OrvanHOROptions {
    QString instanceServerName;  ///< empty: InstanceServerName(kApplicationTitle)
    QString hostServerDirectory; ///< empty: host servers looked up by bare name
};

class OrvanHOR : public QMainWindow {
    Q_OBJECT
public:
    /// Creates the window and runs Form_Load. When another instance is
    /// running, it has been asked to come forward and IsDuplicateInstance()
    /// is true: the caller then ends at once without showing this window.
    explicit OrvanHOR(ClockContext& context, const OrvanHOROptions& options = {},
                      QWidget* parent = nullptr);
    ~OrvanHOR() override;

    [[nodiscard]] bool IsDuplicateInstance() const { return m_duplicate; }

    /// The placement file in use: "OrvanSV2.INI" in the ephemeris directory,
    /// or beside the settings file when that directory is not writable.
    [[nodiscard]] std::string PlacementFile() const;

    /// The client end of the host link (the host's text field).
    QString DDEQZLM;
    /// Change notification from the date dialog; "0" means no change.
    QString DATEC;

    /// The display records of the shown bodies, index 1 to 11.
    std::array<BodyMark, kShownBodies + 1> BodyMarks;
    /// Mark colours (classic palette indices) and sizes (pixels), index 1 to 11.
    std::array<int16_t, kShownBodies + 1> BodyColour{};
    std::array<int16_t, kShownBodies + 1> BodySize{};

    /// The main window state as the chart record carries it (0 normal,
    /// 1 minimized, 2 maximized) and the mark colours given to the wheel.
    int16_t ChartWindowState = 0;
    std::array<int16_t, kShownBodies + 1> ChartColour{};

    /// The wheel surface and the pointer readout box on it.
    QWidget* HOR = nullptr;
    QWidget* Posicao = nullptr;

signals:
    /// Form_Unload has saved everything: the program ends.
    void unloaded();

public slots:
    /// Exit: closes the aspect list window and then this one.
    void HMEX_Click();
    /// Location setup: the dialog, a redraw, the day searches again, then the
    /// poke "GETORVANINI" to the host.
    void HSetup_Click();
    /// Closes the aspect list window, saves the window state, the placement
    /// and the settings, and emits unloaded(). Runs once; later calls (the
    /// close box after Exit, the application quitting) do nothing. When the
    /// settings cannot be saved and the user closed the window, a box says so
    /// without holding up the end: unloaded() follows when it is dismissed,
    /// or at once on CloseUnattended().
    void Form_Unload();
    /// Closes the window with nobody to answer (a signal, the application
    /// quitting): nothing is shown, problems go to standard error.
    void CloseUnattended();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void Timer1_Timer();

private:
    void BuildMenus();
    QAction* AddItem(QMenu* menu, const char* caption, const char* name, bool checkable);
    void Form_Load();
    void Form_Resize();
    void LayoutWheel();
    void OpenHostLink();
    void RestoreFromOtherStart();

    // Filled by the chart cycle, the day searches and the dialogs; until
    // then they do nothing.
    void EmptyDaySearchResults();
    void RunDaySearches();
    void CalcAllChart();
    void RedrawChart();
    void ShowSetupDialog();
    void UnloadAspectList();

    ClockContext& m_ctx;
    OrvanHOROptions m_options;
    std::unique_ptr<platform::SingleInstance> m_instance;
    std::unique_ptr<platform::HostLink> m_hostLink;
    QTimer m_timer1;
    bool m_duplicate = false;
    bool m_loaded = false;
    bool m_unloadDone = false;
    bool m_unattended = false;
    bool m_unloadedEmitted = false;
    void EmitUnloaded();
};

} // namespace sarvelo::clock
