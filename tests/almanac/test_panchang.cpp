// The panchang at a new and a full Moon: the limbs each starts with, and
// each limb's end to the second (the limb holds a minute before it and the
// next one a minute after); the sidereal almanac shows it, the JSON always.

#include "almanac/almanac.h"
#include "almanac/panchang.h"
#include "core/datetime.h"
#include "ephemeris/nakshatra.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using namespace sarvelo::almanac;
using sarvelo::core::DateTimeValue;
namespace eph = sarvelo::ephemeris;

// The reference file included below builds its tables from these three row types, so they must be
// declared before the include; PanchangReferenceRow's instant and ends are Julian days, converted
// against kJdOfValueZero in the reference test.
struct AyanamsaReferenceRow {
    size_t ayanamsa;
    double jd, degrees;
};
struct SiderealReferenceRow {
    double jd;
    int16_t body;
    double tropical, sidereal;
};
struct PanchangReferenceRow {
    double jd, tithiEnd, nakshatraEnd, yogaEnd;
};

#include "../ephemeris/ayanamsa_reference.inc"

// SetUp skips every test of this fixture when the ephemeris directory lacks its DELTAT file.
class PanchangAtPhases : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::ifstream(dir + "DELTAT"))
            GTEST_SKIP() << "no ephemeris data (build the ephem-data target)";
    }
    // Builds a new source and search context on each call, so every call reads the current
    // ephemeris.zodiac; the tests rely on this when they switch zodiac between calls.
    Panchang At(double utc)
    {
        sarvelo::aspects::EphemerisSource source(ephemeris, dir);
        sarvelo::aspects::SearchContext search{source, request};
        return PanchangAt(search, ephemeris.zodiac, ephemeris.zodiac, utc);
    }
    // Walks the phases forward from `from` until the wanted one, stepping one minute past each
    // other phase so NextPhase moves on to the next one.
    double Phase(double from, int phase)
    {
        sarvelo::aspects::EphemerisSource source(ephemeris, dir);
        sarvelo::aspects::SearchContext search{source, request};
        double utc = from;
        for (;;) {
            const sarvelo::aspects::PhaseInstant p = sarvelo::aspects::NextPhase(search, utc);
            if (p.phase == phase)
                return p.utc;
            utc = p.utc + 1.0 / 1440;
        }
    }
    eph::Ephemeris ephemeris;
    std::string dir = SARVELO_BUILD_EPHEM_DIR;
    sarvelo::aspects::SearchRequest request;
};

