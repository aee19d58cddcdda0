// What the main window offers a newcomer: the shortcuts and Alt letters of
// its menus, the Help menu's two windows, the aspect-line items' tooltips,
// and the first run's hint in a bar under the menu.

#include "windows/OrvanHoA.h"
#include "windows/help_windows.h"
#include "windows/hours_window.h"
#include "windows/print_controller.h"
#include "program/settings_start.h"
#include "running_clock.h"
#include "windows/GetDate.h"

#include "core/datetime.h"
#include "ephemeris/data_coverage.h"

#include <QActionGroup>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using sarvelo::core::DateTimeValue;
using sarvelo::testing::RunningClock;
using sarvelo::testing::ShowActive;
using sarvelo::testing::WaitUntil;

// Every item of every menu has its own Alt letter (the Options menu in both
// modes, since Heliocentric turns into Geocentric), and the keys listed.
TEST(MainWindowHelp, ShortcutsAltLettersAndTooltips)
{
    RunningClock c(DateTimeValue(2026, 12, 13, 15, 0, 0));
    // Each entry pairs a menu item's object name, as passed to c.Item, with the one key sequence
    // that item must carry as its shortcut.
    const std::pair<const char*, QKeySequence> keys[] = {
        {"HKeys", QKeySequence(Qt::Key_F1)},
        {"HMEX", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"HMPRT", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"HSetDate", QKeySequence(Qt::CTRL | Qt::Key_D)},
        {"HShalist", QKeySequence(Qt::CTRL | Qt::Key_L)},
        {"HTimeline", QKeySequence(Qt::CTRL | Qt::Key_T)},
        {"HFind", QKeySequence(Qt::CTRL | Qt::Key_F)},
    };
    for (const auto& [name, key] : keys)
        EXPECT_EQ(c.Item(name)->shortcut(), key) << name;

    // Two passes: the first checks the menus as they start, then triggering HTipo switches the
    // mode so the second pass checks them with that item's text changed. After two triggers the
    // item is back to its starting text, "&Heliocentric".
    for (int mode = 0; mode < 2; ++mode) {
        // Failures are labelled with the mode item's current text, so a report shows which pass
        // found a clash.
        SCOPED_TRACE(c.Item("HTipo")->text().toStdString());
        std::set<int> menuLetters;
        for (const QAction* menuAction : c.window->menuBar()->actions()) {
            // mnemonic gives Alt plus the letter after '&' in the text, or an empty sequence when
            // there is none; "&Heliocentric" gives Alt+H.
            const QKeySequence menuLetter = QKeySequence::mnemonic(menuAction->text());
            EXPECT_FALSE(menuLetter.isEmpty()) << menuAction->text().toStdString();
            // insert reports false in .second when the combined key code is already in the set, so
            // two top-level menus with the same letter fail here.
            EXPECT_TRUE(menuLetters.insert(menuLetter[0].toCombined()).second) << menuAction->text().toStdString();
            // Each menu's items, and a submenu's, have letters of their own.
            std::vector<const QMenu*> menus{menuAction->menu()};
            // An index loop is used because push_back may reallocate the vector. Submenus found
            // while scanning are scanned in later rounds of this same loop.
            for (std::size_t m = 0; m < menus.size(); ++m) {
                // The set is fresh for each menu: letters must differ within one menu, not across
                // menus.
                std::set<int> letters;
                for (const QAction* item : menus[m]->actions()) {
                    // Separators have no text, so they would yield an empty mnemonic and fail the
                    // check below.
                    if (item->isSeparator())
                        continue;
                    if (item->menu() != nullptr)
                        menus.push_back(item->menu());
                    const QKeySequence letter = QKeySequence::mnemonic(item->text());
                    EXPECT_FALSE(letter.isEmpty()) << item->text().toStdString();
                    EXPECT_TRUE(letters.insert(letter[0].toCombined()).second) << item->text().toStdString();
                }
            }
        }
        c.Item("HTipo")->trigger();
    }
    EXPECT_EQ(c.Item("HTipo")->text(), "&Heliocentric");

    // Exclusive choices are radio items: one group each, one item checked,
    // and a click on the checked item keeps it checked.
    const std::vector<std::vector<const char*>> choices = {
        {"HHouse_placidus", "HHouse_koch", "HHouse_whole-sign", "HHouse_meridian"},
        {"HPrecise", "HClassic"},
        {"H24", "H1H", "H5A"},
    };
    // The first name supplies the group, and every other name in the list must belong to that same
    // group.
    for (const std::vector<const char*>& names : choices) {
        const QActionGroup* group = c.Item(names.front())->actionGroup();
        ASSERT_NE(group, nullptr) << names.front();
        EXPECT_TRUE(group->isExclusive()) << names.front();
        for (const char* name : names)
            EXPECT_EQ(c.Item(name)->actionGroup(), group) << name;
        // The last item is triggered twice so that the second click lands on an already-checked
        // radio item; the first item then takes the check. After each click, exactly one item in
        // the group must be checked.
        for (const char* name : {names.back(), names.back(), names.front()}) {
            c.Item(name)->trigger();
            EXPECT_EQ(group->checkedAction(), c.Item(name)) << name;
            int checked = 0;
            for (const QAction* item : group->actions())
                checked += item->isChecked() ? 1 : 0;
            EXPECT_EQ(checked, 1) << name;
        }
    }

    QMenu* aspects = c.window->findChild<QMenu*>(QStringLiteral("HASP"));
    // QMenu hides its actions' tooltips unless toolTipsVisible is set, so the texts checked below
    // would never show otherwise.
    EXPECT_TRUE(aspects->toolTipsVisible());
    EXPECT_EQ(c.Item("H24")->toolTip(), "Lines join bodies whose aspect becomes exact within the whole day");
    EXPECT_EQ(c.Item("H1H")->toolTip(), "Lines join bodies whose aspect becomes exact within one hour either side");
    EXPECT_EQ(c.Item("H5A")->toolTip(),
              "Lines join bodies whose aspect becomes exact within five minutes either side");
}

