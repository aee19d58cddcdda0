// The chart as text and JSON, the --at moment, and `sarvelo --positions` run
// as a process.

#include "core/datetime.h"
#include "ephemeris/body_list.h"
#include "ephemeris/chart_text.h"
#include "ephemeris/data_coverage.h"
#include "ephemeris/zodiac.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace sarvelo::ephemeris {
namespace {

// ---- A small JSON reader: enough to take the output apart and check it. ----

struct Json {
    // The kind says which of the fields below holds the value: boolean for Bool, number for
    // Number, text for String, items for Array, members and order for Object. A default-built Json
    // is Null, which is also what the literal null yields.
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    // std::map sorts its keys alphabetically, so the order of keys as written is kept separately
    // in order; tests that check key order compare against order, not members.
    std::map<std::string, Json> members;
    std::vector<std::string> order; // member names as they came

    // at() throws std::out_of_range for a missing key instead of inserting one, so a test that
    // reads an absent key fails loudly rather than reading a default Null.
    const Json& operator[](const std::string& key) const { return members.at(key); }
};

// A recursive-descent parser that keeps a single cursor, m_pos, into the text; each private reader
// advances it past what it consumed and throws std::runtime_error on anything it does not accept.
// It holds only a view, so the text must outlive the reader. The tests build it from a temporary
// string in the same full expression, and that string lives until the expression ends.
class JsonReader {
public:
    explicit JsonReader(std::string_view s) : m_s(s) {}

    // The one value of the whole text (trailing blanks allowed), or throws.
    Json Document()
    {
        // Value reads exactly one value, and Blanks then skips trailing whitespace; anything left
        // over throws. For example, "{} x" parses the object, skips the blank, and throws at
        // position 3.
        Json v = Value();
        Blanks();
        if (m_pos != m_s.size())
            throw std::runtime_error("text after the value at " + std::to_string(m_pos));
        return v;
    }

private:
    void Blanks()
    {
        // The cast to unsigned char keeps isspace defined for bytes above 0x7F, which would be
        // negative as plain char.
        while (m_pos < m_s.size() && std::isspace(static_cast<unsigned char>(m_s[m_pos])))
            ++m_pos;
    }
    char Peek()
    {
        // Skips blanks first, so every caller sees the next significant character, and it throws
        // at the end instead of reading past it.
        Blanks();
        if (m_pos >= m_s.size())
            throw std::runtime_error("unexpected end");
        return m_s[m_pos];
    }
    void Expect(char c)
    {
        if (Peek() != c)
            throw std::runtime_error(std::string("expected ") + c + " at " + std::to_string(m_pos));
        ++m_pos;
    }
    bool Word(std::string_view w)
    {
        // Unlike Peek, Word skips no blanks. It relies on Value having called Peek just before.
        // substr clamps at the end, so a short tail such as "tr" compares unequal instead of
        // throwing.
        if (m_s.substr(m_pos, w.size()) != w)
            return false;
        m_pos += w.size();
        return true;
    }
    std::string String()
    {
        Expect('"');
        std::string out;
        while (m_pos < m_s.size() && m_s[m_pos] != '"') {
            char c = m_s[m_pos++];
            // JSON requires bytes below 0x20 to be escaped inside strings, so a raw one is refused
            // here.
            if (static_cast<unsigned char>(c) < 0x20)
                throw std::runtime_error("raw control character in a string");
            if (c == '\\') {
                // at() throws if the backslash is the last character of the text.
                c = m_s.at(m_pos++);
                switch (c) {
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'u': out += static_cast<char>(std::stoi(std::string(m_s.substr(m_pos, 4)), nullptr, 16)); m_pos += 4; break;
                case '"': case '\\': case '/': out += c; break;
                default: throw std::runtime_error("bad escape");
                }
            } else {
                out += c;
            }
        }
        // If the loop ran off the end without a closing quote, Peek inside Expect throws
        // "unexpected end".
        Expect('"');
        return out;
    }
    Json Value()
    {
        Json v;
        // The first significant character chooses the branch: object, array, string, literal, or
        // else a number.
        const char c = Peek();
        if (c == '{') {
            ++m_pos;
            v.kind = Json::Kind::Object;
            if (Peek() == '}') { ++m_pos; return v; }
            for (;;) {
                // Keys must be strings; String's opening Expect('"') throws otherwise. That also
                // rejects a trailing comma such as {"a":1,}.
                const std::string key = String();
                Expect(':');
                // Duplicate keys are refused, so a test cannot pass on one of two values written
                // under the same name. It also keeps order and members the same size.
                if (v.members.count(key))
                    throw std::runtime_error("duplicate key " + key);
                v.order.push_back(key);
                v.members[key] = Value();
                // After each member, a comma continues the object; anything else must be the
                // closing brace.
                if (Peek() == ',') { ++m_pos; continue; }
                Expect('}');
                return v;
            }
        }
        if (c == '[') {
            ++m_pos;
            v.kind = Json::Kind::Array;
            if (Peek() == ']') { ++m_pos; return v; }
            for (;;) {
                v.items.push_back(Value());
                if (Peek() == ',') { ++m_pos; continue; }
                Expect(']');
                return v;
            }
        }
        if (c == '"') {
            v.kind = Json::Kind::String;
            v.text = String();
            return v;
        }
        if (Word("true")) { v.kind = Json::Kind::Bool; v.boolean = true; return v; }
        if (Word("false")) { v.kind = Json::Kind::Bool; return v; }
        // Returns v untouched, whose kind is still the default Null.
        if (Word("null")) return v;
        // Number: JSON grammar (no leading '+', no leading zeros, no bare '.').
        const std::size_t start = m_pos;
        // Indexing is within range here because Peek has just shown that m_pos is before the end.
        if (m_s[m_pos] == '-') ++m_pos;
        // Consumes a run of decimal digits and returns how many it took, so each caller can demand
        // at least one.
        auto digits = [&] { std::size_t n = 0; while (m_pos < m_s.size() && std::isdigit(static_cast<unsigned char>(m_s[m_pos]))) { ++m_pos; ++n; } return n; };
        const std::size_t intStart = m_pos;
        // At least one integer digit is needed, and a leading zero must stand alone. "0" passes,
        // "012" and a bare "-" throw. So does any other unexpected first character, since it
        // yields zero digits.
        if (digits() == 0 || (m_s[intStart] == '0' && m_pos - intStart > 1))
            throw std::runtime_error("bad number at " + std::to_string(start));
        // A decimal point needs a digit after it, so "1." throws.
        if (m_pos < m_s.size() && m_s[m_pos] == '.') { ++m_pos; if (digits() == 0) throw std::runtime_error("bad fraction"); }
        if (m_pos < m_s.size() && (m_s[m_pos] == 'e' || m_s[m_pos] == 'E')) {
            ++m_pos;
            if (m_pos < m_s.size() && (m_s[m_pos] == '+' || m_s[m_pos] == '-')) ++m_pos;
            if (digits() == 0) throw std::runtime_error("bad exponent");
        }
        v.kind = Json::Kind::Number;
        // The span handed to stod is exactly the one just validated, so stod sees only JSON number
        // syntax.
        v.number = std::stod(std::string(m_s.substr(start, m_pos - start)));
        return v;
    }