TEST_F(PanchangAtPhases, LimbsAtTheNewAndFullMoonAndTheirEnds)
{
    // A new Moon (phase 0) opens tithi 1 and karana 1, and a full Moon (phase 2) opens tithi 16
    // and karana 31; tithi 16 has the name Pratipada again, in the Krishna paksha.
    const struct {
        int phase;
        int tithi;
        int karana;
        const char* tithiName;
        const char* karanaName;
    } rows[] = {{0, 1, 1, "Pratipada", "Kimstughna"}, {2, 16, 31, "Pratipada", "Balava"}};
    for (const eph::Zodiac zodiac : {eph::Zodiac::Tropical, eph::Zodiac::Sidereal}) {
        ephemeris.zodiac = {zodiac, eph::Ayanamsa::Lahiri, 0};
        for (const auto& row : rows) {
            SCOPED_TRACE(row.phase);
            // One minute after the phase, so the new tithi and karana have already begun.
            const double at = Phase(DateTimeValue(2026, 5, 1), row.phase) + 1.0 / 1440;
            const Panchang p = At(at);
            EXPECT_EQ(p.tithi, row.tithi);
            EXPECT_EQ(p.karana, row.karana);
            EXPECT_EQ(TithiName(p.tithi), row.tithiName);
            EXPECT_EQ(KaranaName(p.karana), row.karanaName);
            EXPECT_EQ(PakshaName(p.tithi), row.phase == 0 ? "Shukla" : "Krishna");
            // Each limb holds until its end and no longer.
            for (const double end : {p.tithiEnd, p.karanaEnd, p.nakshatraEnd, p.yogaEnd}) {
                // Each end lies after the instant and less than 1.4 days later.
                EXPECT_GT(end, at);
                EXPECT_LT(end, at + 1.4);
            }
            const Panchang before = At(p.tithiEnd - 1.0 / 1440);
            EXPECT_EQ(before.tithi, p.tithi);
            // No wrap is needed, because the tithi here is 1 or 16 and the karana 1 or 31.
            EXPECT_EQ(At(p.tithiEnd + 1.0 / 1440).tithi, p.tithi + 1);
            EXPECT_EQ(At(p.karanaEnd + 1.0 / 1440).karana, p.karana + 1);
            EXPECT_EQ(At(p.nakshatraEnd - 1.0 / 1440).nakshatra, p.nakshatra);
            // Nakshatras and yogas wrap from 27 to 1: 27 % 27 + 1 gives 1.
            EXPECT_EQ(At(p.nakshatraEnd + 1.0 / 1440).nakshatra, p.nakshatra % 27 + 1);
            EXPECT_EQ(At(p.yogaEnd - 1.0 / 1440).yoga, p.yoga);
            EXPECT_EQ(At(p.yogaEnd + 1.0 / 1440).yoga, p.yoga % 27 + 1);
        }
    }
    // The same nakshatra whether the positions are tropical (the ayanamsa
    // taken off here) or sidereal.
    const double at = DateTimeValue(2026, 5, 10, 6, 0, 0);
    ephemeris.zodiac = {eph::Zodiac::Tropical, eph::Ayanamsa::Lahiri, 0};
    const Panchang fromTropical = At(at);
    ephemeris.zodiac.zodiac = eph::Zodiac::Sidereal;
    const Panchang fromSidereal = At(at);
    EXPECT_EQ(fromTropical.nakshatra, fromSidereal.nakshatra);
    // The ends are compared in seconds, allowing 2 s between the tropical path and the sidereal
    // one.
    EXPECT_NEAR((fromTropical.nakshatraEnd - fromSidereal.nakshatraEnd) * 86400, 0.0, 2.0);
    EXPECT_NEAR((fromTropical.yogaEnd - fromSidereal.yogaEnd) * 86400, 0.0, 2.0);
}

// The ends against the reference's (tools/ayanamsaref), both from tropical
// positions and from sidereal ones: within a minute (they agree to seconds).
TEST_F(PanchangAtPhases, EndsAgreeWithTheReference)
{
    // The Julian day of date-time value 0, which converts the reference's Julian days to the
    // values At takes and back; the ends must agree within 60 s.
    constexpr double kJdOfValueZero = 2415018.5;
    for (const eph::Zodiac zodiac : {eph::Zodiac::Tropical, eph::Zodiac::Sidereal}) {
        ephemeris.zodiac = {zodiac, eph::Ayanamsa::Lahiri, 0};
        for (const PanchangReferenceRow& row : kPanchangReference) {
            SCOPED_TRACE(row.jd);
            const Panchang p = At(row.jd - kJdOfValueZero);
            EXPECT_NEAR((p.tithiEnd + kJdOfValueZero - row.tithiEnd) * 86400, 0.0, 60.0);
            EXPECT_NEAR((p.nakshatraEnd + kJdOfValueZero - row.nakshatraEnd) * 86400, 0.0, 60.0);
            EXPECT_NEAR((p.yogaEnd + kJdOfValueZero - row.yogaEnd) * 86400, 0.0, 60.0);
        }
    }
}

TEST(PanchangNames, TableEdges)
{
    EXPECT_EQ(TithiName(15), "Purnima");
    EXPECT_EQ(TithiName(30), "Amavasya");
    EXPECT_EQ(TithiName(29), "Chaturdashi");
    EXPECT_EQ(KaranaName(2), "Bava");
    EXPECT_EQ(KaranaName(57), "Vishti");
    EXPECT_EQ(KaranaName(60), "Naga");
    EXPECT_EQ(YogaName(27), "Vaidhriti");
    EXPECT_EQ(VaraName(1), "Ravivara");
    EXPECT_EQ(VaraName(7), "Shanivara");
    // A weekday number outside 1 to 7 gives an empty name.
    EXPECT_EQ(VaraName(8), "");
}

} // namespace
