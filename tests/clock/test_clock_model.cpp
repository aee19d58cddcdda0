// The clock model on its own, without any window (this program links no
// widgets): when the chart day changes (midnight in real time, a set date,
// the mode) and what it announces.

#include "clock/clock_model.h"

#include "aspects/aspect_list.h"
#include "aspects/event_seek.h"
#include "core/datetime.h"
#include "ephemeris/prompts.h"
#include "session/clock_context.h"
#include "settings/chart_request.h"
#include "settings/settings_file.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using sarvelo::clock::ClockModel;
using sarvelo::core::DateTimeValue;

// Questions are never answered; messages are kept.
class NoAnswers final : public sarvelo::ephemeris::UserPrompts {
public:
    void Message(const std::string& text) override { messages.push_back(text); }
    std::optional<std::string> Input(const std::string&) override { return std::nullopt; }
    std::vector<std::string> messages;
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// New York with summer time (local clock = universal - 4 h), all aspects and
// the Moon's, on the build's ephemeris data; the present fixed at `now`.
struct ModelOnNewYork {
    explicit ModelOnNewYork(double utc, const std::string& ncLines = "") : now(utc)
    {
        settings = dir.filePath(QStringLiteral("ORVANS.INI")).toStdString();
        std::ofstream(settings) << "[EPHEM]\nDirectory=" SARVELO_BUILD_EPHEM_DIR "\n[SETUP]\nGMT=-5\n"
                                   "[DAY LIGHT SAVINGS]\nVALUE=1\n[LONGITUDE]\nDEGREE=74\nMINUTES=1\n"
                                   "DIRECTION=W\n[LATITUDE]\nDEGREE=40\nMINUTES=43\nDIRECTION=N\n"
                                   "[OPTIONS HOR]\nVALUE= 1023\n[NC]\nTipo=0\n" << ncLines;
        context = std::make_unique<sarvelo::session::ClockContext>(settings, std::make_unique<NoAnswers>());
        EXPECT_EQ(sarvelo::settings::LoadSettings(settings, "", context->settings),
                  sarvelo::settings::LoadStatus::Ok);
        context->UtcNow = [this] { return now; };
        model = std::make_unique<ClockModel>(*context);
    }
    QTemporaryDir dir;
    std::string settings;
    double now;
    std::unique_ptr<sarvelo::session::ClockContext> context;
    std::unique_ptr<ClockModel> model;
};

// What a model announced since the spies were made.
struct Announcements {
    explicit Announcements(ClockModel& model)
        : chart(&model, &ClockModel::chartChanged), events(&model, &ClockModel::dayEventsChanged),
          realTime(&model, &ClockModel::realTimeChanged), mode(&model, &ClockModel::modeChanged)
    {
    }
    QSignalSpy chart, events, realTime, mode;
};

TEST(ClockModel, AnHourShownTwiceIsChartedAsItPasses)
{
    // New York by its zone's name: on 2027-11-07 the clocks go back from
    // 02:00 EDT to 01:00 EST, so 01:30 is shown twice.
    ModelOnNewYork m(DateTimeValue(2027, 11, 7, 4, 30, 0), "TimeZone=America/New_York\n");
    m.model->CalcAllChart();
    m.model->RunStartSearches();
    struct Step {
        double utc;
        int hour, minute;
        const char* abbreviation;
    } steps[] = {
        {DateTimeValue(2027, 11, 7, 4, 30, 0), 0, 30, "EDT"},
        {DateTimeValue(2027, 11, 7, 5, 30, 0), 1, 30, "EDT"},
        {DateTimeValue(2027, 11, 7, 6, 30, 0), 1, 30, "EST"},
        {DateTimeValue(2027, 11, 7, 7, 30, 0), 2, 30, "EST"},
    };
    for (const Step& s : steps) {
        m.now = s.utc;
        m.model->CalcAllChart();
        const sarvelo::settings::ClockMoment& shown = m.model->ChartClockMoment();
        EXPECT_DOUBLE_EQ(shown.utc, s.utc);
        EXPECT_NEAR(shown.local, DateTimeValue(2027, 11, 7, s.hour, s.minute, 0), 1e-9);
        const auto record = sarvelo::settings::ChartRecordFor(m.context->settings, shown);
        EXPECT_EQ(record.hour, s.hour);
        EXPECT_EQ(record.zoneAbbreviation, s.abbreviation);
    }
    EXPECT_EQ(m.model->DaySearchCount(), 1); // one civil day, 25 hours long

    // A set date of 01:30 that day means the first of the two.
    m.model->SetRealTime(false);
    m.model->SetChartMoment(DateTimeValue(2027, 11, 7, 1, 30, 0));
    EXPECT_NEAR(m.model->ChartClockMoment().utc, DateTimeValue(2027, 11, 7, 5, 30, 0), 1e-9);
}

TEST(ClockModel, RealTimeSearchesAgainOnceAfterLocalMidnight)
{
    ModelOnNewYork m(DateTimeValue(2026, 3, 10, 3, 59, 50)); // 23:59:50 local, March 9
    Announcements said(*m.model);
    m.model->CalcAllChart(); // the first cycle notes its day only
    m.model->RunStartSearches();
    m.model->RunStartSearches(); // once only
    EXPECT_EQ(said.events.count(), 1);
    EXPECT_DOUBLE_EQ(m.model->LastSearchDay(), DateTimeValue(2026, 3, 9));

    struct Step {
        const char* what;
        double utc;
        int searches;
    };
    const Step steps[] = {
        {"a few seconds before midnight", DateTimeValue(2026, 3, 10, 3, 59, 59), 1},
        {"past local midnight", DateTimeValue(2026, 3, 10, 4, 0, 1), 2},
        {"later that day", DateTimeValue(2026, 3, 10, 17, 0, 0), 2},
        {"the clock set back a day", DateTimeValue(2026, 3, 9, 17, 0, 0), 3},
    };
    int cycles = 1;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        m.now = s.utc;
        m.model->CalcAllChart();
        m.model->CalcAllChart();
        cycles += 2;
        EXPECT_EQ(said.events.count(), s.searches);
        EXPECT_EQ(m.model->DaySearchCount(), s.searches);
        EXPECT_DOUBLE_EQ(m.model->ChartMoment(), m.context->Now());
        EXPECT_DOUBLE_EQ(m.model->LastSearchDay(), std::floor(m.model->ChartMoment()));
    }
    EXPECT_EQ(said.chart.count(), cycles); // every cycle, searched or not
    EXPECT_EQ(said.realTime.count(), 0);
    EXPECT_EQ(said.mode.count(), 0);
    EXPECT_FALSE(m.model->DayEvents().events.empty());
}

