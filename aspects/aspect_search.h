#pragma once
// The day searches (exact aspects and special angles, sign ingresses,
// stations) and the aspect lines of the wheel.
//
// Times: a "date-time value" counts days from 1899-12-30 (core/datetime.h).
// The searches take a local day or moment, work on universal-time values
// inside (local minus the zone minus summer time) and report local clock
// times as "HH:MM", beside the exact universal instant. Positions at an
// instant come from the Julian day of the instant's year, month, day, hour,
// minute and second, as the chart's do, so the wheel at an event's second
// shows the bodies where the search found them. That Julian day is handed
// to the position service as it stands (see PositionSource). An event found
// at the window's ends is timed by a root finder on whole seconds
// (regula falsi with the Illinois step) to within a second. A
// body without a position at either end of a window (the unavailable marker,
// longitude -1, when its data file is missing) takes part in no event there.

#include "aspects/aspect_table.h"
#include "aspects/crossing.h"
#include "aspects/event.h"
#include "aspects/natal.h"
#include "core/clock_zone.h"
#include "ephemeris/bodies.h"
#include "ephemeris/body_list.h"
#include "ephemeris/position_service.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace sarvelo::aspects {

/// Computes one body at a Julian day into a body table. The searches ask for
/// body 0, then body 1 (the Sun), then the bodies they need, at each instant
/// they sample, so the Sun's Earth state and nutation are in place before any
/// file body.
class PositionSource {
public:
    virtual ~PositionSource() = default;
    /// Computes `body` (position-service number) at Julian day `jd`.
    virtual void Compute(int16_t body, double jd) = 0;
    /// The table the computations land in.
    [[nodiscard]] virtual const ephemeris::BodyTable& Table() const = 0;
    /// GeoLon of `body`'s last computation, in double precision where the
    /// source keeps it (the table's single value otherwise).
    [[nodiscard]] virtual double GeoLongitude(int16_t body) const { return Table().GeoLon[body]; }
    /// GeoLon or HelLon of `body`'s last computation as the root finders
    /// take it: the table's single, or the double of a precise place.
    [[nodiscard]] virtual double Longitude(int16_t body, bool heliocentric) const
    {
        return heliocentric ? Table().HelLon[body] : Table().GeoLon[body];
    }
};

/// The program's positions: the position service on the program's
/// ephemeris context. The searches build their Julian days from universal
/// time; the service works in ephemeris time, so delta T (from the store's
/// table, as the chart takes it for the instant's date) is added before each
/// computation, and the events come out in universal time, as the chart's
/// wheel shows them. `ephemDir` is the working ephemeris directory
/// (`EphemWorkPath`); the store may replace it when the user answers a
/// question about a missing file.
class EphemerisSource final : public PositionSource {
public:
    EphemerisSource(ephemeris::Ephemeris& eph, std::string& ephemDir) : m_eph(eph), m_dir(ephemDir) {}
    void Compute(int16_t body, double jd) override;
    [[nodiscard]] const ephemeris::BodyTable& Table() const override { return m_eph.table; }
    [[nodiscard]] double GeoLongitude(int16_t body) const override { return m_eph.geoLonDouble[body]; }
    [[nodiscard]] double Longitude(int16_t body, bool heliocentric) const override
    {
        return m_eph.Longitude(body, heliocentric);
    }

private:
    ephemeris::Ephemeris& m_eph;
    std::string& m_dir;
    double m_lastJdUt = 0;      ///< universal-time Julian day of the last offset
    double m_deltaTDays = 0;    ///< delta T of that day, days
    bool m_haveOffset = false;
    struct DeltaTEntry {
        float year = std::numeric_limits<float>::quiet_NaN(); ///< decimal year looked up (NaN: none)
        double days = 0;                                       ///< its delta T, days
    };
    std::array<DeltaTEntry, 2> m_deltaT{}; ///< the last two dates' delta T
    size_t m_nextDeltaT = 0;                ///< the entry replaced next
};

/// What the searches read of the eleven search positions at one instant:
/// longitudes (geocentric or heliocentric by mode), geocentric daily motions,
/// and whether each body has a position there.
struct PositionSample {
    double jd = 0;              ///< the Julian day computed (universal time)
    bool heliocentric = false;  ///< the mode of `lon`
    std::array<float, kPositions + 1> lon{};
    std::array<float, kPositions + 1> speed{};
    std::array<double, kPositions + 1> rate{}; ///< daily motion by mode, degrees per second (NaN: none)
    std::array<bool, kPositions + 1> available{};
};

/// A period of the Moon void of course (aspects/lunar.h).
struct VoidPeriod {
    double start = 0;   ///< the Moon's last Ptolemaic aspect before `end`, universal
    double end = 0;     ///< the Moon's sign ingress, universal
    int16_t planet = 0; ///< search position of that aspect's planet (0: none found within the bound)
    int16_t aspect = 0; ///< its aspect number (1, 4, 5, 6 or 9)
    int16_t sign = 0;   ///< the sign entered at `end`, 1 Aries to 12 Pisces
};

