#include "core/julian.h"

#include "core/arith.h"
#include "core/datetime.h"

#include <cmath>
#include <cstdlib>

namespace sarvelo::core {

double JulianDay(int32_t year, int16_t month, int16_t day, float hour)
{
    // January and February count as months 14 and 15 of the previous year.
    const int32_t y = month < 3 ? year - 1 : year;
    int32_t m = month + 1;
    if (m < 4)
        m = month + 13;

    // The sum y + 4712 is a single before the multiplication.
    double j = std::floor(365.25 * static_cast<double>(static_cast<float>(y + 4712)));
    j += std::floor(30.6 * m);
    j += day;
    j += hour / 24.0;
    j -= 63.5;

    // Gregorian correction.
    const double ay = std::abs(static_cast<double>(y));
    const double c = std::floor(ay / 100.0) - std::floor(ay / 400.0);
    const int sign = (y > 0) - (y < 0);
    j = j - c * sign + 2.0;
    if (y < 0 && y % 100 == 0 && y % 400 != 0)
        j -= 1.0;
    return CheckFinite(j, "JulianDay");
}

double InstantJulianDay(double value)
{
    const CivilDateTime c = CivilFromValue(value);
    const auto hour = static_cast<float>(c.hour + c.minute / 60.0 + c.second / 3600.0);
    return JulianDay(c.year, c.month, c.day, hour);
}

} // namespace sarvelo::core