TEST(ClockModel, SetDateSearchesOnlyAnotherDayAndTheNowComesBack)
{
    ModelOnNewYork m(DateTimeValue(2026, 3, 10, 17, 0, 0));
    m.model->CalcAllChart();
    m.model->RunStartSearches();
    Announcements said(*m.model);

    m.model->SetRealTime(false);
    m.model->SetRealTime(false);
    ASSERT_EQ(said.realTime.count(), 1);
    EXPECT_FALSE(said.realTime.at(0).at(0).toBool());

    m.model->SetChartMoment(DateTimeValue(2026, 3, 10, 23, 30)); // the same day
    m.model->CalcAllChart();
    EXPECT_EQ(said.events.count(), 0);
    const double eclipse = DateTimeValue(1999, 8, 11, 11, 0);
    m.model->SetChartMoment(eclipse);
    m.model->CalcAllChart();
    EXPECT_EQ(said.events.count(), 1);
    // Out of real time the present does not come back on a cycle.
    m.now += 1.0 / 24;
    m.model->CalcAllChart();
    EXPECT_DOUBLE_EQ(m.model->ChartMoment(), eclipse);
    EXPECT_EQ(said.events.count(), 1);

    m.model->ShowPresent();
    EXPECT_TRUE(m.model->RealTime());
    ASSERT_EQ(said.realTime.count(), 2);
    EXPECT_TRUE(said.realTime.at(1).at(0).toBool());
    EXPECT_DOUBLE_EQ(m.model->ChartMoment(), m.context->Now());
    EXPECT_DOUBLE_EQ(m.model->SavedMoment(), m.model->ChartMoment());
    EXPECT_EQ(said.events.count(), 2);
    EXPECT_EQ(said.chart.count(), 4);
}

