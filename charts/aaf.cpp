/*
 * Reads and writes birth records in a chunked text format: a line beginning "#ID:" opens a chunk,
 * and each record starts at an "#A93:" chunk followed by "#B93:", "#ZNAM:" and "#COM:". ParseAaf
 * decodes the bytes and cuts the lines into chunks with SplitChunks. It keeps the chunks before
 * the first A93 as file chunks and hands each run from one A93 to the next to ReadRecord, which
 * yields a BirthChart or a Failure with a line number. ReadRecord turns the fields into date,
 * time, coordinates and a zone, settling the zone from the offset, the zone name and any Julian
 * day; it keeps every chunk it does not use in otherChunks, tagged with the known chunk it
 * followed. AafRecord writes a chart back in the same order, puts the kept chunks back after their
 * chunk, and writes angles in whole seconds of arc and Julian days to six decimals, the precision
 * the readers round to.
 */
#include "charts/aaf.h"

#include "core/julian.h"
#include "platform/zone_rules.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <variant>

namespace sarvelo::charts {

namespace {

// Indices into ReadRecord's found array and the order of chunks in a written record; kNone (0)
// marks a chunk that is none of the four, and a RawChunk's `after` holds one of these values.
enum Known { kNone = 0, kA93 = 1, kB93 = 2, kZnam = 3, kCom = 4 };

// One chunk: its first line plus, for chunks that take continuations, the following lines up to
// the next line beginning '#'. The views point into the text given to SplitChunks, so a Chunk must
// not outlive that text.
struct Chunk {
    std::string id;                  ///< "A93", "COM", ""; "" for a line that begins no chunk
    bool isChunk = false;            ///< the first line has the form "#ID:"
    int line = 0;                    ///< first line's number
    std::vector<std::string_view> lines;
    // The lines joined with "\n" and no final newline; the original line ends are not kept, so a
    // "\r\n" comes back as "\n".
    [[nodiscard]] std::string Raw() const
    {
        std::string raw;
        for (std::size_t i = 0; i < lines.size(); ++i)
            raw.append(i ? "\n" : "").append(lines[i]);
        return raw;
    }
    /// The first line after "#ID:".
    [[nodiscard]] std::string_view Data() const { return lines.front().substr(id.size() + 2); }
};

// A fixed set of six characters, unlike std::isspace, whose answer depends on the C locale.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The view is narrowed in place, so the result points into the same storage as s.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Lines end at "\n", "\r" or "\r\n". A text ending with a line end gives no empty last line, but
// an empty line inside is kept: "a\r\n\nb" gives "a", "", "b".
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find_first_of("\r\n", begin);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(begin));
            break;
        }
        lines.push_back(text.substr(begin, end - begin));
        // A "\r" directly followed by "\n" is consumed as one line end, so "\r\n" does not leave
        // an empty line between them.
        begin = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

/// The chunk ID of a line "#ID:...", or nullopt.
std::optional<std::string_view> ChunkId(std::string_view line)
{
    if (line.empty() || line.front() != '#')
        return std::nullopt;
    std::size_t i = 1;
    // The ID is the run of letters and digits after '#'. "#A93:x" gives "A93" and "#:" gives an
    // empty ID, while "# A93:" gives none because the space ends the run before any ':'.
    while (i < line.size() && (std::isalnum(static_cast<unsigned char>(line[i])) != 0))
        ++i;
    if (i >= line.size() || line[i] != ':')
        return std::nullopt;
    return line.substr(1, i - 1);
}

// A chunk with the ID A93, B93 or ZNAM holds exactly one line. Every other chunk (COM, unknown IDs
// and lines that open no chunk) absorbs the following lines that do not begin with '#'.
bool TakesContinuation(const Chunk& chunk)
{
    return !(chunk.isChunk && (chunk.id == "A93" || chunk.id == "B93" || chunk.id == "ZNAM"));
}

