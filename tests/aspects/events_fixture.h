#pragma once
// Events made by hand for the list and export tests, at universal instants
// (the settings of these tests keep the default zone 0 and no summer time,
// so an instant's clock time is its universal one).

#include "aspects/event.h"
#include "aspects/aspect_table.h"
#include "core/datetime.h"

namespace sarvelo::testing {

inline aspects::Event PairAt(int aspect, int first, int second, double utc)
{
    aspects::Event e;
    e.kind = aspect > aspects::kClassicAspects ? aspects::EventKind::Special : aspects::EventKind::Aspect;
    e.utc = utc;
    e.first = static_cast<int16_t>(first);
    e.second = static_cast<int16_t>(second);
    e.aspect = static_cast<int16_t>(aspect);
    return e;
}

inline aspects::Event StationAt(int body, int direction, double utc)
{
    aspects::Event e;
    e.kind = aspects::EventKind::Station;
    e.utc = utc;
    e.first = static_cast<int16_t>(body);
    e.direction = static_cast<int16_t>(direction);
    return e;
}

inline aspects::Event IngressAt(int body, int sign, double utc)
{
    aspects::Event e;
    e.kind = aspects::EventKind::Ingress;
    e.utc = utc;
    e.first = static_cast<int16_t>(body);
    e.sign = static_cast<int16_t>(sign);
    return e;
}

inline aspects::Event TransitAt(int aspect, int moving, int point, double utc)
{
    aspects::Event e;
    e.kind = aspects::EventKind::Transit;
    e.utc = utc;
    e.first = static_cast<int16_t>(moving);
    e.second = static_cast<int16_t>(point);
    e.aspect = static_cast<int16_t>(aspect);
    return e;
}

} // namespace sarvelo::testing
