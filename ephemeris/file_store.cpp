#include "ephemeris/file_store.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace sarvelo::ephemeris {

namespace {

// A coordinate beyond this many AU cannot be a heliocentric position; such a
// record marks the file as damaged rather than yielding a garbage position.
constexpr double kMaxCoordAu = 1.0e5;
// Julian days outside this range cannot be a tabular epoch.
constexpr double kMaxAbsJd = 1.0e8;
constexpr int kHeaderBytes = 24;
constexpr int kRecordBytes = 12;
constexpr int kLastEarlierSpan = 11;
constexpr int kLastLaterSpan = 3;

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);

template <typename T>
T FromLittleEndian(const unsigned char* p)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, p, sizeof(T));
    if constexpr (std::endian::native == std::endian::big) {
        for (size_t k = 0; k < sizeof(T) / 2; ++k)
            std::swap(bytes[k], bytes[sizeof(T) - 1 - k]);
    }
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

/// Reads `count` bytes at `offset`; false when the file ends before.
bool ReadAt(std::ifstream& in, std::streamoff offset, unsigned char* out, std::streamsize count)
{
    in.clear();
    in.seekg(offset);
    if (!in)
        return false;
    in.read(reinterpret_cast<char*>(out), count);
    return in.gcount() == count;
}

std::streamoff FileSize(std::ifstream& in)
{
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    return size < 0 ? 0 : size;
}

struct TabularHeader {
    int64_t count = 0; ///< N, 0 to 65535
    double jd0 = 0;    ///< Julian day of point 0
    double step = 0;   ///< S, days, > 0
};

/// What is wrong with a data file that could not be opened or read whole:
/// missing, a directory, unreadable, or shorter than `needed` bytes.
std::string Diagnose(const std::string& path, std::streamoff needed)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return errno == EACCES ? "unreadable (permission denied)" : "missing";
    if (S_ISDIR(info.st_mode))
        return "a directory, not a file";
    if (::access(path.c_str(), R_OK) != 0)
        return "unreadable (permission denied)";
    if (!S_ISREG(info.st_mode))
        return "not a regular file";
    if (info.st_size < needed)
        return "too short (" + std::to_string(info.st_size) + " bytes)";
    return "unreadable (read error)";
}

/// Reads and checks the header of an open tabular file: "EPHM", a positive
/// step, a finite epoch, and a file long enough for the N + 3 records the
/// header announces. Anything else is an invalid file; `why` says what is
/// wrong with it.
std::optional<TabularHeader> ReadTabularHeader(std::ifstream& in, const std::string& path, std::string& why)
{
    unsigned char raw[kHeaderBytes];
    if (!in.is_open() || !ReadAt(in, 0, raw, kHeaderBytes)) {
        why = Diagnose(path, kHeaderBytes);
        return std::nullopt;
    }
    if (std::memcmp(raw, "EPHM", 4) != 0) {
        why = "not an ephemeris file (no \"EPHM\" header)";
        return std::nullopt;
    }
    TabularHeader h;
    h.count = FromLittleEndian<uint16_t>(raw + 12); // a stored -1 is 65535
    h.jd0 = FromLittleEndian<double>(raw + 14);
    h.step = FromLittleEndian<int16_t>(raw + 22);
    if (h.step <= 0 || !std::isfinite(h.jd0) || std::fabs(h.jd0) > kMaxAbsJd) {
        why = "not an ephemeris file (its header holds no valid epoch and step)";
        return std::nullopt;
    }
    const std::streamoff size = FileSize(in);
    if (size < kHeaderBytes + kRecordBytes * (h.count + 3)) {
        why = "too short (" + std::to_string(size) + " bytes for the "
            + std::to_string(h.count + 3) + " records its header announces)";
        return std::nullopt;
    }
    return h;
}

// The days a file of header `h` serves.
DayRange ServedBy(const TabularHeader& h)
{
    return {h.jd0 + 3 * h.step, h.jd0 + static_cast<double>(h.count - 4) * h.step};
}

} // namespace

std::optional<std::string> NextSpanExtension(const std::string& ext, int direction)
{
    // Position in the chain: -n for ".Mn", 0 for the central span, n for ".Pn".
    int at = 0;
    if (ext.size() > 2)
        at = (ext[1] == 'M' ? -1 : 1) * std::atoi(ext.c_str() + 2);
    at += direction;
    if (at < -kLastEarlierSpan || at > kLastLaterSpan)
        return std::nullopt;
    if (at == 0)
        return std::string();
    return (at < 0 ? ".M" : ".P") + std::to_string(std::abs(at));
}