std::vector<Chunk> SplitChunks(std::string_view text)
{
    std::vector<Chunk> chunks;
    int number = 0;
    for (std::string_view line : SplitLines(text)) {
        ++number;
        const std::optional<std::string_view> id = ChunkId(line);
        // Any line beginning with '#' starts a new chunk even without a valid ID, so it never
        // joins a COM note; such a chunk has isChunk false.
        const bool startsChunk = !line.empty() && line.front() == '#';
        // A line without '#' opens a chunk of its own only at the start of the text or after an
        // A93, B93 or ZNAM chunk.
        if (!startsChunk && !chunks.empty() && TakesContinuation(chunks.back())) {
            chunks.back().lines.push_back(line);
            continue;
        }
        Chunk chunk;
        chunk.isChunk = id.has_value();
        chunk.id = id ? std::string(*id) : std::string();
        // Line numbers count from 1 over SplitLines' lines, so a "\r\n" pair counts as one line
        // end.
        chunk.line = number;
        chunk.lines.push_back(line);
        chunks.push_back(std::move(chunk));
    }
    return chunks;
}

// Splits at every comma and trims each field, with no quoting. The result always has at least one
// field: "" gives one empty field and "a,,b" gives three.
std::vector<std::string_view> Fields(std::string_view data)
{
    std::vector<std::string_view> fields;
    std::size_t begin = 0;
    while (true) {
        const std::size_t comma = data.find(',', begin);
        fields.push_back(Trim(data.substr(begin, comma == std::string_view::npos ? std::string_view::npos : comma - begin)));
        if (comma == std::string_view::npos)
            return fields;
        begin = comma + 1;
    }
}

template <typename T>
bool ParseNumber(std::string_view text, T& value)
{
    if (text.empty())
        return false;
    // std::from_chars does not accept a leading '+', so it is dropped here. The whole text must be
    // consumed, so "12x" fails, and so does "1.5" for an integer.
    if (text.front() == '+')
        text.remove_prefix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

/// A Julian day as a record gives it: six decimal places (about 0.09 s). A
/// day is read, judged and written at this precision, so what is written
/// reads back as the same day.
double AsWrittenJulianDay(double jd) { return std::round(jd * 1e6) / 1e6; }

/// "27.9.1970" (day.month.year; "/" or "-" also separate).
bool ParseDate(std::string_view text, int32_t& year, int& month, int& day)
{
    // Day, month and year in that order, split at the first two '.' or '/'. Each part is trimmed;
    // the ranges are checked by ReadRecord, not here.
    const std::size_t a = text.find_first_of("./");
    if (a == std::string_view::npos)
        return false;
    const std::size_t b = text.find_first_of("./", a + 1);
    if (b == std::string_view::npos)
        return false;
    return ParseNumber(Trim(text.substr(0, a)), day) && ParseNumber(Trim(text.substr(a + 1, b - a - 1)), month)
        && ParseNumber(Trim(text.substr(b + 1)), year);
}

/// "11:04", "11:04:30", "1.10".
bool ParseTime(std::string_view text, int& hour, int& minute, int& second)
{
    // The separators are ':' or '.', so "1.10" reads as 1:10. Without a third part the seconds
    // stay 0; hours must lie in 0-23, minutes and seconds in 0-59.
    const std::size_t a = text.find_first_of(":.");
    if (a == std::string_view::npos)
        return false;
    second = 0;
    const std::size_t b = text.find_first_of(":.", a + 1);
    if (!ParseNumber(text.substr(0, a), hour))
        return false;
    if (b == std::string_view::npos)
        return ParseNumber(text.substr(a + 1), minute) && hour >= 0 && hour < 24 && minute >= 0 && minute < 60;
    return ParseNumber(text.substr(a + 1, b - a - 1), minute) && ParseNumber(text.substr(b + 1), second)
        && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

/// Degrees, minutes and optional seconds around a letter: "49n05", "8e11:30",
/// "74w00:21"; or a plain signed number of degrees. `positive` / `negative`
/// are the letters of either sign. Nullopt when impossible (minutes or seconds
/// past 59, more than `limit` degrees).
std::optional<double> ParseAngleExactly(std::string_view text, char positive, char negative, double limit)
{
    double value = 0;
    std::size_t letter = std::string_view::npos;
    // The sign letter is the first character matching either letter in any case. Because the text
    // is lowercased for the comparison, the letters passed in must be lowercase.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        if (c == positive || c == negative) {
            letter = i;
            break;
        }
    }
    // Without a letter the whole field is a signed decimal number of degrees, refused when it is
    // not finite or beyond ±limit.
    if (letter == std::string_view::npos) {
        if (!ParseNumber(text, value) || !std::isfinite(value) || std::fabs(value) > limit)
            return std::nullopt;
        return value;
    }
    const bool minus = std::tolower(static_cast<unsigned char>(text[letter])) == negative;
    int degrees = 0;
    int minutes = 0;
    double seconds = 0;
    // The degrees before the letter are a whole, non-negative number; the sign comes only from the
    // letter.
    if (!ParseNumber(text.substr(0, letter), degrees) || degrees < 0)
        return std::nullopt;
    // After the letter come minutes, then an optional ":seconds" that may have a fraction. Nothing
    // after the letter means 0 minutes, as in the zone field "1he".
    std::string_view rest = text.substr(letter + 1);
    if (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        if (!ParseNumber(rest.substr(0, colon), minutes))
            return std::nullopt;
        if (colon != std::string_view::npos && !ParseNumber(rest.substr(colon + 1), seconds))
            return std::nullopt;
    }
    if (minutes < 0 || minutes > 59 || !(seconds >= 0 && seconds < 60))
        return std::nullopt;
    // Example: "74w00:21" gives 74 + 0/60 + 21/3600 = 74.005833, and the letter w makes it
    // -74.005833. The limit is tested on the magnitude, before the sign.
    value = degrees + minutes / 60.0 + seconds / 3600.0;
    if (value > limit)
        return std::nullopt;
    return minus ? -value : value;
}

