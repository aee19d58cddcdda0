#pragma once
// The lines of the aspect list: the day's events, filtered by the aspect and
// event choices of the settings, one line of text each, in clock-time order.
// Shared by the list window and the command line.

#include "aspects/day_search.h"
#include "settings/clock_settings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sarvelo::aspects {

/// One line of the list: the event it shows and how it shows it.
struct ListItem {
    Event event;               ///< what the line shows
    std::string time;          ///< local clock time of the event, "HH:MM"
    float angle = 0;           ///< Special: the special angle as set, degrees
    std::string firstName;     ///< name of the event's first body (the body of a station or an ingress)
    std::string secondName;    ///< name of its second body (Aspect, Special), or a transit's birth point ("SUN", "ASC", "MC")
    std::string natal;         ///< Transit: the birth chart's name
    std::string text;          ///< the line as listed
};

/// The kind as a word for people: "Aspect", "Special angle", "Station",
/// "Ingress", "Transit", "Phase", "Void".
[[nodiscard]] std::string_view EventKindName(EventKind kind);

/// A station's direction as the exports give it: "direct" (1) or
/// "retrograde" (-1). The list's own lines keep the words "Direct" and
/// "Retrogade".
[[nodiscard]] std::string_view StationDirectionWord(int16_t direction);

/// A universal date-time value as an ISO 8601 instant to the second,
/// "2026-12-12T14:05:37Z"; empty for 0 (no instant).
[[nodiscard]] std::string FormatUtcInstant(double universal);

/// A local date as the list writes it: "Dec 04, 2026".
[[nodiscard]] std::string FormatListDate(int32_t year, int month, int day);

/// Text of the list's heading for a local date: "Aspects for Dec 04, 2026".
[[nodiscard]] std::string AspectListHeading(int32_t year, int month, int day);

/// Where and in which zone and mode the list was made, as one line:
/// "074W00 40N43, zone UTC-05:00, no summer time, geocentric" (summer time
/// "summer time +1 h"; "heliocentric"). With a named zone, the zone, its
/// abbreviation and its offset in force at the universal instant `utc`:
/// "074W00 40N43, zone America/New_York (EDT, UTC-04:00), geocentric".
[[nodiscard]] std::string PlaceAndZoneText(const settings::ClockSettings& settings, double utc);

/// The day as "YYYYMMDD" (the stem of the list's default file name).
[[nodiscard]] std::string AspectListFileStem(int32_t year, int month, int day);

/// A special angle as the list shows it, "0.00" (72 gives "72.00"), rounded
/// half away from zero.
[[nodiscard]] std::string FormatSpecialAngle(float angle);

/// The list's lines for a day's results:
/// - aspects and special angles; a classic aspect k only when bit
///   k - 1 of `AspectMask` is set: "14:05 SUN Trine MOON"; special angles
///   (switched on by their value): "09:41 MARS 72.00 Degrees PLUTO"; either
///   kind with the Moon (position 2) only when bit 9 is set too;
/// - stations when bit 0 of `EventMask` is set: "03:12 MERCURY Retrogade",
///   "03:12 MERCURY Direct";
/// - ingresses when bit 1 of `EventMask` is set: "22:57 VENUS Ingress Gemini";
/// - transits to a birth chart (the chart's name from `day`), under the same
///   aspect choices, the Moon's switch counting for the moving Moon:
///   "14:05 MARS Square SUN (natal)", "09:41 MOON 72.00 Degrees ASC (natal)";
/// - lunar phases unless `ShowPhases` is 0: "05:42 Full Moon in Cancer";
/// - void-of-course periods unless `ShowVoidMoon` is 0, on the day they
///   start, the end as a local date and time: "19:12 Moon void of course
///   until Dec 12 16:05"; one running at the day's start (Event::running) at
///   the day's first clock time: "00:00 Moon void of course since Dec 11
///   19:12 until Dec 12 16:05".
/// Body names are those of the body list ("EARTH" for the Sun's row in
/// heliocentric mode); the clock time is that of the event's instant in the
/// settings' zone. Sorted by instant; events of the same instant keep
/// the order aspects (by number and positions), stations, ingresses, transits.
[[nodiscard]] std::vector<ListItem> BuildAspectListItems(const DayEvents& day,
                                                         const settings::ClockSettings& settings);

} // namespace sarvelo::aspects

namespace sarvelo::aspects {

/// The list of one local day.
struct DayListing {
    int32_t year = 0;
    int month = 0;
    int day = 0;
    std::vector<ListItem> items;
};

/// What the settings ask of the searches: the mode (Heliocentric), the
/// special angles, the zone (GmtOffset, DaylightSaving) of the local days,
/// and the lunar phases and void periods (ShowPhases, ShowVoidMoon).
[[nodiscard]] SearchRequest SearchRequestFor(const settings::ClockSettings& settings);

/// Runs the three day searches for the local date and builds its list under
/// the settings' choices.
[[nodiscard]] DayListing ListDay(SearchContext& ctx, const settings::ClockSettings& settings, int32_t year,
                                 int month, int day);

/// The listed day as "2026-12-12".
[[nodiscard]] std::string ListingDate(const DayListing& day);

/// Plain text of one listed day: the heading, then one line per item.
[[nodiscard]] std::string FormatDayText(const DayListing& day);

/// JSON object of one listed day, an element of the "days" array of the
/// listing's JSON (event_export.h): {"day": "2026-12-12", "heading": ...,
/// "lines": [...], "events": [...]}]}, "events" holding the items of
/// "lines" in the same order: {"time", "utc", "kind": "aspect", "aspect",
/// "name", "first", "second"}, {"time", "utc", "kind": "special", "angle",
/// "first", "second"}, {"time", "utc", "kind": "station", "body",
/// "direction"} with StationDirectionWord ("direct" or "retrograde"), {"time", "utc", "kind":
/// "ingress", "body", "sign"}, {"time", "utc", "kind": "transit", "aspect",
/// "name", "first", "second", "natal"} with "name" the aspect's name or the
/// special angle's "72.00 Degrees" (a special angle adds "angle"), "first"
/// the moving body, "second" the birth point ("SUN" ... "NORTH T.N.", "ASC",
/// "MC") and "natal" the chart's name; {"time", "utc", "kind": "phase",
/// "phase", "sign"} with "phase" one of "New Moon", "First Quarter", "Full
/// Moon", "Last Quarter" and "sign" the Moon's; {"time", "utc", "kind":
/// "void", "end_utc", "sign", "running"} with "utc" the period's start,
/// "end_utc" its end, "sign" the sign the Moon enters then and "running"
/// whether it began before the day. "utc" is FormatUtcInstant of the item's
/// instant, null when it has none.
[[nodiscard]] std::string FormatDayJson(const DayListing& day);

} // namespace sarvelo::aspects
