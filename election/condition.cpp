/*
 * Turns a condition text into Condition records and writes them back as text or as a window row's
 * parts. ParseConditions splits the text into tokens, keeping each word's lowered form, its
 * spelling and its byte offset, with ',' and '|' as tokens of their own. A recursive-descent
 * Parser then walks them with one cursor, m_at: All reads conditions joined by "and" or commas,
 * One reads each condition, and helpers read bodies, signs, houses, rulers and orbs. An error is
 * thrown as a Fault and caught once at the top. ConditionText, PartsOf and the Row lists build on
 * the same lowered keys the parser compares against.
 */
#include "election/condition.h"

#include "aspects/aspect_table.h"
#include "aspects/natal.h"
#include "core/text.h"
#include "ephemeris/body_list.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

namespace sarvelo::election {

namespace {

using ephemeris::kBodyKeys;
using ephemeris::kListedBodies;

// Body-list rows fixed at compile time: One refuses direct and retrograde for kNodeRow, and
// waxing, waning and void for any row but kMoonRow. RowRelations offers these relations by the
// same two rules.
constexpr int kNodeRow = ephemeris::ListIndexOf(ephemeris::body::kNorthNode);
constexpr int kMoonRow = ephemeris::ListIndexOf(ephemeris::body::kMoon);

// The widest orb a condition takes, degrees.
constexpr double kMaxOrb = 30.0;

// Each byte goes through unsigned char because passing a negative char, a byte above 127, to
// tolower is undefined.
std::string Lowered(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The signs' and aspects' names as the parser takes them.
const std::array<std::string, 13>& SignKeys()
{
    // Built once, on first use. Index 0 stays empty so that a sign's number is its index, and
    // every search starts at begin() + 1.
    static const std::array<std::string, 13> keys = [] {
        std::array<std::string, 13> k;
        for (size_t i = 1; i < k.size(); ++i)
            k[i] = Lowered(ephemeris::kSignName[i]);
        return k;
    }();
    return keys;
}

// Same layout as SignKeys: index i holds aspect i lowered, so the position std::find returns is
// the number Condition::aspect stores.
const std::array<std::string, aspects::kClassicAspects + 1>& AspectKeys()
{
    static const std::array<std::string, aspects::kClassicAspects + 1> keys = [] {
        std::array<std::string, aspects::kClassicAspects + 1> k;
        for (size_t i = 1; i < k.size(); ++i)
            k[i] = Lowered(aspects::kAspectName[i]);
        return k;
    }();
    return keys;
}

// The rulers of the planetary hours and days: the Sun to Saturn.
bool IsRuler(int row)
{
    namespace b = ephemeris::body;
    // Compares the row's body number, not the row, with the seven planets' numbers. The row must
    // be between 1 and kListedBodies; Ruler tests this first and RowValues loops only over that
    // range.
    const int16_t n = ephemeris::kBodyList[static_cast<size_t>(row)].number;
    return n == b::kSun || n == b::kMoon || n == b::kMercury || n == b::kVenus || n == b::kMars || n == b::kJupiter
        || n == b::kSaturn;
}

// One word of the text: `word` is compared by the parser, `written` is quoted back in messages,
// and `position` is its byte offset for ParseError.
struct Token {
    std::string word; ///< lower case; "," or "|" for those marks
    std::string written;
    size_t position = 0;
};

// Splits on whitespace, and ',' and '|' become tokens even when glued to a word: "taurus|gemini,"
// gives taurus, |, gemini and ",". No token is ever empty.
std::vector<Token> Tokens(std::string_view text)
{
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (std::isspace(c) != 0) {
            ++i;
            continue;
        }
        if (c == ',' || c == '|') {
            tokens.push_back({std::string(1, static_cast<char>(c)), std::string(1, static_cast<char>(c)), i});
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) == 0 && text[i] != ','
               && text[i] != '|')
            ++i;
        const std::string_view written = text.substr(start, i - start);
        tokens.push_back({Lowered(written), std::string(written), start});
    }
    return tokens;
}

// The error raised inside the parser; caught at its top.
struct Fault {
    ParseError error;
};

// Holds a view of the text and the text's tokens, so the text must outlive the parser;
// ParseConditions uses the parser within one call. Each reader looks at m_tokens[m_at] and calls
// Next only after accepting the token, so FaultHere points at the word that failed.
class Parser {
public:
    explicit Parser(std::string_view text) : m_text(text), m_tokens(Tokens(text)) {}

