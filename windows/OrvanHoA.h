#pragma once
// The aspect list window: the shown day's exact aspects, stations and sign
// ingresses, one line each under a heading, with a "Save As..." button (and
// the same in a pop-up) that writes them to a file.

#include "aspects/aspect_list.h"
#include "windows/save_as.h"

#include <QDialog>
#include <QString>

#include <string>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;

namespace sarvelo::session {
struct ClockContext;
}

namespace sarvelo::windows {

class OrvanHoA : public QDialog {
    Q_OBJECT
public:
    /// Shown without waiting. While it is open `ShowAspectList` of the context
    /// is -1; closing it (OK, Escape, the close box) sets it to 0.
    explicit OrvanHoA(session::ClockContext& context, QWidget* parent = nullptr);

    /// Replaces the heading, `ListFileStem` and the lines with those of
    /// `listing`; the window grows (within the screen) until its longest
    /// line shows whole.
    void ShowListing(const aspects::DayListing& listing);

    /// The listing last shown (its day and items).
    [[nodiscard]] const aspects::DayListing& Listing() const { return m_listing; }

    /// Asks for a file name (default `ListFileStem` + ".txt" in the folder
    /// of the last save, remembered in the settings' NC LastFolder, or else
    /// the documents folder) and writes the list there: as text, CSV or
    /// iCalendar after the name's extension (.txt, .csv, .ics), or for any
    /// other name after the dialog's chosen filter. A file written makes its
    /// folder the one remembered. Returns false when the dialog was cancelled
    /// or the file could not be written.
    bool SaveAspects();

    /// Writes the list to `path` in `format`, replacing the file atomically.
    /// On failure a message box names the file and the reason, and any old
    /// file stays as it was. Returns whether the file was written.
    bool SaveListAs(const QString& path, ListFileFormat format);

    /// The bytes a saved file holds in `format`.
    [[nodiscard]] std::string ListFileBytes(ListFileFormat format) const;

    QLabel* Label1 = nullptr;
    QListWidget* Lista = nullptr;
    QPushButton* Command1 = nullptr;     ///< "OK"
    QPushButton* CommandSave = nullptr;  ///< "Save As...": SaveAspects
    QMenu* Menupop = nullptr;
    QAction* MenuSaveListAs = nullptr;
    /// The shown day as "YYYYMMDD": the stem of the default file name.
    QString ListFileStem;

private:
    void Form_Load();
    void Form_Unload();
    void Lista_ContextMenu(const QPoint& pos);
    void MenuSaveListAs_Click();
    /// Widens the window so that the longest line shows without scrolling.
    void FitLongestLine();
    /// The placement file, whose section kPlacementSection keeps this
    /// window's place and size.
    [[nodiscard]] std::string PlacementFile() const;
    static constexpr char kPlacementSection[] = "AspectList";

    session::ClockContext& m_ctx;
    aspects::DayListing m_listing;
};

} // namespace sarvelo::windows
