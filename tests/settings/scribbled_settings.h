#pragma once
// A settings record for the settings file's tests.

#include "settings/clock_settings.h"

namespace sarvelo::testing {

/// A record whose every field differs from the file defaults.
inline settings::ClockSettings Scribbled()
{
    settings::ClockSettings s;
    s.CallingProgram = "old";
    s.EphemDirectory = s.EphemWorkPath = "/old/";
    s.HostValue = s.HostPlanets = s.HostSelect = 9;
    s.GmtOffset = 9;
    s.AspectMask = s.EventMask = 9;
    s.LongitudeDegrees = s.LongitudeMinutes = s.LatitudeDegrees = s.LatitudeMinutes = 9;
    s.LongitudeDirection = s.LatitudeDirection = s.AspectInterval = "old";
    s.DaylightSaving = s.ShowAspectLines = s.Heliocentric = s.ColorPrint = s.BodyGlyphs = 9;
    s.ChartName = "old";
    s.Almanac = 9;
    s.ShowPhases = s.ShowVoidMoon = 9;
    s.Houses = sarvelo::ephemeris::HouseSystem::Meridian;
    s.Precision = sarvelo::ephemeris::Precision::Classic;
    s.Style = sarvelo::settings::ChartStyle::Modern;
    s.Zodiac = {sarvelo::ephemeris::Zodiac::Sidereal, sarvelo::ephemeris::Ayanamsa::User, 9};
    s.RemindKinds = 9;
    s.RemindMinutes = 9;
    s.KeepInTray = 9;
    s.Bodies.reset();
    s.StepSize = sarvelo::core::TimeStep::Year;
    s.SpecialAngles.fill(9);
    s.Orbs.degrees.fill(9);
    return s;
}

} // namespace sarvelo::testing