    // A run of separators counts as one join, so "a, and b" and "a,,b" are both accepted. Two
    // conditions with nothing between them fail at the second one's first word. A trailing
    // separator fails at the end of the text.
    std::vector<Condition> All()
    {
        std::vector<Condition> out;
        if (m_tokens.empty())
            throw Fault{{"no condition", 0, m_text.size()}};
        for (;;) {
            out.push_back(One());
            if (AtEnd())
                return out;
            bool joined = false;
            while (!AtEnd() && (Word() == "," || Word() == "and")) {
                Next();
                joined = true;
            }
            if (!joined)
                throw FaultHere("expected \"and\" or a comma, got " + Quoted());
            if (AtEnd())
                throw Fault{{"expected a condition at the end", m_text.size(), 0}};
        }
    }

private:
    // Each leading "not" toggles the flag, so "not not moon void" is plain "moon void". Hour and
    // day take no body. Every other condition starts with a point, and the word after it selects
    // the relation in the order tested below, with aspect names last.
    Condition One()
    {
        Condition c;
        while (!AtEnd() && Word() == "not") {
            c.negated = !c.negated;
            Next();
        }
        Need("a condition");
        if (Word() == "hour" || Word() == "day") {
            c.relation = Word() == "hour" ? Relation::Hour : Relation::Day;
            Next();
            Need("\"of\"");
            if (Word() != "of")
                throw FaultHere("expected \"of\", got " + Quoted());
            Next();
            c.values = List([this] { return Ruler(); });
            return c;
        }
        const size_t bodyToken = m_at;
        c.body = Point();
        // The Ascendant and Midheaven are points past the body rows, and they accept only "in
        // SIGN".
        const bool angle = c.body == kAscendantPoint || c.body == kMidheavenPoint;
        Need("what the " + std::string(PointKey(c.body)) + " does (in, an aspect, direct, retrograde, above, below...)");
        const std::string relation = Word();
        if (relation == "in") {
            Next();
            Need("a sign or \"house\"");
            if (Word() == "house") {
                // The fault spans the word "house" itself.
                if (angle)
                    throw Fault{{"the " + std::string(PointKey(c.body)) + " stands on its own cusp: use \"" + std::string(PointKey(c.body)) + " in SIGN\"",
                                 m_tokens[m_at].position, m_tokens[m_at].word.size()}};
                Next();
                c.relation = Relation::InHouse;
                c.values = List([this] { return House(); });
            } else {
                c.relation = Relation::InSign;
                c.values = List([this] { return Sign(); });
            }
            return c;
        }
        if (angle)
            throw FaultHere("the " + std::string(PointKey(c.body)) + " takes only \"in SIGN\", got " + Quoted());
        if (relation == "direct" || relation == "retrograde") {
            if (c.body == kNodeRow)
                throw FaultAt(bodyToken, "the node's own motion is not followed: it has no direct or retrograde times");
            // Both words map to Retrograde, and "direct" flips the flag. For example, "not moon
            // direct" gives negated true != true, which is false: plain retrograde.
            c.relation = Relation::Retrograde;
            c.negated = c.negated != (relation == "direct");
            Next();
            return c;
        }
        // A "not" after the body, as in "moon not void", counts only when "void" follows it. A
        // stray "not" there falls through to the unknown-relation error.
        if (relation == "waxing" || relation == "waning" || relation == "void"
            || (relation == "not" && m_at + 1 < m_tokens.size() && m_tokens[m_at + 1].word == "void")) {
            if (c.body != kMoonRow)
                throw FaultHere("only the moon is " + relation + (relation == "not" ? " void" : ""));
            // This consumes "not"; the Next below then consumes "void".
            if (relation == "not") {
                Next();
                c.negated = !c.negated;
            }
            // "void" and "not void" become Void and the other two become Waxing; "waning" flips
            // the flag the way "direct" does.
            c.relation = relation == "void" || relation == "not" ? Relation::Void : Relation::Waxing;
            c.negated = c.negated != (relation == "waning");
            Next();
            return c;
        }
        if (relation == "above" || relation == "below") {
            c.relation = Relation::Above;
            c.negated = c.negated != (relation == "below");
            Next();
            Need("\"horizon\"");
            if (Word() != "horizon")
                throw FaultHere("expected \"horizon\", got " + Quoted());
            Next();
            return c;
        }
        const auto& aspectKeys = AspectKeys();
        // The search starts past the empty index 0, and the offset it finds is the aspect number.
        const auto named = std::find(aspectKeys.begin() + 1, aspectKeys.end(), relation);
        if (named == aspectKeys.end()) {
            // Every relation word and aspect name is a candidate for the near-miss hint.
            std::vector<std::string> words{"in", "direct", "retrograde", "waxing", "waning", "void", "above", "below"};
            words.insert(words.end(), aspectKeys.begin() + 1, aspectKeys.end());
            throw FaultHere("unknown relation " + Quoted() + Near(words));
        }
        c.relation = Relation::Aspect;
        c.aspect = static_cast<int>(named - aspectKeys.begin());
        Next();
        Need("a body");
        if (Word() == "natal") {
            c.natal = true;
            Next();
            Need("a point of the birth chart");
        }
        // After "natal" the point comes from the birth-chart numbering, 1 to kNatalPoints, named
        // by PointKey(p, true). Otherwise it comes from the body rows, asc or mc.
        c.other = c.natal ? NatalPoint() : Point();
        // m_at - 1 is the token Point has just consumed, so the fault spans "asc" or "mc".
        if (!c.natal && (c.other == kAscendantPoint || c.other == kMidheavenPoint))
            throw FaultAt(m_at - 1, "aspects to the moving " + std::string(PointKey(c.other)) + " are not searched; \"natal " + std::string(PointKey(c.other)) + "\" is");
        if (!AtEnd() && Word() == "orb") {
            Next();
            Need("the orb in degrees");
            double orb = 0;
            const std::string& w = Word();
            // from_chars must consume the whole word: "2.5" passes, while "2deg", "0", "-2" and
            // "31" fail. A NaN or infinity fails the range test, because the comparisons in it are
            // false for NaN and 30 bounds infinity.
            const auto r = std::from_chars(w.data(), w.data() + w.size(), orb);
            if (r.ec != std::errc() || r.ptr != w.data() + w.size() || !(orb > 0.0 && orb <= kMaxOrb))
                throw FaultHere("expected an orb in degrees above 0 and at most 30, got " + Quoted());
            c.orb = orb;
            Next();
        }
        return c;
    }

