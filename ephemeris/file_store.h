#pragma once
// Ephemeris file store: tabular body files (span chain, eight-point block
// cache, Everett interpolation) and the delta-T table.
//
// Tabular body file (little-endian): 12-byte header text beginning "EPHM",
// int16 point count N (unsigned 16-bit), float64 JD0 (ephemeris time of point
// 0), int16 step S (whole days), then records of 3 x float32 (x, y, z in AU,
// heliocentric, ecliptic and mean equinox of date). Record k holds point
// k - 2, so a file of N points carries N + 3 records (points -2 to N) and
// serves JD0 + 3S <= jd <= JD0 + (N - 4)S.
//
// "DELTAT": float32 first year F, float32 last year L, then one float32 per
// year F + i: delta T in seconds.

#include "ephemeris/bodies.h"
#include "ephemeris/prompts.h"

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sarvelo::ephemeris {

struct Vec3f {
    float x = 0, y = 0, z = 0;
};

struct Vec3d {
    double x = 0, y = 0, z = 0;
};

/// Value and derivative of Everett's interpolation to sixth differences.
struct EverettResult {
    double value = 0;         ///< interpolated value
    double ratePerStep = 0;   ///< derivative with respect to p (per tabular step)
};

/// Everett's formula to sixth differences between points y[3] and y[4] of
/// eight equally spaced values y[0..7], at fraction p (0 <= p < 1) of the
/// interval. Exact for polynomials of degree up to 7.
[[nodiscard]] EverettResult InterpolateEverett(const std::array<double, 8>& y, double p);

/// The store's slot of the Earth's single file "EARTH" (heliocentric
/// position of the Earth's centre): no body of the table, but the place the
/// asteroids and Chiron are seen from. The store's last slot, past every
/// body number.
inline constexpr int16_t kEarthSlot = kBodyTableSize - 1;

/// Body file name without directory or span extension ("JUPITER", "EARTH"
/// for kEarthSlot), or an empty text for a number that has no file.
[[nodiscard]] const char* BodyFileName(int16_t body);

/// True for the bodies whose files form a span chain (Jupiter, Saturn,
/// Uranus, Neptune, Pluto); the asteroids and Chiron have a single file.
[[nodiscard]] bool HasSpanChain(int16_t body);

/// A closed run of Julian days (ephemeris time).
struct DayRange {
    double first = 0;
    double last = 0;
};

/// The Julian days a tabular file serves, JD0 + 3S to JD0 + (N - 4)S, from
/// its header; nullopt when it is not a whole tabular file (`why` then says
/// what is wrong with it).
[[nodiscard]] std::optional<DayRange> ReadServedDays(const std::string& fileName, std::string& why);

/// The span extension next to `ext` in the chain ".M11" .. ".M1", "",
/// ".P1" .. ".P3": the earlier one for direction -1, the later one for +1;
/// none past either end.
[[nodiscard]] std::optional<std::string> NextSpanExtension(const std::string& ext, int direction);

/// True when `dir` holds the central file of at least one body (6 to 15)
/// that reads as an ephemeris file; a folder without one holds no data.
[[nodiscard]] bool HoldsEphemerisData(const std::string& dir);

/// Delta T (seconds) of the fallback formula for a decimal year:
/// t = (year - 1800) / 100 - 0.1, delta T = 32.5 t^2 - 15.
[[nodiscard]] float DeltaTFormula(float year);

/// The eight cached points of one body's file around the last request.
struct BodyBlockCache {
    double BlockStart = 0; ///< Julian day (ephemeris time) of the first cached point
    double BlockStep = 0;  ///< step of the file the block came from, days; 0 = empty
    std::array<std::array<float, 3>, 8> Points{}; ///< x, y, z of the eight points, AU
};

class FileStore {
public:
    explicit FileStore(UserPrompts* prompts = nullptr);

    void SetPrompts(UserPrompts* prompts) { m_prompts = prompts; }

    /// Heliocentric rectangular ecliptic position (AU) and its rate (AU/day)
    /// of body 6 to 15 at `jd` (ephemeris time). `ephemDir` (a directory,
    /// with or without its trailing "/") may be replaced by the user's answer
    /// to a question. Returns false when the body is unavailable: skipped by
    /// the user, no answer, the program asked to end (see QuitAnswered), or a
    /// question would be needed while another one is open.
    ///
    /// The user is asked about one file or one body once: a damaged or
    /// missing file that the user skips (Cancel, an empty answer) is left
    /// alone until the program ends; a body whose files do not cover the
    /// date and that the user skips is left alone until the chart day
    /// changes (SetChartDay). A folder given in answer is taken only when it
    /// holds the file looked for; a folder without it is asked about once
    /// more, then the file is skipped as above.
    bool ReadBodyBlock(int16_t body, double jd, std::string& ephemDir, Vec3f& pos, Vec3f& rate);
    /// The same before the rounding to single precision: the interpolation
    /// of the file's single-precision points, in double.
    bool ReadBodyBlock(int16_t body, double jd, std::string& ephemDir, Vec3d& pos, Vec3d& rate);

    /// The days the single file of an asteroid, Chiron or the Earth (6 to 9,
    /// 12, kEarthSlot) in `ephemDir` serves, read once per folder and kept;
    /// nullopt when the file is missing or unusable, or for another body.
    /// Asks nothing: these bodies are extras, and a date or a folder their
    /// file does not serve leaves them without a position.
    [[nodiscard]] std::optional<DayRange> SingleFileDays(int16_t body, const std::string& ephemDir);

    /// Heliocentric rectangular ecliptic position (AU) and rate (AU/day) of
    /// the Earth's centre at `jd` (ephemeris time) from "EARTH" in
    /// `ephemDir`. False, and nobody is asked or told, when that file is
    /// missing, unusable or damaged near the date, or does not serve `jd`:
    /// the caller then has the series' Earth.
    bool ReadEarthBlock(double jd, const std::string& ephemDir, Vec3d& pos, Vec3d& rate);

    /// Delta T in seconds for a decimal year, from "DELTAT" in `ephemDir` for
    /// the years it covers (values after its last year L repeat L's up to
    /// L + 10), otherwise from DeltaTFormula. `ephemDir` may be replaced by
    /// the user's answer when the file is missing or bad.
    float LookupDeltaT(float year, std::string& ephemDir);

    /// The chart day the requests belong to (any number that names the day,
    /// e.g. the whole days of the chart's moment). A body skipped for being
    /// out of range is asked about again once the day is another.
    void SetChartDay(double day);

    /// Called once a folder that the user typed in answer has served a
    /// body's file, with that folder (absolute, with its trailing "/"): the
    /// owner keeps it as the ephemeris directory.
    void OnDirectoryAdopted(std::function<void(const std::string&)> handler)
    {
        m_directoryAdopted = std::move(handler);
    }
    /// Called once when the user answers the directory question with Q: the
    /// owner ends the program once the computation that asked has returned.
    /// From then on no request asks anything; bodies that need a file read
    /// are unavailable.
    void OnQuitAnswered(std::function<void()> handler) { m_quitAnswered = std::move(handler); }
    [[nodiscard]] bool QuitAnswered() const { return m_quit; }

    /// True while a question to the user is open. A caller driven by a timer
    /// skips its work meanwhile; a request that would have to ask again
    /// reports the body unavailable (delta T falls back to the formula).
    [[nodiscard]] bool QuestionOpen() const { return m_questionOpen; }

    /// The span extension the next chained search starts from ("", ".M1".. ".M11", ".P1".. ".P3").
    [[nodiscard]] const std::string& SpanExtension() const { return m_spanExtension; }

private:
    /// What an exchange with the user decided.
    enum class Answer {
        Retry,      ///< `ephemDir` holds the folder to read from now
        Skip,       ///< leave the file (or, out of range, the body) alone
        NotAsked,   ///< no one to ask, or a question is already open
        Quit,       ///< the user typed Q
    };

    bool LoadBlock(int16_t body, double jd, std::string& ephemDir);
    Answer AskAfterInvalidFile(const DataFileProblem& problem, const std::string& fileName,
                               std::string& ephemDir);
    Answer AskAfterOutOfRange(const DataFileProblem& problem, const std::string& fileName, std::string& ephemDir);
    Answer AskDirectory(DataFileProblem problem, const std::string& fileName, std::string& ephemDir);
    void Tell(const std::string& text, const DataFileProblem& problem);
    std::optional<std::string> Ask(const std::string& prompt, const DataFileProblem& problem);
    [[nodiscard]] bool CanAsk() const { return m_prompts != nullptr && !m_questionOpen && !m_quit; }

    UserPrompts* m_prompts;
    std::array<BodyBlockCache, kBodyTableSize> m_blocks{};
    std::string m_spanExtension;
    float m_deltaTYear = std::numeric_limits<float>::quiet_NaN(); ///< year of the last delta-T lookup
    float m_deltaTSeconds = 0;
    std::string m_deltaTFile;                ///< the delta-T table read, whole, into m_deltaTBytes
    std::vector<unsigned char> m_deltaTBytes;
    bool m_questionOpen = false;
    bool m_quit = false;
    /// Files (full paths) the user chose to skip, or that stayed unusable
    /// after the answers the user gave, until the program ends.
    std::set<std::string> m_skippedFiles;
    /// Per body: skipped as out of range for the rest of the chart day.
    std::array<bool, kBodyTableSize> m_skippedForDay{};
    std::optional<double> m_chartDay;
    /// Per body: the single file last looked at (SingleFileDays) and its days.
    struct KnownDays {
        std::string file;
        std::optional<DayRange> days;
    };
    std::array<KnownDays, kBodyTableSize> m_singleFileDays{};
    std::function<void(const std::string&)> m_directoryAdopted;
    std::function<void()> m_quitAnswered;
};

} // namespace sarvelo::ephemeris
