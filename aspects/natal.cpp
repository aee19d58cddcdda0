/*
 * Turns a computed chart into birth points for the transit search: rows 1 to kClassicBodies take
 * each body's longitude, the two angle rows the Ascendant and Midheaven, and NatalPointName names
 * each row.
 */
#include "aspects/natal.h"

#include <utility>

namespace sarvelo::aspects {

std::string_view NatalPointName(int point)
{
    if (point == kNatalAsc)
        return "ASC";
    if (point == kNatalMc)
        return "MC";
    return ephemeris::ListedName(point, false);
}

NatalPoints NatalPointsOf(const ephemeris::Chart& chart, std::string name, bool timeKnown)
{
    NatalPoints n;
    n.name = std::move(name);
    for (int p = 1; p <= ephemeris::kClassicBodies; ++p) {
        const ephemeris::BodyPlace& place = chart.Body(ephemeris::kBodyList[p].number);
        n.present[p] = place.Available();
        // A body without a position is marked absent and keeps longitude 0.
        n.lon[p] = place.Available() ? place.lon : 0.0;
    }
    n.lon[kNatalAsc] = chart.Body(ephemeris::body::kAscendant).lon;
    n.lon[kNatalMc] = chart.Body(ephemeris::body::kMidheaven).lon;
    // The angles' longitudes are copied either way, but without a birth time they are marked
    // absent.
    n.present[kNatalAsc] = n.present[kNatalMc] = timeKnown;
    return n;
}

} // namespace sarvelo::aspects
