#pragma once
// Orb periods: around an exact aspect or transit, the stretch of time over
// which the pair stays within its orb, from the instant the separation's
// distance from the exact angle comes down to the orb until it grows past it
// again. Both instants come from the crossing finder, to the second. Hits of
// one retrograde loop that never leave the orb between them share one period.
//
// A pair is followed by walking out from an instant in steps short enough
// that the pair cannot leave the orb and come back within one step (the
// orb over the fastest motion of the two bodies), the crossing refined
// between the last step inside the orb and the first outside.

#include "aspects/aspect_search.h"
#include "settings/orbs.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace sarvelo::aspects {

/// What an orb is measured on: the separation of `first` less `second`
/// (search positions; a transit's `second` is a birth point) from the
/// signed angle `form` (+90 and -90 are the two squares).
struct OrbPair {
    EventKind kind = EventKind::Aspect; ///< Aspect, Special or Transit
    int16_t first = 0;
    int16_t second = 0;
    int16_t aspect = 0; ///< aspect number 1 to 15
    double form = 0;    ///< degrees
    double orb = 0;     ///< degrees

    friend bool operator==(const OrbPair&, const OrbPair&) = default;
};

/// One orb period: from `begin` to `end` (universal date-time values), and
/// the instants of exact hits the walk met inside it.
struct OrbPeriod {
    double begin = 0; ///< 0: still in orb at the walk's bound (kOrbWalkDays before)
    double end = 0;   ///< 0: still in orb at the walk's bound after
    std::vector<double> hits;
};

/// How far a walk goes either way before it gives up, days: a pair of slow
/// planets can stay within a wide orb for decades.
inline constexpr double kOrbWalkDays = 3 * 366.0;

/// The angle aspect `aspect` is searched at: the classic angle, or the
/// special angle as searched (SearchedSpecialAngle); negative when none.
[[nodiscard]] double SearchedAngle(const SearchRequest& request, int aspect);

/// Walks and refines orb periods for one search context, keeping the
/// periods found so that every hit of one period is answered by it.
class OrbFinder {
public:
    /// With `keepAll` every period found is kept (Periods); otherwise those
    /// that ended two days before the last event given are forgotten.
    OrbFinder(SearchContext& ctx, const settings::OrbTable& orbs, bool keepAll = false)
        : m_ctx(ctx), m_orbs(orbs), m_keepAll(keepAll)
    {
    }

    /// To be called after anything else used the context's positions.
    void Invalidate() { m_computedJd = -1; }

    /// The orb pair of an Aspect, Special or Transit event (the form the
    /// event is exact at); kind Station for any other event.
    [[nodiscard]] OrbPair PairOf(const Event& e);

    /// The period around `t`, an instant at which the pair is within orb
    /// (`exact`: an exact hit, the first of the period's hits); begin and
    /// end equal `t` for an orb of 0. Kept, and answered from what is kept
    /// when a period kept holds `t`.
    const OrbPeriod& PeriodAround(const OrbPair& pair, double t, bool exact = true);

    /// Fills `begin` and `end` of each Aspect, Special and Transit event;
    /// the others are left as they are.
    void AddPeriods(EventList& events);

    /// The pair's signed distance from the exact angle at `t` (degrees; NaN
    /// when a body has no position).
    [[nodiscard]] double Deviation(const OrbPair& pair, double t);

    /// The longitude of search position `position` at `t` by the request's
    /// mode, and its rate in degrees per second (NaN when unknown); NaN when
    /// the body has no position or is not chosen.
    double Longitude(int16_t position, double t, double* rate);

    /// The orb of a pair of kind Aspect, Special or Transit and aspect number.
    [[nodiscard]] double OrbOf(EventKind kind, int aspect) const
    {
        return kind == EventKind::Transit ? m_orbs.Transit() : m_orbs.For(aspect);
    }

    /// Every period kept, by pair, in the order found.
    [[nodiscard]] const std::vector<std::pair<OrbPair, OrbPeriod>>& Periods() const { return m_found; }

private:
    struct Value {
        double deviation = 0; ///< signed distance from the form, degrees
        double rate = 0;      ///< its change per second (NaN when unknown)
    };
    Value At(const OrbPair& pair, double t);
    double StepDays(const OrbPair& pair) const;
    double Walk(const OrbPair& pair, double t, int direction, std::vector<double>& hits);

    SearchContext& m_ctx;
    settings::OrbTable m_orbs;
    bool m_keepAll = false;
    /// The periods found, by pair.
    std::vector<std::pair<OrbPair, OrbPeriod>> m_found;
    /// Longitudes at whole-second instants of the walks' steps, by second and position.
    std::unordered_map<int64_t, std::pair<double, double>> m_kept;
    double m_computedJd = -1;
};

} // namespace sarvelo::aspects
