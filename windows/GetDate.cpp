/*
 * Lets the user pick the chart's moment, either on a calendar or by typing a date and a time, with
 * the calendar, the date field and the time field kept in step. Every valid change goes through
 * ApplyMoment, which refuses years the ephemeris does not cover. Otherwise ApplyMoment sets the
 * clock model's chart moment and emits momentApplied with the moment as number text. The form
 * loads on first show: it starts from the saved moment and only then connects the change handlers.
 * accept checks both fields and marks real time off; reject returns to the saved moment and to the
 * real-time state the dialog opened with. The free functions read typed clock times and dates and
 * format a moment's time of day.
 */
#include "windows/GetDate.h"

#include "session/application.h"
#include "session/clock_context.h"
#include "clock/clock_model.h"
#include "platform/qt/placement.h"
#include "core/clock_zone.h"
#include "core/datetime.h"
#include "settings/chart_request.h"
#include "platform/qt/qt_prompts.h"

#include <QCalendarWidget>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace sarvelo::windows {

namespace {

constexpr char kInvalidTimeMessage[] = "Invalid time. Time must be in the format HH:MM";
constexpr char kInvalidDateMessage[] = "Invalid date. Date must be in the format YYYY-MM-DD";

// Reads exactly `count` digits at `pos`.
std::optional<int> Digits(std::string_view text, std::size_t& pos, std::size_t count)
{
    // A failure returns before pos is advanced, so pos moves only when all count digits are read.
    if (pos + count > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    pos += count;
    return value;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

QDate DateOf(double moment)
{
    // The floor of the value is its day, so every time of day maps to the same calendar date.
    const core::CivilDateTime civil = core::CivilFromValue(std::floor(moment));
    return QDate(civil.year, civil.month, civil.day);
}

// The date-time value of the calendar's day plus `timeOfDay`.
double MomentOf(const QDate& date, double timeOfDay)
{
    // The time of day is a fraction of a day added to the day's value.
    return core::DateTimeValue(date.year(), date.month(), date.day()) + timeOfDay;
}

// DATEC's text: the moment as a number with a leading blank when not
// negative, exact to the last digit.
QString DatecText(double moment)
{
    char buffer[40];
    // Without a format, std::to_chars writes the shortest text that reads back to the same double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, moment);
    const std::string text(buffer, result.ptr);
    return QString::fromStdString(moment < 0 ? text : " " + text);
}

} // namespace

// Returns the time as a fraction of a day. For example, "2:30 PM" becomes hour 14 and gives
// (14*3600 + 30*60)/86400 ≈ 0.604167. Blanks around the time and before the AM/PM suffix are
// allowed; seconds are optional.
std::optional<double> ParseClockTime(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);

    // The 12-hour suffix.
    int meridiem = 0; // 0 none, 1 AM, 2 PM
    if (text.size() >= 2) {
        const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(text[text.size() - 2])));
        const char m = static_cast<char>(std::toupper(static_cast<unsigned char>(text.back())));
        // The suffix is matched in either case ("am" or "PM"), and only as the last two
        // characters.
        if ((a == 'A' || a == 'P') && m == 'M') {
            meridiem = a == 'A' ? 1 : 2;
            text.remove_suffix(2);
            while (!text.empty() && IsBlank(text.back()))
                text.remove_suffix(1);
        }
    }

    std::size_t pos = 0;
    const std::size_t colon = text.find(':');
    // The colon must come after one or two hour digits; a text with no colon (npos) is refused.
    if (colon != 1 && colon != 2)
        return std::nullopt;
    std::optional<int> hours = Digits(text, pos, colon);
    // The character at pos is the colon found above, so the index is within the text.
    if (!hours || text[pos++] != ':')
        return std::nullopt;
    std::optional<int> minutes = Digits(text, pos, 2);
    std::optional<int> seconds = 0;
    if (pos < text.size()) {
        if (text[pos++] != ':')
            return std::nullopt;
        seconds = Digits(text, pos, 2);
    }
    // Minutes and seconds must be 0 to 59, and nothing may follow the seconds.
    if (!minutes || !seconds || pos != text.size() || *minutes > 59 || *seconds > 59)
        return std::nullopt;

    int hour = *hours;
    if (meridiem == 0) {
        if (hour > 23)
            return std::nullopt;
    } else {
        if (hour > 12)
            return std::nullopt;
        // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13; "0:15 AM" is also accepted as
        // 00:15.
        hour = hour % 12 + (meridiem == 2 ? 12 : 0);
    }
    return (hour * 3600.0 + *minutes * 60.0 + *seconds) / 86400.0;
}

