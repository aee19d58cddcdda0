#pragma once
// The search for times: over a span of time, the intervals during which
// every condition holds (election/condition.h), to the second, at a place.
//
// Each condition's edges come from the searches that already find them: a
// body's sign from the sign ingresses, its motion from the stations, the
// Moon's waxing from the New and Full Moons, its void of course from the
// void periods, the planetary hours and days from the Sun's rising and
// setting, a body above the horizon from its rising and setting; an orb's
// edges, the angles' signs and the houses from the crossing finder run on
// the separation, the angle or the cusp. The edges cut the span; each piece
// holds the condition or not as its middle does. The pieces of all the
// conditions are intersected (a negated condition gives its complement) and
// intervals shorter than the least length are dropped.
//
// The span is searched a month at a time, each condition only where those
// before it hold (the cheap first), so a rare condition makes the costly
// ones cheap; an interval that runs on into the next month is given when it
// ends. Times are universal date-time values (days from 1899-12-30).

#include "aspects/crossing.h"
#include "aspects/natal.h"
#include "core/clock_zone.h"
#include "election/condition.h"
#include "ephemeris/data_coverage.h"
#include "ephemeris/houses.h"
#include "ephemeris/position_service.h"
#include "settings/clock_settings.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sarvelo::election {

/// An interval of universal time, [begin, end).
struct Interval {
    double begin = 0;
    double end = 0;
    friend bool operator==(const Interval&, const Interval&) = default;
};

using Intervals = std::vector<Interval>;

/// What to search.
struct ElectionRequest {
    std::vector<Condition> conditions;
    aspects::TimeWindow span; ///< universal
    double latitudeDeg = 0;   ///< the place, north positive
    double longitudeDeg = 0;  ///< west positive, as the program keeps it
    /// The clock of the local days: a planetary day's ruler is the weekday
    /// of its sunrise's local date.
    core::ClockZone zone;
    ephemeris::HouseSystem houses = ephemeris::HouseSystem::Placidus;
    /// The birth chart of the "natal" points, or null. Not owned.
    const aspects::NatalPoints* natal = nullptr;
    /// The orb of each classic aspect (index 1 to 9), degrees, for a
    /// condition between two bodies that names none; ElectionRequestFor
    /// takes the options' orbs.
    std::array<double, 10> orbs{0, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    /// The orb of an aspect to a birth chart's point that names none.
    double transitOrb = 1;
    double leastSeconds = 60; ///< shorter intervals are dropped
};

/// A request at the settings' place, in their zone, with their house
/// system and orbs, over `span`, without conditions.
[[nodiscard]] ElectionRequest ElectionRequestFor(const settings::ClockSettings& settings,
                                                 const aspects::TimeWindow& span);

/// What a search found.
struct ElectionResult {
    Intervals intervals;
    /// A condition that cannot be searched here, one line each: the
    /// Ascendant and the houses beyond the polar circle (such a condition
    /// never holds).
    std::vector<std::string> notes;
    /// With no interval found: the first condition that holds at no time of
    /// the span (index into the request's conditions), when one does not.
    std::optional<size_t> neverTrue;
    bool stopped = false; ///< `stop` answered true before the span's end
    /// Why nothing was searched ("" when it was): a birth point named
    /// without a birth chart.
    std::string error;
};

/// Called with each interval found, in time order, as soon as it is known.
using FoundInterval = std::function<void(const Interval&)>;
/// Asked between months; true stops the search.
using StopAsked = std::function<bool()>;

/// A search for times taken a month at a time, for a caller that keeps
/// answering between the months (a window). FindTimes runs one to its end.
/// The positions come from `eph` and the data folder `ephemDir` (which the
/// store may replace when a question about a missing file is answered); both
/// and `request` must outlive the search. Step throws
/// core::ArithmeticError as the searches do.
class ElectionSearch {
public:
    ElectionSearch(ephemeris::Ephemeris& eph, std::string& ephemDir, const ElectionRequest& request);
    ~ElectionSearch();
    ElectionSearch(const ElectionSearch&) = delete;
    ElectionSearch& operator=(const ElectionSearch&) = delete;

    /// Searches the next month, giving each interval to `found` once it has
    /// ended (an interval that runs on waits for the month it ends in). With
    /// nothing found in the whole span, the steps after the last month look
    /// for the condition that never holds, a month of one condition each.
    /// Returns whether the search is done.
    bool Step(const FoundInterval& found = {});
    /// Ends the search where it stands: the interval that was running on is
    /// given up to the searched part's end and the result says `stopped`.
    void Stop(const FoundInterval& found = {});
    [[nodiscard]] bool Done() const;
    /// The share of the span searched, 0 to 1.
    [[nodiscard]] double Progress() const;
    /// What was found so far; complete once Done().
    [[nodiscard]] const ElectionResult& Result() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

/// Searches `request.span` at the request's place, as ElectionSearch does
/// to its end, asking `stop` between the months. Throws
/// core::ArithmeticError as the searches do.
[[nodiscard]] ElectionResult FindTimes(ephemeris::Ephemeris& eph, std::string& ephemDir,
                                       const ElectionRequest& request, const FoundInterval& found = {},
                                       const StopAsked& stop = {});

/// The intervals of `inside` that `within` also holds (both sorted and
/// disjoint), sorted and disjoint.
[[nodiscard]] Intervals Intersect(const Intervals& within, const Intervals& inside);

/// The parts of `within` (sorted and disjoint) outside `cut` (sorted and disjoint).
[[nodiscard]] Intervals Without(const Intervals& within, const Intervals& cut);

/// `span` cut to the years the data serve (`years`, sorted): the span's
/// part in the run of years its start falls in, or else in the first run
/// after it. With the line that says so when it was cut ("" when not), and
/// an empty window when no year of the span is served.
struct CutSpan {
    aspects::TimeWindow span;
    std::string line;
};
[[nodiscard]] CutSpan CutToYears(const aspects::TimeWindow& span, const std::vector<ephemeris::YearRange>& years);

} // namespace sarvelo::election
