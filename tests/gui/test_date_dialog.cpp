// The date and time dialog: the clock-time reader, the opening moment, typed
// times, calendar picks with a bad time, the years the data covers, OK and
// Cancel.

#include "windows/GetDate.h"

#include "session/clock_context.h"
#include "clock/clock_model.h"
#include "core/datetime.h"
#include "gui_fixture.h"
#include "platform/qt/qt_prompts.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

using sarvelo::core::DateTimeValue;
using sarvelo::windows::FormatClockTime;
using sarvelo::windows::GetDate;
using sarvelo::windows::ParseClockTime;
using sarvelo::testing::AnswerNextMessage;
using sarvelo::testing::ClockTree;

// Table-driven check of ParseClockTime: each text either reads as a time of day or gives nullopt.
// The rows pin the 24-hour and 12-hour forms, optional seconds and surrounding spaces, and refuse
// one-digit minutes or seconds, out-of-range fields, "13:00 PM", three-digit hours, dots, signs
// and trailing text.
TEST(ClockTime, Reader)
{
    // One text and the second of the day it should give, so the expected values read as plain
    // arithmetic.
    struct Row {
        const char* text;
        std::optional<double> seconds; // of the day; nullopt: not a time
    };
    // In the 12-hour rows, "12:00 AM" is midnight (0) while "12:15 PM" stays in hour 12; "24:00"
    // is refused, so the last time of a day is 23:59:59.
    const Row rows[] = {
        {"14:30", 14 * 3600 + 30 * 60},
        {"9:05", 9 * 3600 + 5 * 60},
        {"09:05", 9 * 3600 + 5 * 60},
        {" 23:59 ", 23 * 3600 + 59 * 60},
        {"00:00", 0},
        {"14:30:15", 14 * 3600 + 30 * 60 + 15},
        {"2:30 PM", 14 * 3600 + 30 * 60},
        {"2:30pm", 14 * 3600 + 30 * 60},
        {"12:00 AM", 0},
        {"12:15 PM", 12 * 3600 + 15 * 60},
        {"11:59:59 pm", 23 * 3600 + 59 * 60 + 59},
        {"14:3", std::nullopt},
        {"14:", std::nullopt},
        {"1", std::nullopt},
        {"25:99", std::nullopt},
        {"24:00", std::nullopt},
        {"12:60", std::nullopt},
        {"13:00 PM", std::nullopt},
        {"123:00", std::nullopt},
        {"14:30:", std::nullopt},
        {"14:30:5", std::nullopt},
        {"14.30", std::nullopt},
        {"-1:30", std::nullopt},
        {"", std::nullopt},
        {"PM", std::nullopt},
        {"14:30x", std::nullopt},
    };
    for (const Row& row : rows) {
        const std::optional<double> got = ParseClockTime(row.text);
        // Asserting on has_value first stops a mismatched row before the value is read; the quotes
        // make leading or trailing spaces visible in the failure message.
        ASSERT_EQ(got.has_value(), row.seconds.has_value()) << "'" << row.text << "'";
        if (got) {
            // ParseClockTime gives a fraction of a day, so it is scaled by 86400 to compare
            // seconds: "14:30" gives 0.6041666..., times 86400 is 52200. The 1e-6 tolerance only
            // absorbs floating-point rounding.
            EXPECT_NEAR(*got * 86400.0, *row.seconds, 1e-6) << row.text;
        }
    }
}

// FormatClockTime shows only the time part of a day value, and cuts it to the minute rather than
// rounding.
TEST(ClockTime, ShownInWholeMinutes)
{
    // The whole-day part is ignored: 0.75 of a day is 18 hours, so 18:00.
    EXPECT_EQ(FormatClockTime(46000.75), "18:00");
    // The 59.9 seconds are dropped, giving 14:05 and not 14:06.
    EXPECT_EQ(FormatClockTime(DateTimeValue(2026, 12, 4, 14, 5, 59.9)), "14:05");
    // The largest double below 46001 has a day fraction just under 1; cutting to the minute gives
    // 23:59.
    EXPECT_EQ(FormatClockTime(std::nextafter(46001.0, 0.0)), "23:59"); // never the next day
    // The time part is the value minus its floor: -0.25 - (-1) = 0.75, so 18:00 and not 06:00.
    EXPECT_EQ(FormatClockTime(-0.25), "18:00");                        // before 1899-12-30
}