    std::string_view m_s;
    // The cursor. Every routine keeps it at or below m_s.size().
    std::size_t m_pos = 0;
};

// ---- The --at moment ----

TEST(ChartText, LocalMomentForms)
{
    struct Row { const char* text; int y, mo, d, h, mi, s; };
    // Accepted forms: the minutes alone or with seconds, blanks around the text, and a real leap
    // day.
    const Row valid[] = {
        {"2026-12-12 14:30", 2026, 12, 12, 14, 30, 0},
        {"2026-12-12 14:30:05", 2026, 12, 12, 14, 30, 5},
        {" 2024-02-29 00:00 ", 2024, 2, 29, 0, 0, 0},
        {"1400-06-15 23:59:59", 1400, 6, 15, 23, 59, 59},
    };
    for (const Row& r : valid) {
        const std::optional<double> v = ParseLocalMoment(r.text);
        ASSERT_TRUE(v.has_value()) << '"' << r.text << '"';
        // Each accepted text must give exactly the value of DateTimeValue for the same fields.
        EXPECT_DOUBLE_EQ(*v, core::DateTimeValue(r.y, r.mo, r.d, r.h, r.mi, r.s)) << r.text;
    }
    // Refused: impossible dates, including a non-leap 29 February; hour 24, minute or second 60; a
    // missing time; the T separator; unpadded or two-digit fields; a signed hour; and the empty
    // text.
    for (const char* bad : {"2026-02-30 10:00", "2025-02-29 10:00", "2026-13-01 10:00", "2026-12-12 24:00",
                            "2026-12-12 14:60", "2026-12-12 14:30:60", "2026-12-12", "2026-12-12T14:30",
                            "2026-1-12 14:30", "26-12-12 14:30", "2026-12-12 14:30:5", "2026-12-12 +4:30", ""})
        EXPECT_FALSE(ParseLocalMoment(bad).has_value()) << '"' << bad << '"';
}

// ---- Place and sign texts ----

TEST(ChartText, PlaceAsTheWheelPrintsIt)
{
    // Longitude degrees are padded to three digits, latitude to two. The rows below require the
    // side to come out as one upper-case letter, whatever case or blanks surround it.
    EXPECT_EQ(FormatPlaceLongitude(74 + 1 / 60.0, "W"), "074W01");
    EXPECT_EQ(FormatPlaceLatitude(40 + 43 / 60.0, "N"), "40N43");
    EXPECT_EQ(FormatPlaceLongitude(151 + 12 / 60.0, " e"), "151E12");
    EXPECT_EQ(FormatPlaceLatitude(33 + 52 / 60.0, "South"), "33S52");
    EXPECT_EQ(FormatPlaceLongitude(0, "W"), "000W00");
    // Single-precision settings: 74d01m held a hair below 74.016667.
    EXPECT_EQ(FormatPlaceLongitude(static_cast<float>(1 / 60.0f + 74.0f), "W"), "074W01");
}

TEST(ChartText, SignDegreesAndMinutes)
{
    using R = MinuteRounding;
    struct Row { double lon; R rounding; int deg, sign, min; };
    // Worked numbers: 260.79 is sign floor(260.79/30)+1 = 9, 20 degrees, and 0.79 × 60 = 47.4, so
    // 47 minutes. 30.9995 gives 59.97 minutes, which would round to 60, so the table keeps 59.
    // 45.9999 gives 59.994, and Nearest also stays at 59 in the same sign.
    const Row rows[] = {
        {0.0, R::Down, 0, 1, 0},
        {29.999, R::Down, 29, 1, 59},        // a cusp: minutes truncated
        {12.5, R::Down, 12, 1, 30},
        {260.79, R::Table, 20, 9, 47},
        {30.9995, R::Table, 0, 2, 59},       // rounding would give 60
        {359.9999, R::Table, 29, 12, 59},
        {120.0085, R::Table, 0, 5, 1},       // 0.51 minutes round up; a cusp would show 00
        {120.00825, R::Table, 0, 5, 0},      // 0.495 minutes: the table keeps 00...
        {120.00825, R::Nearest, 0, 5, 0},
        {120.00834, R::Nearest, 0, 5, 1},    // ...the readout rounds 0.5004 up
        {45.9999, R::Nearest, 15, 2, 59},
    };
    for (const Row& r : rows) {
        const SignPosition p = SplitLongitude(r.lon, r.rounding);
        EXPECT_EQ(p.degrees, r.deg) << r.lon;
        EXPECT_EQ(p.sign, r.sign) << r.lon;
        EXPECT_EQ(p.minutes, r.min) << r.lon;
    }
}

// ---- The texts of a chart ----


struct ChartFixture {
    ChartRecord record;
    Chart chart;