QDate ParseTypedDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The ISO-like form is tried first and allows unpadded parts ("2024-3-5"); then the locale's
    // short format is tried. An invalid QDate means neither form matched.
    QDate date = QDate::fromString(trimmed, QStringLiteral("yyyy-M-d"));
    if (!date.isValid())
        date = QLocale().toDate(trimmed, QLocale::ShortFormat);
    return date;
}

QString FormatClockTime(double moment)
{
    // Only the fractional part is used, so a moment's date never affects the time shown.
    const double fraction = moment - std::floor(moment);
    // Whole seconds, so a value a hair under a full minute keeps its minute
    // (12:29:59.9999 shows 12:29, never 12:30 or the next day's 00:00).
    const int seconds = std::clamp(static_cast<int>(std::floor(fraction * 86400.0 + 1e-6)), 0, 86399);
    return QStringLiteral("%1:%2")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'));
}

GetDate::GetDate(clock::ClockModel& clock, QWidget* parent, bool fromRealTime)
    : QDialog(parent), m_clock(clock), m_fromRealTime(fromRealTime)
{
    setObjectName(QStringLiteral("GetDate"));
    // The dialog is non-modal, so the Time menu can move the moment while it is open (see
    // FollowClock).
    setModal(false);
    Calendar = new QCalendarWidget(this);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->setGridVisible(true);
    Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    Fecha = new QLineEdit(this);
    Fecha->setObjectName(QStringLiteral("Fecha"));
    Fecha->setMaxLength(24);
    Fecha->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    Fecha->setMaximumWidth(Fecha->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00")) + 16);
    Hora = new QLineEdit(this);
    Hora->setObjectName(QStringLiteral("Hora"));
    Hora->setMaxLength(16);
    Hora->setMaximumWidth(Hora->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00 AM")) + 16);
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("Cancel"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setAutoDefault(false);
    Coverage = new QLabel(this);
    Coverage->setObjectName(QStringLiteral("Coverage"));
    Coverage->setWordWrap(true);
    Message = new QLabel(this);
    Message->setObjectName(QStringLiteral("Message"));
    Message->setWordWrap(true);
    Message->setStyleSheet(QStringLiteral("color: #b00000;"));
    // Room for two lines, so that a message does not resize the dialog.
    Message->setMinimumHeight(2 * Message->fontMetrics().lineSpacing());
    Message->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* time = new QFormLayout;
    time->addRow(QStringLiteral("&Date"), Fecha);
    time->addRow(QStringLiteral("&Time"), Hora);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Calendar);
    layout->addWidget(Coverage);
    layout->addLayout(time);
    layout->addWidget(Message);
    layout->addLayout(buttons);
    // A fixed size, so messages and calendar pages never resize the dialog.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(Calendar, Fecha);
    setTabOrder(Fecha, Hora);
    setTabOrder(Hora, Command1);
    setTabOrder(Command1, Command2);

    connect(Command1, &QPushButton::clicked, this, &GetDate::accept);
    connect(Command2, &QPushButton::clicked, this, &GetDate::reject);
    // Enter (or a double click) on a day confirms like OK.
    connect(Calendar, &QCalendarWidget::activated, this, &GetDate::accept);
    // The calendar's own month and year fields and its arrows turn the page
    // without changing the selected date (a typed year turns it only once
    // the field is left); the date follows the page, so what is shown is
    // what is applied.
    connect(Calendar, &QCalendarWidget::currentPageChanged, this, &GetDate::Calendar_PageChange);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

void GetDate::showEvent(QShowEvent* event)
{
    // Loaded when first shown, so the opener has connected to the
    // announcements of the moment applied while loading.
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
    QDialog::showEvent(event);
}

void GetDate::Form_Load()
{
    setWindowTitle(QStringLiteral("Select Date"));
    m_years = ephemeris::CoveredYears(m_clock.Context().settings.EphemDirectory);
    Coverage->setText(m_years.empty()
                          ? QStringLiteral("No data for Jupiter to Pluto in %1")
                                .arg(QString::fromStdString(m_clock.Context().settings.EphemDirectory))
                          : QStringLiteral("Data covers %1").arg(QString::fromStdString(ephemeris::YearsText(m_years))));
    platform::CenterOnTop(*this);
    // The chart goes back to the saved moment before the fields are filled from it.
    m_clock.SetChartMoment(m_clock.SavedClockMoment());
    const QDate opening = DateOf(m_clock.SavedMoment());
    {
        const QSignalBlocker quiet(Calendar);
        // Blocked so that selecting the opening date applies no moment of its own.
        Calendar->setSelectedDate(opening);
    }
    m_pickedMoment = m_clock.SavedMoment();
    // The time-change handler applies the opening moment, in whole minutes.
    connect(Hora, &QLineEdit::textChanged, this, &GetDate::Hora_Change);
    const QString shown = FormatClockTime(m_clock.SavedMoment());
    // Taken from the shown text, so the fallback time is the opening time in whole minutes, the
    // same as Hora shows.
    m_lastValidTime = ParseClockTime(shown.toStdString()).value_or(0);
    Hora->setText(shown);
    {
        const QSignalBlocker quiet(Calendar);
        Calendar->setSelectedDate(opening);
    }
    ShowTypedDate();
    // Connected only now, so none of the setup above triggers a handler. Calendar_Change runs
    // before ShowTypedDate because it is connected first, so the moment is applied before the date
    // field is rewritten.
    connect(Calendar, &QCalendarWidget::selectionChanged, this, &GetDate::Calendar_Change);
    connect(Calendar, &QCalendarWidget::selectionChanged, this, &GetDate::ShowTypedDate);
    // textEdited ignores the field's own setText calls, so ShowTypedDate and Fecha_Change cannot
    // feed each other.
    connect(Fecha, &QLineEdit::textEdited, this, &GetDate::Fecha_Change);
    connect(&m_clock, &clock::ClockModel::momentMoved, this, &GetDate::FollowClock);
}

void GetDate::FollowClock()
{
    // The Time menu moved the moment: the fields show it, as if picked.
    const double shown = m_clock.ChartMoment();
    {
        // Signals are blocked so that showing the moved moment does not apply it a second time.
        const QSignalBlocker quiet(Calendar);
        Calendar->setSelectedDate(DateOf(shown));
    }
    {
        const QSignalBlocker quiet(Hora);
        Hora->setText(FormatClockTime(shown));
    }
    m_pickedMoment = shown;
    // The fallback time becomes the moved moment's time, read back from the text just shown.
    m_lastValidTime = ParseClockTime(Hora->text().toStdString()).value_or(0);
    ShowTypedDate();
    ShowMessage(QString());
}

void GetDate::ShowTypedDate()
{
    // The field is rewritten only when its text does not already mean the selected date, so
    // "2024-3-5" is kept while the user types it.
    if (ParseTypedDate(Fecha->text()) != Calendar->selectedDate())
        Fecha->setText(Calendar->selectedDate().toString(Qt::ISODate));
}

void GetDate::Fecha_Change()
{
    const QDate typed = ParseTypedDate(Fecha->text());
    // Partial or invalid typing leaves the calendar alone; a new valid date selects it, and
    // selectionChanged then applies the moment.
    if (typed.isValid() && typed != Calendar->selectedDate())
        Calendar->setSelectedDate(typed);
}

bool GetDate::ValidTime(const QString& text, const QString& message)
{
    // Passing an empty message makes the check silent, with no prompt box.
    if (ParseClockTime(text.toStdString()))
        return true;
    if (!message.isEmpty())
        platform::QtPrompts(QString::fromUtf8(session::kApplicationTitle), this).Message(message.toStdString());
    return false;
}

void GetDate::ShowMessage(const QString& text)
{
    Message->setText(text);
}

bool GetDate::ApplyMoment(double timeOfDay)
{
    const QDate date = Calendar->selectedDate();
    // Without data for the outer planets every date asks the same questions;
    // nothing is refused then.
    if (!m_years.empty() && !ephemeris::CoversYear(m_years, date.year())) {
        ShowMessage(QStringLiteral("No data for the year %1: the data covers %2")
                        .arg(date.year())
                        .arg(QString::fromStdString(ephemeris::YearsText(m_years))));
        return false;
    }
    m_pickedMoment = MomentOf(date, timeOfDay);
    // A time the zone skips or shows twice is said; the chart is still shown.
    ShowMessage(QString::fromStdString(
        core::ClockTimeNote(settings::ClockZoneOf(m_clock.Context().settings), m_pickedMoment)));
    // The chart is moved before the announcement, so listeners see the new moment.
    m_clock.SetChartMoment(m_pickedMoment);
    emit momentApplied(DatecText(m_pickedMoment));
    return true;
}

void GetDate::Calendar_PageChange(int year, int month)
{
    const QDate picked = Calendar->selectedDate();
    // A page turn caused by selecting a date already on that page changes nothing.
    if (picked.year() == year && picked.month() == month)
        return;
    const QDate first(year, month, 1);
    // The selected day is kept and clamped to the new month's length: 31 January, paged to a
    // February of 28 days, becomes 28 February.
    Calendar->setSelectedDate(first.addDays(std::min(picked.day(), first.daysInMonth()) - 1));
}

void GetDate::Calendar_Change()
{
    // With a valid time, the new date is applied at once; otherwise a prompt box names the error
    // first.
    if (ValidTime(Hora->text(), QString::fromUtf8(kInvalidTimeMessage))) {
        ApplyMoment(*ParseClockTime(Hora->text().toStdString()));
        return;
    }
    // Back to the opening time; the time-change handler applies it with the
    // new date.
    Hora->setText(FormatClockTime(m_lastValidTime));
}

// A time that cannot be read yet applies nothing and shows no message, so typing can go on.
void GetDate::Hora_Change()
{
    if (const std::optional<double> time = ParseClockTime(Hora->text().toStdString()))
        ApplyMoment(*time);
}

void GetDate::accept()
{
    const QDate typed = ParseTypedDate(Fecha->text());
    // The typed text must match the calendar, because a date the calendar could not select leaves
    // the two different.
    if (!typed.isValid() || typed != Calendar->selectedDate()) {
        // A date the calendar cannot show (before its first day) is refused too.
        ShowMessage(QString::fromUtf8(kInvalidDateMessage));
        Fecha->setFocus();
        Fecha->selectAll();
        return;
    }
    const std::optional<double> time = ParseClockTime(Hora->text().toStdString());
    if (!time) {
        ShowMessage(QString::fromUtf8(kInvalidTimeMessage));
        Hora->setFocus();
        Hora->selectAll();
        return;
    }
    const double shown = MomentOf(Calendar->selectedDate(), *time);
    // ApplyMoment runs again only when the shown moment differs from the picked moment or from the
    // chart's; a year without data then keeps the dialog open.
    if (!(shown == m_pickedMoment && shown == m_clock.ChartMoment()) && !ApplyMoment(*time))
        return;
    // Confirming a pick turns real time off, and the chart is set to the picked moment once more
    // before the dialog closes.
    emit realTimeMarked(false);
    m_clock.SetChartMoment(m_pickedMoment);
    QDialog::accept();
}

void GetDate::reject()
{
    // Cancel returns the real-time state to what it was at opening and puts the saved moment back
    // on the chart.
    emit realTimeMarked(m_fromRealTime);
    m_clock.SetChartMoment(m_clock.SavedClockMoment());
    QDialog::reject();
}

// QDialog::done does not call this class's reject, so closing this way emits nothing and does not
// restore the moment.
void GetDate::Unload() { QDialog::done(QDialog::Rejected); }

} // namespace sarvelo::windows
