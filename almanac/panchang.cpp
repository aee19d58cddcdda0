/*
 * Computes the panchang's limbs and the instants at which they end. Sky gives the Sun's and the
 * Moon's sidereal longitudes at any instant, subtracting the ayanamsa offset when the search's
 * positions are tropical. PanchangAt takes each limb's number from those longitudes at utc. EndOf
 * then asks the crossing finder for the instant the limb's angle reaches its upper edge, within a
 * window longer than that limb lasts. Names come from fixed tables by number.
 */
#include "almanac/panchang.h"

#include "aspects/crossing.h"
#include "core/angles.h"
#include "core/julian.h"
#include "ephemeris/body_list.h"
#include "ephemeris/nakshatra.h"

#include <array>
#include <cmath>

namespace sarvelo::almanac {

namespace {

namespace body = ephemeris::body;

constexpr double kTithiSpan = 12.0;
constexpr double kKaranaSpan = 6.0;
/// Longer than any limb lasts: the Moon gains at least 10 degrees a day on
/// the Sun, and moves at least 11.7 degrees a day.
constexpr double kLongestLimbDays = 1.35;
// At the least rate of 10 degrees a day, a 6-degree karana lasts at most 0.6 day and a 12-degree
// tithi at most 1.2 days, so 0.7 and 1.35 leave room above both.
constexpr double kLongestKaranaDays = 0.7;

struct SunMoon {
    double sun = 0, moon = 0; ///< sidereal longitudes, degrees
};

class Sky {
public:
    Sky(aspects::SearchContext& search, const ephemeris::ZodiacChoice& positions, const ephemeris::ZodiacChoice& ayanamsa)
        : m_search(search), m_tropical(!positions.Sidereal()), m_ayanamsa(ayanamsa)
    {
        // m_ayanamsa serves only the offset; forcing its zodiac to Sidereal means SiderealOffset
        // always receives a sidereal choice.
        m_ayanamsa.zodiac = ephemeris::Zodiac::Sidereal;
    }

