#pragma once
// What every search of the day's events shares: where the positions come
// from, what the search is asked, the samples kept between searches, and
// the windows of time they search.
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
//
// The searches come in families, one file each, all resting on the crossing
// finder (aspects/crossing.h): the aspects between bodies and the wheel's
// aspect lines (aspects/aspect_events.h), sign ingresses
// (aspects/ingresses.h), stations and the turns of a body's motion
// (aspects/stations.h), transits to a birth chart (aspects/transits.h), the
// Moon's phases and void periods (aspects/lunar.h); aspects/day_search.h
// runs them together for a day. Each finds events of the one record,
// aspects/event.h.

#include "aspects/aspect_table.h"
#include "aspects/crossing.h"
#include "aspects/event.h"
#include "core/clock_zone.h"
#include "ephemeris/bodies.h"
#include "ephemeris/body_list.h"
#include "ephemeris/position_service.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace sarvelo::aspects {

struct NatalPoints; // aspects/natal.h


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
    /// The longitudes are sidereal: the ingresses' search adds the Moon's
    /// entries into the nakshatras (geocentric mode).
    bool nakshatras = false;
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

/// Local clock time "HH:MM" of a universal date-time value ("01:21 WET" in
/// an hour the clock shows twice).
[[nodiscard]] std::string LocalClockText(const SearchRequest& request, double universal);

/// Whole-minute count of an instant: whole days * 1440 + hour * 60 + minute.
[[nodiscard]] int64_t MinuteCount(double value);

} // namespace sarvelo::aspects
