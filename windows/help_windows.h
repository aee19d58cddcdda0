#pragma once
// The Help menu's two windows: the keyboard shortcuts and About.

#include <QString>

class QDialog;
class QMenuBar;
class QWidget;

namespace sarvelo::windows {

/// What About tells besides the program's name and version.
struct AboutFacts {
    QString ephemDirectory; ///< the ephemeris data folder in use
    QString years;          ///< the years its files cover ("1000 to 2499"; empty: none)
    QString settingsFile;   ///< the settings file in use
    QString placementFile;  ///< where the window's placement is kept
};

/// A window listing every shortcut of `menus` (each item's key and where it
/// is: "File > Print") and the Alt letters of the menus themselves, read from
/// the menus so that the list always matches them. Not modal; deletes itself
/// when closed; object name "keyboardShortcuts".
[[nodiscard]] QDialog* MakeShortcutsWindow(const QMenuBar& menus, QWidget* parent);

/// The About box: name, version, description and `facts` (paths selectable
/// for copying). Modal to `parent`; object name "aboutBox".
void ShowAboutBox(const AboutFacts& facts, QWidget* parent);

} // namespace sarvelo::windows
