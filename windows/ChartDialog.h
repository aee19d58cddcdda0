#pragma once
// The dialog of one birth chart: who, when by the clock of the place, where,
// on which clock, and a note. It shows the universal instant the fields give
// and the zone in force at birth while they are typed, so that a wrong zone
// is seen before OK.

#include "atlas/atlas.h"
#include "charts/birth_chart.h"

#include <QDialog>
#include <QString>

#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace sarvelo::windows {

class CityCompleter;

class ChartDialog : public QDialog {
    Q_OBJECT
public:
    /// Shows `chart` (a new chart: a default BirthChart) under `title`. Run
    /// it modally: "OK" is refused, with the reason shown, while the fields
    /// do not make a chart that can be kept and whose instant can be found.
    ChartDialog(const charts::BirthChart& chart, const QString& title, QWidget* parent = nullptr);

    /// The text of "Zone" for a fixed offset and for local mean time.
    static const QString kFixedOffset;
    static const QString kLocalMeanTime;

    /// The chart the fields make (the one given, changed by them); after
    /// "OK", the chart to keep.
    [[nodiscard]] charts::BirthChart Chart() const;
    /// Why the fields make no chart that can be kept ("" when they do).
    [[nodiscard]] std::string Problem() const;

    QLineEdit* FirstNameS = nullptr;
    QLineEdit* NameS = nullptr;
    QLineEdit* DateS = nullptr;     ///< year-month-day, the year astronomical (1 BC is 0)
    QLabel* CalendarL = nullptr;    ///< "Gregorian calendar" or "Julian calendar"
    QLineEdit* TimeS = nullptr;     ///< hh:mm:ss on the clock of the place
    /// "Time unknown": the chart of noon, without houses and angles (the
    /// time field is then set aside).
    QCheckBox* TimeUnknownC = nullptr;
    QLineEdit* CityS = nullptr;
    QLineEdit* LatS = nullptr;      ///< degrees
    QComboBox* LatDirS = nullptr;   ///< "N" or "S"
    QLineEdit* LonS = nullptr;      ///< degrees
    QComboBox* LonDirS = nullptr;   ///< "E" or "W"
    QComboBox* ZoneS = nullptr;     ///< a zone name, kFixedOffset or kLocalMeanTime
    QLineEdit* HoursS = nullptr;    ///< a fixed offset: hours from UTC, east positive (New York -5)
    QLineEdit* SummerS = nullptr;   ///< a fixed offset: summer time in force, hours
    /// The offset in force at birth the usual way ("UTC−04:00"), as Setup
    /// shows it beside its hours west.
    QLabel* OffsetL = nullptr;
    QPlainTextEdit* NoteS = nullptr;
    QLabel* InstantL = nullptr;     ///< "UTC 1965-07-04 18:30:00 · America/New_York EDT UTC-04:00", or why none
    QLabel* ProblemL = nullptr;     ///< why OK was refused; hidden until it is
    QPushButton* OkB = nullptr;
    QPushButton* CancelB = nullptr;

private:
    /// The chart the fields make, or why they make none (a field that cannot
    /// be read, a zone the database lacks).
    std::string Read(charts::BirthChart& chart) const;
    void Update();
    void OkClicked();
    void ShowProblem();
    void ChooseCity(const atlas::AtlasMatch& place);

    charts::BirthChart m_original;
    QString m_shownCity;   ///< the City text the chart was shown with
    /// The number fields as the chart was shown (rounded): while a field
    /// still reads so, the chart keeps its own value.
    QString m_shownLat, m_shownLon, m_shownHours, m_shownSummer;
    CityCompleter* m_cities = nullptr;
    bool m_refused = false; ///< OK was refused once: the reason follows the fields
};

} // namespace sarvelo::windows