    // A list of items joined by "|".
    template <class Item>
    std::vector<int> List(Item item)
    {
        // Reads one item, then another after each "|". A trailing "|" makes the item reader fail
        // at the end of the text, since every item reader calls Need. Sorting and unique turn
        // "gemini|taurus|gemini" (3, 2, 3) into {2, 3}, the ascending, once-each list that
        // operator== compares.
        std::vector<int> values;
        for (;;) {
            values.push_back(item());
            if (AtEnd() || Word() != "|")
                break;
            Next();
        }
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
        return values;
    }

    // "asc" and "mc" are tested before the body keys, which are matched by a linear search over
    // the rows. The hint list also includes hour, day and not, the other words a condition can
    // begin with.
    int Point()
    {
        Need("a body");
        const std::string& w = Word();
        if (w == "asc" || w == "mc") {
            Next();
            // `w` still refers to the consumed token here, because Next only moves the cursor.
            return w == "asc" ? kAscendantPoint : kMidheavenPoint;
        }
        for (int row = 1; row <= kListedBodies; ++row)
            if (kBodyKeys[static_cast<size_t>(row)] == w) {
                Next();
                return row;
            }
        std::vector<std::string> words(kBodyKeys.begin() + 1, kBodyKeys.end());
        words.insert(words.end(), {"asc", "mc", "hour", "day", "not"});
        throw FaultHere("unknown body " + Quoted() + Near(words));
    }

