// Steps through time in a zone with summer time: each size, both ways, over
// the nights New York's clocks change, a month's end, a leap day and a
// year's end. Runs of steps show what a run keeps (the day of the month,
// the clock time); the instants expected follow from the zone's rules
// (EST = UTC-5, EDT = UTC-4; in 2027 the clocks go forward on 14 March at
// 02:00 and back on 7 November at 02:00).

#include "core/datetime.h"
#include "core/time_step.h"
#include "platform/zone_rules.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using sarvelo::core::ClockTimeKind;
using sarvelo::core::TimeStep;

// "2027-03-14 01:30" as a date-time value.
double At(const char* text)
{
    int y = 0, m = 0, d = 0, hh = 0, mm = 0;
    // All five fields must be read. EXPECT rather than ASSERT lets the run go on, with any unread
    // field left at 0.
    EXPECT_EQ(std::sscanf(text, "%d-%d-%d %d:%d", &y, &m, &d, &hh, &mm), 5) << text;
    return sarvelo::core::DateTimeValue(y, m, d, hh, mm);
}

// Prints in the same pattern At reads, to the minute, so each landing is checked by comparing
// text. Seconds never show.
std::string Text(double value)
{
    const sarvelo::core::CivilDateTime c = sarvelo::core::CivilFromValue(value);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", static_cast<int>(c.year), c.month, c.day, c.hour,
                  c.minute);
    return text;
}

// One step of a run and where it must land. A negative count steps backward. Kind stays Unique
// unless a row names Skipped or Repeated.
struct Landing {
    TimeStep step;
    int count;
    const char* local; ///< the clock time shown after the step
    const char* utc;   ///< the instant it stands for
    ClockTimeKind kind = ClockTimeKind::Unique;
};

// The steps of a run go in order, each from the landing before it, so a row's expected values
// depend on every row above it.
struct StepRun {
    const char* name;
    const char* start; ///< a clock time shown once in New York
    std::vector<Landing> steps;
};

// Hour and shorter steps move the instant; day and longer steps keep the clock time. For example,
// 01:30 EST is 06:30 UTC, and one hour on is 07:30 UTC, shown as 03:30 EDT. Three ten-minute steps
// from 06:30 UTC reach 07:00 UTC, shown as 03:00. In November, hour steps from 00:30 EDT show
// 01:30 twice, at 05:30 and then 06:30 UTC.
const StepRun kRuns[] = {
    {"hours over the night the clocks go forward",
     "2027-03-14 01:30",
     {{TimeStep::Hour, 1, "2027-03-14 03:30", "2027-03-14 07:30"},
      {TimeStep::Hour, -1, "2027-03-14 01:30", "2027-03-14 06:30"},
      {TimeStep::TenMinutes, 3, "2027-03-14 03:00", "2027-03-14 07:00"}}},
    {"hours over the night the clocks go back",
     "2027-11-07 00:30",
     {{TimeStep::Hour, 1, "2027-11-07 01:30", "2027-11-07 05:30"},
      {TimeStep::Hour, 1, "2027-11-07 01:30", "2027-11-07 06:30"},
      {TimeStep::Hour, 1, "2027-11-07 02:30", "2027-11-07 07:30"},
      {TimeStep::Hour, -2, "2027-11-07 01:30", "2027-11-07 05:30"}}},
    {"days keep the clock time the zone skips and return to it",
     "2027-03-13 02:30",
     {{TimeStep::Day, 1, "2027-03-14 03:30", "2027-03-14 07:30", ClockTimeKind::Skipped},
      {TimeStep::Day, 1, "2027-03-15 02:30", "2027-03-15 06:30"},
      {TimeStep::Day, -2, "2027-03-13 02:30", "2027-03-13 07:30"}}},
    {"days and weeks keep the clock time across a change of offset",
     "2027-11-03 09:00",
     {{TimeStep::Week, 1, "2027-11-10 09:00", "2027-11-10 14:00"},
      {TimeStep::Day, -3, "2027-11-07 09:00", "2027-11-07 14:00"},
      {TimeStep::Day, -1, "2027-11-06 09:00", "2027-11-06 13:00"},
      {TimeStep::Week, -1, "2027-10-30 09:00", "2027-10-30 13:00"}}},
    {"a day step into the hour shown twice takes the first",
     "2027-11-06 01:30",
     {{TimeStep::Day, 1, "2027-11-07 01:30", "2027-11-07 05:30", ClockTimeKind::Repeated}}},
    {"months from the 31st land on the last day and return to the 31st",
     "2027-01-31 18:00",
     {{TimeStep::Month, 1, "2027-02-28 18:00", "2027-02-28 23:00"},
      {TimeStep::Month, 1, "2027-03-31 18:00", "2027-03-31 22:00"},
      {TimeStep::Month, 1, "2027-04-30 18:00", "2027-04-30 22:00"},
      {TimeStep::Month, -3, "2027-01-31 18:00", "2027-01-31 23:00"}}},
    {"months over a year's end and into a leap February",
     "2027-12-31 23:45",
     {{TimeStep::Month, 2, "2028-02-29 23:45", "2028-03-01 04:45"},
      {TimeStep::Month, -2, "2027-12-31 23:45", "2028-01-01 04:45"},
      {TimeStep::Month, -12, "2026-12-31 23:45", "2027-01-01 04:45"}}},
    {"a day step moves the day a month step keeps",
     "2027-01-31 12:00",
     {{TimeStep::Month, 1, "2027-02-28 12:00", "2027-02-28 17:00"},
      {TimeStep::Day, 1, "2027-03-01 12:00", "2027-03-01 17:00"},
      {TimeStep::Month, 1, "2027-04-01 12:00", "2027-04-01 16:00"}}},
    {"years from a leap day",
     "2028-02-29 06:00",
     {{TimeStep::Year, 1, "2029-02-28 06:00", "2029-02-28 11:00"},
      {TimeStep::Year, 3, "2032-02-29 06:00", "2032-02-29 11:00"},
      {TimeStep::Year, -5, "2027-02-28 06:00", "2027-02-28 11:00"}}},
    {"days over a leap day and a year's end",
     "2028-02-28 22:00",
     {{TimeStep::Day, 1, "2028-02-29 22:00", "2028-03-01 03:00"},
      {TimeStep::Day, 1, "2028-03-01 22:00", "2028-03-02 03:00"},
      {TimeStep::Day, -2, "2028-02-28 22:00", "2028-02-29 03:00"}}},
    {"minutes over a year's end",
     "2026-12-31 23:59",
     {{TimeStep::Minute, 1, "2027-01-01 00:00", "2027-01-01 05:00"},
      {TimeStep::Minute, -2, "2026-12-31 23:58", "2027-01-01 04:58"},
      {TimeStep::Year, 1, "2027-12-31 23:58", "2028-01-01 04:58"}}},
};

