// The chart cycle of the main window: when the day searches run, the present
// moment in the settings' zone, the display commands, the pointer readout
// on the live wheel, and ticks that change nothing painting nothing.

#include "windows/OrvanHOR.h"

#include "clock/clock_model.h"
#include "session/clock_context.h"
#include "core/datetime.h"
#include "gui_fixture.h"
#include "running_clock.h"

#include <QAction>
#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <memory>

namespace {

using sarvelo::windows::OrvanHOR;
using sarvelo::core::DateTimeValue;
using sarvelo::testing::ReadAll;

using Clock = sarvelo::testing::RunningClock;

// The start's day searches wait until the first wheel is on the screen: the
// window shows its chart without waiting for them.
TEST(ChartCycle, StartSearchesWaitForTheFirstWheel)
{
    sarvelo::testing::ClockTree tree;
    tree.WriteSettings(sarvelo::testing::SettingsText(tree.ephem, sarvelo::testing::kNewYork));
    auto context = tree.LoadContext();
    context->UtcNow = [] { return DateTimeValue(2026, 3, 10, 17, 0, 0); };
    sarvelo::clock::ClockModel clock(*context);
    OrvanHOR window(clock, sarvelo::testing::TestOptions());
    int searchesAtFirstWheel = -1;
    QObject::connect(&window, &OrvanHOR::firstWheelPainted,
                     [&] { searchesAtFirstWheel = clock.DaySearchCount(); });
    window.show();
    ASSERT_TRUE(sarvelo::testing::WaitUntil([&] { return searchesAtFirstWheel >= 0 && clock.DaySearchCount() > 0; }));
    EXPECT_EQ(searchesAtFirstWheel, 0);
    EXPECT_EQ(clock.DaySearchCount(), 1);
    EXPECT_FALSE(clock.DayEvents().events.empty());
}

TEST(ChartCycle, PresentMomentIsTheUtcClockInTheSettingsZone)
{
    Clock c(DateTimeValue(2026, 6, 1, 12, 0, 30));
    EXPECT_DOUBLE_EQ(c.model->ChartMoment(), DateTimeValue(2026, 6, 1, 8, 0, 30));
    EXPECT_EQ(c.window->ChartData().chart.hour, 8);
    EXPECT_EQ(c.window->ChartData().chart.second, 30);
    c.context->settings.DaylightSaving = 0;
    c.window->CalcAllChart();
    EXPECT_EQ(c.window->ChartData().chart.hour, 7);
}

TEST(ChartCycle, DaySearchesRunOncePerChartDay)
{
    Clock c(DateTimeValue(2026, 3, 10, 3, 59, 50)); // 23:59:50 local, March 9
    EXPECT_EQ(c.model->DaySearchCount(), 1);       // at load
    EXPECT_DOUBLE_EQ(c.model->LastSearchDay(), DateTimeValue(2026, 3, 9));

    c.window->CalcAllChart(); // the same day
    EXPECT_EQ(c.model->DaySearchCount(), 1);

    struct Step {
        const char* what;
        double utc;
        int searches;
    };
    const Step steps[] = {
        {"past local midnight", DateTimeValue(2026, 3, 10, 4, 0, 1), 2},
        {"later that day", DateTimeValue(2026, 3, 10, 17, 0, 0), 2},
        {"clock jumps back a day", DateTimeValue(2026, 3, 9, 17, 0, 0), 3},
        {"wake from sleep three days on", DateTimeValue(2026, 3, 12, 17, 0, 0), 4},
        {"a few seconds later", DateTimeValue(2026, 3, 12, 17, 0, 5), 4},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        c.now = s.utc;
        c.window->CalcAllChart();
        c.window->CalcAllChart();
        EXPECT_EQ(c.model->DaySearchCount(), s.searches);
        EXPECT_DOUBLE_EQ(c.model->LastSearchDay(), std::floor(c.model->ChartMoment()));
    }
    EXPECT_FALSE(c.model->DayEvents().events.empty());
}

TEST(ChartCycle, SetDateSearchesOnlyForAnotherDay)
{
    Clock c(DateTimeValue(2026, 3, 10, 17, 0, 0));
    c.Item("HSetDate")->trigger();
    EXPECT_FALSE(c.Item("HRealTime")->isChecked());
    EXPECT_DOUBLE_EQ(c.model->SavedMoment(), c.model->ChartMoment());

    c.model->SetChartMoment(DateTimeValue(2026, 3, 10, 23, 30));
    c.window->SetDATEC(QStringLiteral("2026-03-10 23:30"));
    EXPECT_EQ(c.model->DaySearchCount(), 1);
    EXPECT_EQ(c.window->ChartData().chart.minute, 30);

    c.model->SetChartMoment(DateTimeValue(1999, 8, 11, 11, 0));
    c.window->SetDATEC(QStringLiteral("0")); // no change announced: nothing happens
    EXPECT_EQ(c.model->DaySearchCount(), 1);
    c.window->SetDATEC(QStringLiteral("1999-08-11 11:00"));
    EXPECT_EQ(c.model->DaySearchCount(), 2);
    EXPECT_EQ(c.window->ChartData().chart.year, 1999);

    // Out of real time the present does not come back on a tick.
    c.window->CalcAllChart();
    EXPECT_EQ(c.window->ChartData().chart.year, 1999);
    c.Item("HRealTime")->trigger();
    EXPECT_TRUE(c.Item("HRealTime")->isChecked());
    EXPECT_EQ(c.window->ChartData().chart.year, 2026);
    EXPECT_EQ(c.model->DaySearchCount(), 3);
}

TEST(ChartCycle, HeliocentricToggleSearchesAndSavesEachTime)
{
    Clock c(DateTimeValue(2026, 3, 10, 17, 0, 0));
    QAction* tipo = c.Item("HTipo");
    tipo->trigger();
    EXPECT_EQ(tipo->text(), "&Geocentric");
    EXPECT_EQ(c.model->DaySearchCount(), 2);
    EXPECT_NE(ReadAll(c.tree.settings).find("Tipo=-1"), std::string::npos);
    EXPECT_TRUE(c.window->ChartData().heliocentric);
    EXPECT_EQ(c.window->BodyMarks[1].Name, "EARTH          ");

    tipo->trigger();
    EXPECT_EQ(tipo->text(), "&Heliocentric");
    EXPECT_EQ(c.model->DaySearchCount(), 3);
    EXPECT_NE(ReadAll(c.tree.settings).find("Tipo= 0"), std::string::npos);
    EXPECT_EQ(c.window->BodyMarks[1].Name, "SUN            ");
}

TEST(ChartCycle, IntervalAndLinesCommands)
{
    Clock c(DateTimeValue(2026, 3, 10, 17, 0, 0));
    c.Item("H5A")->trigger();
    EXPECT_EQ(c.context->settings.AspectInterval, "5M");
    EXPECT_EQ(c.window->ChartData().chart.interval, "5M");
    EXPECT_TRUE(c.Item("H5A")->isChecked());
    EXPECT_FALSE(c.Item("H24")->isChecked());
    EXPECT_FALSE(c.Item("H1H")->isChecked());

    EXPECT_TRUE(c.Item("HShLines")->isChecked());
    c.Item("HShLines")->trigger();
    EXPECT_FALSE(c.Item("HShLines")->isChecked());
    EXPECT_EQ(c.context->settings.ShowAspectLines, 0);
    EXPECT_FALSE(c.window->ChartData().showLines);
    EXPECT_EQ(c.model->DaySearchCount(), 1); // none of these searches
}

// Out of real time every tick computes the same picture: it is not painted
// again. In real time the header's seconds bring one repaint a second.
TEST(ChartCycle, UnchangedPictureIsNotRepainted)
{
    Clock c(DateTimeValue(2026, 3, 10, 17, 0, 0));
    c.window->CalcAllChart();
    const int painted = c.window->RepaintCount();
    c.window->CalcAllChart();
    c.now += 0.2 / 86400;
    c.window->CalcAllChart();
    EXPECT_EQ(c.window->RepaintCount(), painted);
    c.now += 1.0 / 86400;
    c.window->CalcAllChart();
    EXPECT_EQ(c.window->RepaintCount(), painted + 1);
    // The aspect lines of a whole-day window are searched once for the day.
    EXPECT_EQ(c.window->Chart().LineSearches(), 1);
}

TEST(ChartCycle, PointerReadout)
{
    Clock c(DateTimeValue(2026, 3, 10, 17, 0, 0));
    c.window->showNormal();
    c.window->CalcAllChart();
    OrvanHOR& w = *c.window;
    ASSERT_GT(w.BodyMarks[6].HitRadius, 0);
    w.HOR_MouseMove(w.BodyMarks[6].X, w.BodyMarks[6].Y);
    EXPECT_TRUE(w.Posicao->isVisible());
    EXPECT_TRUE(w.Posicao->text().startsWith(QStringLiteral(" JUPITER")));
    EXPECT_TRUE(w.Posicao->text().contains(QStringLiteral(" Geo=")));

    { // just past the rim, on the side away from the mark's glyph (which also shows it)
        const auto& m = w.BodyMarks[6];
        const double tx = (m.TagLeft + m.TagRight) / 2.0 - m.X, ty = (m.TagTop + m.TagBottom) / 2.0 - m.Y;
        const double away = std::max(std::hypot(tx, ty), 1e-9);
        w.HOR_MouseMove(static_cast<int>(std::lround(m.X - tx / away * (m.HitRadius + 1))),
                        static_cast<int>(std::lround(m.Y - ty / away * (m.HitRadius + 1))));
    }
    EXPECT_FALSE(w.Posicao->isVisible()) << w.Posicao->text().toStdString();

    // Overlapping marks: the last one hit shows.
    w.BodyMarks[8].X = w.BodyMarks[3].X;
    w.BodyMarks[8].Y = w.BodyMarks[3].Y;
    w.HOR_MouseMove(w.BodyMarks[3].X, w.BodyMarks[3].Y);
    EXPECT_TRUE(w.Posicao->text().startsWith(QStringLiteral(" URANUS")));

    // Heliocentric: the Moon's and the node's old marks never answer.
    c.Item("HTipo")->trigger();
    w.HOR_MouseMove(w.BodyMarks[2].X, w.BodyMarks[2].Y);
    w.HOR_MouseMove(w.BodyMarks[11].X, w.BodyMarks[11].Y);
    EXPECT_FALSE(w.Posicao->isVisible());
    w.HOR_MouseMove(w.BodyMarks[5].X, w.BodyMarks[5].Y);
    EXPECT_TRUE(w.Posicao->text().contains(QStringLiteral(" Helio=")));
}

} // namespace
