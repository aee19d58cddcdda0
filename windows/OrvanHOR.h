#pragma once
// The clock's main window: the chart wheel surface that follows the clock
// model, the menus that forward to it and show its state, the single-instance
// guard and the link to the host program.
//
// What goes beyond that form stands beside the window as objects of their
// own: each is given the window (its menu bar, its clock model and context,
// its redraw, its hint bar) and adds its own menu and actions there, as the
// Charts menu (ChartsController) does; printing (PrintController), the hint
// bar, the palette follower and the tray hookup are such objects too. A new
// menu or window is added the same way, beside this class, not inside it.

#include "windows/tables.h"
#include "windows/wheel.h"
#include "windows/wheel_chart.h"
#include "ephemeris/chart.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QCloseEvent;
class QFrame;

namespace sarvelo::clock {
class ClockModel;
}
namespace sarvelo::platform {
class HostLink;
class SingleInstance;
}
namespace sarvelo::session {
struct ClockContext;
}

namespace sarvelo::windows {
class OrvanHoA;
}
namespace sarvelo::windows {
class GetDate;
}
class QDialog;
class QLabel;

namespace sarvelo::windows {
} // namespace sarvelo::windows

namespace sarvelo::windows {
class ChartsController;
class HintBarFrame;
class PaletteFollower;
class PrintController;
class ReminderTray;
class TrayHookup;

/// Where the window finds the other instance and the host program. Empty
/// values take the normal ones (tests give their own).
struct OrvanHOROptions {
    QString instanceServerName;  ///< empty: InstanceServerName(session::kApplicationTitle)
    QString hostServerDirectory; ///< empty: host servers looked up by bare name
};

class OrvanHOR : public QMainWindow {
    Q_OBJECT
public:
    /// Creates the window on `model` (which it starts) and runs Form_Load.
    /// When another instance is running, it has been asked to come forward
    /// and IsDuplicateInstance() is true: the caller then ends at once
    /// without showing this window (the model is not started).
    explicit OrvanHOR(clock::ClockModel& model, const OrvanHOROptions& options = {}, QWidget* parent = nullptr);
    ~OrvanHOR() override;

    [[nodiscard]] bool IsDuplicateInstance() const { return m_duplicate; }
    /// For a duplicate instance: the settings file the running clock uses,
    /// as it said ("" when it did not).
    [[nodiscard]] std::string RunningInstanceSettings() const;

    /// The placement file in use: "OrvanSV2.INI" in the ephemeris directory,
    /// or beside the settings file when that directory is not writable.
    [[nodiscard]] std::string PlacementFile() const;

    /// The client end of the host link (the host's text field).
    QString DDEQZLM;
    /// Change notification from the date dialog; "0" means no change.
    QString DATEC;

    /// The display records of the shown bodies, index 1 to 11.
    std::array<BodyMark, kMarkRows + 1> BodyMarks;
    /// Mark colours (classic palette indices) and sizes (pixels), index 1 to 11.
    std::array<int16_t, kMarkRows + 1> BodyColour{};
    std::array<int16_t, kMarkRows + 1> BodySize{};

    /// The main window state as the chart record carries it (0 normal,
    /// 1 minimized, 2 maximized) and the mark colours given to the wheel.
    int16_t ChartWindowState = 0;
    std::array<int16_t, kMarkRows + 1> ChartColour{};

    /// The wheel surface and the pointer readout box on it.
    QWidget* HOR = nullptr;
    QLabel* Posicao = nullptr;

    /// The clock model the window shows, and what the run holds.
    [[nodiscard]] clock::ClockModel& Model() const { return m_model; }
    [[nodiscard]] session::ClockContext& Context() const { return m_ctx; }

    /// Shows `text` in a bar under the menu (the wheel moves down to make
    /// room) with a close button; the bar also closes itself after
    /// `closeAfterMs`. A later hint replaces the one shown.
    void ShowHint(const QString& text, int closeAfterMs = 60000);
    /// The hint bar (object name "hintBar"); hidden when no hint is shown.
    [[nodiscard]] QFrame* HintBar() const;

