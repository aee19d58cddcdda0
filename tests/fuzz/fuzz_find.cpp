// libFuzzer target: arbitrary bytes as the conditions of a search for times.
// Either they read, and the conditions written back read again to the same
// conditions (each also as its row), or the error points inside the text.

#include "election/condition.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
    using namespace sarvelo::election;
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const ParsedConditions parsed = ParseConditions(text);
    if (parsed.error) {
        Check(parsed.conditions.empty(), "conditions beside an error");
        Check(parsed.error->position + parsed.error->length <= size, "error outside the text");
        Check(!parsed.error->message.empty(), "an error without a message");
        return 0;
    }
    Check(!parsed.conditions.empty(), "no condition and no error");
    const ParsedConditions again = ParseConditions(ConditionsText(parsed.conditions));
    Check(!again.error && again.conditions == parsed.conditions, "written conditions read back differently");
    for (const Condition& c : parsed.conditions) {
        const ParsedConditions row = ParseConditions(PartsText(PartsOf(c)));
        Check(!row.error && row.conditions.size() == 1 && row.conditions[0] == c, "a row reads back differently");
    }
    return 0;
}