    SunMoon At(double utc)
    {
        const double jd = core::InstantJulianDay(utc);
        aspects::PositionSource& p = m_search.positions;
        // All three are computed at the same jd before any longitude is read.
        p.Compute(body::kNutation, jd);
        p.Compute(body::kSun, jd);
        p.Compute(body::kMoon, jd);
        // The offset at the universal day: 70 seconds move it by a
        // thousandth of an arc second.
        const double offset = m_tropical ? ephemeris::SiderealOffset(m_ayanamsa, jd) : 0.0;
        return {core::Mod360D(p.Longitude(body::kSun, false) - offset),
                core::Mod360D(p.Longitude(body::kMoon, false) - offset)};
    }

private:
    aspects::SearchContext& m_search;
    bool m_tropical;
    ephemeris::ZodiacChoice m_ayanamsa;
};

// The instant after `utc` at which `angle` (an increasing angle of the
// Sun's and the Moon's places) reaches `target`, within `days`.
template <class Angle>
double EndOf(Sky& sky, double utc, double days, double target, Angle angle)
{
    // The crossing finder works in whole seconds from the window's start. The offsets at second 0
    // and at the window's last second are passed in as the end values.
    const aspects::TimeWindow w{utc, utc + days};
    const auto offsetAt = [&](int64_t second) {
        // Each probe computes the Sun and the Moon afresh through Sky::At.
        return aspects::CrossingValue{core::SignedDiffDeg(angle(sky.At(w.start + static_cast<double>(second) / 86400.0)), target)};
    };
    return aspects::CrossingInstant(w, offsetAt, offsetAt(0), offsetAt(aspects::WindowSeconds(w)));
}

double Elongation(const SunMoon& s) { return core::Mod360D(s.moon - s.sun); }
double Sum(const SunMoon& s) { return core::Mod360D(s.moon + s.sun); }

constexpr std::array<std::string_view, 15> kTithiNames{
    "Pratipada", "Dwitiya", "Tritiya",  "Chaturthi", "Panchami",   "Shashthi",    "Saptami", "Ashtami",
    "Navami",    "Dashami", "Ekadashi", "Dwadashi",  "Trayodashi", "Chaturdashi", "Purnima"};

constexpr std::array<std::string_view, 27> kYogaNames{
    "Vishkambha", "Priti",   "Ayushman", "Saubhagya", "Shobhana", "Atiganda", "Sukarma", "Dhriti",   "Shula",
    "Ganda",      "Vriddhi", "Dhruva",   "Vyaghata",  "Harshana", "Vajra",    "Siddhi",  "Vyatipata", "Variyan",
    "Parigha",    "Shiva",   "Siddha",   "Sadhya",    "Shubha",   "Shukla",   "Brahma",  "Indra",    "Vaidhriti"};

constexpr std::array<std::string_view, 7> kMovableKaranas{"Bava", "Balava", "Kaulava", "Taitila",
                                                          "Gara", "Vanija", "Vishti"};

} // namespace

Panchang PanchangAt(aspects::SearchContext& search, const ephemeris::ZodiacChoice& positions,
                    const ephemeris::ZodiacChoice& ayanamsa, double utc)
{
    Sky sky(search, positions, ayanamsa);
    const SunMoon now = sky.At(utc);
    Panchang p;
    const double elongation = Elongation(now);
    // Tithis step by 12 degrees: elongation 100 gives floor(8.33) + 1 = 9, which ends when the
    // elongation reaches 9 * 12 = 108.
    p.tithi = static_cast<int>(std::floor(elongation / kTithiSpan)) + 1;
    // The mod turns tithi 30's edge of 360 into 0, the value a wrapped elongation actually
    // reaches.
    p.tithiEnd = EndOf(sky, utc, kLongestLimbDays, core::Mod360D(p.tithi * kTithiSpan), Elongation);
    // Karanas step by 6 degrees: elongation 100 gives karana 17, which ends at 102.
    p.karana = static_cast<int>(std::floor(elongation / kKaranaSpan)) + 1;
    p.karanaEnd = EndOf(sky, utc, kLongestKaranaDays, core::Mod360D(p.karana * kKaranaSpan), Elongation);
    p.nakshatra = ephemeris::NakshatraOf(now.moon).nakshatra;
    // Multiplying the 1-based nakshatra by the span gives the upper edge of the current nakshatra.
    p.nakshatraEnd = EndOf(sky, utc, kLongestLimbDays, core::Mod360D(p.nakshatra * ephemeris::kNakshatraSpan),
                           [](const SunMoon& s) { return s.moon; });
    // The yoga divides the wrapped sum of the two longitudes the way NakshatraOf divides the
    // Moon's longitude.
    p.yoga = ephemeris::NakshatraOf(Sum(now)).nakshatra;
    p.yogaEnd = EndOf(sky, utc, kLongestLimbDays, core::Mod360D(p.yoga * ephemeris::kNakshatraSpan), Sum);
    return p;
}

// Any number up to 15 gives Shukla, including numbers below 1.
std::string_view PakshaName(int tithi) { return tithi <= 15 ? "Shukla" : "Krishna"; }

std::string_view TithiName(int tithi)
{
    if (tithi < 1 || tithi > 30)
        return "";
    // 30 is handled first, since (30 - 1) % 15 would name it Purnima.
    if (tithi == 30)
        return "Amavasya";
    // 16 maps to index 0, Pratipada, just as 1 does.
    return kTithiNames[static_cast<size_t>((tithi - 1) % 15)];
}

std::string_view YogaName(int yoga) { return yoga >= 1 && yoga <= 27 ? kYogaNames[static_cast<size_t>(yoga - 1)] : ""; }

std::string_view KaranaName(int karana)
{
    if (karana < 1 || karana > 60)
        return "";
    if (karana == 1)
        return "Kimstughna";
    // Karanas 2 to 57 run through the seven movable names eight times; 57 gives (57 - 2) % 7 = 6,
    // Vishti.
    if (karana >= 58)
        return karana == 58 ? "Shakuni" : karana == 59 ? "Chatushpada" : "Naga";
    return kMovableKaranas[static_cast<size_t>((karana - 2) % 7)];
}

std::string_view VaraName(int dayRuler)
{
    static constexpr std::array<std::pair<int16_t, std::string_view>, 7> kVaras{{
        {body::kSun, "Ravivara"},
        {body::kMoon, "Somavara"},
        {body::kMars, "Mangalavara"},
        {body::kMercury, "Budhavara"},
        {body::kJupiter, "Guruvara"},
        {body::kVenus, "Shukravara"},
        {body::kSaturn, "Shanivara"},
    }};
    // The row's listed body number is matched against the body constants, so rows outside 1 to
    // kListedBodies, or rows of other bodies, give an empty name.
    if (dayRuler < 1 || dayRuler > ephemeris::kListedBodies)
        return "";
    for (const auto& [number, name] : kVaras)
        if (ephemeris::kBodyList[static_cast<size_t>(dayRuler)].number == number)
            return name;
    return "";
}

} // namespace sarvelo::almanac