/// The same rounded to the second, as it is written.
std::optional<double> ParseAngle(std::string_view text, char positive, char negative, double limit)
{
    const std::optional<double> value = ParseAngleExactly(text, positive, negative, limit);
    if (!value)
        return std::nullopt;
    // Rounding to whole seconds of arc matches DegreesText, which writes no finer than seconds, so
    // a value read here is written back as the same text.
    return std::round(*value * 3600.0) / 3600.0;
}

/// The zone field: "1he00", "1he", "5hw30", "0e21:48", "1" (hours east).
std::optional<double> ParseZone(std::string_view text)
{
    // Every 'h' is dropped wherever it stands, and the rest is read as an angle in hours with a
    // limit of 15, east positive. "5hw30" becomes "5w30", which is -5.5 hours; "0e21:48" gives
    // 21/60 + 48/3600 = 0.3633 hours.
    std::string compact;
    for (char c : text)
        if (c != 'h' && c != 'H')
            compact += c;
    // Hours, then minutes: the angle reader with hours for degrees.
    return ParseAngle(compact, 'e', 'w', 15);
}

std::string DegreesText(double value, char positive, char negative)
{
    // The value is rounded once to whole seconds and every part is split from that total, so the
    // seconds never show 60. The negative letter is used only when a non-zero total remains.
    // Example: -74.005833 gives a total of 266421, written "74w00:21"; seconds are left out when
    // they are zero, as in "49n05".
    const long total = std::lround(std::fabs(value) * 3600.0);
    char text[40];
    const char letter = value < 0 && total > 0 ? negative : positive;
    if (total % 60 == 0)
        std::snprintf(text, sizeof text, "%ld%c%02ld", total / 3600, letter, total / 60 % 60);
    else
        std::snprintf(text, sizeof text, "%ld%c%02ld:%02ld", total / 3600, letter, total / 60 % 60, total % 60);
    return text;
}

std::string ZoneText(double hours)
{
    // The angle text with 'h' inserted before the letter, the form ParseZone reads: -5.5 gives
    // "5w30" and then "5hw30".
    const std::string angle = DegreesText(hours, 'e', 'w');
    const std::size_t letter = angle.find_first_of("ew");
    return angle.substr(0, letter) + "h" + angle.substr(letter);
}