    // The chart is filled in by hand, so the texts tested below do not depend on any ephemeris
    // data.
    ChartFixture()
    {
        record.year = 2026; record.month = 12; record.day = 2;
        record.hour = 9; record.minute = 5; record.second = 7;
        record.longitude = 74 + 1 / 60.0; record.longitudeSide = "W";
        record.latitude = 40 + 43 / 60.0; record.latitudeSide = "N";
        record.zone = 5;
        chart.jd = 2461376.1702;
        chart.jde = 2461376.171;
        chart.deltaT = 69.2f;
        chart.localSiderealTime = 14.25f;
        chart.obliquity = 23.4358f;
        chart.nutationLon = 0.0042f;
        for (int h = 1; h <= 12; ++h)
            chart.cusps[h] = static_cast<float>(30 * (h - 1) + 12.5);
        for (int b = 0; b < kChartBodies; ++b) {
            // Slot b gets longitude 10b+0.25, so the Sun's slot 1 prints 10.25 (10 Aries 15),
            // Mercury's slot 3 prints 30.25 (0 Taurus 15), and slot 16 prints 160.25 (10 Virgo
            // 15).
            chart.bodies[b].lon = static_cast<float>(10 * b + 0.25);
            // Heliocentric longitude 200+b: slot 1 prints as EARTH at 201, which is 21 Libra 00.
            chart.bodies[b].helLon = static_cast<float>(200 + b);
            chart.bodies[b].speed = 1.0;
        }
        chart.bodies[3].speed = -0.5;                   // Mercury retrograde
        // A default BodyPlace is printed as "no position" and written as -1 in the JSON.
        chart.bodies[15] = BodyPlace{};                 // Pluto without data
        // Slots 20 and 21 are what the table prints as ASC and MC. Their values match cusps 1 and
        // 10.
        chart.bodies[20].lon = 12.5;
        chart.bodies[21].lon = 282.5;
    }
    ChartTextInput Input(bool helio) const
    {
        // In order: record, chart, heliocentric, daylight saving 1, an empty zone name (written as
        // null), and a UTC offset of -4. That offset is zone 5 less the daylight hour.
        return {record, chart, helio, 1, "", -4.0};
    }
};

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    // getline drops the empty piece after the final newline, so the count below has no trailing
    // blank line.
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

TEST(ChartText, GeocentricTable)
{
    const ChartFixture f;
    const std::vector<std::string> lines = Lines(FormatPositionsText(f.Input(false)));
    ASSERT_EQ(lines.size(), 6u + 11u + 1u + 12u + 1u + 2u);
    EXPECT_EQ(lines[0], "GEOCENTRIC");
    EXPECT_EQ(lines[1], "Dec 02, 2026");
    EXPECT_EQ(lines[2], "09:05:07");
    EXPECT_EQ(lines[3], "074W01");
    EXPECT_EQ(lines[4], "40N43");
    // Each row reads name, degrees, sign, minutes, and the longitude to two decimals.
    EXPECT_EQ(lines[6], "SUN             10 Aries       15    10.25");
    EXPECT_EQ(lines[8], "MERCURY          0 Taurus      15    30.25 R"); // retrograde
    EXPECT_EQ(lines[15], "PLUTO           no position");
    EXPECT_EQ(lines[16], "NORTH T.N.      10 Virgo       15   160.25");
    EXPECT_EQ(lines[18], "HOUSE 1         12 Aries       30    12.50");
    EXPECT_EQ(lines[29], "HOUSE 12        12 Pisces      30   342.50");
    EXPECT_EQ(lines[30], "HOUSE SYSTEM Placidus");
    EXPECT_EQ(lines[31], "ASC             12 Aries       30    12.50");
    EXPECT_EQ(lines[32], "MC              12 Capricorn   30   282.50");
}

// The house system the cusps follow, by name in the table and the JSON;
// where the one asked for fell back, the table says why.
TEST(ChartText, HouseSystemNamesTheDivisionUsed)
{
    struct Case {
        HouseSystem requested, used;
        float latitudeDeg;
        const char* line;
        const char* json;
    };
    for (const Case& c : {Case{HouseSystem::WholeSign, HouseSystem::WholeSign, 40.7f, "HOUSE SYSTEM Whole Sign",
                               "whole-sign"},
                          Case{HouseSystem::Koch, HouseSystem::Porphyry, -70.0f,
                               "HOUSE SYSTEM Porphyry: Koch fails at 70\u00b0S", "porphyry"}}) {
        ChartFixture f;
        f.chart.request.houseSystem = c.requested;
        f.chart.request.latitudeDeg = c.latitudeDeg;
        f.chart.houseSystem = c.used;
        for (int h = 1; h <= 12; ++h)
            f.chart.cusps[h] = static_cast<float>(30 * (h - 1)); // whole signs: the angles lie within houses
        const std::vector<std::string> lines = Lines(FormatPositionsText(f.Input(false)));
        // The fallback line gives the latitude from the request, as degrees and the letter of its
        // side: -70 becomes 70°S.
        EXPECT_EQ(lines[30], c.line);
        EXPECT_EQ(lines[31], "ASC             12 Aries       30    12.50");
        EXPECT_EQ(lines[32], "MC              12 Capricorn   30   282.50");
        EXPECT_EQ(JsonReader(FormatPositionsJson(f.Input(false))).Document()["house_system"].text, c.json);
    }
}

TEST(ChartText, HeliocentricTable)
{
    const ChartFixture f;
    const std::string text = FormatPositionsText(f.Input(true));
    const std::vector<std::string> lines = Lines(text);
    EXPECT_EQ(lines[0], "HELIOCENTRIC");
    // Heliocentric rows print helLon, so slot 1 becomes EARTH at 201.00.
    EXPECT_EQ(lines[6], "EARTH           21 Libra       00   201.00");
    EXPECT_EQ(lines[7], "MERCURY         23 Libra       00   203.00"); // no "R" around the Sun
    EXPECT_EQ(text.find("MOON"), std::string::npos);
    EXPECT_EQ(text.find("NORTH"), std::string::npos);
    // Nine bodies: the Moon and the node are dropped from the heliocentric table.
    EXPECT_EQ(lines.size(), 6u + 9u + 1u + 12u + 1u + 2u);
}

TEST(ChartText, JsonShape)
{
    ChartFixture f;
    const std::string text = FormatPositionsJson(f.Input(true));
    ASSERT_EQ(text.back(), '\n');
    // The only newline is the final one, so the whole document is on one line.
    ASSERT_EQ(text.find('\n'), text.size() - 1) << "one line";
    const Json doc = JsonReader(text).Document();
    ASSERT_EQ(doc.kind, Json::Kind::Object);
    const std::vector<std::string> keys{"moment", "zone", "daylight_saving", "zone_name", "utc_offset",
                                        "heliocentric", "precision", "zodiac", "ayanamsa", "jd_ut",
                                        "jd_et", "delta_t", "sidereal_time", "obliquity", "nutation",
                                        "bodies", "cusps", "house_system", "asc", "mc", "vertex", "east_point"};
    // Compared against order, the member names in the sequence they were written.
    EXPECT_EQ(doc.order, keys);
    EXPECT_EQ(doc["house_system"].text, "placidus");
    EXPECT_EQ(doc["precision"].text, "classic");
    EXPECT_EQ(doc["moment"].text, "2026-12-02T09:05:07");
    EXPECT_EQ(doc["zone"].number, 5.0);
    EXPECT_EQ(doc["daylight_saving"].number, 1.0);
    EXPECT_EQ(doc["zone_name"].kind, Json::Kind::Null); // a fixed offset
    EXPECT_EQ(doc["utc_offset"].number, -4.0);
    EXPECT_TRUE(doc["heliocentric"].boolean);
    EXPECT_DOUBLE_EQ(doc["jd_ut"].number, 2461376.1702);
    EXPECT_DOUBLE_EQ(doc["jd_et"].number, 2461376.171);
    EXPECT_EQ(static_cast<float>(doc["delta_t"].number), 69.2f);
    EXPECT_EQ(static_cast<float>(doc["nutation"].number), 0.0042f);

    const Json& bodies = doc["bodies"];
    // The JSON keeps eleven bodies in heliocentric mode, node included, unlike the text table.
    ASSERT_EQ(bodies.items.size(), 11u);
    const std::vector<std::string> bodyKeys{"name", "body", "lon", "lat", "dist", "speed", "helio_lon",
                                            "helio_lat", "helio_dist", "retrograde"};
    // The node has no distance, no followed motion and no place seen from
    // the Sun: those keys are left out, not written as 0 or 1.
    const std::vector<std::string> nodeKeys{"name", "body", "lon", "lat"};
    for (std::size_t i = 0; i < 11; ++i) {
        const Json& b = bodies.items[i];
        EXPECT_EQ(b.order, i == 10 ? nodeKeys : bodyKeys);
        // Item i describes kBodyList[i + 1], the same offset the table uses.
        EXPECT_EQ(b["body"].number, kBodyList[i + 1].number);
        // Geocentric longitude whatever the mode, exactly as computed.
        EXPECT_EQ(static_cast<float>(b["lon"].number), static_cast<float>(f.chart.Body(kBodyList[i + 1].number).lon));
    }
    EXPECT_EQ(bodies.items[0]["name"].text, "EARTH");
    EXPECT_EQ(bodies.items[10]["name"].text, "NORTH T.N.");
    // Mercury's negative speed marks it retrograde in the JSON even in heliocentric mode, though
    // the table prints no R.
    EXPECT_TRUE(bodies.items[2]["retrograde"].boolean);
    EXPECT_FALSE(bodies.items[3]["retrograde"].boolean);
    // The Pluto slot emptied by the fixture writes -1 for both longitudes.
    EXPECT_EQ(bodies.items[9]["lon"].number, -1.0);
    EXPECT_EQ(bodies.items[9]["helio_lon"].number, -1.0);

    ASSERT_EQ(doc["cusps"].items.size(), 12u);
    EXPECT_EQ(doc["cusps"].items[0].number, 12.5);
    EXPECT_EQ(doc["cusps"].items[11].number, 342.5);
    EXPECT_EQ(doc["asc"].number, 12.5);
    EXPECT_EQ(doc["mc"].number, 282.5);

    // The mean apogee has a distance and a motion, but no place seen from
    // the Sun.
    ChartFixture withLilith;
    // Setting Lilith's bit in shown adds it; it comes last among the bodies.
    withLilith.chart.request.shown[static_cast<size_t>(ListIndexOf(body::kLilith))] = true;
    const Json lilith = JsonReader(FormatPositionsJson(withLilith.Input(false))).Document()["bodies"].items.back();
    EXPECT_EQ(lilith["name"].text, "LILITH");
    EXPECT_EQ(lilith.order, (std::vector<std::string>{"name", "body", "lon", "lat", "dist", "speed", "retrograde"}));

    // A named zone: its name, and an offset that is not whole hours.
    ChartTextInput named = f.Input(false);
    named.zoneName = "Australia/Lord_Howe";
    named.utcOffsetHours = 10.5;
    const Json lordHowe = JsonReader(FormatPositionsJson(named)).Document();
    EXPECT_EQ(lordHowe["zone_name"].text, "Australia/Lord_Howe");
    EXPECT_EQ(lordHowe["utc_offset"].number, 10.5);
}

TEST(ChartText, JsonStringEscapes)
{
    EXPECT_EQ(JsonString("SUN"), "\"SUN\"");
    EXPECT_EQ(JsonString("a\"b\\c\nd\x01"), "\"a\\\"b\\\\c\\nd\\u0001\"");
    // The reader must undo JsonString exactly, including a tab and byte 0x1f.
    EXPECT_EQ(JsonReader(JsonString("x\"y\\\t\x1f")).Document().text, "x\"y\\\t\x1f");
}

// ---- sarvelo --positions as a process ----

struct RunResult {
    // Stays -1 when the process did not exit normally, for example if it was killed by a signal.
    int status = -1;
    std::string out, err;
};

std::string ReadFile(const std::string& path)
{
    // A missing output file leaves the stream failed, and the result is then empty.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class PositionsCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_binary = std::string(SARVELO_BINARY_DIR) + "/sarvelo";
        if (::access(m_binary.c_str(), X_OK) != 0)
            GTEST_SKIP() << "the clock program is not built (GUI off): " << m_binary;
        // mkdtemp rewrites the X's in place, so the template must be a writable array.
        char dir[] = "/tmp/sarvelo-positions-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        m_dir = dir;
        std::ofstream ini(m_dir + "/ORVANS.INI");
        // The settings place New York (74W01, 40N43) at GMT -5 with no daylight saving; the JSON
        // tests below read that as zone 5.
        ini << "[EPHEM]\nDirectory=" << SARVELO_BUILD_EPHEM_DIR << "\n"
            << "[SETUP]\nGMT=-5\n[LONGITUDE]\nDEGREE=74\nMINUTES=1\nDIRECTION=W\n"
            << "[LATITUDE]\nDEGREE=40\nMINUTES=43\nDIRECTION=N\n[DAY LIGHT SAVINGS]\nVALUE=0\n"
            << "[NC]\nTipo=0\n";
    }
    void TearDown() override
    {
        // An empty m_dir means SetUp stopped before the folder was made, so there is nothing to
        // remove.
        if (!m_dir.empty())
            std::system(("rm -rf '" + m_dir + "'").c_str());
    }

