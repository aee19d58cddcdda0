// The main window's menu items that open the aspect list, the aspect
// options, the date dialog and the location setup, and how the chart and
// the list follow what is done in them.

#include "aspects/aspect_list.h"
#include "windows/OrvanHo1.h"
#include "windows/OrvanHoA.h"
#include "core/datetime.h"
#include "running_clock.h"
#include "windows/GetDate.h"
#include "windows/OrvanSetup.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using sarvelo::windows::OrvanHo1;
using sarvelo::windows::OrvanHoA;
using sarvelo::core::DateTimeValue;
using sarvelo::windows::GetDate;
using sarvelo::windows::OrvanSetup;
using sarvelo::testing::OnNextModal;
using sarvelo::testing::ReadAll;
using sarvelo::testing::RunningClock;

// The open (visible) window of type T among the main window's children.
template <typename T>
T* Open(const RunningClock& c)
{
    for (T* w : c.window->findChildren<T*>())
        if (w->isVisible())
            return w;
    return nullptr;
}

QStringList Rows(const QListWidget& list)
{
    QStringList rows;
    for (int i = 0; i < list.count(); ++i)
        rows << list.item(i)->text();
    return rows;
}

QStringList Expected(const RunningClock& c)
{
    QStringList rows;
    for (const auto& item : sarvelo::aspects::BuildAspectListItems(c.model->DayEvents(), c.context->settings))
        rows << QString::fromStdString(item.text);
    return rows;
}

// Runs `fill` on the modal dialog of type T that `open` brings up, then
// presses its OK button `ok`.
template <typename T>
void ConfirmModal(QAction* open, std::function<void(T&)> fill, QPushButton* T::*ok)
{
    bool seen = false;
    OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<T*>(modal);
        if (!dialog) {
            ADD_FAILURE() << "expected " << T::staticMetaObject.className() << ", got "
                          << modal->metaObject()->className();
            modal->close();
            return;
        }
        seen = true;
        fill(*dialog);
        QTest::mouseClick(dialog->*ok, Qt::LeftButton);
    });
    open->trigger();
    EXPECT_TRUE(seen);
}

TEST(WindowDialogs, AspectListFollowsTheChartDay)
{
    RunningClock c(DateTimeValue(2026, 3, 10, 17, 0, 0)); // 13:00 in New York
    EXPECT_EQ(Open<OrvanHoA>(c), nullptr);
    c.Item("HShalist")->trigger();
    OrvanHoA* list = Open<OrvanHoA>(c);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(c.context->ShowAspectList, -1);
    EXPECT_EQ(list->Label1->text(), "Aspects for Mar 10, 2026");
    EXPECT_GT(list->Lista->count(), 0);
    EXPECT_EQ(Rows(*list->Lista), Expected(c));

    // The next day, on the tick after midnight.
    c.now += 1;
    c.window->CalcAllChart();
    ASSERT_EQ(Open<OrvanHoA>(c), list);
    EXPECT_EQ(list->Label1->text(), "Aspects for Mar 11, 2026");
    EXPECT_EQ(list->ListFileStem, "20260311");
    EXPECT_EQ(Rows(*list->Lista), Expected(c));

    // Closed, it stays closed when the day changes again.
    QTest::mouseClick(list->Command1, Qt::LeftButton);
    EXPECT_EQ(c.context->ShowAspectList, 0);
    c.now += 1;
    c.window->CalcAllChart();
    EXPECT_EQ(Open<OrvanHoA>(c), nullptr);
}

// Special angles set in the options are searched at once, and "Show Moon
// Aspects" keeps the Moon out of them as out of the classic aspects.
TEST(WindowDialogs, SpecialAnglesAreSearchedAtOnceAndFollowTheMoonSwitch)
{
    RunningClock c(DateTimeValue(2026, 3, 10, 17, 0, 0));
    c.Item("HShalist")->trigger();
    OrvanHoA* list = Open<OrvanHoA>(c);
    ASSERT_NE(list, nullptr);
    const QRegularExpression moonAngle(QStringLiteral("(MOON \\S+ Degrees|Degrees MOON$)"),
                                       QRegularExpression::MultilineOption);
    const QRegularExpression anyAngle(QStringLiteral(" Degrees "));
    ASSERT_FALSE(Rows(*list->Lista).join('\n').contains(anyAngle));

    // Angles spread round the circle: the Moon, 13 degrees a day, meets some.
    const char* angles[] = {"18", "36", "72", "108", "144", "162"};
    ConfirmModal<OrvanHo1>(
        c.Item("HASPO"),
        [&](OrvanHo1& d) {
            for (int k = 0; k < 6; ++k) {
                d.EspecialAngulo[k]->selectAll();
                QTest::keyClicks(d.EspecialAngulo[k], QString::fromUtf8(angles[k]));
            }
        },
        &OrvanHo1::Command3D1);
    EXPECT_EQ(c.context->settings.SpecialAngles[3], 72.0f);
    ASSERT_TRUE(Rows(*list->Lista).join('\n').contains(moonAngle)) << Rows(*list->Lista).join('\n').toStdString();
    EXPECT_EQ(Rows(*list->Lista), Expected(c));

    ConfirmModal<OrvanHo1>(
        c.Item("HASPO"), [](OrvanHo1& d) { QTest::mouseClick(d.Check1[9], Qt::LeftButton); },
        &OrvanHo1::Command3D1);
    EXPECT_EQ(c.context->settings.AspectMask, 511);
    const QString shown = Rows(*list->Lista).join('\n');
    EXPECT_FALSE(shown.contains(moonAngle)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(anyAngle)) << shown.toStdString(); // the other bodies' angles stay
}