// Options > Planetary Hours... shows the day's 24 hours with the present one
// marked: the almanac panel's own hour, ending when the panel says; the
// window follows the clock to the next hour.
TEST(MainWindowHelp, PlanetaryHoursWindowMarksTheAlmanacsHour)
{
    RunningClock c(DateTimeValue(2026, 12, 13, 15, 0, 0));
    c.Item("HHours")->trigger();
    auto* hours = c.window->findChild<sarvelo::windows::HoursWindow*>();
    ASSERT_NE(hours, nullptr);
    EXPECT_TRUE(hours->isVisible());
    ASSERT_EQ(hours->Table->rowCount(), 24);
    // The present hour's row must be selected in all four columns, with column 0 in bold. It
    // returns an empty string when the selection is wrong, so the comparison fails instead of
    // calling front() on nothing. It rebuilds the almanac's wording, "Hour of <col 1> until <col
    // 3>", so equality proves the same hour and the same end time.
    const auto markedLine = [&] {
        const QList<QTableWidgetItem*> selected = hours->Table->selectedItems();
        EXPECT_EQ(selected.size(), 4);
        if (selected.size() != 4)
            return QString();
        const int row = selected.front()->row();
        EXPECT_TRUE(hours->Table->item(row, 0)->font().bold());
        return QStringLiteral("Hour of %1 until %2").arg(hours->Table->item(row, 1)->text(), hours->Table->item(row, 3)->text());
    };
    // The almanac line beginning "Hour of " is the one searched for, with an empty string if there
    // is none; the assert then rejects that empty result.
    const auto panelHour = [&] {
        for (const QString& line : c.window->ChartData().almanac)
            if (line.startsWith(QStringLiteral("Hour of ")))
                return line;
        return QString();
    };
    ASSERT_FALSE(panelHour().isEmpty());
    EXPECT_EQ(markedLine(), panelHour());
    // Opened again, the same window comes forward.
    c.Item("HHours")->trigger();
    // A second trigger must bring the existing window forward, never create another.
    EXPECT_EQ(c.window->findChildren<sarvelo::windows::HoursWindow*>().size(), 1);

    const int before = hours->Table->selectedItems().front()->row();
    // c.now counts days, so 1.5/24 moves the clock 90 minutes on. CalcAllChart is the tick after
    // which the window must have moved its mark to a different row.
    c.now += 1.5 / 24;
    c.window->CalcAllChart();
    EXPECT_NE(hours->Table->selectedItems().front()->row(), before);
    EXPECT_EQ(markedLine(), panelHour());
}