// Each test starts from one clock model whose saved and chart moments are both kSaved, built on
// the default context of a fresh ClockTree.
struct DateDialogTest : ::testing::Test {
    void SetUp() override
    {
        // The context is made before the clock because ClockModel is built on it by reference.
        context = tree.DefaultContext();
        clock = std::make_unique<sarvelo::clock::ClockModel>(*context);
        // Both moments are set, so a test can tell whether the dialog wrote the chart moment or
        // left it alone.
        clock->SetSavedMoment(kSaved);
        clock->SetChartMoment(kSaved);
    }
    // A December 2026 moment with zero seconds, the form the dialog applies once it has cut the
    // time to whole minutes.
    double Moment(int day, int hour, int minute) const { return DateTimeValue(2026, 12, day, hour, minute); }

    // 2026-12-04 14:05:37.5, the moment the dialog opens with.
    const double kSaved = DateTimeValue(2026, 12, 4, 14, 5, 37.5);
    // Declared before context and clock, so it is destroyed after them; clock is destroyed before
    // the context it refers to.
    ClockTree tree;
    std::unique_ptr<sarvelo::session::ClockContext> context;
    std::unique_ptr<sarvelo::clock::ClockModel> clock;
};

// The dialog's message line: what is wrong with the fields.
QString MessageLine(const GetDate& dialog)
{
    // Found by object name; a missing label gives an empty string, so the comparison fails instead
    // of dereferencing null.
    const auto* line = dialog.findChild<QLabel*>(QStringLiteral("Message"));
    return line ? line->text() : QString();
}

// Types `year` into the calendar's own year field, opened by a click on the
// year above the month, as a user would.
void TypeYear(GetDate& dialog, const QString& year)
{
    // These object names are the children Qt builds inside QCalendarWidget; the ASSERT returns
    // from this helper only, not from the calling test.
    auto* button = dialog.Calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
    ASSERT_NE(button, nullptr);
    // The click on the year button opens the year spin box in place.
    QTest::mouseClick(button, Qt::LeftButton);
    auto* field = dialog.Calendar->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
    // The field must be shown and focused, or the typed keys would go elsewhere.
    ASSERT_TRUE(field && field->isVisible());
    ASSERT_TRUE(field->hasFocus());
    // Selecting all first makes the typing replace the year instead of adding digits to it.
    field->selectAll();
    QTest::keyClicks(field, year);
}

TEST_F(DateDialogTest, OpeningAppliesTheSavedMomentInWholeMinutes)
{
    // Zeroing the chart moment proves that the value checked below comes from SavedMoment.
    clock->SetChartMoment(0); // the dialog starts from SavedMoment
    GetDate dialog(*clock);
    // The spy is attached before the dialog is shown, so the apply made while opening is counted.
    QSignalSpy applied(&dialog, &GetDate::momentApplied);
    ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(dialog.windowTitle(), "Select Date");
    // Stays on top and is modeless, so the chart behind it can be used while it is open.
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(dialog.isModal());
    // The saved 37.5 seconds are not shown: the field holds whole minutes.
    EXPECT_EQ(dialog.Hora->text(), "14:05");
    EXPECT_EQ(dialog.Calendar->selectedDate(), QDate(2026, 12, 4));
    // Applied once while loading: the calendar's day with the shown minutes.
    EXPECT_DOUBLE_EQ(clock->ChartMoment(), Moment(4, 14, 5));
}

