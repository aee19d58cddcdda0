// The conditions' text: what the parser reads back as the same condition,
// and the word each error points at.

#include "election/condition.h"

#include <gtest/gtest.h>

namespace {

using namespace sarvelo::election;

struct RoundTrip {
    const char* text;
    const char* written; ///< ConditionsText of what was read
};

class ConditionText : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(ConditionText, ReadsAndWritesBack)
{
    const ParsedConditions parsed = ParseConditions(GetParam().text);
    ASSERT_FALSE(parsed.error) << parsed.error->message;
    const std::string written = ConditionsText(parsed.conditions);
    EXPECT_EQ(written, GetParam().written);
    // What is written reads back as the same conditions, and so does each
    // condition as the window's row shows it.
    const ParsedConditions again = ParseConditions(written);
    ASSERT_FALSE(again.error) << again.error->message;
    EXPECT_EQ(again.conditions, parsed.conditions);
    for (const Condition& c : parsed.conditions) {
        const ParsedConditions row = ParseConditions(PartsText(PartsOf(c)));
        ASSERT_FALSE(row.error) << PartsText(PartsOf(c));
        EXPECT_EQ(row.conditions, std::vector<Condition>{c});
    }
}

// Every relation a row offers, with each value it offers, is a condition
// the parser reads.
TEST(ConditionRows, OfferOnlyWhatReads)
{
    for (const std::string& subject : RowSubjects())
        for (const std::string& relation : RowRelations(subject)) {
            std::vector<std::string> values = RowValues(relation);
            if (values.empty())
                values.emplace_back();
            for (const std::string& value : values) {
                const ConditionParts parts{true, subject, relation, value};
                const ParsedConditions parsed = ParseConditions(PartsText(parts));
                ASSERT_FALSE(parsed.error) << PartsText(parts) << ": " << parsed.error->message;
                ASSERT_EQ(parsed.conditions.size(), 1u);
                // Read back, the row is the same, or says its "not" in the relation.
                const ConditionParts back = PartsOf(parsed.conditions[0]);
                EXPECT_EQ(back.subject, subject);
                EXPECT_EQ(back.value, value);
            }
        }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ConditionText,
    ::testing::Values(
        RoundTrip{"Moon in Taurus|GEMINI|taurus", "moon in taurus|gemini"},
        RoundTrip{"moon in house 12|10 | 11", "moon in house 10|11|12"},
        RoundTrip{"asc in leo, mc in aries", "asc in leo and mc in aries"},
        RoundTrip{"venus trine jupiter orb 2.5 and mars opposition natal asc",
                  "venus trine jupiter orb 2.5 and mars opposition natal asc"},
        RoundTrip{"not moon void, moon not void, not not moon void", "moon not void and moon not void and moon void"},
        RoundTrip{"not mars retrograde and mercury direct and not saturn direct",
                  "mars direct and mercury direct and saturn retrograde"},
        RoundTrip{"moon waning, not moon waning", "moon waning and moon waxing"},
        RoundTrip{"hour of venus|jupiter and not day of saturn", "hour of venus|jupiter and not day of saturn"},
        RoundTrip{"not sun above horizon and pluto below horizon", "sun below horizon and pluto below horizon"},
        RoundTrip{"not chiron in house 1", "not chiron in house 1"}));

TEST(ConditionText, KeepsEachConditionsParts)
{
    const ParsedConditions parsed = ParseConditions("mars square natal mc orb 3, hour of sun|moon");
    ASSERT_FALSE(parsed.error);
    ASSERT_EQ(parsed.conditions.size(), 2u);
    const Condition& aspect = parsed.conditions[0];
    EXPECT_EQ(aspect.relation, Relation::Aspect);
    EXPECT_EQ(aspect.body, 5);   // mars
    EXPECT_EQ(aspect.aspect, 5); // square
    EXPECT_TRUE(aspect.natal);
    EXPECT_EQ(aspect.other, 13); // the birth chart's Midheaven
    EXPECT_EQ(aspect.orb, 3.0);
    EXPECT_EQ(parsed.conditions[1].values, (std::vector<int>{1, 2}));
}

struct Misread {
    const char* text;
    const char* message;
    size_t position;
    size_t length;
};

class ConditionErrors : public ::testing::TestWithParam<Misread> {};

TEST_P(ConditionErrors, NameTheWord)
{
    const ParsedConditions parsed = ParseConditions(GetParam().text);
    ASSERT_TRUE(parsed.error);
    EXPECT_TRUE(parsed.conditions.empty());
    EXPECT_EQ(parsed.error->message, GetParam().message);
    EXPECT_EQ(parsed.error->position, GetParam().position);
    EXPECT_EQ(parsed.error->length, GetParam().length);
}

INSTANTIATE_TEST_SUITE_P(
    Words, ConditionErrors,
    ::testing::Values(
        Misread{"moon in Tuarus", "unknown sign \"Tuarus\" (near: \"taurus\")", 8, 6},
        Misread{"marz in aries", "unknown body \"marz\" (near: \"mars\")", 0, 4},
        Misread{"venus trin jupiter", "unknown relation \"trin\" (near: \"trine\")", 6, 4},
        Misread{"venus loves jupiter", "unknown relation \"loves\"", 6, 5},
        Misread{"moon in taurus venus trine jupiter", "expected \"and\" or a comma, got \"venus\"", 15, 5},
        Misread{"moon in", "expected a sign or \"house\" at the end", 7, 0},
        Misread{"moon in taurus and", "expected a condition at the end", 18, 0},
        Misread{"moon in house 13", "expected a house from 1 to 12, got \"13\"", 14, 2},
        Misread{"venus trine jupiter orb 40", "expected an orb in degrees above 0 and at most 30, got \"40\"", 24, 2},
        Misread{"mars trine natal chiron", "unknown point of the birth chart \"chiron\"", 17, 6},
        Misread{"sun waxing", "only the moon is waxing", 4, 6},
        Misread{"node retrograde", "the node's own motion is not followed: it has no direct or retrograde times", 0, 4},
        Misread{"hour of venus|uranus",
                "\"uranus\" rules no planetary hour or day (the rulers: sun, moon, mercury, venus, mars, jupiter, saturn)",
                14, 6},
        Misread{"asc in house 1", "the asc stands on its own cusp: use \"asc in SIGN\"", 7, 5},
        Misread{"  ", "no condition", 0, 2}));

} // namespace
