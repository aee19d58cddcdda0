// Headless --dasha: the Vimshottari periods of the --natal birth chart, from
// its Moon's sidereal longitude (the run's ayanamsa), with the periods
// running at the present moment (or --at) marked.

#include "almanac/dasha.h"
#include "aspects/event_export.h"
#include "core/arith.h"
#include "core/datetime.h"
#include "ephemeris/chart_text.h"
#include "ephemeris/nakshatra.h"
#include "program/cli.h"
#include "session/cli_prompts.h"
#include "session/clock_context.h"

#include <cstdio>
#include <memory>
#include <string>

namespace sarvelo::program {

namespace {

// Keeps only the civil date and drops the time of day; the year is zero-padded to four digits.
std::string DateText(double utc)
{
    const core::CivilDateTime c = core::CivilFromValue(utc);
    char text[24];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(c.year), c.month, c.day);
    return text;
}

// `lord` is used directly as an index into kDashaLordName, so it must be a valid index into that
// table.
std::string Lord(int lord) { return std::string(ephemeris::kDashaLordName[static_cast<size_t>(lord)]); }

std::string PeriodJson(const almanac::DashaPeriod& p)
{
    return "\"lord\": " + ephemeris::JsonString(Lord(p.lord)) + ", \"start\": " + ephemeris::JsonString(DateText(p.start))
        + ", \"end\": " + ephemeris::JsonString(DateText(p.end));
}

} // namespace