namespace {

std::string Trimmed(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

/// The numeric value of an answer read as a number from its start (0 when it
/// does not begin with one, as for an empty answer).
double AnswerValue(const std::string& s)
{
    const std::string t = Trimmed(s);
    const char* begin = t.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    return end == begin || !std::isfinite(v) ? 0.0 : v;
}

/// A directory as file names are appended to it: with its trailing
/// separator, whether or not it was written with one.
std::string AsDirectory(std::string dir)
{
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

/// A folder the user typed, as file names are appended to it: absolute (the
/// program's working folder is no place to keep), with its trailing "/".
std::string AbsoluteDirectory(const std::string& dir)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(dir, error);
    return AsDirectory(error ? dir : absolute.lexically_normal().string());
}

/// A data file's problem as the command line says it: the file and why.
std::string PlainProblem(const DataFileProblem& problem)
{
    return problem.file + ": " + problem.what;
}

bool Serves(const BodyBlockCache& slot, double jd)
{
    return slot.BlockStep > 0 && slot.BlockStart + 3 * slot.BlockStep <= jd
           && jd < slot.BlockStart + 4 * slot.BlockStep;
}

/// Reads the eight points around `jd` (points i - 3 to i + 4, i.e. records
/// i - 1 to i + 6, for jd in step i) from an open file whose header `h` was
/// checked and which serves `jd`; false when a record holds no position.
bool ReadBlock(std::ifstream& in, const TabularHeader& h, double jd, BodyBlockCache& block)
{
    // The header check guarantees the records lie inside the file.
    const double cell = std::floor((jd - h.jd0) / h.step);
    const int64_t i = std::clamp<int64_t>(static_cast<int64_t>(std::fmin(cell, 1.0e6)), 3, h.count - 4);
    unsigned char raw[8 * kRecordBytes];
    if (!ReadAt(in, 12 + kRecordBytes * i, raw, sizeof raw))
        return false;
    block.BlockStart = h.jd0 + static_cast<double>(i - 3) * h.step;
    block.BlockStep = h.step;
    for (int k = 0; k < 8; ++k) {
        for (int c = 0; c < 3; ++c) {
            const float v = FromLittleEndian<float>(raw + kRecordBytes * k + 4 * c);
            if (!std::isfinite(v) || std::fabs(v) > kMaxCoordAu)
                return false;
            block.Points[k][c] = v;
        }
    }
    return true;
}

/// Everett's interpolation of a cached block that serves `jd`: position (AU)
/// and rate (AU/day).
void Interpolate(const BodyBlockCache& slot, double jd, Vec3d& pos, Vec3d& rate)
{
    const double p = (jd - slot.BlockStart) / slot.BlockStep - 3;
    double value[3], perDay[3];
    for (int c = 0; c < 3; ++c) {
        std::array<double, 8> y;
        for (int k = 0; k < 8; ++k)
            y[k] = slot.Points[k][c];
        const EverettResult r = InterpolateEverett(y, p);
        value[c] = r.value;
        perDay[c] = r.ratePerStep / slot.BlockStep;
    }
    pos = {value[0], value[1], value[2]};
    rate = {perDay[0], perDay[1], perDay[2]};
}

bool HasSingleFile(int16_t body)
{
    return body == kEarthSlot || (body >= body::kCeres && body <= body::kPluto && !HasSpanChain(body));
}

/// Sets a flag for the lifetime of the object.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
};

} // namespace

EverettResult InterpolateEverett(const std::array<double, 8>& y, double p)
{
    // Central differences at points 4 and 5 (y[3] and y[4]).
    std::array<double, 8> d2{}, d4{}, d6{};
    for (int k = 1; k <= 6; ++k)
        d2[k] = y[k + 1] - 2 * y[k] + y[k - 1];
    for (int k = 2; k <= 5; ++k)
        d4[k] = d2[k + 1] - 2 * d2[k] + d2[k - 1];
    for (int k = 3; k <= 4; ++k)
        d6[k] = d4[k + 1] - 2 * d4[k] + d4[k - 1];

    const auto e2 = [](double u) { return (u + 1) * u * (u - 1) / 6; };
    const auto e4 = [&](double u) { return (u + 2) * e2(u) * (u - 2) / 20; };
    const auto e6 = [&](double u) { return (u + 3) * e4(u) * (u - 3) / 42; };
    const auto g2 = [](double u) { return (3 * u * u - 1) / 6; };
    const auto g4 = [](double u) {
        const double u2 = u * u;
        return (5 * u2 * u2 - 15 * u2 + 4) / 120;
    };
    const auto g6 = [](double u) {
        const double u2 = u * u;
        return ((7 * u2 - 70) * u2 * u2 + 147 * u2 - 36) / 5040;
    };

    const double q = 1 - p;
    EverettResult r;
    r.value = q * y[3] + e2(q) * d2[3] + e4(q) * d4[3] + e6(q) * d6[3]
              + p * y[4] + e2(p) * d2[4] + e4(p) * d4[4] + e6(p) * d6[4];
    r.ratePerStep = (y[4] - y[3]) - g2(q) * d2[3] - g4(q) * d4[3] - g6(q) * d6[3]
                    + g2(p) * d2[4] + g4(p) * d4[4] + g6(p) * d6[4];
    return r;
}

