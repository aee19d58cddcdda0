#pragma once
// The date and time dialog: picks the moment the clock shows instead of the
// present. Every valid edit is applied at once, so the wheel follows.

#include "ephemeris/data_coverage.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <optional>
#include <string_view>
#include <vector>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sarvelo::clock {
class ClockModel;
}

namespace sarvelo::windows {

/// The time of day of a clock-time text as a fraction of a day, or nullopt
/// when the text is not a time. Accepted (blanks around it ignored): "H:MM"
/// and "HH:MM", optionally with ":SS", in 24-hour form (0 to 23), or in
/// 12-hour form (0 to 12) followed by "AM" or "PM" in any case, with or
/// without a blank before it. Minutes and seconds are always two digits,
/// 00 to 59, so "14:3" and "25:99" are not times.
[[nodiscard]] std::optional<double> ParseClockTime(std::string_view text);

/// "HH:MM" of the time of day of a date-time value (days since 1899-12-30),
/// seconds dropped: 0.75 -> "18:00".
[[nodiscard]] QString FormatClockTime(double moment);

/// The date of a typed date, or an invalid date when the text is none:
/// "2027-03-14" (blanks around it ignored) or the locale's short form.
[[nodiscard]] QDate ParseTypedDate(const QString& text);

class GetDate : public QDialog {
    Q_OBJECT
public:
    /// Starts from the clock's SavedMoment, which the opener has set. When
    /// first shown (without waiting) it applies that moment once, with the
    /// time in whole minutes. `fromRealTime`: the clock was in real time
    /// before the opener turned it off, so Cancel turns it on again.
    explicit GetDate(clock::ClockModel& clock, QWidget* parent = nullptr, bool fromRealTime = true);

    /// True when `text` is a clock time (ParseClockTime); otherwise shows
    /// `message` in a box with the application's title when it is not empty.
    bool ValidTime(const QString& text, const QString& message);

    /// Closes the dialog without the steps of OK or Cancel (the main window's
    /// Real Time command).
    void Unload();

    QCalendarWidget* Calendar = nullptr;
    /// The date typed ("2027-03-14"), beside the calendar; each valid date
    /// typed selects its day there.
    QLineEdit* Fecha = nullptr;
    QLineEdit* Hora = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    /// "Data covers 1000 to 2499": the years the installed data serves.
    QLabel* Coverage = nullptr;
    /// What is wrong with the fields (a bad time, a year beyond the data);
    /// empty while nothing is.
    QLabel* Message = nullptr;

signals:
    /// A new ChartMoment was applied to the clock; `datec` is its text for the main
    /// window's DATEC field (never "0").
    void momentApplied(const QString& datec);
    /// The check mark "Real Time" should take: false on OK; on Cancel the
    /// one it had before the dialog opened.
    void realTimeMarked(bool checked);

public slots:
    /// "OK": applies the date and time the fields show and leaves real time
    /// off; when the date or the time is not one, or the date lies beyond the data,
    /// says so in the message line and stays open.
    void accept() override;
    /// "Cancel", Escape and the close box: back to SavedMoment, and to real
    /// time when the clock was in it before.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void Calendar_Change();
    void Hora_Change();
    void Fecha_Change();
    /// The calendar's day in the date field, unless the field already says it.
    void ShowTypedDate();
    /// Shows the moment the clock moved to (a step, a jump) in the fields.
    void FollowClock();
    void Calendar_PageChange(int year, int month);
    bool ApplyMoment(double timeOfDay);
    void ShowMessage(const QString& text);

    clock::ClockModel& m_clock;
    bool m_fromRealTime;
    std::vector<ephemeris::YearRange> m_years; ///< what the data covers; empty: no data found
    double m_pickedMoment = 0;
    double m_lastValidTime = 0;
    bool m_loaded = false;
};

} // namespace sarvelo::windows