// Returns 2 for a bad --at, for a missing --natal or for a birth moment outside the data, 1 when
// the birth chart throws, and 0 after printing. Statuses from the loaders are passed through.
int RunDashaCommand(const CliArgs& args)
{
    std::optional<AtMoment> at;
    if (!ParseAtOption(args, at))
        return 2;
    session::ClockContext context(SettingsPathFor(args), std::make_unique<session::CliPrompts>("sarvelo"));
    if (const std::optional<int> status = LoadRunSettings(args, context))
        return *status;
    std::optional<RunNatal> natal;
    if (const std::optional<int> status = LoadRunNatal(args, context, natal))
        return *status;
    // LoadRunNatal can succeed without a chart when no --natal was given, so its absence is
    // checked here.
    if (!natal) {
        Print("sarvelo: --dasha needs the birth chart: --natal NAME\n", stderr);
        return 2;
    }
    // Only the birth moment is checked against the data; the present moment or --at only selects
    // running periods and needs no positions.
    if (!DataCoversDays(context, natal->utc, natal->utc, "--natal"))
        return 2;
    const double now = ChartMomentOf(at, context).utc;
    ephemeris::Chart birth;
    try {
        birth = ComputeRunNatal(*natal, context);
    } catch (const core::ArithmeticError& e) {
        Print(std::string("sarvelo: the birth chart could not be computed: ") + e.what() + "\n", stderr);
        return 1;
    }
    // The Moon's sidereal place: the run's zodiac's own, or the tropical
    // one less the settings' ayanamsa.
    ephemeris::ZodiacChoice zodiac = context.settings.Zodiac;
    // The ayanamsa always comes from the settings, even when the birth chart itself was computed
    // tropically.
    const double tropicalOffset =
        birth.zodiac.Sidereal() ? 0.0 : ephemeris::SiderealOffset({ephemeris::Zodiac::Sidereal, zodiac.ayanamsa, zodiac.userDegrees}, birth.jde);
    const double moon = birth.Body(ephemeris::body::kMoon).lon - tropicalOffset;
    const ephemeris::NakshatraPosition n = ephemeris::NakshatraOf(moon);
    const std::vector<almanac::DashaPeriod> maha = almanac::MahaDashas(moon, natal->utc);
    // RunningAt yields a pointer into `maha`, or null when no period contains `now`. The text
    // output compares addresses against it, so these vectors must not change after this point.
    const almanac::DashaPeriod* runningMaha = almanac::RunningAt(maha, now);
    std::vector<almanac::DashaPeriod> antar, pratyantar;
    const almanac::DashaPeriod* runningAntar = nullptr;
    const almanac::DashaPeriod* runningPratyantar = nullptr;
    // Sub-periods are computed only beneath the running period, and only two levels deep. When
    // nothing runs at `now`, `antar` and `pratyantar` stay empty.
    if (runningMaha) {
        antar = almanac::SubPeriods(*runningMaha);
        runningAntar = almanac::RunningAt(antar, now);
        if (runningAntar) {
            pratyantar = almanac::SubPeriods(*runningAntar);
            runningPratyantar = almanac::RunningAt(pratyantar, now);
        }
    }
    const std::string ayanamsa(ephemeris::AyanamsaName(zodiac.ayanamsa));
    const std::string moonText = std::string(ephemeris::kNakshatraName[static_cast<size_t>(n.nakshatra)]) + " "
        + std::to_string(n.pada);
    std::string out;
    if (args.json) {
        out = "{\"natal\": " + ephemeris::JsonString(natal->name) + ", \"utc\": "
            + ephemeris::JsonString(aspects::FormatUtcInstant(natal->utc)) + ", \"ayanamsa_name\": "
            + ephemeris::JsonString(ephemeris::AyanamsaText(zodiac)) + ", \"moon\": {\"lon\": " + std::to_string(moon)
            + ", \"nakshatra\": " + ephemeris::JsonString(ephemeris::kNakshatraName[static_cast<size_t>(n.nakshatra)])
            + ", \"pada\": " + std::to_string(n.pada) + "}, \"maha\": [";
        // Each maha period gets its antar sub-periods, recomputed here for every one; pratyantar
        // periods are not written to the JSON.
        for (size_t k = 0; k < maha.size(); ++k) {
            out += (k ? ", {" : "{") + PeriodJson(maha[k]) + ", \"antar\": [";
            const std::vector<almanac::DashaPeriod> sub = almanac::SubPeriods(maha[k]);
            for (size_t j = 0; j < sub.size(); ++j)
                out += (j ? ", {" : "{") + PeriodJson(sub[j]) + "}";
            out += "]}";
        }
        out += "], \"now\": ";
        // "now" is null unless all three levels run at `now`; "until" is the end of the running
        // pratyantar.
        out += runningPratyantar ? "{\"maha\": " + ephemeris::JsonString(Lord(runningMaha->lord)) + ", \"antar\": "
                + ephemeris::JsonString(Lord(runningAntar->lord)) + ", \"pratyantar\": "
                + ephemeris::JsonString(Lord(runningPratyantar->lord)) + ", \"until\": "
                + ephemeris::JsonString(DateText(runningPratyantar->end)) + "}"
                                 : std::string("null");
        out += "}\n";
    } else {
        out = "VIMSHOTTARI DASHA " + natal->name + "\nMoon in " + moonText + " (" + ayanamsa + ")\n\n";
        // Every maha period gets a line, but only the running one expands into its antar lines,
        // and only the running antar into its pratyantar lines.
        for (const almanac::DashaPeriod& m : maha) {
            const bool running = &m == runningMaha;
            // Names are padded to 10, 18 and 26 columns at the three levels so that the start
            // dates line up.
            out += (running ? "* " : "  ") + Lord(m.lord) + std::string(10 - Lord(m.lord).size(), ' ') + DateText(m.start)
                + "\n";
            if (!running)
                continue;
            for (const almanac::DashaPeriod& a : antar) {
                const bool current = &a == runningAntar;
                const std::string name = Lord(m.lord) + "-" + Lord(a.lord);
                out += (current ? "  * " : "    ") + name + std::string(18 - name.size(), ' ') + DateText(a.start) + "\n";
                if (!current)
                    continue;
                for (const almanac::DashaPeriod& p : pratyantar) {
                    const std::string sub = name + "-" + Lord(p.lord);
                    out += (&p == runningPratyantar ? "    * " : "      ") + sub + std::string(26 - sub.size(), ' ')
                        + DateText(p.start) + "\n";
                }
            }
        }
        // Lines show only start dates. The end of the whole sequence is the last maha's end,
        // printed once.
        out += maha.empty() ? "" : "  end       " + DateText(maha.back().end) + "\n";
    }
    Print(out, stdout);
    return 0;
}

} // namespace sarvelo::program