TEST(TimeStep, RunsOfStepsLandWhereTheZoneSays)
{
    // The test stops here if the zone data can't be loaded, since every expected instant rests on
    // it.
    const auto rules = sarvelo::platform::LoadZoneRules("America/New_York");
    ASSERT_TRUE(rules);
    const auto zone = sarvelo::core::ClockZone::Named(rules);
    for (const StepRun& run : kRuns) {
        double local = At(run.start);
        // Each start is shown once in the zone, so UtcOf has a single answer here.
        double utc = zone.UtcOf(local).utc;
        // The anchor is what lets a run return to where it began. It brings back the 31st after
        // February's 28th, and 02:30 on the day after the skipped 02:30 was shown as 03:30.
        sarvelo::core::StepAnchor anchor = sarvelo::core::AnchorOf(local);
        int n = 0;
        for (const Landing& step : run.steps) {
            // Each step gets the landing before it as a whole: its clock time, its instant and its
            // anchor.
            const sarvelo::core::SteppedTime t = sarvelo::core::StepTime(zone, local, utc, anchor, step.step, step.count);
            ++n;
            EXPECT_EQ(Text(t.local), step.local) << run.name << ", step " << n;
            EXPECT_EQ(Text(t.utc), step.utc) << run.name << ", step " << n;
            // Kind tells a plain landing from one whose clock time the zone skips or shows twice.
            // On the repeated hour, the landing takes the first showing, 05:30 UTC.
            EXPECT_EQ(t.kind, step.kind) << run.name << ", step " << n;
            local = t.local;
            utc = t.utc;
            // Carrying t.anchor lets the month run go from 02-28 back to 03-31. In the mixed run,
            // a day step to 03-01 followed by a month step lands on 04-01, so a day step moves the
            // anchor.
            anchor = t.anchor;
        }
    }
}

// A skipped clock time is said as Set Date says it, from the time asked for.
TEST(TimeStep, ASkippedClockTimeIsNamedAsAsked)
{
    const auto zone = sarvelo::core::ClockZone::Named(sarvelo::platform::LoadZoneRules("America/New_York"));
    const double local = At("2027-03-13 02:30");
    const sarvelo::core::SteppedTime t = sarvelo::core::StepTime(zone, local, zone.UtcOf(local).utc,
                                                                 sarvelo::core::AnchorOf(local), TimeStep::Day, 1);
    // t.asked keeps the clock time the step asked for (02:30), though t.local shows 03:30, and the
    // note names both.
    EXPECT_EQ(sarvelo::core::ClockTimeNote(zone, t.asked),
              "2027-03-14 02:30 does not exist in America/New_York (the clocks skip 60 minutes); using 03:30");
}

TEST(TimeStep, KeysReadBackAndOthersAreRefused)
{
    // Every step's key must parse back to the same step.
    for (TimeStep step : sarvelo::core::kTimeSteps)
        EXPECT_EQ(sarvelo::core::TimeStepFromKey(sarvelo::core::TimeStepKey(step)), step);
    // Parsing ignores surrounding spaces and letter case. A count with the step, or empty text,
    // gives a result that tests false.
    EXPECT_EQ(sarvelo::core::TimeStepFromKey(" WEEK "), TimeStep::Week);
    EXPECT_FALSE(sarvelo::core::TimeStepFromKey("2 days"));
    EXPECT_FALSE(sarvelo::core::TimeStepFromKey(""));
}

} // namespace
