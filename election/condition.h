#pragma once
// The conditions of a search for times: what must hold at a moment, written
// as an astrologer says it ("moon in taurus, not moon void and venus trine
// jupiter, hour of venus"). Bodies are named by their keys (the settings
// file's and the command line's: "sun", "moon", ... "node", "chiron"), signs
// and aspects by their English names; letter case does not count.
//
//   BODY in SIGN[|SIGN...]          asc in SIGN, mc in SIGN
//   BODY in house N[|N...]          (the houses of the settings' system)
//   BODY ASPECT BODY [orb DEG]      BODY ASPECT natal POINT [orb DEG]
//   BODY direct, BODY retrograde
//   moon waxing, moon waning, moon void, moon not void
//   hour of BODY[|BODY...], day of BODY[|BODY...]
//   BODY above horizon, BODY below horizon
//   not CONDITION
//
// Conditions are joined by "and" or by commas; all must hold.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sarvelo::election {

/// The point of a sign condition besides the body-list rows 1 to 17.
inline constexpr int kAscendantPoint = 18;
inline constexpr int kMidheavenPoint = 19;

enum class Relation {
    InSign,  ///< `body` (a row, or the Ascendant or Midheaven point) in one of `values` (signs 1 to 12)
    InHouse, ///< `body` in one of `values` (houses 1 to 12)
    Aspect,  ///< `body` within the orb of `aspect` (1 to 9) to `other` (a row, or a birth point when `natal`)
    Retrograde, ///< `body` moves backward (negated: direct)
    Waxing,     ///< the Moon between New and Full (negated: waning)
    Void,       ///< the Moon void of course (negated: not void)
    Hour,       ///< a planetary hour ruled by one of `values` (rows)
    Day,        ///< a planetary day ruled by one of `values` (rows)
    Above,      ///< `body` above the horizon (negated: below)
};

/// One condition. Bodies are rows of the body list (ephemeris/body_list.h);
/// a birth point is a row of aspects::NatalPoints (1 to 11 the rows, 12 the
/// Ascendant, 13 the Midheaven).
struct Condition {
    Relation relation = Relation::InSign;
    bool negated = false;
    int body = 0;
    std::vector<int> values; ///< signs, houses or rulers, ascending, each once
    int aspect = 0;          ///< Aspect: 1 to 9 (aspects/aspect_table.h)
    int other = 0;           ///< Aspect: the second body, or the birth point
    bool natal = false;      ///< Aspect: `other` is a point of the birth chart
    std::optional<double> orb; ///< Aspect: degrees as written; none: the options' orb

    friend bool operator==(const Condition&, const Condition&) = default;
};

/// Where a text cannot be read: the message ("unknown sign \"Tuarus\"
/// (near: \"taurus\")") and the word it points at, by byte offset and length
/// in the text (the end of the text when a word is missing).
struct ParseError {
    std::string message;
    std::size_t position = 0;
    std::size_t length = 0;
};

/// The conditions of a text, or why it cannot be read.
struct ParsedConditions {
    std::vector<Condition> conditions;
    std::optional<ParseError> error;
};

/// Reads conditions written as above. An empty text is an error ("no
/// condition"), as is a relation that means nothing for its body ("sun
/// waxing", "node retrograde": the true node's motion is not followed).
[[nodiscard]] ParsedConditions ParseConditions(std::string_view text);

/// A condition written back in the form ParseConditions reads, in lower
/// case: "moon in taurus|gemini", "venus trine natal sun orb 2", "moon not
/// void", "sun below horizon", "not mars in house 10".
[[nodiscard]] std::string ConditionText(const Condition& condition);

/// The conditions joined by " and ".
[[nodiscard]] std::string ConditionsText(const std::vector<Condition>& conditions);

/// A condition as the window's row shows it: a "not" box, the subject (a
/// body's key, "asc", "mc", "hour" or "day"), the relation ("in", "in
/// house", an aspect, "direct", "retrograde", "waxing", "waning", "void",
/// "not void", "above horizon", "below horizon", "of") and the value ("taurus|
/// gemini", "10", "jupiter orb 2", "natal sun", "venus"; "" when the
/// relation takes none). Written one after another they are the condition's
/// text.
struct ConditionParts {
    bool negated = false;
    std::string subject;
    std::string relation;
    std::string value;
    friend bool operator==(const ConditionParts&, const ConditionParts&) = default;
};

/// The row of a condition (its "not" box set only where the relation has
/// no word of its own for the negation).
[[nodiscard]] ConditionParts PartsOf(const Condition& condition);

/// The text of a row: "not " when set, the subject, the relation and the
/// value joined by blanks.
[[nodiscard]] std::string PartsText(const ConditionParts& parts);

/// The subjects a row offers: the body keys, "asc", "mc", "hour", "day".
[[nodiscard]] std::vector<std::string> RowSubjects();

/// The relations a row offers for `subject`, in the order shown.
[[nodiscard]] std::vector<std::string> RowRelations(const std::string& subject);

/// The values a row offers for `relation` (empty: it takes none): the signs,
/// the houses 1 to 12, the bodies and the birth points ("natal sun"), the
/// rulers of the hours.
[[nodiscard]] std::vector<std::string> RowValues(const std::string& relation);

/// The key of a point: the body-list keys, "asc", "mc"; a birth point's
/// ("sun" ... "node", "asc", "mc") with `natal`.
[[nodiscard]] std::string_view PointKey(int point, bool natal = false);

/// The lower-case names the parser takes, for the window's choices: the
/// signs 1 to 12 and the aspects 1 to 9 (index 0 "").
[[nodiscard]] std::string_view SignKey(int sign);
[[nodiscard]] std::string_view AspectKey(int aspect);

} // namespace sarvelo::election