    // Runs the program with no display at all.
    RunResult Run(const std::string& arguments) const
    {
        // Unsetting the display variables keeps the program from finding any display. Paths are
        // single-quoted, output and errors go to files, and standard input is /dev/null.
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + m_binary +
            "' --settings '" + m_dir + "/ORVANS.INI' " + arguments + " >'" + m_dir + "/out' 2>'" + m_dir +
            "/err' </dev/null";
        RunResult r;
        const int raw = std::system(command.c_str());
        // WEXITSTATUS is only meaningful when WIFEXITED holds.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = ReadFile(m_dir + "/out");
        r.err = ReadFile(m_dir + "/err");
        return r;
    }

    std::string m_binary;
    std::string m_dir;
};

TEST_F(PositionsCommand, BadMomentsAreRefused)
{
    for (const char* bad : {"2026-02-30 10:00", "tomorrow", "2026-12-12 25:00", "2026-12-12"}) {
        const RunResult r = Run(std::string("--positions --at '") + bad + "'");
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_TRUE(r.out.empty()) << bad;
        EXPECT_NE(r.err.find(std::string("--at: expected YYYY-MM-DD HH:MM[:SS], got \"") + bad + "\""),
                  std::string::npos)
            << r.err;
        // The message is a single line, ending in its only newline.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
}

// A moment outside the data's years names the years the data covers, not
// its files; a settings file in a folder that does not exist is refused
// without making the folder. One line each, status 2, nothing printed.
TEST_F(PositionsCommand, MomentsOutsideTheDataAndMissingFoldersAreRefused)
{
    // The expected message is built from the same coverage functions the program uses, so it names
    // the covered years.
    const std::string years = YearsText(CoveredYears(std::string(SARVELO_BUILD_EPHEM_DIR)));
    ASSERT_FALSE(years.empty());
    const struct {
        std::string arguments;
        std::string message;
    } rows[] = {
        {"--positions --at '3000-01-01 12:00'",
         "sarvelo: --at: 3000-01-01 lies outside the years of the ephemeris data (" + years + ")\n"},
        {"--positions --at '0900-06-01 12:00' --json",
         "sarvelo: --at: 0900-06-01 lies outside the years of the ephemeris data (" + years + ")\n"},
        {"--almanac --at '3000-01-01 12:00'",
         "sarvelo: --at: 3000-01-01 lies outside the years of the ephemeris data (" + years + ")\n"},
        {"--positions --settings '" + m_dir + "/missing/ORVANS.INI'",
         "sarvelo: --settings: the folder \"" + m_dir + "/missing\" does not exist.\n"},
    };
    for (const auto& row : rows) {
        const RunResult r = Run(row.arguments);
        EXPECT_EQ(r.status, 2) << row.arguments;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(r.err, row.message);
    }
    // The refused settings path must leave no file and no folder behind.
    EXPECT_FALSE(std::ifstream(m_dir + "/missing/ORVANS.INI").good());
    EXPECT_NE(::access((m_dir + "/missing").c_str(), F_OK), 0);
}

TEST_F(PositionsCommand, JsonOfAMoment)
{
    const RunResult r = Run("--positions --json --at '2026-12-12 14:30'");
    ASSERT_EQ(r.status, 0) << r.err;
    const Json doc = JsonReader(r.out).Document();
    EXPECT_EQ(doc["moment"].text, "2026-12-12T14:30:00");
    EXPECT_EQ(doc["zone"].number, 5.0);
    EXPECT_FALSE(doc["heliocentric"].boolean);
    // 2026-12-12 19:30 UT.
    EXPECT_NEAR(doc["jd_ut"].number, 2461387.3125, 1e-6);
    // Ephemeris time runs ahead of UT here because delta T is positive.
    EXPECT_GT(doc["jd_et"].number, doc["jd_ut"].number);
    ASSERT_EQ(doc["bodies"].items.size(), 11u);
    ASSERT_EQ(doc["cusps"].items.size(), 12u);
    const Json& sun = doc["bodies"].items[0];
    EXPECT_EQ(sun["name"].text, "SUN");
    EXPECT_NEAR(sun["lon"].number, 260.79, 0.05); // the Sun in mid-December
    // The ascendant equals the first cusp and the midheaven the tenth, items[9].
    EXPECT_EQ(doc["asc"].number, doc["cusps"].items[0].number);
    EXPECT_EQ(doc["mc"].number, doc["cusps"].items[9].number);

    const RunResult text = Run("--positions --at '2026-12-12 14:30'");
    ASSERT_EQ(text.status, 0) << text.err;
    // rfind with position 0 is a starts-with test: the table opens with the same five header lines
    // as the fixture's.
    EXPECT_EQ(text.out.rfind("GEOCENTRIC\nDec 12, 2026\n14:30:00\n074W01\n40N43\n", 0), 0u) << text.out;
    // 260.79 prints as 20 Sagittarius 47, the same split as the Table row above.
    EXPECT_NE(text.out.find("\nSUN             20 Sagittarius 47   260.79\n"), std::string::npos) << text.out;
}

} // namespace
} // namespace sarvelo::ephemeris