TEST(WindowDialogs, AspectOptionsRebuildTheListOnTheSameDay)
{
    RunningClock c(DateTimeValue(2026, 3, 10, 17, 0, 0));
    c.Item("HShalist")->trigger();
    OrvanHoA* list = Open<OrvanHoA>(c);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(Rows(*list->Lista).join('\n').contains(QStringLiteral(" MOON")));
    const int searches = c.model->DaySearchCount();
    // The Moon (position 2) on the wheel: a whole day's window joins it to some body.
    const auto moonLines = [&c] {
        int count = 0;
        for (int p = 1; p <= sarvelo::aspects::kPositions; ++p)
            count += (c.window->ChartData().lines[std::min(p, 2)][std::max(p, 2)] != 0) ? 1 : 0;
        return count;
    };
    ASSERT_GT(moonLines(), 0);

    ConfirmModal<OrvanHo1>(
        c.Item("HASPO"), [](OrvanHo1& d) { QTest::mouseClick(d.Check1[9], Qt::LeftButton); },
        &OrvanHo1::Command3D1);
    EXPECT_EQ(c.context->settings.AspectMask, 511);
    EXPECT_EQ(c.window->RefreshAspectList, 0);
    EXPECT_FALSE(Rows(*list->Lista).join('\n').contains(QStringLiteral(" MOON")));
    EXPECT_EQ(Rows(*list->Lista), Expected(c));
    EXPECT_EQ(moonLines(), 0);
    EXPECT_EQ(c.model->DaySearchCount(), searches); // filters only: no new search
    EXPECT_NE(ReadAll(c.tree.settings).find("VALUE= 511"), std::string::npos);
}

TEST(WindowDialogs, DateDialogMovesTheChartAndCancelReturnsToRealTime)
{
    RunningClock c(DateTimeValue(2026, 3, 10, 17, 0, 0));
    c.Item("HSetDate")->trigger();
    GetDate* dialog = Open<GetDate>(c);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(c.Item("HRealTime")->isChecked());
    EXPECT_EQ(dialog->Hora->text(), "13:00");

    dialog->Hora->selectAll();
    QTest::keyClicks(dialog->Hora, QStringLiteral("09:15"));
    EXPECT_EQ(c.window->ChartData().chart.hour, 9);
    EXPECT_EQ(c.window->ChartData().chart.minute, 15);
    const int searches = c.model->DaySearchCount();
    dialog->Calendar->setSelectedDate(QDate(2026, 7, 4));
    EXPECT_EQ(c.window->ChartData().chart.month, 7);
    EXPECT_EQ(c.model->DaySearchCount(), searches + 1);

    QTest::mouseClick(dialog->Command2, Qt::LeftButton); // Cancel
    EXPECT_TRUE(c.Item("HRealTime")->isChecked());
    c.now += 60.0 / 86400;
    c.window->CalcAllChart();
    EXPECT_EQ(c.window->ChartData().chart.month, 3);
    EXPECT_EQ(c.window->ChartData().chart.minute, 1);

    // Real Time closes an open dialog; OK leaves real time off.
    c.Item("HSetDate")->trigger();
    ASSERT_NE(Open<GetDate>(c), nullptr);
    c.Item("HRealTime")->trigger();
    EXPECT_EQ(Open<GetDate>(c), nullptr);
    EXPECT_TRUE(c.Item("HRealTime")->isChecked());
    c.Item("HSetDate")->trigger();
    dialog = Open<GetDate>(c);
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->Command1, Qt::LeftButton);
    EXPECT_FALSE(c.Item("HRealTime")->isChecked());
    EXPECT_EQ(Open<GetDate>(c), nullptr);
}

