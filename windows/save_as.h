#pragma once
// "Save As..." of the windows that list things (the day's aspects, the
// times found): the file dialog offering text, CSV and iCalendar, and the
// writing of the chosen file.

#include <QString>

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace sarvelo::session {
struct ClockContext;
}

namespace sarvelo::windows {

/// The forms a saved list can take.
enum class ListFileFormat {
    Text,     ///< the lines as listed, each ended by a line feed
    Csv,      ///< a spreadsheet's rows under a header
    Calendar, ///< iCalendar
};

/// A file chosen in the save dialog and the form to write it in.
struct SaveAsChoice {
    QString path;
    ListFileFormat format = ListFileFormat::Text;
};

/// Asks for a file name (object name "SaveAsDialog"), `stem` + ".txt" at
/// first, in the folder of the last save (the settings' NC LastFolder) or
/// else the documents folder. The form follows the name's extension (.txt,
/// .csv, .ics), or for any other name the chosen filter; choosing another
/// filter gives the default name that filter's extension. None when
/// cancelled.
[[nodiscard]] std::optional<SaveAsChoice> AskSaveAs(QWidget& parent, const session::ClockContext& context,
                                                    const QString& stem);

/// Writes what `bytes` makes to `path`, replacing the file atomically, and
/// makes its folder the one remembered. On failure (or when `bytes`
/// throws) a message box says "The list could not be saved to PATH:
/// REASON." and any old file stays as it was. Returns whether the file was
/// written.
bool WriteListFile(QWidget& parent, session::ClockContext& context, const QString& path,
                   const std::function<std::string()>& bytes);

} // namespace sarvelo::windows