TEST_F(DateDialogTest, TypingAppliesOnlyWholeTimes)
{
    // Shown first, so the opening apply happens before the spy exists and only typed applies are
    // counted.
    GetDate dialog(*clock);
    ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
    QSignalSpy applied(&dialog, &GetDate::momentApplied);
    // Focus and select-all make the typed keys replace "14:05" one by one, each change reaching
    // the dialog.
    dialog.Hora->setFocus();
    dialog.Hora->selectAll();
    // "14:3" is not a time (see the reader table), so nothing is applied and the chart keeps the
    // opening minutes.
    QTest::keyClicks(dialog.Hora, QStringLiteral("14:3"));
    EXPECT_EQ(applied.count(), 0);
    EXPECT_DOUBLE_EQ(clock->ChartMoment(), Moment(4, 14, 5));
    // The final "0" completes "14:30", the first text in this sequence that reads as a time.
    QTest::keyClick(dialog.Hora, Qt::Key_0);
    ASSERT_EQ(applied.count(), 1);
    EXPECT_DOUBLE_EQ(clock->ChartMoment(), Moment(4, 14, 30));
    // The signal's first argument carries the moment as text.
    const QString datec = applied.last().at(0).toString();
    // The test requires that text to start with a space.
    EXPECT_TRUE(datec.startsWith(' ')) << datec.toStdString();
    // Trimmed and read as a number, the text equals the applied moment.
    EXPECT_DOUBLE_EQ(datec.trimmed().toDouble(), Moment(4, 14, 30));
}

TEST_F(DateDialogTest, CalendarPickWithABadTimeRestoresTheOpeningTime)
{
    GetDate dialog(*clock);
    ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
    dialog.Hora->setFocus();
    dialog.Hora->selectAll();
    // "25:99" is refused, so the chart keeps 14:05.
    QTest::keyClicks(dialog.Hora, QStringLiteral("25:99"));
    EXPECT_DOUBLE_EQ(clock->ChartMoment(), Moment(4, 14, 5));

    QSignalSpy applied(&dialog, &GetDate::momentApplied);
    QString message;
    // Set before the key press, so the message box raised by the calendar pick is answered and its
    // text ends up in message.
    AnswerNextMessage(message);
    dialog.Calendar->setFocus();
    // The key goes to the calendar's focused inner view; Right moves the selection from the 4th to
    // the 5th.
    QTest::keyClick(dialog.Calendar->focusWidget(), Qt::Key_Right); // the next day
    EXPECT_EQ(message, "Invalid time. Time must be in the format HH:MM");
    // The bad text is replaced by the opening time, and the new day is applied with it (5th at
    // 14:05).
    EXPECT_EQ(dialog.Hora->text(), "14:05");
    EXPECT_EQ(dialog.Calendar->selectedDate(), QDate(2026, 12, 5));
    EXPECT_DOUBLE_EQ(clock->ChartMoment(), Moment(5, 14, 5));
    // At least one apply, since restoring the time and picking the day may each apply.
    EXPECT_GE(applied.count(), 1);

    // A pick with a good time keeps that time.
    dialog.Hora->selectAll();
    // "7:45 PM" reads as 19:45, so the next pick keeps it.
    QTest::keyClicks(dialog.Hora, QStringLiteral("7:45 PM"));
    // Down moves a week: the 5th becomes the 12th, applied at 19:45.
    QTest::keyClick(dialog.Calendar->focusWidget(), Qt::Key_Down); // a week on
    EXPECT_DOUBLE_EQ(clock->ChartMoment(), Moment(12, 19, 45));
}