std::string NumberText(double value)
{
    // %.6g writes 1 as "1" and 0.5 as "0.5", with no trailing zeros.
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string FieldText(const std::string& value)
{
    // An empty or blank value is written as "*", which ReadRecord reads as unknown.
    const std::string_view trimmed = Trim(value);
    return trimmed.empty() ? "*" : std::string(trimmed);
}

std::string Quoted(std::string_view text)
{
    // At most the first 60 characters, for use in messages.
    return "\"" + std::string(text.substr(0, 60)) + "\"";
}

// A record's reason for refusal and the first line of the chunk at fault.
struct Failure {
    int line;
    std::string reason;
};

/// The chart of one record (chunks[0] is its "#A93"), or why not.
std::variant<BirthChart, Failure> ReadRecord(const std::vector<Chunk>& chunks)
{
    BirthChart chart;
    // Holds the first chunk of each known kind, indexed by Known. chunks[0] is always an A93, so
    // found[kA93] is set after the loop.
    const Chunk* found[5] = {};
    int last = kNone;
    for (const Chunk& chunk : chunks) {
        int kind = kNone;
        if (chunk.isChunk) {
            kind = chunk.id == "A93" ? kA93 : chunk.id == "B93" ? kB93 : chunk.id == "ZNAM" ? kZnam
                 : chunk.id == "COM" ? kCom : kNone;
        }
        // A repeated known chunk, an unknown ID or a stray line is kept raw with the highest known
        // kind seen so far, so AafRecord can write it back after that chunk. For the order A93,
        // COM, B93, a later unknown chunk is tagged kCom.
        if (kind != kNone && !found[kind]) {
            found[kind] = &chunk;
            // Written in the order A93, B93, ZNAM, COM: a chunk goes after all that came before it.
            last = std::max(last, kind);
        } else {
            chart.otherChunks.push_back({chunk.Raw(), last});
        }
    }

    const Chunk& a93 = *found[kA93];
    // Seven fields: name, first name, sex, date, time, place and country; "*" marks a field as
    // unknown.
    const std::vector<std::string_view> a = Fields(a93.Data());
    if (a.size() != 7)
        return Failure{a93.line, "the #A93 chunk has " + std::to_string(a.size()) + " fields, not 7"};
    if (a[0].empty() || a[0] == "*")
        return Failure{a93.line, "the record has no name"};
    chart.name = a[0];
    chart.firstName = a[1] == "*" ? "" : std::string(a[1]);
    chart.sex = a[2] == "*" ? "" : std::string(a[2]);
    chart.place = a[5] == "*" ? "" : std::string(a[5]);
    chart.country = a[6] == "*" ? "" : std::string(a[6]);
    const bool dateKnown = a[3] != "*";
    const bool timeKnown = a[4] != "*";
    // Only years from -4712 to 9999 are taken, and the day must exist in its month.
    if (dateKnown
        && (!ParseDate(a[3], chart.year, chart.month, chart.day) || chart.year < -4712 || chart.year > 9999
            || !IsValidBirthDate(chart.year, chart.month, chart.day)))
        return Failure{a93.line, "bad date " + Quoted(a[3])};
    if (timeKnown && !ParseTime(a[4], chart.hour, chart.minute, chart.second))
        return Failure{a93.line, "bad time " + Quoted(a[4])};

    if (!found[kB93])
        return Failure{a93.line, "no coordinates (the record has no #B93 chunk)"};
    const Chunk& b93 = *found[kB93];
    // Fields: Julian day, latitude, longitude, zone offset and summer time. The last two may be
    // left out; the padding then treats them as "*".
    std::vector<std::string_view> b = Fields(b93.Data());
    if (b.size() < 3)
        return Failure{b93.line, "the #B93 chunk has " + std::to_string(b.size()) + " fields, not 5"};
    b.resize(5, "*");
    if (b[0] != "*") {
        double jd = 0;
        // Judged as it will be written: a day that only rounds into the
        // range would be written as one refused here.
        const bool number = ParseNumber(b[0], jd);
        jd = AsWrittenJulianDay(jd);
        if (!number || !IsChartJulianDay(jd))
            return Failure{b93.line, "bad Julian day " + Quoted(b[0])};
        chart.julianDayUt = jd;
    }
    // Both coordinates are required; the Julian day and the zone are not.
    if (b[1] == "*" || b[2] == "*")
        return Failure{b93.line, "no coordinates (latitude or longitude is \"*\")"};
    const std::optional<double> latitude = ParseAngle(b[1], 'n', 's', 90);
    if (!latitude)
        return Failure{b93.line, "impossible latitude " + Quoted(b[1])};
    const std::optional<double> longitude = ParseAngle(b[2], 'e', 'w', 180);
    if (!longitude)
        return Failure{b93.line, "impossible longitude " + Quoted(b[2])};
    chart.latitudeDeg = *latitude;
    chart.eastLongitudeDeg = *longitude;
    std::optional<double> zoneHours;
    if (b[3] != "*") {
        zoneHours = ParseZone(b[3]);
        if (!zoneHours)
            return Failure{b93.line, "bad zone offset " + Quoted(b[3])};
    }
    double summerHours = 0;
    bool localMean = false;
    // "L" selects local mean time. A summer value that reads as a number must lie within ±3 hours,
    // and the negated test refuses NaN too. A value that does not read as a number is not refused,
    // and a non-finite leftover is reset to 0.
    if (b[4] == "L" || b[4] == "l")
        localMean = true;
    else if (b[4] != "*" && ParseNumber(b[4], summerHours) && !(std::fabs(summerHours) <= 3))
        return Failure{b93.line, "bad summer time " + Quoted(b[4])};
    else if (!std::isfinite(summerHours))
        summerHours = 0;

    // The zone: "LMT", a database name, or the offset (with an abbreviation for show).
    const std::string znam = found[kZnam] ? std::string(Trim(found[kZnam]->Data())) : std::string();
    // False marks a Fixed zone whose offset is not given, to be derived from the Julian day below.
    bool zoneKnown = true;
    // "L" or "LMT" takes precedence over everything else. Next, a name containing '/' must resolve
    // through BirthZone. Otherwise the offset field decides.
    if (localMean || znam == "LMT" || znam == "lmt") {
        chart.zoneKind = ZoneKind::LocalMean;
    } else if (znam.find('/') != std::string::npos) {
        chart.zoneKind = ZoneKind::Named;
        chart.zoneName = znam;
        std::string why;
        if (!BirthZone(chart, &why))
            return Failure{found[kZnam]->line, "unknown zone " + Quoted(znam)};
    } else {
        std::shared_ptr<const core::ZoneRules> rules;
        if (!znam.empty() && platform::LooksLikeZoneName(znam))
            rules = platform::LoadZoneRules(znam);
        if (zoneHours) {
            chart.zoneKind = ZoneKind::Fixed;
            chart.zoneHours = *zoneHours;
            chart.summerHours = summerHours;
            chart.zoneAbbreviation = znam;
            if (rules && dateKnown && timeKnown) {
                // A database zone that agrees with the offset at birth is taken with its history.
                const BirthMoment fixed = BirthInstant(chart);
                if (fixed.ok) {
                    const double named = core::ClockZone::Named(rules).OffsetHoursAt(fixed.utc);
                    // The offsets must agree within half a minute (0.5/60 hours). Then the fixed
                    // offset, summer time and abbreviation are cleared, and the name alone
                    // decides.
                    if (std::fabs(named - fixed.offsetHours) < 0.5 / 60) {
                        chart.zoneKind = ZoneKind::Named;
                        chart.zoneName = znam;
                        chart.zoneAbbreviation.clear();
                        chart.zoneHours = chart.summerHours = 0;
                    }
                }
            }
        } else if (rules) {
            // No offset is given, but the database knows the name: the zone is taken as named.
            chart.zoneKind = ZoneKind::Named;
            chart.zoneName = znam;
        } else if (chart.julianDayUt) {
            // Only the Julian day fixes the moment. The abbreviation is kept for display, and the
            // offset is derived below when date and time are both given.
            zoneKnown = false;
            chart.zoneKind = ZoneKind::Fixed;
            chart.zoneAbbreviation = znam;
        } else {
            // The failure points at the ZNAM chunk if there is one, otherwise at the B93 chunk.
            const int line = found[kZnam] ? found[kZnam]->line : b93.line;
            return Failure{line, znam.empty() ? std::string("no time zone") : "unknown zone " + Quoted(znam)};
        }
    }

    if (!chart.julianDayUt && !dateKnown)
        return Failure{a93.line, "no birth date"};
    if (!chart.julianDayUt && !timeKnown) {
        // An unknown birth time: the chart of noon, without houses and angles.
        chart.timeUnknown = true;
        chart.hour = 12;
        chart.minute = chart.second = 0;
    }
    if (chart.julianDayUt) {
        // The Julian day as a date-time value, counted from kJdOfDateTimeZero.
        const double utc = *chart.julianDayUt - core::kJdOfDateTimeZero;
        if (!zoneKnown && dateKnown && timeKnown) {
            // The clock's offset is what lies between the clock time and the Julian day.
            BirthChart local = chart;
            local.julianDayUt.reset();
            local.zoneHours = 0;
            const BirthMoment asUtc = BirthInstant(local);
            if (asUtc.ok)
                chart.zoneHours = std::round((asUtc.utc - utc) * 24 * 60) / 60;
            // An offset beyond ±15 hours, or NaN, becomes 0. If asUtc failed, the offset keeps the
            // value it had.
            if (!(std::fabs(chart.zoneHours) <= 15))
                chart.zoneHours = 0;
        }
        if (!dateKnown || !timeKnown) {
            // The clock time at birth from the Julian day and the zone.
            BirthChart probe = chart;
            const BirthMoment moment = BirthInstant(probe);
            if (!moment.ok)
                return Failure{a93.line, moment.error};
            // The offset must lie within ±24 hours; the negated test refuses NaN too.
            if (!(std::fabs(moment.offsetHours) <= 24))
                return Failure{b93.line, "no zone has an offset of that size"};
            const double localJd = *chart.julianDayUt + moment.offsetHours / 24.0;
            const CivilDate date = DateOfJulianDay(localJd);
            // Julian days begin at noon, so adding 0.5 moves the day's start to midnight, and the
            // fraction times 86400 is the second of the local day. A fraction of 0.75 gives 64800
            // s, which is 18:00:00.
            const long seconds = std::lround((localJd + 0.5 - std::floor(localJd + 0.5)) * 86400.0);
            chart.year = date.year;
            chart.month = date.month;
            chart.day = date.day;
            // Clamping at 86399 keeps a time that rounds up to 86400 s on the same date, as
            // 23:59:59.
            chart.hour = static_cast<int>(std::min(seconds, 86399L) / 3600);
            chart.minute = static_cast<int>(std::min(seconds, 86399L) / 60 % 60);
            chart.second = static_cast<int>(std::min(seconds, 86399L) % 60);
        }
        // A Julian day that agrees with the date is not kept: the date then decides, and stays editable.
        BirthChart dated = chart;
        dated.julianDayUt.reset();
        const BirthMoment fromDate = BirthInstant(dated);
        // The two must agree within one second; only then is the Julian day dropped.
        if (fromDate.ok && std::fabs(fromDate.utc - utc) < 1.0 / 86400)
            chart.julianDayUt.reset();
    }

    if (found[kCom]) {
        // The text after "#COM:" plus every continuation line, joined with "\n" and trimmed as a
        // whole, so blank lines inside the note stay.
        std::string note(found[kCom]->Data());
        for (std::size_t i = 1; i < found[kCom]->lines.size(); ++i)
            note.append("\n").append(found[kCom]->lines[i]);
        chart.note = Trim(note);
    }

    // CheckChart has the last word; its reason is reported at the A93 line.
    const std::string why = CheckChart(chart);
    if (!why.empty())
        return Failure{a93.line, why};
    return chart;
}

} // namespace