/// The last two samples of window ends, so that the three searches of a day
/// take each end of the day once, and a run of days takes each midnight once
/// (one day's end is the next day's start); with them the last void periods
/// found, which the next days of a run meet again.
class SampleMemo {
public:
    /// The sample kept for this Julian day and mode, or null.
    [[nodiscard]] const PositionSample* Find(double jd, bool heliocentric) const;
    /// Keeps `sample`, forgetting the oldest of two.
    void Keep(const PositionSample& sample);

    /// The void period that ends at the Moon's first ingress after `from`,
    /// when one kept answers that, or null.
    [[nodiscard]] const VoidPeriod* FindVoid(double from) const;
    /// Keeps `period`, whose end is the Moon's first ingress after `from`.
    void KeepVoid(double from, const VoidPeriod& period);

    /// A geocentric ingress of the Moon kept within [start, end], or none.
    /// The day's list and the void periods take the Moon's ingress from
    /// here when either has found it already, so both give one instant.
    [[nodiscard]] std::optional<double> FindMoonIngress(double start, double end) const;
    /// Keeps a geocentric ingress of the Moon, forgetting the oldest of four.
    void KeepMoonIngress(double utc);

    /// The end of the last day SearchDay searched with this memo (0: none):
    /// a day that starts there continues a run, and a void period running
    /// at its start has been listed already.
    double lastDayEnd = 0;

private:
    std::array<PositionSample, 2> m_kept{};
    size_t m_count = 0;
    size_t m_next = 0;
    struct KnownVoid {
        double from = 0;
        VoidPeriod period;
    };
    std::array<KnownVoid, 2> m_voids{};
    size_t m_voidCount = 0;
    size_t m_nextVoid = 0;
    std::array<double, 4> m_moonIngresses{};
    size_t m_ingressCount = 0;
    size_t m_nextIngress = 0;
};

/// What the searches are asked besides the positions: the mode, the special
/// angles, and the zone of the local days and moments they take.
struct SearchRequest {
    bool heliocentric = false;
    std::array<float, 7> specialAngles{}; ///< special angles 1 to 6, degrees (0 and below: none)
    core::ClockZone zone;     ///< the clock of the local days and times (universal time by default)
    /// A birth chart whose points the day's search adds transits to, or null
    /// (none). Not owned: it must outlive the searches that use the request.
    const NatalPoints* natal = nullptr;
    bool phases = false;   ///< the day's search adds the lunar phases (aspects/lunar.h)
    bool voidMoon = false; ///< the day's search adds the void-of-course periods (aspects/lunar.h)
    /// The body-list rows the searches take part: a row outside it has no
    /// position for them and so takes part in no event.
    ephemeris::BodySet bodies = ephemeris::kDefaultBodies;
};

/// What every search reads: the positions and the request.
struct SearchContext {
    PositionSource& positions;
    const SearchRequest& request;
    /// Samples of window ends kept between searches, or null. Give one only
    /// to a run over which the positions cannot change (the same data files,
    /// one run of days on the command line); SearchDay shares the ends of its
    /// own day between its three searches in any case.
    SampleMemo* memo = nullptr;
};

/// Aspect-line matrix, index (i, j) both 1 to 11; for i < j the aspect number
/// (1 to 9) that positions i and j perfect in the window.
using AspectLineMatrix = std::array<std::array<int16_t, kPositions + 1>, kPositions + 1>;

/// The results of the three day searches for one day: the exact aspects and
/// special angles (by aspect number, then first and second body), then the
/// stations and then the ingresses (each by body), as found.
struct DayEvents {
    EventList events;
    std::string natalName; ///< the birth chart of the transits (NatalPoints::name); "" without one
    TimeWindow window;     ///< the day searched, universal (DayWindow)
};

/// The universal-time window of the local calendar day holding `day` (only
/// the whole day counts): from local midnight to the next local midnight
/// (23 or 25 hours on the days a named zone changes its offset; a midnight
/// the clock skips counts from the first time it shows).
[[nodiscard]] TimeWindow DayWindow(const SearchRequest& request, double day);

/// The universal-time window of the aspect lines for the clock time
/// `moment`, which stands for the instant `utc`, and the interval text: "D"
/// the local day, "1H" one hour either side of the instant, "5M" five
/// minutes either side, anything else one day either side.
[[nodiscard]] TimeWindow LineWindow(const SearchRequest& request, double moment, double utc,
                                    const std::string& interval);

/// Local clock time "HH:MM" of a universal date-time value.
[[nodiscard]] std::string LocalClockText(const SearchRequest& request, double universal);