// Five ways of closing, two that accept and three that cancel, each from the same edited state.
TEST_F(DateDialogTest, CancelReturnsToTheSavedMomentAndRealTime)
{
    struct Row {
        const char* name;
        std::function<void(GetDate&)> close;
        bool accepted;
    };
    const Row rows[] = {
        {"OK button", [](GetDate& d) { QTest::mouseClick(d.Command1, Qt::LeftButton); }, true},
        {"Enter", [](GetDate& d) { QTest::keyClick(d.Hora, Qt::Key_Return); }, true},
        {"Cancel button", [](GetDate& d) { QTest::mouseClick(d.Command2, Qt::LeftButton); }, false},
        {"Escape", [](GetDate& d) { QTest::keyClick(d.Hora, Qt::Key_Escape); }, false},
        {"close box", [](GetDate& d) { d.close(); }, false},
    };
    // Both moments are reset each round, so every dialog opens on kSaved whatever the previous row
    // left.
    for (const Row& row : rows) {
        clock->SetSavedMoment(kSaved);
        clock->SetChartMoment(kSaved);
        GetDate dialog(*clock);
        QSignalSpy marks(&dialog, &GetDate::realTimeMarked);
        ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
        dialog.Hora->setFocus();
        dialog.Hora->selectAll();
        // Time and date edits are applied while the dialog is open, so the chart is on the 20th at
        // 08:15 before it closes.
        QTest::keyClicks(dialog.Hora, QStringLiteral("08:15"));
        dialog.Calendar->setSelectedDate(QDate(2026, 12, 20));
        EXPECT_DOUBLE_EQ(clock->ChartMoment(), Moment(20, 8, 15)) << row.name;

        row.close(dialog);
        EXPECT_FALSE(dialog.isVisible()) << row.name;
        // Each way of closing marks real time exactly once.
        ASSERT_EQ(marks.count(), 1) << row.name;
        // The argument is true only on cancel (real time back on); OK sends false.
        EXPECT_EQ(marks.last().at(0).toBool(), !row.accepted) << row.name;
        // Cancel returns to kSaved with its 37.5 seconds, not to the minute shown in the field.
        EXPECT_DOUBLE_EQ(clock->ChartMoment(), row.accepted ? Moment(20, 8, 15) : kSaved) << row.name;
    }
}

TEST_F(DateDialogTest, OkWithABadTimeNamesItAndStaysOpen)
{
    struct Row {
        const char* name;
        std::function<void(GetDate&)> ok;
    };
    // OK and Enter are both tried with an unreadable time.
    const Row rows[] = {
        {"OK button", [](GetDate& d) { QTest::mouseClick(d.Command1, Qt::LeftButton); }},
        {"Enter", [](GetDate& d) { QTest::keyClick(d.Hora, Qt::Key_Return); }},
    };
    for (const Row& row : rows) {
        clock->SetSavedMoment(kSaved);
        clock->SetChartMoment(kSaved);
        GetDate dialog(*clock);
        QSignalSpy marks(&dialog, &GetDate::realTimeMarked);
        ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
        dialog.Hora->setFocus();
        dialog.Hora->selectAll();
        // "25:99" is refused, so OK has no time to take.
        QTest::keyClicks(dialog.Hora, QStringLiteral("25:99"));
        row.ok(dialog);
        // The dialog stays open, shows the error on its message line, marks nothing and leaves the
        // chart at the opening minutes.
        EXPECT_TRUE(dialog.isVisible()) << row.name;
        EXPECT_EQ(MessageLine(dialog), "Invalid time. Time must be in the format HH:MM") << row.name;
        EXPECT_EQ(marks.count(), 0) << row.name;
        EXPECT_DOUBLE_EQ(clock->ChartMoment(), Moment(4, 14, 5)) << row.name;

        // Mended, the time is applied and the message goes.
        dialog.Hora->selectAll();
        // A time that reads clears the message as it is typed, before OK is pressed.
        QTest::keyClicks(dialog.Hora, QStringLiteral("16:20"));
        EXPECT_EQ(MessageLine(dialog), "") << row.name;
        // The second OK closes and keeps the mended time on the opening day.
        row.ok(dialog);
        EXPECT_FALSE(dialog.isVisible()) << row.name;
        EXPECT_DOUBLE_EQ(clock->ChartMoment(), Moment(4, 16, 20)) << row.name;
    }
}

