// The timeline window opened from the main window: Aspects > Timeline...
// shows the span once computed, and a click on its time axis sets the
// clock's moment there with real time off, as Set Date does; a click among
// the rows leaves the clock alone.

#include "windows/TimelineWindow.h"

#include "clock/clock_model.h"
#include "core/datetime.h"
#include "running_clock.h"
#include "windows/timeline_controller.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using sarvelo::windows::TimelineWindow;
using sarvelo::core::DateTimeValue;
using sarvelo::testing::RunningClock;
using sarvelo::testing::WaitUntil;

TEST(TimelineWindow, OpensFromTheAspectsMenuAndAClickOnTheAxisSetsTheClock)
{
    RunningClock clock(DateTimeValue(2027, 3, 10, 12, 0, 0));
    QAction* item = clock.Item("HTimeline");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "&Timeline...");
    item->trigger();
    auto* timeline = clock.window->findChild<TimelineWindow*>();
    ASSERT_NE(timeline, nullptr);
    EXPECT_TRUE(timeline->isVisible());
    timeline->Span->setCurrentIndex(0); // a week: quick to compute
    ASSERT_TRUE(WaitUntil([&] { return timeline->Ready(); }, 60000)) << timeline->Status->text().toStdString();
    EXPECT_EQ(timeline->SpanDays(), 7);
    EXPECT_FALSE(timeline->Result().rows.empty());
    // Asked again, the same window comes forward.
    item->trigger();
    EXPECT_EQ(clock.window->findChildren<TimelineWindow*>().size(), 1);

    ASSERT_TRUE(clock.model->RealTime());
    const auto& g = timeline->Canvas->Geometry();
    constexpr double kTwips = 15; // the canvas's twips per pixel
    const double utcBefore = clock.model->ChartClockMoment().utc;

    // Among the rows: nothing changes.
    ASSERT_FALSE(g.rows.empty());
    const QPointF inRow = g.rows.front().rect.center() / kTwips;
    QTest::mouseClick(timeline->Canvas, Qt::LeftButton, {}, inRow.toPoint());
    EXPECT_TRUE(clock.model->RealTime());
    EXPECT_EQ(clock.model->ChartClockMoment().utc, utcBefore);

    // On the axis, at two thirds of the plot: that instant, real time off.
    const QPoint onAxis(static_cast<int>((g.plot.left() + g.plot.width() * 2 / 3) / kTwips),
                        static_cast<int>(g.axis.center().y() / kTwips));
    const double wanted = g.UtcAt(onAxis.x() * kTwips);
    ASSERT_GT(wanted, utcBefore + 1) << "the week runs from the chart day";
    QTest::mouseClick(timeline->Canvas, Qt::LeftButton, {}, onAxis);
    EXPECT_FALSE(clock.model->RealTime());
    EXPECT_NEAR(clock.model->ChartClockMoment().utc, wanted, 1.0 / 86400);
    EXPECT_NEAR(timeline->Canvas->Geometry().cursorX / kTwips, onAxis.x(), 1.0);
    // The clock stays there as time passes.
    clock.now += 1.0 / 24;
    clock.model->CalcAllChart();
    EXPECT_NEAR(clock.model->ChartClockMoment().utc, wanted, 1.0 / 86400);
}

} // namespace
