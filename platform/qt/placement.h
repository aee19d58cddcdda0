#pragma once
// Window placement memory: the main window's state, size and position kept
// between runs in the placement file "OrvanSV2.INI".
//
// Keys: [Window] State (0 normal, 1 minimized, 2 maximized) and [Size]
// Height, Width, Left, Top (outer size and position in twips), written in the
// classic number form. The operations work on a PlacementWindow, which a
// real widget (WidgetPlacement) or a test's plain record implements.

#include <cstdint>
#include <string>

class QWidget;

namespace sarvelo::platform {

/// File name of the placement file.
inline constexpr char kPlacementFileName[] = "OrvanSV2.INI";

/// Window border styles by their classic codes.
enum class BorderStyle : int16_t {
    None = 0,
    FixedSingle = 1,
    Sizable = 2,
    FixedDialog = 3,
    FixedToolWindow = 4,
    SizableToolWindow = 5,
};

/// True for the fixed-size styles (codes 1, 3 and 4), whose height and width
/// are never restored.
[[nodiscard]] bool IsFixedBorder(BorderStyle style);

/// Window state codes of the placement file.
inline constexpr int16_t kStateNormal = 0;
inline constexpr int16_t kStateMinimized = 1;
inline constexpr int16_t kStateMaximized = 2;

/// What the placement operations read and change of a window. Lengths are
/// twips (1/1440 inch); Left/Top/Width/Height are the outer frame.
class PlacementWindow {
public:
    virtual ~PlacementWindow() = default;
    [[nodiscard]] virtual double Left() const = 0;
    [[nodiscard]] virtual double Top() const = 0;
    [[nodiscard]] virtual double Width() const = 0;
    [[nodiscard]] virtual double Height() const = 0;
    virtual void SetLeft(double twips) = 0;
    virtual void SetTop(double twips) = 0;
    virtual void SetWidth(double twips) = 0;
    virtual void SetHeight(double twips) = 0;
    /// kStateNormal, kStateMinimized or kStateMaximized.
    [[nodiscard]] virtual int16_t State() const = 0;
    /// Values other than the three state codes are ignored.
    virtual void SetState(int16_t state) = 0;
    [[nodiscard]] virtual BorderStyle Border() const = 0;
    [[nodiscard]] virtual double ScreenWidth() const = 0;
    [[nodiscard]] virtual double ScreenHeight() const = 0;
};

/// Reads [Size] Height, Width (not for fixed borders), Left and Top from
/// `file` and applies each value greater than 0. A Left key present with an
/// empty value centres the window; a left edge past the screen width less the
/// window's width centres it and leaves Top unread. A missing file or key
/// changes nothing on that axis.
/// `section`: another window's own section in place of [Size].
void RestoreWindowPlacement(const std::string& file, PlacementWindow& window, const char* section = "Size");

/// Reads [Window] State (default "2": a missing key maximizes) and sets it.
void RestoreWindowState(const std::string& file, PlacementWindow& window);

/// Writes [Window] State. Returns false when the file could not be written.
bool SaveWindowState(const std::string& file, const PlacementWindow& window);

/// Sets a minimized window to normal, then writes [Size] Height, Width, Left
/// and Top, each only when it is 0 or more (a negative value keeps the old
/// key). Returns false when the file could not be written.
bool SaveWindowPlacement(const std::string& file, PlacementWindow& window, const char* section = "Size");

/// Puts the window in the middle of the screen.
void CenterWindow(PlacementWindow& window);

/// The placement file's path: `ephemDirectory` joined with "OrvanSV2.INI"
/// when it is a writable directory outside /usr, else the same name in the
/// directory of `settingsPath` (the settings file).
[[nodiscard]] std::string PlacementFilePath(const std::string& ephemDirectory,
                                            const std::string& settingsPath);

/// `directory` with a trailing "/" (unchanged when it has one or is empty).
[[nodiscard]] std::string WithTrailingSeparator(std::string directory);

/// A top-level widget seen as a PlacementWindow: twips convert with the
/// screen's logical DPI (1440 / DPI twips per pixel, 15 at 96 DPI); the
/// border style is the one given to ApplyBorderStyle (Sizable otherwise).
class WidgetPlacement final : public PlacementWindow {
public:
    explicit WidgetPlacement(QWidget& widget);
    double Left() const override;
    double Top() const override;
    double Width() const override;
    double Height() const override;
    void SetLeft(double twips) override;
    void SetTop(double twips) override;
    void SetWidth(double twips) override;
    void SetHeight(double twips) override;
    int16_t State() const override;
    void SetState(int16_t state) override;
    BorderStyle Border() const override;
    double ScreenWidth() const override;
    double ScreenHeight() const override;

private:
    int ToPixels(double twips) const;
    QWidget& m_widget;
    double m_twipsPerPixel;
};

/// Twips per pixel of the widget's screen: 1440 / its logical DPI.
[[nodiscard]] double TwipsPerPixel(const QWidget& widget);

/// Prepares a secondary window (the aspect list and the dialogs): sized to
/// its layout when it has no size yet, kept above other windows, and put in
/// the middle of the screen with CenterWindow.
void CenterOnTop(QWidget& window);

/// Gives `widget` the window flags of `style` (the sizable styles keep a
/// resizable frame; the fixed ones fix the current size) and remembers the
/// style for WidgetPlacement.
void ApplyBorderStyle(QWidget& widget, BorderStyle style);

} // namespace sarvelo::platform
