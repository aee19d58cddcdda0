// libFuzzer target: arbitrary bytes as an AAF file. Reads it, computes each
// chart's instant, writes it back and checks that the written text reads
// again to the same charts and the same text, and that every record is
// either a chart or a named problem.

#include "charts/aaf.h"
#include "charts/birth_chart.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size)
{
    using namespace sarvelo::charts;
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);

    (void)LooksLikeAaf(text);
    const AafContents contents = ParseAaf(text);
    Check(contents.charts.size() == contents.chartLines.size(), "a chart without its line");
    for (const AafProblem& problem : contents.problems)
        Check(problem.line > 0 && !problem.reason.empty() && problem.text.rfind("#A93:", 0) == 0,
              "a problem without line, reason or record");
    for (const BirthChart& chart : contents.charts) {
        Check(CheckChart(chart).empty(), "a chart read that cannot be kept");
        const BirthMoment moment = BirthInstant(chart);
        Check(moment.ok && std::isfinite(moment.utc), "a chart read without an instant");
    }

    std::vector<std::string> others;
    for (const AafProblem& problem : contents.problems)
        others.push_back(problem.text);
    const std::string written = WriteAaf(contents.charts, contents.fileChunks, others);
    const AafContents again = ParseAaf(written);
    Check(again.charts.size() == contents.charts.size(), "charts lost or gained when written");
    Check(again.problems.size() == contents.problems.size(), "skipped records lost or gained when written");
    Check(WriteAaf(again.charts, again.fileChunks, others) == written, "written text does not come back");
    return 0;
}
