#pragma once
// A made-up sky for the search tests: each body's longitude is a function of
// universal time (date-time value), kept in double beside the table's single
// value, and the source records the Julian days it was asked for.

#include "aspects/search_context.h"

#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace sarvelo::aspects::testing {

/// Julian day of date-time value 0 (1899-12-30 00:00).
inline constexpr double kJdOfValueZero = 2415018.5;

/// Longitude (degrees, any range: reduced to [0, 360) on the way in) and
/// daily motion of a body at a universal date-time value.
struct Motion {
    std::function<double(double)> lon;
    std::function<double(double)> speed = [](double) { return 0.0; };
};

/// Standing still at `lon`.
inline Motion Still(double lon) { return {[lon](double) { return lon; }}; }

/// Moving linearly: `lon0` at time t0, `degPerDay` per day.
inline Motion Linear(double lon0, double t0, double degPerDay)
{
    return {[=](double t) { return lon0 + degPerDay * (t - t0); }, [=](double) { return degPerDay; }};
}

/// Turning at t0 at longitude lon0: lon0 + k (t - t0)^2, so it turns direct
/// for k > 0 and retrograde for k < 0.
inline Motion Turning(double lon0, double t0, double k)
{
    return {[=](double t) { return lon0 + k * (t - t0) * (t - t0); }, [=](double t) { return 2 * k * (t - t0); }};
}

class FakeSky final : public PositionSource {
public:
    /// Every shown body standing still at 27.5 degrees times its position:
    /// no pair within 2.5 degrees of an aspect or of 40 or 72 degrees, also
    /// with the Sun moved to 0, so only the bodies a test moves make events.
    FakeSky()
    {
        for (int p = 1; p <= kPositions; ++p)
            motions[sarvelo::ephemeris::kBodyList[p].number] = Still(27.5 * p);
    }

    void Compute(int16_t body, double jd) override
    {
        requested.push_back({body, jd});
        const auto it = motions.find(body);
        if (it == motions.end())
            return;
        const double t = jd - kJdOfValueZero;
        double lon = std::fmod(it->second.lon(t), 360.0);
        if (lon < 0)
            lon += 360.0;
        table.GeoLon[body] = table.HelLon[body] = static_cast<float>(lon);
        table.GeoSpeed[body] = table.HelSpeed[body] = static_cast<float>(it->second.speed(t));
        exactLon[body] = lon;
    }
    [[nodiscard]] const ephemeris::BodyTable& Table() const override { return table; }
    [[nodiscard]] double GeoLongitude(int16_t body) const override
    {
        const auto it = exactLon.find(body);
        return it == exactLon.end() ? table.GeoLon[body] : it->second;
    }

    /// Sets the motion of search position p.
    void Set(int position, Motion m) { motions[sarvelo::ephemeris::kBodyList[position].number] = std::move(m); }

    struct Request {
        int16_t body;
        double jd;
    };
    std::map<int16_t, Motion> motions;
    std::vector<Request> requested;
    ephemeris::BodyTable table;
    std::map<int16_t, double> exactLon; ///< the last longitude of each body, unrounded
};

} // namespace sarvelo::aspects::testing
