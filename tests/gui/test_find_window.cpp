// The find window opened from Time > Find...: the conditions' rows and text
// kept in step, a search filling the list as it goes and stopped, a time
// chosen shown on the wheel, the times saved in the three formats, and the
// recent searches kept and offered.

#include "windows/FindWindow.h"

#include "clock/clock_model.h"
#include "core/datetime.h"
#include "election/election_export.h"
#include "running_clock.h"
#include "windows/condition_rows.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using sarvelo::core::DateTimeValue;
using sarvelo::election::ConditionParts;
using sarvelo::testing::OnNextModal;
using sarvelo::testing::ReadAll;
using sarvelo::testing::RunningClock;
using sarvelo::testing::WaitUntil;
using sarvelo::windows::ConditionRows;
using sarvelo::windows::FindWindow;
using sarvelo::windows::ListFileFormat;

// One second as a fraction of a day, the tolerance for every moment compared here.
constexpr double kSecond = 1.0 / 86400;

// Opens the window the way the menu does and returns it, or nullptr if the action or the window is
// missing.
FindWindow* OpenFind(RunningClock& clock)
{
    QAction* item = clock.Item("HFind");
    if (item == nullptr)
        return nullptr;
    item->trigger();
    // The window is looked up as a child of the main window, so this relies on it being parented
    // there.
    return clock.window->findChild<FindWindow*>();
}

// Selects an entry the way a user would.
void Choose(QComboBox& box, const QString& text)
{
    const int at = box.findText(text);
    // The ASSERT returns only from this helper; the caller goes on.
    ASSERT_GE(at, 0) << text.toStdString();
    box.setCurrentIndex(at);
    // setCurrentIndex alone never emits activated, which Qt sends only for user choices, so it is
    // emitted by hand.
    emit box.activated(at); // as a user's choice
}

// Clears the field, then types the text key by key so each edit reaches the window as typing
// would.
void TypeText(FindWindow& find, const QString& text)
{
    find.Text->clear();
    QTest::keyClicks(find.Text, text);
}

TEST(FindWindow, OpensFromTheTimeMenuWithItsOwnLetters)
{
    RunningClock clock(DateTimeValue(2027, 3, 10, 12, 0, 0));
    QAction* item = clock.Item("HFind");
    ASSERT_NE(item, nullptr);
    // The Find item carries Ctrl+F.
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    FindWindow* find = OpenFind(clock);
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(find->isVisible());
    // Triggering the item again leaves one window.
    item->trigger();
    EXPECT_EQ(clock.window->findChildren<FindWindow*>().size(), 1);
    // A first search: one row to start from, a year's span.
    EXPECT_EQ(find->Rows->Count(), 1);
    // A first search starts with one condition row and a year's span.
    EXPECT_EQ(find->Length->currentText(), "1 year");

    // Every label and button of the window has a letter of its own, and
    // every label's letter leads to a control.
    std::set<int> letters;
    // Letters are kept as combined key values, so a second control with the same letter fails the
    // insert.
    for (const QLabel* label : find->findChildren<QLabel*>()) {
        // The letter is the one marked with & in the label text; a label without one is skipped.
        const QKeySequence letter = QKeySequence::mnemonic(label->text());
        if (letter.isEmpty())
            continue;
        // A label with a letter must have a buddy, or its letter would lead nowhere.
        EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
        EXPECT_TRUE(letters.insert(letter[0].toCombined()).second) << label->text().toStdString();
    }
    for (const QAbstractButton* button : find->findChildren<QAbstractButton*>()) {
        // Tool buttons and check boxes belong to the rows and have no letters.
        if (qobject_cast<const QToolButton*>(button) || qobject_cast<const QCheckBox*>(button))
            continue; // the rows' own controls, reached with Tab
        const QKeySequence letter = QKeySequence::mnemonic(button->text());
        // Every other button has a letter, distinct from all labels' letters.
        EXPECT_FALSE(letter.isEmpty()) << button->text().toStdString();
        EXPECT_TRUE(letters.insert(letter[0].toCombined()).second) << button->text().toStdString();
    }
}