// A NUL byte rules the text out, and empty or all-blank text counts as this format. Otherwise one
// line of the form "#ID:", with any ID, is enough.
bool LooksLikeAaf(std::string_view text)
{
    if (text.find('\0') != std::string_view::npos)
        return false;
    if (Trim(text).empty())
        return true;
    for (std::string_view line : SplitLines(text))
        if (ChunkId(line))
            return true;
    return false;
}

AafContents ParseAaf(std::string_view bytes)
{
    AafContents contents;
    // DecodeFileText records the encoding it found in contents.encoding. The chunks hold views
    // into `text`, so none may be kept past this call.
    const std::string text = DecodeFileText(bytes, &contents.encoding);
    const std::vector<Chunk> chunks = SplitChunks(text);
    std::size_t i = 0;
    // Chunks before the first A93 belong to the file and are kept raw for WriteAaf.
    for (; i < chunks.size() && !(chunks[i].isChunk && chunks[i].id == "A93"); ++i)
        contents.fileChunks.push_back(chunks[i].Raw());
    while (i < chunks.size()) {
        // A record runs from one A93 up to the next, so stray and unknown chunks between two
        // records belong to the earlier record.
        std::size_t end = i + 1;
        while (end < chunks.size() && !(chunks[end].isChunk && chunks[end].id == "A93"))
            ++end;
        const std::vector<Chunk> record(chunks.begin() + static_cast<std::ptrdiff_t>(i),
                                        chunks.begin() + static_cast<std::ptrdiff_t>(end));
        auto result = ReadRecord(record);
        if (auto* chart = std::get_if<BirthChart>(&result)) {
            contents.charts.push_back(std::move(*chart));
            // chartLines[k] is the line of charts[k]'s A93; the two vectors stay in step.
            contents.chartLines.push_back(record.front().line);
        } else {
            const Failure& failure = std::get<Failure>(result);
            std::string raw;
            for (const Chunk& chunk : record)
                raw.append(raw.empty() ? "" : "\n").append(chunk.Raw());
            // On failure the whole record's text is kept, together with its name and first name
            // when present. record.front() is always the A93.
            const std::vector<std::string_view> a = Fields(record.front().Data());
            const auto known = [&](std::size_t i) { return i < a.size() && a[i] != "*" ? std::string(a[i]) : ""; };
            contents.problems.push_back({failure.line, failure.reason, std::move(raw), known(0), known(1)});
        }
        i = end;
    }
    return contents;
}

