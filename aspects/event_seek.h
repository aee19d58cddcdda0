#pragma once
// The next and the previous event: from an instant, the nearest event after
// (or before) it of the kinds asked for, among those the aspect list shows,
// however many days away. The answer is what the list's own day searches
// find: the days are searched with SearchDay and read through the list's
// lines, from the day holding the instant onwards (backwards). Stretches of
// time in which no event of the kinds can fall are passed over without
// searching their days: every body moves no faster than a known bound, so
// a body some degrees from the next sign, or a pair some degrees from the
// next aspect, cannot get there sooner than those degrees take at that
// speed, and a body moving briskly cannot turn before its motion has had
// time to fall to zero.

#include "aspects/aspect_list.h"
#include "ephemeris/data_coverage.h"
#include "settings/clock_settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sarvelo::aspects {

/// The kinds an event search looks for: bits of settings::RemindKind
/// (aspect, transit, ingress, void, station, phase; the planetary hour is
/// not a kind of the list).
inline constexpr int32_t kSeekKinds = settings::kRemindAspect | settings::kRemindTransit
    | settings::kRemindIngress | settings::kRemindVoid | settings::kRemindStation | settings::kRemindPhase;

/// The kinds named in `text`: the words of settings::kRemindKindWords but
/// "hour" (aspect, transit, ingress, void, station, phase), joined by commas,
/// letter case and blanks around them ignored. Nothing when a word is not
/// one of them or none is given; `unknown` then receives the first word that
/// is not a kind ("" when none is named).
[[nodiscard]] std::optional<int32_t> ParseSeekKinds(std::string_view text, std::string* unknown = nullptr);

/// The kind of a list line, a bit of kSeekKinds (special angles count as
/// aspects).
[[nodiscard]] int32_t SeekKindOf(EventKind kind);

/// One instant the list shows: a line and the moment of it meant (a void
/// period's line stands for two, its start and its end).
struct ListedMoment {
    ListItem item;
    double utc = 0;       ///< the instant, universal date-time value
    bool voidEnd = false; ///< the end of the void period `item` lists
};

/// The instants of a day's lines of the kinds in `kinds` (bits of
/// kSeekKinds), in the order of the lines.
[[nodiscard]] std::vector<ListedMoment> ListedMoments(const std::vector<ListItem>& items, int32_t kinds);

/// The moment as a line: the item's own text, or for the end of a void
/// period "16:05 Moon void of course ends, since Dec 11 19:12" (its local
/// clock time in `zone`).
[[nodiscard]] std::string ListedMomentText(const ListedMoment& moment, const core::ClockZone& zone);

/// The moment named for the message line after a jump to it: the line
/// without its clock time and ", exact" ("MARS Square SUN (natal), exact");
/// "Moon void of course begins, until Dec 12 16:05" and "Moon void of course
/// ends" for a void period.
[[nodiscard]] std::string ListedMomentName(const ListedMoment& moment, const core::ClockZone& zone);

/// What an event search found.
enum class SeekStatus {
    Found,     ///< the event is `moment`
    DataEnd,   ///< none before the edge of the data's years (`searchedTo`)
    NoneCanCome, ///< no event of the kinds can come: the list shows none of them, or no body shown can make one
};

struct SeekResult {
    SeekStatus status = SeekStatus::NoneCanCome;
    ListedMoment moment;   ///< Found: the event
    double searchedTo = 0; ///< DataEnd: the edge reached, universal
    int daysSearched = 0;  ///< how many days the day searches ran for
};

/// The universal window of the run of `years` (ephemeris::CoveredYears)
/// that holds the clock time of `utc` in `zone`: from the start of
/// 1 January of its first year to the end of 31 December of its last, in
/// that zone. Nothing when no run holds it.
[[nodiscard]] std::optional<TimeWindow> DataWindow(const std::vector<ephemeris::YearRange>& years,
                                                   const core::ClockZone& zone, double utc);

/// The kinds of `kinds` the list can show under `settings` and the
/// request: stations and ingresses only while the list shows them
/// (EventMask), phases and void periods likewise (ShowPhases,
/// ShowVoidMoon), transits only with a birth chart and stations and
/// transits only geocentric.
[[nodiscard]] int32_t ShownSeekKinds(const SearchRequest& request, const settings::ClockSettings& settings,
                                     int32_t kinds);

/// The first event strictly after the universal instant `fromUtc`
/// (`forward`), or the last strictly before it, of the kinds in `kinds`
/// that the aspect list shows under `settings` (ShownSeekKinds), within the
/// universal window `limits` (the data's years): the first (last) of the
/// list's lines over the days that follow (precede) the day holding
/// `fromUtc`, the ends of void periods counted among them. `ctx` holds the
/// positions and the request of the list (SearchRequestFor(settings), with
/// the birth chart of the transits); its memo is not used.
[[nodiscard]] SeekResult SeekEvent(SearchContext& ctx, const settings::ClockSettings& settings, double fromUtc,
                                   bool forward, int32_t kinds, const TimeWindow& limits);

} // namespace sarvelo::aspects