TEST(ClockModel, ModeSwitchSavesSearchesAndAnnounces)
{
    ModelOnNewYork m(DateTimeValue(2026, 3, 10, 17, 0, 0));
    m.model->CalcAllChart();
    m.model->RunStartSearches();
    const auto geocentric = m.model->DayEvents().events.size();
    Announcements said(*m.model);

    for (const bool helio : {true, false}) {
        SCOPED_TRACE(helio);
        m.model->SetHeliocentric(helio);
        EXPECT_EQ(m.model->Heliocentric(), helio);
        EXPECT_EQ(m.context->settings.Heliocentric, helio ? -1 : 0);
        ASSERT_FALSE(said.mode.isEmpty());
        EXPECT_EQ(said.mode.takeLast().at(0).toBool(), helio);
        EXPECT_NE(ReadAll(m.settings).find(helio ? "Tipo=-1" : "Tipo= 0"),
                  std::string::npos);
        if (helio) { // no Moon, no node: fewer events
            EXPECT_LT(m.model->DayEvents().events.size(), geocentric);
        }
    }
    EXPECT_EQ(m.model->DayEvents().events.size(), geocentric);
    EXPECT_EQ(said.events.count(), 2);
    EXPECT_EQ(said.chart.count(), 2);
}

// Started, the model ticks every 250 ms; the first cycle runs as soon as the
// event loop turns and leaves the searches for later (at the latest a second
// on, when no window asks for them sooner); stopped, it computes nothing more.
TEST(ClockModel, StartTicksAndSearchesAfterTheFirstChart)
{
    ModelOnNewYork m(DateTimeValue(2026, 3, 10, 17, 0, 0));
    Announcements said(*m.model);
    m.model->Start();
    auto* timer = m.model->findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 250);

    ASSERT_TRUE(WaitUntil([&] { return said.chart.count() > 0; }));
    EXPECT_EQ(said.events.count(), 0);
    ASSERT_TRUE(WaitUntil([&] { return said.events.count() > 0; }, 3000));
    EXPECT_EQ(said.events.count(), 1);
    EXPECT_GE(said.chart.count(), 3); // ticks meanwhile

    m.model->Stop();
    const int cycles = said.chart.count();
    m.model->CalcAllChart();
    QTest::qWait(600);
    EXPECT_EQ(said.chart.count(), cycles);
    EXPECT_FALSE(timer->isActive());
}

// Moving through time: steps and the animation leave real time, search each
// new day and say what the user should know (a clock time the zone skips,
// the edge of the data); a jump shows the event the searches find and names it.

// The clock time shown, "2027-03-14 03:30".
std::string Shown(const ClockModel& model)
{
    const sarvelo::core::CivilDateTime c = sarvelo::core::CivilFromValue(model.ChartMoment());
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", static_cast<int>(c.year), c.month, c.day, c.hour,
                  c.minute);
    return text;
}

bool HaveData() { return std::ifstream(std::string(SARVELO_BUILD_EPHEM_DIR) + "JUPITER").good(); }

TEST(ClockModel, StepsLeaveRealTimeSearchEachDayAndSayASkippedTime)
{
    if (!HaveData())
        GTEST_SKIP() << "no ephemeris data";
    ModelOnNewYork m(DateTimeValue(2027, 3, 13, 7, 30, 0), "TimeZone=America/New_York\nTimeStep=day\n"); // 02:30 EST
    m.model->CalcAllChart();
    m.model->RunStartSearches();
    QSignalSpy notices(m.model.get(), &ClockModel::notice);
    const int searches = m.model->DaySearchCount();

    m.model->Step(1);
    EXPECT_FALSE(m.model->RealTime());
    EXPECT_EQ(Shown(*m.model), "2027-03-14 03:30");
    EXPECT_EQ(m.model->DaySearchCount(), searches + 1);
    EXPECT_DOUBLE_EQ(m.model->LastSearchDay(), DateTimeValue(2027, 3, 14));
    ASSERT_EQ(notices.count(), 1);
    EXPECT_NE(notices.at(0).at(0).toString().indexOf(QStringLiteral("does not exist in America/New_York")), -1);

    m.model->Step(1); // the run keeps 02:30
    EXPECT_EQ(Shown(*m.model), "2027-03-15 02:30");
    EXPECT_TRUE(notices.last().at(0).toString().isEmpty());
    m.model->Step(-1);
    m.model->Step(-1);
    EXPECT_EQ(Shown(*m.model), "2027-03-13 02:30");
    EXPECT_NEAR(m.model->DaysFromNow() * 86400.0, 0.0, 1e-3);
    EXPECT_EQ(m.model->DaySearchCount(), searches + 4);

    // A moment set otherwise starts a new run from its own clock time.
    m.model->SetChartMoment(DateTimeValue(2027, 3, 13, 18, 0));
    m.model->Step(1);
    EXPECT_EQ(Shown(*m.model), "2027-03-14 18:00");
    EXPECT_NEAR(m.model->DaysFromNow(), 1 + 15.5 / 24 - 1.0 / 24, 1e-9); // 18:00 EDT less 02:30 EST
}