TEST(WindowDialogs, CancelKeepsTheMomentShownBeforeTheDialogOpened)
{
    RunningClock c(DateTimeValue(2026, 3, 10, 17, 0, 0)); // 13:00 in New York
    c.Item("HSetDate")->trigger();
    GetDate* dialog = Open<GetDate>(c);
    ASSERT_NE(dialog, nullptr);
    dialog->Hora->selectAll();
    QTest::keyClicks(dialog->Hora, QStringLiteral("09:15"));
    dialog->Calendar->setSelectedDate(QDate(2026, 7, 4));
    QTest::mouseClick(dialog->Command1, Qt::LeftButton);
    const double chosen = DateTimeValue(2026, 7, 4, 9, 15);
    ASSERT_DOUBLE_EQ(c.model->ChartMoment(), chosen);

    // Reopened on the chosen moment; Set Date again while it is open changes
    // nothing; Cancel after other edits keeps the chosen moment, real time off.
    c.Item("HSetDate")->trigger();
    dialog = Open<GetDate>(c);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Hora->text(), "09:15");
    dialog->Calendar->setSelectedDate(QDate(2026, 8, 1));
    c.Item("HSetDate")->trigger();
    EXPECT_EQ(Open<GetDate>(c), dialog);
    QTest::mouseClick(dialog->Command2, Qt::LeftButton);
    EXPECT_EQ(Open<GetDate>(c), nullptr);
    EXPECT_FALSE(c.Item("HRealTime")->isChecked());
    c.now += 1;
    c.window->CalcAllChart();
    EXPECT_DOUBLE_EQ(c.model->ChartMoment(), chosen);
    EXPECT_EQ(c.window->ChartData().chart.month, 7);
    EXPECT_EQ(c.window->ChartData().chart.minute, 15);
}

TEST(WindowDialogs, SetupChangesTheZoneAndSearchesAgain)
{
    RunningClock c(DateTimeValue(2026, 3, 10, 17, 0, 0));
    const int searches = c.model->DaySearchCount();
    ConfirmModal<OrvanSetup>(
        c.Item("HSetup"),
        [](OrvanSetup& d) {
            EXPECT_EQ(d.ZoneS->text(), " 5");
            d.ZoneS->setText(QStringLiteral("8"));
        },
        &OrvanSetup::Command1);
    EXPECT_EQ(c.context->settings.GmtOffset, -8);
    EXPECT_NE(ReadAll(c.tree.settings).find("GMT=-8"), std::string::npos);
    EXPECT_EQ(c.model->DaySearchCount(), searches + 1);
    c.window->CalcAllChart();
    EXPECT_EQ(c.window->ChartData().chart.hour, 10); // 17 - 8 + 1 summer hour
}

// Setup moves the place from New York to Lisbon while a date is set: the
// chart keeps its instant (22:00 EDT, 02:00 UT the next day), and the header,
// the chart and the day searched read it on Lisbon's clock.
TEST(WindowDialogs, SetupKeepsTheSetInstantOnTheNewClock)
{
    RunningClock c(DateTimeValue(2026, 3, 10, 17, 0, 0));
    c.model->SetRealTime(false);
    c.model->SetChartMoment(DateTimeValue(2027, 3, 14, 22, 0, 0));
    c.window->CalcAllChart();
    const double instant = DateTimeValue(2027, 3, 15, 2, 0, 0);
    ASSERT_NEAR(c.model->ChartClockMoment().utc, instant, 1e-7);
    ConfirmModal<OrvanSetup>(
        c.Item("HSetup"),
        [](OrvanSetup& d) {
            d.TimeZoneS->setEditText(QStringLiteral("Europe/Lisbon"));
            d.LonDegS->setText(QStringLiteral("9"));
            d.LonMinS->setText(QStringLiteral("8"));
            d.LatDegS->setText(QStringLiteral("38"));
        },
        &OrvanSetup::Command1);
    ASSERT_EQ(c.context->settings.TimeZoneName, "Europe/Lisbon");
    for (int tick = 0; tick < 2; ++tick) {
        EXPECT_NEAR(c.model->ChartClockMoment().utc, instant, 1e-7);
        EXPECT_NEAR(c.model->ChartMoment(), instant, 1e-7); // WET: universal time
        const auto& header = c.window->ChartData().chart;
        EXPECT_EQ(header.day, 15);
        EXPECT_EQ(header.hour, 2);
        EXPECT_EQ(header.zoneAbbreviation, "WET");
        EXPECT_EQ(c.model->LastSearchDay(), DateTimeValue(2027, 3, 15));
        c.window->CalcAllChart();
    }
}

// An open aspect list shows the new zone's clock times as soon as Setup
// closes, not from the next day on.
TEST(WindowDialogs, SetupRebuildsAnOpenListAtOnce)
{
    RunningClock c(DateTimeValue(2026, 3, 10, 17, 0, 0));
    c.Item("HShalist")->trigger();
    OrvanHoA* list = Open<OrvanHoA>(c);
    ASSERT_NE(list, nullptr);
    const QStringList before = Rows(*list->Lista);
    ASSERT_FALSE(before.isEmpty());
    ConfirmModal<OrvanSetup>(
        c.Item("HSetup"), [](OrvanSetup& d) { d.ZoneS->setText(QStringLiteral("4")); }, &OrvanSetup::Command1);
    ASSERT_EQ(c.context->settings.GmtOffset, -4);
    EXPECT_EQ(Rows(*list->Lista), Expected(c));
    EXPECT_NE(Rows(*list->Lista), before);
}

} // namespace