const char* BodyFileName(int16_t body)
{
    switch (body) {
    case body::kCeres: return "CERES";
    case body::kPallas: return "PALLAS";
    case body::kJuno: return "JUNO";
    case body::kVesta: return "VESTA";
    case body::kJupiter: return "JUPITER";
    case body::kSaturn: return "SATURN";
    case body::kChiron: return "CHIRON";
    case body::kUranus: return "URANUS";
    case body::kNeptune: return "NEPTUNE";
    case body::kPluto: return "PLUTO";
    case kEarthSlot: return "EARTH";
    default: return "";
    }
}

bool HasSpanChain(int16_t body)
{
    return body == body::kJupiter || body == body::kSaturn || body == body::kUranus
           || body == body::kNeptune || body == body::kPluto;
}

bool HoldsEphemerisData(const std::string& dir)
{
    if (dir.empty())
        return false;
    for (int16_t body = body::kCeres; body <= body::kPluto; ++body) {
        std::string why;
        if (ReadServedDays(AsDirectory(dir) + BodyFileName(body), why))
            return true;
    }
    return false;
}

float DeltaTFormula(float year)
{
    const double t = (static_cast<double>(year) - 1800) / 100 - 0.1;
    return static_cast<float>(32.5 * t * t - 15);
}

FileStore::FileStore(UserPrompts* prompts) : m_prompts(prompts) {}

void FileStore::SetChartDay(double day)
{
    if (m_chartDay && *m_chartDay == day)
        return;
    m_chartDay = day;
    m_skippedForDay.fill(false);
}

void FileStore::Tell(const std::string& text, const DataFileProblem& problem)
{
    if (m_prompts) {
        FlagScope open(m_questionOpen);
        m_prompts->FileMessage(text, problem);
    }
}

std::optional<std::string> FileStore::Ask(const std::string& prompt, const DataFileProblem& problem)
{
    if (!m_prompts)
        return std::nullopt;
    FlagScope open(m_questionOpen);
    return m_prompts->FileQuestion(prompt, problem);
}

FileStore::Answer FileStore::AskDirectory(DataFileProblem problem, const std::string& fileName,
                                          std::string& ephemDir)
{
    // A folder is taken only when it holds the file looked for; one that
    // does not is named in the question once more, and then the file is
    // given up.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::optional<std::string> answer =
            // The problem names the file with its folder: the folder once.
            Ask(PlainProblem(problem) + "\r\nEnter the folder to use now (type Q to Quit)\r\nCancel goes on without "
                    + fileName + ".",
                problem);
        const std::string dir = answer ? Trimmed(*answer) : std::string();
        if (dir == "Q" || dir == "q")
            return Answer::Quit;
        if (dir.empty())
            return Answer::Skip;
        const std::string lookedIn = AbsoluteDirectory(dir);
        const std::string candidate = lookedIn + fileName;
        std::string why;
        if (ReadServedDays(candidate, why)) {
            ephemDir = lookedIn;
            return Answer::Retry;
        }
        problem = {candidate, why};
    }
    return Answer::Skip;
}

FileStore::Answer FileStore::AskAfterInvalidFile(const DataFileProblem& problem, const std::string& fileName,
                                                 std::string& ephemDir)
{
    if (!CanAsk())
        return Answer::NotAsked;
    Tell("INVALID EPHEMERIS:  " + problem.file + "\r\n" + PlainProblem(problem), problem);
    return AskDirectory(problem, fileName, ephemDir);
}

FileStore::Answer FileStore::AskAfterOutOfRange(const DataFileProblem& problem, const std::string& fileName,
                                                std::string& ephemDir)
{
    if (!CanAsk())
        return Answer::NotAsked;
    const std::optional<std::string> answer =
        Ask("Date out of range of ephemeris: " + problem.file
                + "\r\n<cr> to skip planet, 1 to change disks & reread",
            problem);
    if (!answer || AnswerValue(*answer) == 0)
        return Answer::Skip;
    return AskDirectory(problem, fileName, ephemDir);
}