// The keys work on the window as a user presses them.
TEST(MainWindowHelp, KeysOpenTheirWindows)
{
    RunningClock c(DateTimeValue(2026, 12, 13, 15, 0, 0));
    // The window is made active before each key press so the shortcut reaches it. This is repeated
    // because the windows opened along the way may take activation.
    ASSERT_TRUE(ShowActive(*c.window));

    QTest::keyClick(c.window.get(), Qt::Key_F1);
    // The dialog is found by its object name, not by its type.
    auto* shortcuts = c.window->findChild<QDialog*>(QStringLiteral("keyboardShortcuts"));
    ASSERT_NE(shortcuts, nullptr);
    EXPECT_TRUE(shortcuts->isVisible());
    EXPECT_EQ(shortcuts->windowTitle(), "Keyboard Shortcuts");
    QStringList texts;
    for (const QLabel* label : shortcuts->findChildren<QLabel*>())
        texts << label->text();
    // Labels are compared by their exact text, including the <b> markup around key names.
    for (const char* text : {"<b>Ctrl+P</b>", "File > Print", "<b>Ctrl+Q</b>", "File > Exit", "<b>Ctrl+D</b>",
                             "Options > Set Date", "<b>Ctrl+L</b>", "Aspects > Show Aspects List", "<b>F1</b>",
                             "Help > Keyboard Shortcuts", "<b>Alt+O</b>", "Opens the Options menu"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    shortcuts->close();

    ASSERT_TRUE(ShowActive(*c.window));
    QTest::keyClick(c.window.get(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(c.context->ShowAspectList, -1);
    auto* list = c.window->findChild<sarvelo::windows::OrvanHoA*>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());

    ASSERT_TRUE(ShowActive(*c.window));
    QTest::keyClick(c.window.get(), Qt::Key_D, Qt::ControlModifier);
    auto* date = c.window->findChild<sarvelo::windows::GetDate*>();
    ASSERT_NE(date, nullptr);
    EXPECT_TRUE(date->isVisible());
    EXPECT_FALSE(c.Item("HRealTime")->isChecked());

    // Only without printers is Ctrl+P expected to ask for a PDF file through the replaceable
    // ChoosePdfFile. Returning an empty name stands for the user cancelling.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        ASSERT_TRUE(ShowActive(*c.window));
        int asked = 0;
        c.window->Printing().ChoosePdfFile = [&asked](const QString&) {
            ++asked;
            return QString(); // cancelled
        };
        QTest::keyClick(c.window.get(), Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(asked, 1);
    }

    ASSERT_TRUE(ShowActive(*c.window));
    // The spy counts emissions of unloaded: Ctrl+Q must emit it exactly once and hide the window.
    QSignalSpy unloaded(c.window.get(), &sarvelo::windows::OrvanHOR::unloaded);
    QTest::keyClick(c.window.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(unloaded.count(), 1);
    EXPECT_FALSE(c.window->isVisible());
}

TEST(MainWindowHelp, AboutNamesTheVersionAndTheFilesInUse)
{
    RunningClock c(DateTimeValue(2026, 12, 13, 15, 0, 0));
    QString title, text, details;
    // Any modal is closed, even one that is not a QMessageBox, so trigger returns. In that case
    // the strings stay empty and the checks below fail.
    sarvelo::testing::OnNextModal([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            title = box->windowTitle();
            text = box->text();
            details = box->informativeText();
        }
        modal->close();
    });
    c.Item("HAbout")->trigger();
    EXPECT_EQ(title, "About Sarvelo");
    EXPECT_TRUE(text.contains("<h3>Sarvelo</h3>")) << text.toStdString();
    // SARVELO_VERSION is joined to the literal at compile time, so it must be a string literal.
    EXPECT_TRUE(text.contains("Version " SARVELO_VERSION)) << text.toStdString();
    // The informative text is HTML, so each path is escaped before searching for it.
    for (const std::string& path : {c.tree.ephem, c.tree.settings, c.window->PlacementFile()})
        EXPECT_TRUE(details.contains(QString::fromStdString(path).toHtmlEscaped())) << path;
    // The years the installed data covers, as the date dialog states them.
    const std::string years = sarvelo::ephemeris::YearsText(sarvelo::ephemeris::CoveredYears(c.tree.ephem));
    ASSERT_FALSE(years.empty());
    // The "&nbsp;&nbsp;</td><td>" before the years ties them to the table cell after the "Years
    // covered" label.
    EXPECT_TRUE(details.contains(QString::fromStdString("Years covered:&nbsp;&nbsp;</td><td>" + years)))
        << details.toStdString();
}

// A first run that had to choose the place says so under the menu; the bar
// closes with its button or by itself, and the wheel takes the room back.
TEST(MainWindowHelp, FirstRunHintBar)
{
    RunningClock c(DateTimeValue(2026, 12, 13, 15, 0, 0));
    // The context has its own settings path, apart from c's files, and its prompts are recorded.
    // LoadSettingsAtStart on it must return a non-empty first-run hint.
    sarvelo::session::ClockContext fresh(c.tree.root + "first/ORVANS.INI",
                                       std::make_unique<sarvelo::testing::RecordingPrompts>(c.tree.messages));
    const sarvelo::program::SettingsStart start = sarvelo::program::LoadSettingsAtStart(fresh, c.tree.ephem);
    ASSERT_FALSE(start.firstRunHint.empty());
    const QString hint = QString::fromStdString(start.firstRunHint);
    EXPECT_TRUE(hint.startsWith("First run: the chart is drawn for ")) << start.firstRunHint;
    EXPECT_TRUE(hint.endsWith("Use Options > Setup to enter your own place.")) << start.firstRunHint;

    c.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(c.window.get()));
    // Pending events are processed so layout settles before geometry is read. Until ShowHint is
    // called the bar is hidden and the wheel starts at top 0.
    QCoreApplication::processEvents();
    QFrame* bar = c.window->HintBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    const QRect wheel = c.window->HOR->geometry();
    EXPECT_EQ(wheel.top(), 0);

    for (const bool byButton : {true, false}) {
        SCOPED_TRACE(byButton);
        // In the button pass the 60000 ms timeout is far longer than the 3000 ms wait, so only the
        // click can hide the bar in time. In the other pass, the 300 ms timeout must hide it by
        // itself.
        c.window->ShowHint(hint, byButton ? 60000 : 300);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->findChild<QLabel*>(QStringLiteral("hintText"))->text(), hint);
        // Under the menu, the whole width, the wheel below it and as tall as before less the bar.
        const int margin = bar->x();
        EXPECT_GT(margin, 0);
        EXPECT_LT(margin, 10);
        EXPECT_EQ(bar->mapTo(c.window.get(), QPoint(0, 0)).y(),
                  c.window->menuBar()->geometry().bottom() + 1 + margin);
        EXPECT_EQ(bar->width(), wheel.width() - 2 * margin);
        EXPECT_EQ(c.window->HOR->geometry(), wheel.adjusted(0, bar->height() + 2 * margin, 0, 0));
        if (byButton)
            QTest::mouseClick(bar->findChild<QToolButton*>(QStringLiteral("hintClose")), Qt::LeftButton);
        // WaitUntil polls for up to 3000 ms, and once the bar is gone the wheel must be back to
        // its first geometry.
        EXPECT_TRUE(WaitUntil([bar] { return !bar->isVisible(); }, 3000));
        EXPECT_EQ(c.window->HOR->geometry(), wheel);
    }
}

} // namespace
