#pragma once
// The window of the search for times: the conditions as rows of choices or
// as text, kept in step; the span from the moment shown; the times found,
// listed as they are found (the search runs a month at a time between the
// window's events, and can be stopped); a time chosen shows its begin on
// the wheel, real time off. The last ten searches are offered again, and
// the times can be saved as text, CSV or iCalendar. It observes the clock
// model for the moment the span starts from.

#include "aspects/natal.h"
#include "election/election_search.h"
#include "windows/save_as.h"

#include <QWidget>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;
class QTreeWidget;

namespace sarvelo::clock {
class ClockModel;
}

namespace sarvelo::windows {
class ConditionRows;

class FindWindow : public QWidget {
    Q_OBJECT
public:
    explicit FindWindow(clock::ClockModel& model, QWidget* parent = nullptr);
    ~FindWindow() override;

    QLineEdit* Text = nullptr;       ///< the conditions as text
    QLabel* Message = nullptr;       ///< why the text cannot be read ("" when it can)
    ConditionRows* Rows = nullptr;   ///< the conditions as rows
    QPushButton* AddRow = nullptr;   ///< "Add Ro&w"
    QComboBox* Recent = nullptr;     ///< the last searches, newest first
    QLabel* From = nullptr;          ///< the moment the span starts from
    QComboBox* Length = nullptr;     ///< the span's length, a year at first
    QSpinBox* Shortest = nullptr;    ///< the least length kept, minutes
    QPushButton* Search = nullptr;
    QPushButton* Stop = nullptr;
    QTreeWidget* Results = nullptr;  ///< begin, end, length
    QLabel* Status = nullptr;        ///< progress, or what was found
    QPushButton* SaveAs = nullptr;   ///< "Save &As..."

    /// Starts a search of the text's conditions over the span from the
    /// moment shown (a search already running is stopped first). Returns
    /// false, with the message line saying why, when the text cannot be
    /// read or no year of the span has data.
    bool StartSearch();
    /// Stops the running search, keeping what it found.
    void StopSearch();
    /// Whether a search is running.
    [[nodiscard]] bool Searching() const { return m_search != nullptr; }
    /// The times found by the last search, and what it searched.
    [[nodiscard]] const election::Intervals& Found() const { return m_found; }
    [[nodiscard]] const election::ElectionRequest& Request() const { return m_request; }
    /// The results' file in `format`.
    [[nodiscard]] std::string ResultBytes(ListFileFormat format) const;
    /// Asks for a file and writes the results there (text, CSV or iCalendar).
    bool SaveResults();
    /// The span's lengths offered, as the Length box lists them.
    [[nodiscard]] static QStringList LengthNames();

private:
    void TextEdited();
    void RowsEdited();
    /// Shows the parse error of the text, or nothing.
    void ShowParse(const election::ParsedConditions& parsed);
    void FillRecent();
    void ShowFrom();
    void SearchStep();
    void Finish();
    void AddResult(const election::Interval& interval);
    void ShowResult(int row);
    void ChainFocus();
    void EnableButtons();

    clock::ClockModel& m_model;
    election::ElectionRequest m_request;
    std::optional<aspects::NatalPoints> m_natal; ///< the birth chart searched
    std::unique_ptr<election::ElectionSearch> m_search;
    election::Intervals m_found;
    std::string m_searched; ///< the conditions' text of the last search
    std::string m_cutLine;  ///< the span cut to the data's years, or ""
    QTimer* m_steps = nullptr;
    QString m_fromText;
    bool m_syncing = false; ///< the text and the rows are being put in step
};

} // namespace sarvelo::windows