TEST(FindWindow, TheRowsAndTheTextStayInStep)
{
    RunningClock clock(DateTimeValue(2027, 3, 10, 12, 0, 0));
    FindWindow* find = OpenFind(clock);
    ASSERT_NE(find, nullptr);

    // Text to rows.
    TypeText(*find, "Moon in Taurus|Cancer, not mars in house 10 and venus trine natal sun orb 2, hour of venus");
    // An empty message means the whole text was read.
    EXPECT_TRUE(find->Message->text().isEmpty()) << find->Message->text().toStdString();
    // The text is lower-cased, commas and "and" both split rows, "not" sets a row's first field,
    // and "in house" is one relation.
    const std::vector<ConditionParts> rows = {{false, "moon", "in", "taurus|cancer"},
                                              {true, "mars", "in house", "10"},
                                              {false, "venus", "trine", "natal sun orb 2"},
                                              {false, "hour", "of", "venus"}};
    EXPECT_EQ(find->Rows->Rows(), rows);

    // A word it cannot read: the message names it, the rows stay.
    TypeText(*find, "moon in tuarus");
    // The message names the unread word and a close match.
    EXPECT_EQ(find->Message->text(), "unknown sign \"tuarus\" (near: \"taurus\")");
    // The rows keep the last text that was read.
    EXPECT_EQ(find->Rows->Rows(), rows);
    // Searching selects the word.
    EXPECT_FALSE(find->StartSearch());
    // Starting a search with that text is refused and selects the word in the text field.
    EXPECT_EQ(find->Text->selectedText(), "tuarus");
    EXPECT_FALSE(find->Searching());

    // Rows to text: another subject keeps what it can, another relation
    // offers its own values, a "not" box, a row added and one removed.
    TypeText(*find, "moon in taurus|cancer and venus trine jupiter");
    // A row is a set of widget pointers, kept here across later edits of that row.
    const ConditionRows::Row first = find->Rows->RowAt(0);
    // Changing the subject rewrites only that part of the text; relation and value stay.
    Choose(*first.subject, "asc");
    EXPECT_EQ(find->Text->text(), "asc in taurus|cancer and venus trine jupiter");
    const ConditionRows::Row second = find->Rows->RowAt(1);
    // Changing the relation to "in" replaces the value with one of its own, here "aries".
    Choose(*second.relation, "in");
    EXPECT_EQ(find->Text->text(), "asc in taurus|cancer and venus in aries");
    // "retrograde" takes no value, so the value box is disabled and the text has none.
    Choose(*second.relation, "retrograde");
    EXPECT_FALSE(second.value->isEnabled());
    // The "not" box puts "not" before the row's text.
    second.negated->setChecked(true);
    EXPECT_EQ(find->Text->text(), "asc in taurus|cancer and not venus retrograde");
    Choose(*second.relation, "sextile");
    // A value typed into the editable box enters the text as it stands.
    second.value->setEditText(QStringLiteral("saturn orb 3"));
    EXPECT_EQ(find->Text->text(), "asc in taurus|cancer and not venus sextile saturn orb 3");
    EXPECT_TRUE(find->Message->text().isEmpty()) << find->Message->text().toStdString();

    // The added row shows in the text as "sun in aries", joined with "and".
    find->AddRow->click();
    ASSERT_EQ(find->Rows->Count(), 3);
    EXPECT_EQ(find->Text->text(), "asc in taurus|cancer and not venus sextile saturn orb 3 and sun in aries");
    // Removing the first row drops its part and its "and".
    find->Rows->RowAt(0).remove->click();
    ASSERT_EQ(find->Rows->Count(), 2);
    EXPECT_EQ(find->Text->text(), "not venus sextile saturn orb 3 and sun in aries");
    // Typed back, the text gives the same rows.
    const std::vector<ConditionParts> shown = find->Rows->Rows();
    // Round trip: typing the text produced by the rows gives the same rows back.
    TypeText(*find, find->Text->text());
    EXPECT_EQ(find->Rows->Rows(), shown);
}