// A date typed beside the calendar selects its day and is applied with the
// time; one that is not a date holds OK with a message until mended.
TEST_F(DateDialogTest, TypedDateSelectsTheDayAndABadOneHoldsOk)
{
    GetDate dialog(*clock);
    ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
    // The date field opens with the saved day in YYYY-MM-DD form.
    EXPECT_EQ(dialog.Fecha->text(), "2026-12-04");
    dialog.Fecha->setFocus();
    dialog.Fecha->selectAll();
    // Typing a whole date moves the calendar to it and applies it with the time field's 14:05.
    QTest::keyClicks(dialog.Fecha, QStringLiteral("2027-03-14"));
    EXPECT_EQ(dialog.Calendar->selectedDate(), QDate(2027, 3, 14));
    EXPECT_DOUBLE_EQ(clock->ChartMoment(), DateTimeValue(2027, 3, 14, 14, 5));
    // A pick in the calendar shows its day in the field.
    dialog.Calendar->setSelectedDate(QDate(2027, 3, 20));
    // The link also runs the other way: a calendar pick rewrites the field.
    EXPECT_EQ(dialog.Fecha->text(), "2027-03-20");

    dialog.Fecha->selectAll();
    // February 2027 has no 30th, so this text is not a date.
    QTest::keyClicks(dialog.Fecha, QStringLiteral("2027-02-30"));
    // Return acts as OK here, and OK is held by the bad date.
    QTest::keyClick(dialog.Fecha, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(MessageLine(dialog), "Invalid date. Date must be in the format YYYY-MM-DD");
    // The calendar is not moved to a 30th by the bad text.
    EXPECT_NE(dialog.Calendar->selectedDate().day(), 30);

    dialog.Fecha->selectAll();
    // Surrounding spaces and a one-digit month are accepted, and Return then closes and applies.
    QTest::keyClicks(dialog.Fecha, QStringLiteral(" 2027-2-28 "));
    QTest::keyClick(dialog.Fecha, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_DOUBLE_EQ(clock->ChartMoment(), DateTimeValue(2027, 2, 28, 14, 5));
}

// The calendar's year field and month buttons change the month shown without clicking a day; OK
// then takes that year and month with the selected day number.
TEST_F(DateDialogTest, OkTakesTheYearAndMonthTheCalendarShows)
{
    struct Row {
        const char* name;
        std::function<void(GetDate&)> change;
        std::function<void(GetDate&)> ok;
        QDate date;
    };
    const auto clickOk = [](GetDate& d) { QTest::mouseClick(d.Command1, Qt::LeftButton); };
    // Year 2030 gives 2030-12-04, 1987 gives 1987-12-04, and one month on from December 2026 gives
    // 2027-01-04.
    const Row rows[] = {
        {"year typed, OK clicked", [](GetDate& d) { TypeYear(d, QStringLiteral("2030")); }, clickOk,
         QDate(2030, 12, 4)},
        {"year typed, Enter",
         [](GetDate& d) { TypeYear(d, QStringLiteral("1987")); },
         [](GetDate&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }, QDate(1987, 12, 4)},
        {"next month",
         [](GetDate& d) {
             // Qt's own next-month arrow inside the calendar, found by its object name.
             QTest::mouseClick(d.Calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth")),
                               Qt::LeftButton);
         },
         clickOk, QDate(2027, 1, 4)},
    };
    // Both moments are reset each round, so the expected date is always built from December 4th.
    for (const Row& row : rows) {
        clock->SetSavedMoment(kSaved);
        clock->SetChartMoment(kSaved);
        GetDate dialog(*clock);
        ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
        row.change(dialog);
        row.ok(dialog);
        EXPECT_FALSE(dialog.isVisible()) << row.name;
        // The selected date follows the shown year or month, and the chart gets it at 14:05.
        EXPECT_EQ(dialog.Calendar->selectedDate(), row.date) << row.name;
        EXPECT_DOUBLE_EQ(clock->ChartMoment(), DateTimeValue(row.date.year(), row.date.month(), row.date.day(), 14, 5))
            << row.name;
    }
}

// Years outside the data's range 1000 to 2499 are refused with a message, and the dialog stays
// open.
TEST_F(DateDialogTest, DatesBeyondTheDataAreRefusedInTheDialog)
{
    GetDate dialog(*clock);
    QSignalSpy applied(&dialog, &GetDate::momentApplied);
    QSignalSpy marks(&dialog, &GetDate::realTimeMarked);
    ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
    const auto* covers = dialog.findChild<QLabel*>(QStringLiteral("Coverage"));
    ASSERT_NE(covers, nullptr);
    // The label states the range that the checks below rely on.
    EXPECT_EQ(covers->text(), "Data covers 1000 to 2499");
    ASSERT_EQ(applied.count(), 1); // the opening moment

    // One year above the range and one below it.
    for (const char* year : {"3000", "999"}) {
        TypeYear(dialog, QString::fromLatin1(year));
        QTest::mouseClick(dialog.Command1, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible()) << year;
        // The message names the typed year and the range, e.g. "No data for the year 3000: the
        // data covers 1000 to 2499".
        EXPECT_EQ(MessageLine(dialog), QStringLiteral("No data for the year %1: the data covers 1000 to 2499")
                                           .arg(QString::fromLatin1(year)));
        // Nothing is applied or marked and the chart keeps the opening minutes.
        EXPECT_EQ(applied.count(), 1) << year;
        EXPECT_EQ(marks.count(), 0) << year;
        EXPECT_DOUBLE_EQ(clock->ChartMoment(), Moment(4, 14, 5)) << year;
    }
    // Back inside the data, the date is applied at once and OK closes.
    TypeYear(dialog, QStringLiteral("2499"));
    // Tab leaves the year field, which commits 2499; the date is applied without OK and the
    // message clears.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(MessageLine(dialog), "");
    EXPECT_DOUBLE_EQ(clock->ChartMoment(), DateTimeValue(2499, 12, 4, 14, 5));
    QTest::mouseClick(dialog.Command1, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(DateDialogTest, CancelFromASetMomentKeepsRealTimeOff)
{
    // The third argument false opens the dialog from a set moment rather than real time.
    GetDate dialog(*clock, nullptr, false);
    QSignalSpy marks(&dialog, &GetDate::realTimeMarked);
    ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
    dialog.Calendar->setSelectedDate(QDate(2026, 12, 20));
    // Escape cancels after a day was picked.
    QTest::keyClick(dialog.Hora, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(marks.count(), 1);
    // Cancel from a set moment sends false, so real time stays off, and the chart returns to
    // kSaved.
    EXPECT_FALSE(marks.last().at(0).toBool());
    EXPECT_DOUBLE_EQ(clock->ChartMoment(), kSaved);
}

// A question of the data files raised while the dialog is open (its edits
// move the chart) belongs to the dialog and stays on top like it.
TEST_F(DateDialogTest, BoxesRaisedWhileItIsOpenStandAboveIt)
{
    // A shown main window stands in as the dialog's parent and the prompts' owner.
    QWidget main;
    main.show();
    GetDate dialog(*clock, &main);
    ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
    // The prompts belong to the main window, yet the boxes they raise while the dialog is open are
    // expected to belong to the dialog.
    sarvelo::platform::QtPrompts boxes(QStringLiteral("Sarvelo"), &main);
    // The second box too: the first hands the keyboard back to the dialog.
    for (const bool question : {false, true}) {
        // A message first, then a question, each checked the same way.
        QWidget* owner = nullptr;
        bool onTop = false;
        // Records the box's parent and stay-on-top flag, then closes it so the call below returns.
        sarvelo::testing::OnNextModal([&](QWidget* box) {
            owner = box->parentWidget();
            onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            box->close();
        });
        // The answer to the question is discarded; only the box's owner and flags matter.
        if (question)
            (void)boxes.Input("Enter the folder to use now");
        else
            boxes.Message("INVALID EPHEMERIS:  JUPITER");
        EXPECT_EQ(owner, &dialog) << question;
        EXPECT_TRUE(onTop) << question;
    }
}

// Unload closes the dialog without the OK or Cancel path.
TEST_F(DateDialogTest, UnloadClosesWithoutOkOrCancel)
{
    GetDate dialog(*clock);
    QSignalSpy marks(&dialog, &GetDate::realTimeMarked);
    ASSERT_TRUE(sarvelo::testing::ShowActive(dialog));
    dialog.Calendar->setSelectedDate(QDate(2026, 12, 20));
    dialog.Unload();
    EXPECT_FALSE(dialog.isVisible());
    // No real-time mark, and the picked day stays applied (the 20th at 14:05) instead of going
    // back to kSaved.
    EXPECT_EQ(marks.count(), 0);
    EXPECT_DOUBLE_EQ(clock->ChartMoment(), Moment(20, 14, 5));
}

} // namespace