    // The caller has already called Need, so a word is present.
    int NatalPoint()
    {
        const std::string& w = Word();
        for (int p = 1; p <= aspects::kNatalPoints; ++p)
            if (PointKey(p, true) == w) {
                Next();
                return p;
            }
        std::vector<std::string> words;
        for (int p = 1; p <= aspects::kNatalPoints; ++p)
            words.emplace_back(PointKey(p, true));
        throw FaultHere("unknown point of the birth chart " + Quoted() + Near(words));
    }

    // The token is saved before Point advances, so the fault spans the body word. asc and mc pass
    // Point but fail the row > kListedBodies test before IsRuler indexes the body list.
    int Ruler()
    {
        Need("a planet");
        const size_t token = m_at;
        const int row = Point();
        if (row > kListedBodies || !IsRuler(row))
            throw FaultAt(token, "\"" + std::string(PointKey(row)) + "\" rules no planetary hour or day (the rulers: sun, moon, mercury, venus, mars, jupiter, saturn)");
        return row;
    }

    int Sign()
    {
        Need("a sign");
        const auto& keys = SignKeys();
        const auto found = std::find(keys.begin() + 1, keys.end(), Word());
        if (found == keys.end())
            throw FaultHere("unknown sign " + Quoted() + Near({keys.begin() + 1, keys.end()}));
        Next();
        // The index in SignKeys is the sign's number.
        return static_cast<int>(found - keys.begin());
    }

    int House()
    {
        Need("a house number");
        int n = 0;
        const std::string& w = Word();
        // "10" passes, and so does "03", which gives 3. "1o" and "+3" fail, because from_chars
        // takes no plus sign and must consume every character.
        const auto r = std::from_chars(w.data(), w.data() + w.size(), n);
        if (r.ec != std::errc() || r.ptr != w.data() + w.size() || n < 1 || n > 12)
            throw FaultHere("expected a house from 1 to 12, got " + Quoted());
        Next();
        return n;
    }

    // Word and Quoted index m_tokens without a check; callers test AtEnd or call Need first.
    [[nodiscard]] bool AtEnd() const { return m_at >= m_tokens.size(); }
    [[nodiscard]] const std::string& Word() const { return m_tokens[m_at].word; }
    void Next() { ++m_at; }
    [[nodiscard]] std::string Quoted() const { return "\"" + m_tokens[m_at].written + "\""; }

    // Fails at the end of the text when the word `what` is missing.
    void Need(const std::string& what) const
    {
        // A missing word is reported at offset m_text.size() with length 0: an empty span at the
        // end.
        if (AtEnd())
            throw Fault{{"expected " + what + " at the end", m_text.size(), 0}};
    }

    [[nodiscard]] Fault FaultAt(size_t token, std::string message) const
    {
        return Fault{{std::move(message), m_tokens[token].position, m_tokens[token].written.size()}};
    }
    [[nodiscard]] Fault FaultHere(std::string message) const { return FaultAt(m_at, std::move(message)); }

    // " (near: \"taurus\")" for the nearest of `words` to the word at hand
    // when it differs by a few letters; "" otherwise.
    [[nodiscard]] std::string Near(const std::vector<std::string>& words) const
    {
        const std::string& w = Word();
        std::string best;
        // The cutoff grows with the word: up to 5 letters it accepts a distance of 1, and at 6
        // letters (6/3 + 1 = 3) a distance of up to 2. Only a strictly smaller distance replaces
        // the best, so on a tie the first candidate listed wins.
        size_t bestDistance = std::max<size_t>(1, w.size() / 3) + 1;
        for (const std::string& candidate : words) {
            const size_t d = core::EditDistance(w, candidate);
            if (d < bestDistance) {
                bestDistance = d;
                best = candidate;
            }
        }
        return best.empty() ? "" : " (near: \"" + best + "\")";
    }