TEST(FindWindow, ASearchFillsTheListCanBeStoppedAndAChosenTimeIsShown)
{
    RunningClock clock(DateTimeValue(2027, 3, 10, 12, 0, 0));
    FindWindow* find = OpenFind(clock);
    ASSERT_NE(find, nullptr);

    // A year of the Moon in Taurus: the list fills month by month; stopped,
    // it keeps what it found.
    TypeText(*find, "moon in taurus");
    // Return in the text field starts the search.
    QTest::keyClick(find->Text, Qt::Key_Return);
    ASSERT_TRUE(find->Searching());
    EXPECT_TRUE(find->Stop->isEnabled());
    // Waits up to 60 seconds for the first listed time.
    ASSERT_TRUE(WaitUntil([&] { return find->Results->topLevelItemCount() > 0; }, 60000));
    // Still searching when the first time shows, so the list fills while the search runs.
    EXPECT_TRUE(find->Searching()) << "the first month's time is listed before the year is searched";
    // Stop ends the search, disables itself and says so in the status line.
    find->Stop->click();
    EXPECT_FALSE(find->Searching());
    EXPECT_FALSE(find->Stop->isEnabled());
    EXPECT_TRUE(find->Status->text().startsWith("Stopped:")) << find->Status->text().toStdString();
    // The list and Found hold the same times, fewer than 13, so not the whole year was searched.
    EXPECT_EQ(find->Results->topLevelItemCount(), static_cast<int>(find->Found().size()));
    EXPECT_LT(find->Found().size(), 13u);

    // A month of two conditions, to its end: the same times as the search
    // itself gives, each listed with its local begin, end and length.
    Choose(*find->Length, "1 month");
    // Two conditions over one month, searched to their end.
    TypeText(*find, "moon in taurus|virgo and sun above horizon");
    find->Search->click();
    ASSERT_TRUE(WaitUntil([&] { return !find->Searching(); }, 60000));
    // The request built by the window is checked and then reused as the reference search.
    const sarvelo::election::ElectionRequest& request = find->Request();
    // The span runs from the chart's moment a month on: 2027-03-10 12:00 to 2027-04-10 12:00.
    EXPECT_NEAR(request.span.start, clock.model->ChartClockMoment().utc, kSecond);
    EXPECT_NEAR(request.span.end, DateTimeValue(2027, 4, 10, 12, 0, 0), kSecond);
    // FindTimes is run directly on the same request and ephemeris folder, giving the times the
    // list must match.
    sarvelo::ephemeris::Ephemeris ephem;
    std::string dir = clock.context->settings.EphemWorkPath;
    const auto expected = sarvelo::election::FindTimes(ephem, dir, request).intervals;
    ASSERT_GE(expected.size(), 4u);
    // Same number of times, each begin and end within a second.
    ASSERT_EQ(find->Found().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(find->Found()[i].begin, expected[i].begin, kSecond);
        EXPECT_NEAR(find->Found()[i].end, expected[i].end, kSecond);
    }
    // Each row shows the local begin in its first column and the length in its third, formatted by
    // the same election helpers.
    const QTreeWidgetItem* row = find->Results->topLevelItem(1);
    EXPECT_EQ(row->text(0).toStdString(), sarvelo::election::LocalStamp(find->Found()[1].begin, request.zone));
    EXPECT_EQ(row->text(2).toStdString(), sarvelo::election::LengthText(find->Found()[1]));
    // A search run to its end reports the count.
    EXPECT_EQ(find->Status->text(), QStringLiteral("%1 times found.").arg(expected.size()));

    // Double-click on a time, then Enter on another: each shows its begin,
    // real time off.
    ASSERT_TRUE(clock.model->RealTime());
    // Real time is on before a time is chosen.
    const QRect rect = find->Results->visualItemRect(find->Results->topLevelItem(2));
    QTest::mouseClick(find->Results->viewport(), Qt::LeftButton, {}, rect.center());
    // A single click only selects the row.
    EXPECT_TRUE(clock.model->RealTime()) << "a single click only chooses";
    // A double-click moves the chart to that time's begin and turns real time off.
    QTest::mouseDClick(find->Results->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_FALSE(clock.model->RealTime());
    EXPECT_NEAR(clock.model->ChartClockMoment().utc, find->Found()[2].begin, kSecond);
    // Return on the current row does the same as a double-click.
    find->Results->setCurrentItem(find->Results->topLevelItem(3));
    find->Results->setFocus();
    QTest::keyClick(find->Results, Qt::Key_Return);
    EXPECT_NEAR(clock.model->ChartClockMoment().utc, find->Found()[3].begin, kSecond);
    // An hour passes on the test clock and the chart is recalculated; with real time off, the
    // chart stays on the chosen begin.
    clock.now += 1.0 / 24;
    clock.model->CalcAllChart();
    EXPECT_NEAR(clock.model->ChartClockMoment().utc, find->Found()[3].begin, kSecond);
    // The From line starts with the first 16 characters of the chosen row's begin.
    EXPECT_TRUE(find->From->text().startsWith("From " + find->Results->topLevelItem(3)->text(0).left(16)))
        << find->From->text().toStdString();

    // Nothing found says which condition never holds.
    Choose(*find->Length, "1 week");
    // Over a week the Sun in Scorpio never holds from this starting moment, so nothing is found.
    TypeText(*find, "sun in scorpio and moon in taurus");
    find->Search->click();
    ASSERT_TRUE(WaitUntil([&] { return !find->Searching(); }, 60000));
    EXPECT_EQ(find->Results->topLevelItemCount(), 0);
    // The status ends by naming the condition that never holds.
    EXPECT_TRUE(find->Status->text().endsWith("meets the conditions: \"sun in scorpio\" never holds."))
        << find->Status->text().toStdString();
    // With no times there is nothing to save.
    EXPECT_FALSE(find->SaveAs->isEnabled());
}

TEST(FindWindow, SaveAsWritesTheTimesAsTextCsvOrCalendar)
{
    RunningClock clock(DateTimeValue(2027, 3, 10, 12, 0, 0));
    FindWindow* find = OpenFind(clock);
    ASSERT_NE(find, nullptr);
    // A month of Moon in Taurus or Scorpio, to have at least two times to write.
    Choose(*find->Length, "1 month");
    TypeText(*find, "moon in taurus|scorpio");
    find->Search->click();
    ASSERT_TRUE(WaitUntil([&] { return !find->Searching(); }, 60000));
    const auto& found = find->Found();
    ASSERT_GE(found.size(), 2u);
    EXPECT_TRUE(find->SaveAs->isEnabled());

    // The dialog, once: its default name, the file written in the folder chosen.
    OnNextModal([&](QWidget* modal) {
        // Fails the test and closes the modal if anything other than the save dialog with its name
        // field opens.
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (name == nullptr) {
            ADD_FAILURE() << "expected the save dialog";
            modal->close();
            return;
        }
        // The default name is times.txt.
        EXPECT_EQ(name->text(), "times.txt");
        // Pointed at the test tree's root, so the file lands where it is read back below.
        dialog->setDirectory(QString::fromStdString(clock.tree.root));
        static_cast<QDialog*>(dialog)->accept();
    });
    // SaveResults returns true once the file is written.
    ASSERT_TRUE(find->SaveResults());
    // The written file is byte for byte the Text format.
    EXPECT_EQ(ReadAll(clock.tree.root + "times.txt"), find->ResultBytes(ListFileFormat::Text));
    // The folder chosen is kept in the settings, without its trailing slash.
    EXPECT_EQ(clock.context->settings.LastFolder + "/", clock.tree.root);

    // Each format: what it starts with, and one piece for every time found.
    struct Case {
        // Each format: the text it starts with, and a piece that appears once per time found.
        ListFileFormat format;
        std::string head;
        std::string each;
    };
    // Text begins with the first interval's line and ends each line with "\n"; CSV has a header
    // and CRLF rows; the calendar has one VEVENT per time.
    const Case cases[] = {
        {ListFileFormat::Text, sarvelo::election::IntervalLine(found[0], find->Request().zone), "\n"},
        {ListFileFormat::Csv, "begin,end,length,begin_utc,end_utc\r\n", "\r\n"},
        {ListFileFormat::Calendar, "BEGIN:VCALENDAR", "BEGIN:VEVENT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        const std::string bytes = find->ResultBytes(c.format);
        // rfind from position 0 is 0 only if the bytes start with the head.
        EXPECT_EQ(bytes.rfind(c.head, 0), 0u) << bytes.substr(0, 80);
        size_t count = 0;
        // Counts every occurrence, each search starting one past the last.
        for (size_t at = bytes.find(c.each); at != std::string::npos; at = bytes.find(c.each, at + 1))
            ++count;
        // CSV has one more line ending, for its header row.
        EXPECT_EQ(count, found.size() + (c.format == ListFileFormat::Csv ? 1 : 0));
    }
    const std::string ics = find->ResultBytes(ListFileFormat::Calendar);
    // Each event's summary is the search text, and each event has an end.
    EXPECT_NE(ics.find("SUMMARY:moon in taurus|scorpio"), std::string::npos);
    EXPECT_NE(ics.find("DTEND"), std::string::npos);
}

TEST(FindWindow, SearchesRunAreKeptAndOffered)
{
    RunningClock clock(DateTimeValue(2027, 3, 10, 12, 0, 0));
    FindWindow* find = OpenFind(clock);
    ASSERT_NE(find, nullptr);
    // No recent searches yet, so the box is disabled.
    EXPECT_FALSE(find->Recent->isEnabled());
    // One day keeps each of the three searches short.
    Choose(*find->Length, "1 day");
    for (const char* text : {"Moon in Taurus", "sun above horizon, hour of mars", "moon not void"}) {
        TypeText(*find, text);
        find->Search->click();
        ASSERT_TRUE(WaitUntil([&] { return !find->Searching(); }, 60000));
    }
    // Kept newest first, in the text's normalised form: lower case, commas turned into "and".
    const std::vector<std::string> newestFirst{"moon not void", "sun above horizon and hour of mars", "moon in taurus"};
    EXPECT_EQ(clock.context->settings.FindRecent, newestFirst);
    // The settings file holds them in the same order, joined with ";".
    EXPECT_NE(ReadAll(clock.tree.settings).find("FindRecent=moon not void;sun above horizon and hour of mars;moon in taurus"),
              std::string::npos);
    // The recent box offers the same three in the same order.
    ASSERT_EQ(find->Recent->count(), 3);
    EXPECT_EQ(find->Recent->itemText(1), "sun above horizon and hour of mars");

    // A recent search chosen: its text and rows.
    Choose(*find->Recent, "sun above horizon and hour of mars");
    // Choosing a recent search fills the text and rebuilds its rows.
    EXPECT_EQ(find->Text->text(), "sun above horizon and hour of mars");
    ASSERT_EQ(find->Rows->Count(), 2);
    EXPECT_EQ(find->Rows->Rows()[1], (ConditionParts{false, "hour", "of", "mars"}));

    // The window opened again starts from the newest.
    find->close();
    // The closed window is deleted, so the next open builds a new one.
    ASSERT_TRUE(WaitUntil([&] { return clock.window->findChild<FindWindow*>() == nullptr; }));
    find = OpenFind(clock);
    ASSERT_NE(find, nullptr);
    // A new window starts from the newest search, "moon not void", a relation that takes no value.
    EXPECT_EQ(find->Text->text(), "moon not void");
    EXPECT_EQ(find->Rows->Rows(), (std::vector<ConditionParts>{{false, "moon", "not void", ""}}));
}

} // namespace
