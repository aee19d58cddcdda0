#pragma once
// What a reminder says and which event it is about: the day's events (the
// one event record of the searches) and the planetary hours' changes turned
// into reminders, their texts, and the memory of the reminders already
// given, which lives in a small file beside the settings so that a restart,
// a new day or a rebuilt list never gives one twice.

#include "almanac/planetary_hours.h"
#include "aspects/day_search.h"
#include "settings/clock_settings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sarvelo::clock {

/// One moment a reminder can be given for.
struct Reminder {
    int32_t kind = 0;    ///< a settings::RemindKind bit
    double eventUtc = 0; ///< the event's exact instant, universal date-time value
    /// The event's identity without its instant: kind, bodies, aspect and
    /// whatever else tells it from another event near it
    /// ("aspect 5 1 4", "void-end 3", "hour 5 14").
    std::string identity;
    /// The event in words, as a notification's summary begins:
    /// "Mars square Sun (natal)", "Full Moon in Cancer", "Planetary hour of Mars".
    std::string what;
};

/// The reminders of a day's events: aspects and special angles between the
/// live bodies under the aspect options' choices of aspects and of the Moon
/// (as the list shows them), transits to the birth chart likewise, stations,
/// ingresses, lunar phases, and the start and end of each void period of
/// the Moon. Every kind is given, whatever the list's switches of stations,
/// ingresses, phases and void say; in instant order.
[[nodiscard]] std::vector<Reminder> EventReminders(const aspects::DayEvents& day,
                                                   const settings::ClockSettings& settings);

/// The reminders of the changes of planetary hour of `day` that fall in
/// [from, to) (universal): the start of each of its 24 hours, the first at
/// its sunrise (the previous day's last hour ends there).
[[nodiscard]] std::vector<Reminder> HourReminders(const almanac::PlanetaryDay& day, double from, double to);

/// A body's name as a sentence carries it: "Mars" for "MARS", "North T.N."
/// for "NORTH T.N."; the birth chart's "ASC" and "MC" stay.
[[nodiscard]] std::string SentenceName(std::string_view listName);

/// The notification's summary at universal instant `nowUtc`: "Mars square
/// Sun (natal) in 10 min", "... now" within the event's minute, "... 25 min
/// ago" once past (a missed reminder delivered late). Minutes are the whole
/// minutes left before it (an event 7 min 8 s away is "in 7 min"; a timer
/// a second or two late still says the lead's minutes) and the whole
/// minutes gone after it.
[[nodiscard]] std::string ReminderSummary(const Reminder& reminder, double nowUtc);

/// Reminders in instant order gathered by moment: those whose events fall
/// within a minute of a group's first join it, so that events at one
/// moment (the Moon's last aspect and the void it begins) come as one.
[[nodiscard]] std::vector<std::vector<Reminder>> SameMomentGroups(const std::vector<Reminder>& reminders);

/// A group's reminders as one: the first's instant and identity, the words
/// of all listed ("Moon square Saturn, Moon trine Venus and Moon void of
/// course").
[[nodiscard]] Reminder JoinedReminder(const std::vector<Reminder>& group);

/// The notification's body: the event's exact clock time in `zone` and its
/// date, "Exact at 14:15:37 on Dec 13"; with "(missed at 14:05)" after it
/// when `missedAtUtc` is not 0, the clock time the reminder was due.
[[nodiscard]] std::string ReminderBody(const Reminder& reminder, const core::ClockZone& zone, double missedAtUtc);

/// The reminders given and not yet past: each remembered by its identity
/// and its event's minute. A reminder counts as given when one with the
/// same identity was given for an instant within a minute of its own (a
/// search run again may time an event a second apart, across a minute).
class SentReminders {
public:
    /// The file beside the settings file `settingsPath` that keeps them.
    [[nodiscard]] static std::string PathBeside(const std::string& settingsPath);

    /// Reads the file at `path`; a missing or unreadable file, and lines
    /// that are not the file's, remember nothing.
    void Load(const std::string& path);
    /// Writes them to `path` in one replacement; false when that failed.
    bool Save(const std::string& path) const;

    [[nodiscard]] bool Given(const Reminder& reminder) const;
    void Remember(const Reminder& reminder);
    /// Forgets those whose event is more than a minute before `nowUtc`.
    /// Returns whether any was forgotten.
    bool ForgetPast(double nowUtc);
    [[nodiscard]] std::size_t Count() const { return m_entries.size(); }

    /// The file's text: one line per reminder, "2026-12-13T14:15Z aspect 5 1 4"
    /// (the event's minute, universal, then its identity).
    [[nodiscard]] std::string Text() const;
    void ParseText(const std::string& text);

private:
    struct Entry {
        int64_t minute = 0; ///< aspects::MinuteCount of the event's instant
        std::string identity;
    };
    std::vector<Entry> m_entries;
};

} // namespace sarvelo::clock