    std::string_view m_text;
    std::vector<Token> m_tokens;
    size_t m_at = 0;
};

// The values are joined with "|", the mark List reads, so the text parses back to the same list.
std::string Joined(const std::vector<int>& values, std::string_view (*name)(int))
{
    std::string out;
    for (const int v : values) {
        if (!out.empty())
            out += '|';
        out += name(v);
    }
    return out;
}

std::string_view RowKey(int row) { return PointKey(row); }
// Any number outside 1 to 12 gives "".
std::string_view HouseKey(int house)
{
    static constexpr std::array<std::string_view, 13> kHouses{"",  "1", "2", "3",  "4",  "5", "6",
                                                               "7", "8", "9", "10", "11", "12"};
    return house >= 1 && house <= 12 ? kHouses[static_cast<size_t>(house)] : "";
}

// The shortest text that reads back as the same orb.
std::string OrbText(double orb)
{
    // to_chars with no format writes the shortest form that reads back as the same value: 2.0
    // gives "2" and 2.5 gives "2.5".
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, orb);
    return std::string(text, r.ptr);
}

} // namespace

// A result carries either conditions or an error, never both: conditions read before a failure are
// dropped.
ParsedConditions ParseConditions(std::string_view text)
{
    ParsedConditions parsed;
    try {
        parsed.conditions = Parser(text).All();
    } catch (const Fault& fault) {
        parsed.conditions.clear();
        parsed.error = fault.error;
    }
    return parsed;
}

// There are two numberings. Birth points 1 to kClassicBodies share the body keys of the same rows,
// with asc and mc at kNatalAsc and kNatalMc. Otherwise the rows run 1 to kListedBodies, plus the
// two angle points. Any other number gives "".
std::string_view PointKey(int point, bool natal)
{
    if (natal) {
        if (point == aspects::kNatalAsc)
            return "asc";
        if (point == aspects::kNatalMc)
            return "mc";
        return point >= 1 && point <= ephemeris::kClassicBodies ? kBodyKeys[static_cast<size_t>(point)] : "";
    }
    if (point == kAscendantPoint)
        return "asc";
    if (point == kMidheavenPoint)
        return "mc";
    return point >= 1 && point <= kListedBodies ? kBodyKeys[static_cast<size_t>(point)] : "";
}

std::string_view SignKey(int sign)
{
    return sign >= 1 && sign <= 12 ? std::string_view(SignKeys()[static_cast<size_t>(sign)]) : "";
}

std::string_view AspectKey(int aspect)
{
    return aspect >= 1 && aspect <= aspects::kClassicAspects ? std::string_view(AspectKeys()[static_cast<size_t>(aspect)])
                                                              : "";
}

// Relations that have their own word for negation (direct, waning, not void, below horizon) write
// that word with no leading "not", so the text reads back to the same flag. The rest prefix "not
// ". An orb is written only when the condition carries one.
std::string ConditionText(const Condition& c)
{
    const std::string body(PointKey(c.body));
    const std::string no = c.negated ? "not " : "";
    switch (c.relation) {
    case Relation::InSign: return no + body + " in " + Joined(c.values, SignKey);
    case Relation::InHouse: return no + body + " in house " + Joined(c.values, HouseKey);
    case Relation::Aspect:
        return no + body + " " + std::string(AspectKey(c.aspect)) + (c.natal ? " natal " : " ")
            + std::string(PointKey(c.other, c.natal)) + (c.orb ? " orb " + OrbText(*c.orb) : "");
    case Relation::Retrograde: return body + (c.negated ? " direct" : " retrograde");
    case Relation::Waxing: return body + (c.negated ? " waning" : " waxing");
    case Relation::Void: return body + (c.negated ? " not void" : " void");
    case Relation::Hour: return no + "hour of " + Joined(c.values, RowKey);
    case Relation::Day: return no + "day of " + Joined(c.values, RowKey);
    case Relation::Above: return body + (c.negated ? " below horizon" : " above horizon");
    }
    // Reached only for a value outside the enumerators.
    return "";
}