TEST(ClockModel, TheAnimationStepsEachTickAndStopsAtTheEdgeOfTheData)
{
    if (!HaveData())
        GTEST_SKIP() << "no ephemeris data";
    ModelOnNewYork m(DateTimeValue(2026, 12, 13, 17, 0, 0), "TimeZone=America/New_York\nTimeStep=year\n");
    const std::vector<sarvelo::ephemeris::YearRange>& years = m.model->DataYears();
    ASSERT_FALSE(years.empty());
    const int last = years.back().last;
    m.model->SetRealTime(false);
    m.model->SetChartMoment(DateTimeValue(last - 2, 6, 1, 12, 0));
    QSignalSpy animation(m.model.get(), &ClockModel::animationChanged);
    QSignalSpy notices(m.model.get(), &ClockModel::notice);
    m.model->Start();
    m.model->SetAnimation(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.model->Animation() == 0; }, 5000));
    EXPECT_EQ(Shown(*m.model), std::to_string(last) + "-06-01 12:00");
    ASSERT_EQ(animation.count(), 2);
    EXPECT_EQ(animation.at(0).at(0).toInt(), 1);
    EXPECT_EQ(animation.at(1).at(0).toInt(), 0);
    EXPECT_NE(notices.last().at(0).toString().indexOf(QStringLiteral("No data beyond")), -1);

    // Any other time command stops it.
    m.model->SetAnimation(-1);
    m.model->ShowPresent();
    EXPECT_EQ(m.model->Animation(), 0);
    EXPECT_TRUE(m.model->RealTime());
    m.model->Stop();
}

TEST(ClockModel, AJumpShowsTheEventTheSearchFindsAndNamesIt)
{
    if (!HaveData())
        GTEST_SKIP() << "no ephemeris data";
    ModelOnNewYork m(DateTimeValue(2026, 12, 13, 20, 20, 0), "TimeZone=America/New_York\nBodies=sun,moon,mars,jupiter\n");
    m.model->CalcAllChart();
    QSignalSpy notices(m.model.get(), &ClockModel::notice);
    const double from = m.model->ChartClockMoment().utc;
    const sarvelo::aspects::SearchRequest request = sarvelo::aspects::SearchRequestFor(m.context->settings);
    sarvelo::aspects::EphemerisSource source(m.context->ephemeris, m.context->settings.EphemWorkPath);
    sarvelo::aspects::SearchContext ctx{source, request};
    const sarvelo::aspects::SeekResult want = sarvelo::aspects::SeekEvent(
        ctx, m.context->settings, from, true, sarvelo::aspects::kSeekKinds, {from - 3650, from + 3650});
    ASSERT_EQ(want.status, sarvelo::aspects::SeekStatus::Found);

    const sarvelo::aspects::SeekResult next = m.model->JumpToEvent(true);
    ASSERT_EQ(next.status, sarvelo::aspects::SeekStatus::Found);
    EXPECT_EQ(next.moment.utc, want.moment.utc);
    EXPECT_FALSE(m.model->RealTime());
    EXPECT_DOUBLE_EQ(m.model->ChartClockMoment().utc, want.moment.utc);
    EXPECT_DOUBLE_EQ(m.model->LastSearchDay(), std::floor(m.model->ChartMoment()));
    ASSERT_GE(notices.count(), 1);
    EXPECT_EQ(notices.last().at(0).toString().toStdString(),
              sarvelo::aspects::ListedMomentName(want.moment, request.zone));

    // Back from there: an earlier event, never the one shown.
    const sarvelo::aspects::SeekResult back = m.model->JumpToEvent(false);
    ASSERT_EQ(back.status, sarvelo::aspects::SeekStatus::Found);
    EXPECT_LT(back.moment.utc, want.moment.utc - 1.0 / 86400);
    EXPECT_DOUBLE_EQ(m.model->ChartClockMoment().utc, back.moment.utc);
}

} // namespace