bool FileStore::ReadBodyBlock(int16_t body, double jd, std::string& ephemDir, Vec3f& pos, Vec3f& rate)
{
    Vec3d p, v;
    if (!ReadBodyBlock(body, jd, ephemDir, p, v))
        return false;
    pos = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
    rate = {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
    return true;
}

bool FileStore::ReadBodyBlock(int16_t body, double jd, std::string& ephemDir, Vec3d& pos, Vec3d& rate)
{
    if (body < body::kCeres || body > body::kPluto || !std::isfinite(jd))
        return false;
    BodyBlockCache& slot = m_blocks[body];
    if (!Serves(slot, jd) && !LoadBlock(body, jd, ephemDir))
        return false;
    Interpolate(slot, jd, pos, rate);
    return true;
}

bool FileStore::ReadEarthBlock(double jd, const std::string& ephemDir, Vec3d& pos, Vec3d& rate)
{
    if (!std::isfinite(jd))
        return false;
    const std::optional<DayRange> days = SingleFileDays(kEarthSlot, ephemDir);
    if (!days || jd < days->first || jd > days->last)
        return false;
    BodyBlockCache& slot = m_blocks[kEarthSlot];
    if (!Serves(slot, jd)) {
        const std::string fileName = AsDirectory(ephemDir) + BodyFileName(kEarthSlot);
        std::ifstream in(fileName, std::ios::binary);
        std::string why;
        const std::optional<TabularHeader> h = ReadTabularHeader(in, fileName, why);
        // The header is read again: the file may have changed since its days
        // were kept.
        if (!h || jd < ServedBy(*h).first || jd > ServedBy(*h).last)
            return false;
        BodyBlockCache block;
        if (!ReadBlock(in, *h, jd, block))
            return false;
        slot = block;
    }
    Interpolate(slot, jd, pos, rate);
    return true;
}

bool FileStore::LoadBlock(int16_t body, double jd, std::string& ephemDir)
{
    if (m_quit || m_skippedForDay[body])
        return false;
    const bool chained = HasSpanChain(body);
    if (!chained)
        m_spanExtension.clear();
    // Direction of the walk along the chain in this search: -1 earlier, +1
    // later. A walk that would turn back means the spans leave a gap at jd.
    int direction = 0;
    // The caller's folder, given back when a folder the user typed is left
    // without serving; and whether one was typed in this search.
    const std::string callersDir = ephemDir;
    bool typed = false;
    // One exchange about the dates per search: a typed folder whose files
    // do not cover the date either skips the body without asking again.
    bool askedOutOfRange = false;
    // Ends the search: the body is unavailable, and the next search starts
    // from the central span instead of a span that did not serve.
    const auto unavailable = [&] {
        m_spanExtension.clear();
        if (typed)
            ephemDir = callersDir;
        return false;
    };
    // What follows an answer: true to read again from the folder the user
    // gave, false when the search ends (`skip` records what is skipped).
    const auto follow = [&](Answer answer, const std::function<void()>& skip) {
        switch (answer) {
        case Answer::Retry:
            typed = true;
            direction = 0;
            return true;
        case Answer::Skip:
            skip();
            return false;
        case Answer::Quit:
            m_quit = true;
            if (m_quitAnswered)
                m_quitAnswered();
            return false;
        case Answer::NotAsked:
            return false;
        }
        return false;
    };

    for (;;) {
        const std::string fileName = AsDirectory(ephemDir) + BodyFileName(body) + m_spanExtension;
        // A file given up on is not asked about again.
        if (m_skippedFiles.contains(fileName))
            return unavailable();
        const auto skipFile = [&] { m_skippedFiles.insert(fileName); };
        std::ifstream in(fileName, std::ios::binary);
        std::string why;
        const std::optional<TabularHeader> h = ReadTabularHeader(in, fileName, why);
        if (!h) {
            in.close();
            if (!follow(AskAfterInvalidFile({fileName, why}, BodyFileName(body) + m_spanExtension, ephemDir),
                        skipFile))
                return unavailable();
            continue;
        }

        const DayRange served = ServedBy(*h);
        if (served.first <= jd && jd <= served.last) {
            BodyBlockCache block;
            const bool good = ReadBlock(in, *h, jd, block);
            in.close();
            if (good) {
                m_blocks[body] = block;
                if (typed && m_directoryAdopted)
                    m_directoryAdopted(AsDirectory(ephemDir));
                return true;
            }
            if (!follow(AskAfterInvalidFile({fileName, "damaged (a record near the date holds no position)"},
                                            BodyFileName(body) + m_spanExtension, ephemDir),
                        skipFile))
                return unavailable();
            continue;
        }
        in.close();

        const int want = jd < served.first ? -1 : +1;
        std::optional<std::string> next;
        if (chained && (direction == 0 || direction == want))
            next = NextSpanExtension(m_spanExtension, want);
        if (next) {
            m_spanExtension = *next;
            direction = want;
            continue;
        }
        const auto skipBodyForDay = [&] { m_skippedForDay[body] = true; };
        if (askedOutOfRange) {
            skipBodyForDay();
            return unavailable();
        }
        askedOutOfRange = true;
        if (!follow(AskAfterOutOfRange({fileName, "does not cover the date asked for"},
                                       BodyFileName(body) + m_spanExtension, ephemDir),
                    skipBodyForDay))
            return unavailable();
    }
}

std::optional<DayRange> FileStore::SingleFileDays(int16_t body, const std::string& ephemDir)
{
    if (!HasSingleFile(body))
        return std::nullopt;
    KnownDays& known = m_singleFileDays[body];
    const std::string fileName = AsDirectory(ephemDir) + BodyFileName(body);
    if (known.file != fileName) {
        std::string why;
        known = {fileName, ReadServedDays(fileName, why)};
    }
    return known.days;
}

float FileStore::LookupDeltaT(float year, std::string& ephemDir)
{
    if (!std::isfinite(year))
        return DeltaTFormula(year);
    if (year == m_deltaTYear)
        return m_deltaTSeconds;

    float deltaT = 0;
    for (;;) {
        if (year < 1620) {
            deltaT = DeltaTFormula(year);
            break;
        }
        // The table's value for `year`; none with `bad` set when the file is
        // missing or damaged, none with `bad` clear when the formula applies.
        bool bad = true;
        std::string why;
        std::optional<float> fromFile;
        const std::string fileName = AsDirectory(ephemDir) + "DELTAT";
        if (m_deltaTFile != fileName) { // the table is small: read once, kept
            std::ifstream in(fileName, std::ios::binary);
            m_deltaTBytes.clear();
            if (in.is_open())
                m_deltaTBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            m_deltaTFile = fileName;
        }
        const auto readAt = [this](size_t offset, unsigned char* out, size_t count) {
            if (offset > m_deltaTBytes.size() || count > m_deltaTBytes.size() - offset)
                return false;
            std::memcpy(out, m_deltaTBytes.data() + offset, count);
            return true;
        };
        unsigned char raw[8];
        if (!readAt(0, raw, 8)) {
            why = Diagnose(fileName, 8);
        } else {
            const float first = FromLittleEndian<float>(raw);
            const float last = FromLittleEndian<float>(raw + 4);
            why = "not a delta-T table (its first year is 0 or not a number)";
            if (first != 0 && std::isfinite(first) && std::isfinite(last)) {
                bad = false;
                const double wanted = std::fmin(year, last);
                // Years after L + 10, and years before the table (its first
                // year may lie after 1620), take the formula.
                if (!(last + 10.0 < year) && wanted >= first) {
                    const double index = std::floor(wanted - first);
                    unsigned char value[4];
                    if (index < 1.0e7 && readAt(8 + 4 * static_cast<size_t>(index), value, 4)
                        && std::isfinite(FromLittleEndian<float>(value)))
                        fromFile = FromLittleEndian<float>(value);
                    else {
                        bad = true;
                        why = "too short for the years its header announces, or damaged";
                    }
                }
            }
        }
        if (!bad) {
            deltaT = fromFile ? *fromFile : DeltaTFormula(year);
            break;
        }
        m_deltaTFile.clear(); // read again once the question is answered
        if (m_questionOpen)
            return DeltaTFormula(year); // not cached: the question is asked once it is answered
        const std::optional<std::string> answer =
            Ask("BAD DELTA T FILE IN " + ephemDir + "\r\nPut ephemeris disk in " + ephemDir
                + " & hit <cr>\r\nor give corrected disk:\\path\\ for ephemeris",
                {fileName, why});
        if (!answer) { // no one to answer: the formula
            deltaT = DeltaTFormula(year);
            break;
        }
        const std::string dir = Trimmed(*answer);
        if (!dir.empty())
            ephemDir = AsDirectory(dir);
    }
    m_deltaTYear = year;
    m_deltaTSeconds = deltaT;
    return deltaT;
}

std::optional<DayRange> ReadServedDays(const std::string& fileName, std::string& why)
{
    std::ifstream in(fileName, std::ios::binary);
    const std::optional<TabularHeader> h = ReadTabularHeader(in, fileName, why);
    if (!h)
        return std::nullopt;
    return ServedBy(*h);
}

} // namespace sarvelo::ephemeris