// Gives the same words as ConditionText, split into the row's parts. For Retrograde, Waxing, Void
// and Above only the relation word is replaced and negated stays false, because that word carries
// the negation. They keep the subject set above.
ConditionParts PartsOf(const Condition& c)
{
    ConditionParts parts;
    parts.subject = PointKey(c.body);
    switch (c.relation) {
    case Relation::InSign:
        parts = {c.negated, parts.subject, "in", Joined(c.values, SignKey)};
        break;
    case Relation::InHouse:
        parts = {c.negated, parts.subject, "in house", Joined(c.values, HouseKey)};
        break;
    case Relation::Aspect:
        parts = {c.negated, parts.subject, std::string(AspectKey(c.aspect)),
                 (c.natal ? "natal " : "") + std::string(PointKey(c.other, c.natal)) + (c.orb ? " orb " + OrbText(*c.orb) : "")};
        break;
    case Relation::Retrograde: parts.relation = c.negated ? "direct" : "retrograde"; break;
    case Relation::Waxing: parts.relation = c.negated ? "waning" : "waxing"; break;
    case Relation::Void: parts.relation = c.negated ? "not void" : "void"; break;
    case Relation::Above: parts.relation = c.negated ? "below horizon" : "above horizon"; break;
    case Relation::Hour:
    case Relation::Day:
        parts = {c.negated, c.relation == Relation::Hour ? "hour" : "day", "of", Joined(c.values, RowKey)};
        break;
    }
    return parts;
}

std::string PartsText(const ConditionParts& parts)
{
    // Empty parts are skipped, and a blank goes only between words: {true, "hour", "of", "venus"}
    // gives "not hour of venus". Testing text.back() keeps "not " from getting a second blank.
    std::string text = parts.negated ? "not " : "";
    for (const std::string* word : {&parts.subject, &parts.relation, &parts.value})
        if (!word->empty())
            text += (text.empty() || text.back() == ' ' ? "" : " ") + *word;
    return text;
}

std::vector<std::string> RowSubjects()
{
    std::vector<std::string> subjects(kBodyKeys.begin() + 1, kBodyKeys.end());
    subjects.insert(subjects.end(), {"asc", "mc", "hour", "day"});
    return subjects;
}

// Follows One's rules: hour and day take only "of", asc and mc only "in", the node gets no direct
// or retrograde, and only the moon gets waxing, waning, void and not void.
std::vector<std::string> RowRelations(const std::string& subject)
{
    if (subject == "hour" || subject == "day")
        return {"of"};
    if (subject == "asc" || subject == "mc")
        return {"in"};
    std::vector<std::string> relations{"in", "in house"};
    relations.insert(relations.end(), AspectKeys().begin() + 1, AspectKeys().end());
    if (subject != PointKey(kNodeRow))
        relations.insert(relations.end(), {"direct", "retrograde"});
    if (subject == PointKey(kMoonRow))
        relations.insert(relations.end(), {"waxing", "waning", "void", "not void"});
    relations.insert(relations.end(), {"above horizon", "below horizon"});
    return relations;
}

// Chosen by the relation alone: "in" gives the signs, "in house" 1 to 12, and "of" the rulers
// IsRuler accepts. An aspect name gives the body keys plus each "natal POINT". Relations that take
// no value fall through to an empty list.
std::vector<std::string> RowValues(const std::string& relation)
{
    std::vector<std::string> values;
    if (relation == "in") {
        values.assign(SignKeys().begin() + 1, SignKeys().end());
    } else if (relation == "in house") {
        for (int h = 1; h <= 12; ++h)
            values.emplace_back(HouseKey(h));
    } else if (relation == "of") {
        for (int row = 1; row <= kListedBodies; ++row)
            if (IsRuler(row))
                values.emplace_back(PointKey(row));
    } else if (std::find(AspectKeys().begin() + 1, AspectKeys().end(), relation) != AspectKeys().end()) {
        values.assign(kBodyKeys.begin() + 1, kBodyKeys.end());
        for (int p = 1; p <= aspects::kNatalPoints; ++p)
            values.push_back("natal " + std::string(PointKey(p, true)));
    }
    return values;
}

// Joins with " and ", one of the two joins All accepts.
std::string ConditionsText(const std::vector<Condition>& conditions)
{
    std::string out;
    for (const Condition& c : conditions) {
        if (!out.empty())
            out += " and ";
        out += ConditionText(c);
    }
    return out;
}

} // namespace sarvelo::election