    /// The chart day for which the aspect list was last built (0 at start).
    double LastListDay = 0;
    /// Non-zero: the next redraw rebuilds the aspect list even on the same day.
    int16_t RefreshAspectList = 0;

    /// One cycle of the clock model (ClockModel::CalcAllChart): the chart is
    /// recomputed and redrawn.
    void CalcAllChart();
    /// The date dialog's change notification: sets DATEC and runs DATEC_Change.
    void SetDATEC(const QString& text);

    /// Pointer readout: x and y in twips of HOR.
    void HOR_MouseMove(double x, double y);

    /// What the last redraw computed and the picture it built (twips of HOR).
    [[nodiscard]] const WheelData& ChartData() const { return m_chart.Data(); }
    [[nodiscard]] const WheelChart& Chart() const { return m_chart; }
    /// How many redraws changed the picture (asked HOR to repaint) since the
    /// window was created.
    [[nodiscard]] int RepaintCount() const { return m_repaints; }
    /// The screen facts the wheel scales by.
    [[nodiscard]] ScreenMetrics WheelScreen() const;
    /// The style of the window's wheel: body glyphs as the settings say,
    /// dark when the desktop's palette is.
    [[nodiscard]] WheelStyle WindowWheelStyle() const;
    /// The style of the printed chart and the PDF offered in its place.
    [[nodiscard]] WheelStyle PrintedStyle() const;
    /// The printed chart: the wheel without the window's almanac.
    [[nodiscard]] WheelData PrintedData() const;
    /// The almanac panel's lines when shown, else 0.
    [[nodiscard]] int AlmanacLines() const;
    /// The picture the window paints (the last one built).
    [[nodiscard]] const WheelPicture& Picture() const { return m_picture; }

    /// The wheel's chart of the model's moment; false (the failure told
    /// once) when it could not be computed.
    bool ComputeChart();
    /// The chart again for the model's moment, and the wheel and the aspect
    /// list when they changed.
    void RedrawChart();
    /// The birth chart drawn inside the live bodies (none: the plain wheel);
    /// with `redraw` (once loaded) the day's searches, the wheel and the
    /// aspect list again.
    void ShowNatal(const std::optional<NatalInput>& natal, bool redraw);
    /// The inner ring shows the birth chart progressed to the moment (on)
    /// or the birth chart itself; the wheel is drawn again.
    void ShowProgressed(bool on);

    /// Printing: the printer of this session and the PDF offered in its place.
    [[nodiscard]] PrintController& Printing() const { return *m_print; }
    /// The reminders and the tray icon.
    [[nodiscard]] ReminderTray& Reminders() const;
    /// The Charts menu and the birth charts.
    [[nodiscard]] ChartsController& ChartsMenu() const { return *m_chartsControl; }

signals:
    /// Form_Unload has saved everything: the program ends.
    void unloaded();
    /// The first wheel has been painted on HOR.
    void firstWheelPainted();

public slots:
    /// Print: the chart of the shown moment on the current printer, then the
    /// screen wheel again. Without a usable printer the page is offered as a
    /// PDF file instead.
    void HMPRT_Click();
    /// Printer Setup: the printer, paper and orientation for this session.
    void HMPRTST_Click();
    /// Color Print: switches ColorPrint and saves the settings.
    void HColorPRT_Click();
    /// Body Glyphs: switches BodyGlyphs, saves the settings and redraws.
    void HGlyphs_Click();
    void HAlmanac_Click();
    /// Bodies...: the bodies dialog; a new choice is saved, searched and drawn.
    void HBodies_Click();
    /// Exit: closes the aspect list window and then this one.
    void HMEX_Click();
    /// Location setup: the dialog, a redraw, the day searches again, then the
    /// poke "GETORVANINI" to the host.
    void HSetup_Click();
    /// Options > Reminders: the reminders dialog; its choices take effect at once.
    void HRemind_Click();
    /// Help > Keyboard Shortcuts: the list of shortcuts (one window, raised
    /// when open already).
    void HKeys_Click();
    /// Help > About Sarvelo: version, the data folder and the files in use.
    void HAbout_Click();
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
    /// Brings the window forward (another start of the program, the tray's
    /// "Show clock").
    void RestoreFromOtherStart();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildMenus();
    void Form_Load();
    void Form_Resize();
    void LayoutWheel();
    /// Keeps the window at least as big as the wheel surface's readable
    /// minimum with the menu bar and the hint bar above it.
    void KeepMinimumSize();
    /// The height the hint bar takes above the wheel (0 when hidden) in a
    /// window `width` pixels wide.
    [[nodiscard]] int HintRoom(int width) const;
    /// The readout in the wheel's colours (light or dark as the desktop).
    void ShowReadoutColours();
    void OpenHostLink();

