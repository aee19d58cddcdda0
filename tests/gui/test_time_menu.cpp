// The Time menu from the keyboard: steps, the step kept in the settings, a
// jump to the next event named in the hint bar, Now, the title saying how
// far the moment is from now; the animation, stopped by a dialog taking the
// focus; keys inert while a dialog has it; a date dialog following a step.

#include "aspects/event_seek.h"
#include "core/datetime.h"
#include "running_clock.h"
#include "session/application.h"
#include "windows/GetDate.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using sarvelo::core::DateTimeValue;
using sarvelo::testing::ReadAll;
using sarvelo::testing::RunningClock;
using sarvelo::testing::ShowActive;
using sarvelo::testing::WaitUntil;

constexpr double kHour = 1.0 / 24;

double Shown(const RunningClock& c) { return c.model->ChartClockMoment().utc; }

TEST(TimeMenu, KeysStepJumpAndComeBackToNow)
{
    RunningClock c(DateTimeValue(2026, 12, 13, 17, 0, 0));
    ASSERT_TRUE(ShowActive(*c.window));
    QWidget* w = c.window.get();
    const double start = Shown(c);

    QTest::keyClick(w, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_FALSE(c.model->RealTime());
    EXPECT_NEAR((Shown(c) - start) / kHour, 1.0, 1e-6);
    EXPECT_TRUE(c.window->windowTitle().endsWith(QStringLiteral("+01:00 from now")))
        << c.window->windowTitle().toStdString();
    QTest::keyClick(w, Qt::Key_Left, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_NEAR((Shown(c) - start) / kHour, -1.0, 1e-6);
    EXPECT_TRUE(c.window->windowTitle().endsWith(QStringLiteral("-01:00 from now")));

    // A day's step, kept in the settings.
    c.Item("HStep_day")->trigger();
    EXPECT_TRUE(c.Item("HStep_day")->isChecked());
    EXPECT_FALSE(c.Item("HStep_hour")->isChecked());
    EXPECT_NE(ReadAll(c.tree.settings).find("TimeStep=day"), std::string::npos);
    const double before = Shown(c);
    QTest::keyClick(w, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_NEAR(Shown(c) - before, 1.0, 1e-6);
    EXPECT_DOUBLE_EQ(c.model->LastSearchDay(), std::floor(c.model->ChartMoment()));

    // The next event is the search's, named in the hint bar.
    const double from = Shown(c);
    const sarvelo::aspects::SearchRequest request = sarvelo::aspects::SearchRequestFor(c.context->settings);
    sarvelo::aspects::EphemerisSource source(c.context->ephemeris, c.context->settings.EphemWorkPath);
    sarvelo::aspects::SearchContext ctx{source, request};
    const sarvelo::aspects::SeekResult want = sarvelo::aspects::SeekEvent(
        ctx, c.context->settings, from, true, sarvelo::aspects::kSeekKinds, {from - 3650, from + 3650});
    ASSERT_EQ(want.status, sarvelo::aspects::SeekStatus::Found);
    QTest::keyClick(w, Qt::Key_Right, Qt::AltModifier);
    EXPECT_DOUBLE_EQ(Shown(c), want.moment.utc);
    ASSERT_TRUE(c.window->HintBar()->isVisible());
    const QString name = QString::fromStdString(sarvelo::aspects::ListedMomentName(want.moment, request.zone));
    bool named = false;
    for (const QLabel* label : c.window->HintBar()->findChildren<QLabel*>())
        named = named || label->text().contains(name);
    EXPECT_TRUE(named) << name.toStdString();

    QTest::keyClick(w, Qt::Key_Home);
    EXPECT_TRUE(c.model->RealTime());
    EXPECT_EQ(c.window->windowTitle(), QString::fromUtf8(sarvelo::session::kApplicationTitle));
}

TEST(TimeMenu, TheAnimationStopsWhenADialogTakesTheFocusWhoseKeysStepNothing)
{
    RunningClock c(DateTimeValue(2026, 12, 13, 17, 0, 0));
    ASSERT_TRUE(ShowActive(*c.window));
    c.Item("HStep_day")->trigger();
    const double day = c.model->ChartDay();
    QTest::keyClick(c.window.get(), Qt::Key_Space);
    EXPECT_EQ(c.model->Animation(), 1);
    EXPECT_TRUE(c.Item("HAnimate")->isChecked());
    ASSERT_TRUE(WaitUntil([&] { return c.model->ChartDay() >= day + 2; }));

    c.Item("HSetDate")->trigger();
    sarvelo::windows::GetDate* dialog = c.window->findChild<sarvelo::windows::GetDate*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(ShowActive(*dialog));
    ASSERT_TRUE(WaitUntil([&] { return c.model->Animation() == 0; }));
    EXPECT_FALSE(c.Item("HAnimate")->isChecked());
    const double shown = Shown(c);
    QTest::keyClick(dialog, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(dialog, Qt::Key_Right, Qt::AltModifier);
    EXPECT_DOUBLE_EQ(Shown(c), shown);

    // A step from the menu while the dialog is open: its fields follow.
    c.Item("HStepForward")->trigger();
    const sarvelo::core::CivilDateTime now = sarvelo::core::CivilFromValue(c.model->ChartMoment());
    EXPECT_EQ(dialog->Calendar->selectedDate(), QDate(now.year, now.month, now.day));
    EXPECT_EQ(dialog->Hora->text(), sarvelo::windows::FormatClockTime(c.model->ChartMoment()));
    dialog->reject();
}

} // namespace