/// Whole-minute count of an instant: whole days * 1440 + hour * 60 + minute.
[[nodiscard]] int64_t MinuteCount(double value);

/// Whether `angle` (degrees) between two bodies becomes exact between the
/// instants t1 < t2 (date-time values), judged from the first body's
/// longitudes a1, a2 and the second's b1, b2 at t1 and t2 (degrees, 0 to 360).
/// Both bodies are taken as moving linearly over the window, whose length
/// is counted in whole minutes; a step across 0/360 counts as the short way
/// round. Bodies with equal rates count when their separation (or 360 less
/// it) lies within 0.00001 degrees of the angle. Throws
/// core::ArithmeticError when the window holds no whole minute yet the
/// longitudes differ (a caller error: the searches test only windows of
/// whole minutes).
[[nodiscard]] bool AspectCrossing(double t1, double t2, float angle, float a1, float a2, float b1,
                                  float b2);

/// Appends every exact aspect (1 to 9) and special angle (10 to 15) between
/// two shown bodies during the local day holding `day`, in the order aspect
/// number, first position, second position. Heliocentric mode leaves out
/// the Moon and the node; with includeMoon false the Moon is left out too.
void FindAspectEvents(SearchContext& ctx, double day, bool includeMoon, EventList& events);

/// Appends every body that enters a new sign during the local day holding
/// `day` (every body; heliocentric mode without the node, the Moon in both
/// modes), by position.
void FindIngresses(SearchContext& ctx, double day, EventList& events);

/// Every body (not the Moon, not the node) that turns direct or retrograde
/// during the local day holding `day`: its apparent motion (the change of
/// the apparent longitude GeoLon, over half a day either side) has one sign
/// at the day's start and the other at its end, a zero motion counting as
/// forward, so a station belongs to one day only. Geocentric only: in
/// heliocentric mode it returns at once. Appends the stations by position,
/// each at the instant of StationTime kept inside the day.
void FindStations(SearchContext& ctx, double day, EventList& events);

/// Universal date-time value of the station of `body` (position-service
/// number) in the day that starts at the universal value `start`. First an
/// estimate: the zero of the daily motion from Bessel's formula on four daily
/// longitudes, refined with the derivative of the polynomial through ten
/// (when that has no zero within the day, the nearer end of the day). Then
/// the zero of the apparent motion, to a second, between the start and the
/// end of the day, starting from the estimate; when the apparent motion has
/// the same sign at both ends, the estimate stands.
[[nodiscard]] double StationTime(SearchContext& ctx, double start, int16_t body);

/// Appends every transit of the local day holding `day`: each instant at
/// which a live body's apparent longitude less the fixed longitude of a
/// birth point (`natal`, those present) passes an aspect angle (1 to 9) or
/// a searched special angle (10 to 15), either way round (+90 and -90 for
/// the square), the Moon included. A body that turns within the day (a
/// station, the node's wobble) is searched on either side of its turn, so
/// a point it passes twice gives two transits. In the order aspect number,
/// moving body, birth point, time. Geocentric only: the birth points are
/// places in the sky seen from the Earth (the angles have no heliocentric
/// meaning), so in heliocentric mode it returns at once.
void FindTransits(SearchContext& ctx, double day, const NatalPoints& natal, EventList& events);
/// The same within any window of universal time (the wheel's aspect lines
/// to a birth chart take the lines' window).
void FindTransitsIn(SearchContext& ctx, const TimeWindow& w, const NatalPoints& natal, EventList& events);

/// The three day searches for the local day holding `day`, in the order
/// aspect events (Moon included), stations, ingresses, into fresh results;
/// then, when the request names a birth chart, its transits (FindTransits);
/// then, when the request asks for them, the lunar phases and the void
/// periods that start in the day (FindPhases, FindVoidPeriods). A void
/// period running at the day's start is added too, unless the day continues
/// the run of days of the context's memo (see SampleMemo::lastDayEnd): so a
/// day searched alone, or the first of a run, shows it.
[[nodiscard]] DayEvents SearchDay(SearchContext& ctx, double day);

/// The aspect lines: an Aspect event (without its instant, utc 0) for each
/// pair of positions i < j that perfects the classic aspect k (1 to 9, bit
/// k - 1 of aspectMask set) within the window of `interval` around the
/// clock time `moment` standing for the instant `utc` (see LineWindow), by
/// aspect number, then pair.
[[nodiscard]] EventList FindAspectLines(SearchContext& ctx, double moment, double utc, bool includeMoon, int32_t aspectMask,
                                        const std::string& interval);

/// The wheel's matrix of aspect lines: (first, second) is the aspect of each
/// line; a pair with several keeps the highest number.
[[nodiscard]] AspectLineMatrix LineMatrix(const EventList& lines);

} // namespace sarvelo::aspects