    void RebuildPicture();
    /// The wheel of the last computed chart laid out for HOR's present size.
    [[nodiscard]] WheelPicture ScreenPicture();
    void HOR_Paint();
    void DATEC_Change();

    void HRealTime_Click();
    void HSetDate_Click();
    void HTipo_Click();
    void SetInterval(const char* interval);
    /// Options > House System: keeps `system` in the settings (saved), checks
    /// its item alone and redraws.
    void SetHouseSystem(ephemeris::HouseSystem system);
    void CheckHouseSystem(ephemeris::HouseSystem system);
    /// The object name of a house system's menu item ("HHouse_whole-sign").
    static std::string HouseItemName(ephemeris::HouseSystem system);
    /// Options > Precision: keeps `precision` in the settings (saved) and
    /// the ephemeris, checks its item alone, searches the chart day again
    /// and redraws.
    void SetPrecision(ephemeris::Precision precision);
    void CheckPrecision(ephemeris::Precision precision);
    void HShLines_Click();
    void HASPO_Click();
    void HShalist_Click();

    // The windows of the date dialog, the aspect options, the aspect list
    // and the location setup.
    /// Opens the date dialog, or brings the open one forward. `fromRealTime`:
    /// the clock was in real time before Set Date (Cancel returns to it).
    void ShowDateDialog(bool fromRealTime);
    void UnloadDateDialog();
    void ShowAspectOptions();
    void ShowAspectListWindow();
    void BuildAspectList();
    void UnloadAspectList();
    void ShowSetupDialog();

    clock::ClockModel& m_model;
    session::ClockContext& m_ctx;
    OrvanHOROptions m_options;
    std::unique_ptr<platform::SingleInstance> m_instance;
    std::unique_ptr<platform::HostLink> m_hostLink;
    bool m_duplicate = false;
    bool m_loaded = false;
    bool m_unloadDone = false;
    bool m_unattended = false;
    bool m_unloadedEmitted = false;
    void EmitUnloaded();
    /// The close box with "Keep running in the tray": the placement and
    /// the settings saved as on closing, and the window hidden.
    void HideToTray();
    std::unique_ptr<TrayHookup> m_tray;
    bool m_exitRequested = false; ///< Exit (menu or tray) ends the program even with the tray kept

    QPointer<windows::OrvanHoA> m_listWindow;
    QPointer<windows::GetDate> m_dateDialog;
    QPointer<QDialog> m_shortcutsWindow;
    // Beside the window's own form: the hint bar, the palette followed,
    // printing and the birth charts (children of the window).
    HintBarFrame* m_hintBar = nullptr;
    PaletteFollower* m_palette = nullptr;
    PrintController* m_print = nullptr;
    ChartsController* m_chartsControl = nullptr;
    WheelChart m_chart;
    WheelPicture m_picture;
    WheelBackdrop m_backdrop;
    bool m_wheelPainted = false;
    bool m_paintAwaited = false;
    int m_repaints = 0;
};

} // namespace sarvelo::windows