std::string AafRecord(const BirthChart& chart)
{
    std::string out;
    // Lines that begin no chunk are written before #COM: after it a reader
    // takes them for the note's next lines.
    const auto stray = [](const RawChunk& chunk) { return chunk.text.empty() || chunk.text.front() != '#'; };
    // Writes the kept chunks tagged `after`. For kCom it also takes those tagged beyond COM or
    // kNone; strayOnly selects only lines that open no chunk, and chunksOnly only the '#' ones.
    auto others = [&](int after, bool strayOnly = false, bool chunksOnly = false) {
        for (const RawChunk& chunk : chart.otherChunks)
            if ((chunk.after == after || (after == kCom && (chunk.after > kCom || chunk.after < kA93))) &&
                !(strayOnly && !stray(chunk)) && !(chunksOnly && stray(chunk)))
                out.append(chunk.text).append("\n");
    };
    char date[64];
    // Date and time are built as one text, joined by the comma that separates the two fields:
    // "27.9.1970,11:04".
    std::snprintf(date, sizeof date, "%d.%d.%d,%02d:%02d", chart.day, chart.month, static_cast<int>(chart.year),
                  chart.hour, chart.minute);
    std::string time = date;
    // An unknown time is written as "*"; seconds are appended only when non-zero, as in
    // "11:04:30".
    if (chart.timeUnknown)
        time = time.substr(0, time.rfind(',')) + ",*";
    else if (chart.second != 0) {
        char seconds[8];
        std::snprintf(seconds, sizeof seconds, ":%02d", chart.second);
        time += seconds;
    }
    out += "#A93:" + FieldText(chart.name) + "," + FieldText(chart.firstName) + "," + FieldText(chart.sex) + ","
         + time + "," + FieldText(chart.place) + "," + FieldText(chart.country) + "\n";
    others(kA93);

    const BirthMoment moment = BirthInstant(chart);
    // A date at the far edges of the years (1 January 4713 BC before noon UT)
    // has a Julian day no reader takes: the date alone then says it.
    std::string jd = "*";
    // A chart whose time is unknown has no instant to give: its noon is ours.
    if (moment.ok && !chart.timeUnknown && IsChartJulianDay(AsWrittenJulianDay(moment.julianDayUt))) {
        char text[32];
        // %.6f matches AsWrittenJulianDay, so the day tested above is the one written.
        std::snprintf(text, sizeof text, "%.6f", moment.julianDayUt);
        jd = text;
    }
    // The defaults "*" and "0" stand when a named zone yields no moment.
    std::string zone = "*";
    std::string summer = "0";
    std::string znam;
    switch (chart.zoneKind) {
    case ZoneKind::Named:
        znam = chart.zoneName;
        if (moment.ok) {
            // The database gives the whole offset and whether summer time is in force, not its size: one hour.
            const bool inSummer = BirthZone(chart)->SummerAt(moment.utc);
            // Example: at +2 hours during summer time the zone is written "1he00" and summer "1".
            zone = ZoneText(moment.offsetHours - (inSummer ? 1 : 0));
            summer = inSummer ? "1" : "0";
        }
        break;
    case ZoneKind::LocalMean:
        znam = "LMT";
        // The local mean offset is the longitude over 15: 8.5° E gives 0.5667 hours, written
        // "0he34".
        zone = ZoneText(chart.eastLongitudeDeg / 15.0);
        break;
    case ZoneKind::Fixed:
        znam = chart.zoneAbbreviation;
        zone = ZoneText(chart.zoneHours);
        summer = NumberText(chart.summerHours);
        break;
    }
    out += "#B93:" + jd + "," + DegreesText(chart.latitudeDeg, 'n', 's') + ","
         + DegreesText(chart.eastLongitudeDeg, 'e', 'w') + "," + zone + "," + summer + "\n";
    others(kB93);
    // An empty chunk stands in for one left out when a second one is kept, which would otherwise be read first.
    auto keeps = [&](const char* id) {
        return std::any_of(chart.otherChunks.begin(), chart.otherChunks.end(),
                           [&](const RawChunk& chunk) { return chunk.text.rfind(id, 0) == 0; });
    };
    if (!Trim(znam).empty() || keeps("#ZNAM:"))
        out += "#ZNAM:" + std::string(Trim(znam)) + "\n";
    others(kZnam);
    // Only stray lines are written here, before COM, as the comment above requires.
    others(kCom, true, false);
    const std::string_view note = Trim(chart.note);
    if (note.empty() && keeps("#COM:"))
        out += "#COM:\n";
    // Blank lines before and after the note's text are not part of it (a
    // reader keeps none there).
    std::vector<std::string_view> lines = SplitLines(note);
    const auto blank = [](std::string_view line) { return Trim(line).empty(); };
    while (!lines.empty() && blank(lines.back()))
        lines.pop_back();
    const auto first = std::find_if_not(lines.begin(), lines.end(), blank);
    lines.erase(lines.begin(), first);
    if (!note.empty() && lines.empty() && keeps("#COM:"))
        out += "#COM:\n";
    if (!lines.empty()) {
        out += "#COM:";
        for (std::string_view line : lines) {
            // The first note line follows "#COM:" on the same line, so only later lines beginning
            // with '#' get a leading space, and that space stays part of the note when it is read
            // back.
            if (out.back() == '\n' && !line.empty() && line.front() == '#')
                out += ' ';  // a line of its own that began with "#" would start a chunk
            out.append(line).append("\n");
        }
    }
    // The '#' chunks tagged after COM, and the untagged ones, come last; each opens a chunk of its
    // own, so none can join the note.
    others(kCom, false, true);
    return out;
}

std::string WriteAaf(const std::vector<BirthChart>& charts, const std::vector<std::string>& fileChunks,
                     const std::vector<std::string>& otherRecords)
{
    // Writes the file chunks first, then each chart's record, then otherRecords, each followed by
    // a newline. Every line ends with "\n", whatever line ends the input used.
    std::string out;
    for (const std::string& chunk : fileChunks)
        out.append(chunk).append("\n");
    for (const BirthChart& chart : charts)
        out += AafRecord(chart);
    for (const std::string& record : otherRecords)
        out.append(record).append("\n");
    return out;
}

} // namespace sarvelo::charts
