// The ephemeris file store: tabular files, the span chain, the block cache,
// the questions to the user and the delta-T table, on small files written by
// the tests themselves.

#include "ephemeris/file_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace sarvelo::ephemeris;

namespace {

constexpr double kJd0 = 2451000.5;
constexpr int kStep = 4;
constexpr int kCount = 20;

// Scripted answers; records every text shown. Input answers std::nullopt once
// the script is used up, as the command line does.
class ScriptedPrompts : public UserPrompts {
public:
    void Message(const std::string& text) override { shown.push_back("MSG " + text); }
    std::optional<std::string> Input(const std::string& prompt) override
    {
        shown.push_back("ASK " + prompt);
        if (duringQuestion)
            duringQuestion();
        if (answers.empty())
            return std::nullopt;
        std::optional<std::string> a = answers.front();
        answers.pop_front();
        return a;
    }
    void FileMessage(const std::string& text, const DataFileProblem& problem) override
    {
        problems.push_back(problem.file + ": " + problem.what);
        Message(text);
    }
    std::optional<std::string> FileQuestion(const std::string& prompt, const DataFileProblem& problem) override
    {
        problems.push_back(problem.file + ": " + problem.what);
        return Input(prompt);
    }
    std::deque<std::optional<std::string>> answers;
    std::vector<std::string> shown;
    std::vector<std::string> problems; ///< what each box was about, said plainly
    std::function<void()> duringQuestion;
};

// `problem`: the file (with its folder, named once) and what is wrong with it, as the
// command line says it;
// `name`: the file's name without its folder.
std::string DirQuestion(const std::string& problem, const std::string& name)
{
    return "ASK " + problem + "\r\nEnter the folder to use now (type Q to Quit)\r\nCancel goes on without " + name
           + ".";
}

std::string Invalid(const std::string& file, const std::string& what)
{
    return "MSG INVALID EPHEMERIS:  " + file + "\r\n" + file + ": " + what;
}

std::string OutOfRange(const std::string& file)
{
    return "ASK Date out of range of ephemeris: " + file + "\r\n<cr> to skip planet, 1 to change disks & reread";
}

std::string BadDeltaT(const std::string& dir)
{
    return "ASK BAD DELTA T FILE IN " + dir + "\r\nPut ephemeris disk in " + dir
           + " & hit <cr>\r\nor give corrected disk:\\path\\ for ephemeris";
}

template <typename T>
void Put(std::string& out, T v)
{
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T)); // the test machine is little-endian, as the files are
    out.append(b, sizeof(T));
}

// A tabular file whose record k holds x = k (so x tells which record was
// read), y = tag (which file), z = a quadratic in time (curvature).
struct TabularSpec {
    double jd0 = kJd0;
    int16_t count = kCount;
    int16_t step = kStep;
    float tag = 0;
    int records = -1; ///< -1: the N + 3 the header announces
    const char* magic = "EPHM";
};

double ZOf(double jd)
{
    const double t = (jd - kJd0) / 1000;
    return 0.5 + t * t;
}

std::string TabularBytes(const TabularSpec& s)
{
    std::string out = std::string(s.magic) + "TESTFILE";
    out.resize(12);
    Put<int16_t>(out, s.count);
    Put<double>(out, s.jd0);
    Put<int16_t>(out, s.step);
    const int n = s.records >= 0 ? s.records : static_cast<uint16_t>(s.count) + 3;
    for (int k = 0; k < n; ++k) {
        Put<float>(out, static_cast<float>(k));
        Put<float>(out, s.tag);
        Put<float>(out, static_cast<float>(ZOf(s.jd0 + (k - 2) * s.step)));
    }
    return out;
}

class FileStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        m_root = fs::temp_directory_path() / ("sarvelo_fs_" + name + "_" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "a");
        fs::create_directories(m_root / "b");
        dir = (m_root / "a").string() + "/";
        otherDir = (m_root / "b").string() + "/";
    }
    void TearDown() override { fs::remove_all(m_root); }

    static void WriteBytes(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
    }
    void WriteTabular(const std::string& name, const TabularSpec& s, const std::string& where = "")
    {
        WriteBytes((where.empty() ? dir : where) + name, TabularBytes(s));
    }
    void WriteDeltaT(float first, float last, int values, const std::string& where = "")
    {
        std::string out;
        Put<float>(out, first);
        Put<float>(out, last);
        for (int i = 0; i < values; ++i)
            Put<float>(out, 100.0f + static_cast<float>(i)); // value for year F + i
        WriteBytes((where.empty() ? dir : where) + "DELTAT", out);
    }

    fs::path m_root;
    std::string dir, otherDir;
    ScriptedPrompts prompts;
    FileStore store{&prompts};
    Vec3f pos, rate;
};

// --- Everett interpolation -------------------------------------------------

TEST(Everett, ExactForPolynomialsUpToDegreeSeven)
{
    // Coefficients of sum c_j u^j, sampled at u = -3 .. 4; interval [0, 1).
    const std::vector<std::vector<double>> polys = {
        {2.5}, {1, -3}, {0, 0, 2}, {1, 2, 3, 4}, {-1, 0, 0.5, 0, 0.25, 1}, {3, -1, 2, 0.5, -0.25, 0.125, 0.0625},
        {1, 1, 1, 1, 1, 1, 1, 0.01},
    };
    for (const auto& c : polys) {
        const auto f = [&](double u) {
            double v = 0;
            for (size_t j = c.size(); j-- > 0;)
                v = v * u + c[j];
            return v;
        };
        const auto df = [&](double u) {
            double v = 0;
            for (size_t j = c.size(); j-- > 1;)
                v = v * u + j * c[j];
            return v;
        };
        std::array<double, 8> y;
        for (int k = 0; k < 8; ++k)
            y[k] = f(k - 3);
        for (double p : {0.0, 0.25, 0.5, 0.999}) {
            const EverettResult r = InterpolateEverett(y, p);
            EXPECT_NEAR(r.value, f(p), 1e-9) << "degree " << c.size() - 1 << " p " << p;
            EXPECT_NEAR(r.ratePerStep, df(p), 1e-9) << "degree " << c.size() - 1 << " p " << p;
        }
    }
}

// --- Serving rule, span chain, block offsets --------------------------------

struct ServeCase {
    const char* name;
    double jd;
    float tag;             ///< which file must serve
    const char* extension; ///< SpanExtension afterwards
};

class ServeTest : public FileStoreTest, public ::testing::WithParamInterface<ServeCase> {};

TEST_P(ServeTest, DateIsServedByTheRightSpan)
{
    WriteTabular("JUPITER", {.tag = 1});
    WriteTabular("JUPITER.M1", {.jd0 = kJd0 - 40, .tag = 2});
    WriteTabular("JUPITER.P1", {.jd0 = kJd0 + 40, .tag = 3});
    const ServeCase& c = GetParam();
    ASSERT_TRUE(store.ReadBodyBlock(body::kJupiter, c.jd, dir, pos, rate));
    EXPECT_EQ(pos.y, c.tag);
    EXPECT_EQ(store.SpanExtension(), c.extension);
    // x is the record index: point m = (jd - JD0) / S lies in record m + 2, so
    // a block read from the wrong offset is off by whole units.
    const double jd0 = c.tag == 1 ? kJd0 : c.tag == 2 ? kJd0 - 40 : kJd0 + 40;
    EXPECT_NEAR(pos.x, (c.jd - jd0) / kStep + 2, 1e-5);
    EXPECT_NEAR(rate.x, 1.0 / kStep, 1e-6);
    EXPECT_NEAR(pos.z, ZOf(c.jd), 1e-5);
    EXPECT_NEAR(rate.z, 2 * (c.jd - kJd0) / 1000 / 1000, 1e-7);
    EXPECT_TRUE(prompts.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Edges, ServeTest,
    ::testing::Values(ServeCase{"LastServedPoint", kJd0 + (kCount - 4) * kStep, 1, ""},
                      ServeCase{"FirstServedPoint", kJd0 + 3 * kStep, 1, ""},
                      ServeCase{"Inside", kJd0 + 7.3 * kStep, 1, ""},
                      ServeCase{"JustBeforeMovesEarlier", kJd0 + 3 * kStep - 1e-3, 2, ".M1"},
                      ServeCase{"JustAfterMovesLater", kJd0 + (kCount - 4) * kStep + 1e-3, 3, ".P1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileStoreTest, SpanExtensionIsSharedAndWalkedBack)
{
    WriteTabular("JUPITER", {.tag = 1});
    WriteTabular("JUPITER.P1", {.jd0 = kJd0 + 40, .tag = 3});
    WriteTabular("SATURN", {.tag = 4});
    WriteTabular("SATURN.P1", {.jd0 = kJd0 + 40, .tag = 5});
    ASSERT_TRUE(store.ReadBodyBlock(body::kJupiter, kJd0 + 100, dir, pos, rate));
    EXPECT_EQ(store.SpanExtension(), ".P1");
    fs::remove(dir + "SATURN"); // Saturn's search starts at ".P1": no need of the central file
    ASSERT_TRUE(store.ReadBodyBlock(body::kSaturn, kJd0 + 100, dir, pos, rate));
    EXPECT_EQ(pos.y, 5);
    ASSERT_TRUE(store.ReadBodyBlock(body::kJupiter, kJd0 + 20, dir, pos, rate)); // back to the centre
    EXPECT_EQ(pos.y, 1);
    EXPECT_EQ(store.SpanExtension(), "");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(FileStoreTest, CachedBlockServesUntilBlockStartPlusFourSteps)
{
    WriteTabular("JUPITER", {.tag = 1});
    const double blockStart = kJd0 + 7 * kStep; // block of a request in [JD0 + 10S, JD0 + 11S)
    ASSERT_TRUE(store.ReadBodyBlock(body::kJupiter, blockStart + 3.5 * kStep, dir, pos, rate));
    WriteTabular("JUPITER", {.tag = 9}); // only a re-read can see this
    ASSERT_TRUE(store.ReadBodyBlock(body::kJupiter, blockStart + 3 * kStep, dir, pos, rate));
    EXPECT_EQ(pos.y, 1);
    ASSERT_TRUE(store.ReadBodyBlock(body::kJupiter, blockStart + 4 * kStep - 1e-6, dir, pos, rate));
    EXPECT_EQ(pos.y, 1);
    ASSERT_TRUE(store.ReadBodyBlock(body::kJupiter, blockStart + 4 * kStep, dir, pos, rate));
    EXPECT_EQ(pos.y, 9);
    // A cached block needs no file at all.
    fs::remove(dir + "JUPITER");
    ASSERT_TRUE(store.ReadBodyBlock(body::kJupiter, blockStart + 4.5 * kStep, dir, pos, rate));
    EXPECT_EQ(pos.y, 9);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(FileStoreTest, CountStoredAsMinusOneMeans65535Points)
{
    WriteTabular("CERES", {.count = -1, .step = 1});
    ASSERT_TRUE(store.ReadBodyBlock(body::kCeres, kJd0 + 65531, dir, pos, rate));
    EXPECT_NEAR(pos.x, 65531 + 2, 1e-2);
    EXPECT_FALSE(store.ReadBodyBlock(body::kCeres, kJd0 + 65532, dir, pos, rate)); // past the end
    EXPECT_EQ(prompts.shown, (std::vector<std::string>{OutOfRange(dir + "CERES")}));
}

// --- Invalid files ----------------------------------------------------------

struct InvalidCase {
    const char* name;
    std::string bytes; ///< empty: no file at all
    const char* what;  ///< how the problem begins when said plainly
};

class InvalidFileTest : public FileStoreTest, public ::testing::WithParamInterface<InvalidCase> {};

TEST_P(InvalidFileTest, IsReportedAndNeverRead)
{
    const InvalidCase& c = GetParam();
    if (!c.bytes.empty())
        WriteBytes(dir + "CERES", c.bytes);
    EXPECT_FALSE(store.ReadBodyBlock(body::kCeres, kJd0 + 10 * kStep, dir, pos, rate));
    EXPECT_EQ(fs::exists(dir + "CERES"), !c.bytes.empty()); // a missing file is not created
    EXPECT_FALSE(store.QuestionOpen());
    // The box and its question are about the same problem, named the same
    // way, and say it as the command line does.
    ASSERT_EQ(prompts.problems.size(), 2u);
    EXPECT_EQ(prompts.problems[0], prompts.problems[1]);
    EXPECT_EQ(prompts.problems[0].rfind(dir + "CERES: " + c.what, 0), 0u) << prompts.problems[0];
    EXPECT_EQ(prompts.shown,
              (std::vector<std::string>{"MSG INVALID EPHEMERIS:  " + dir + "CERES\r\n" + prompts.problems[0],
                                        DirQuestion(prompts.problems[0], "CERES")}));
}

std::string WithNanRecord()
{
    std::string b = TabularBytes({});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(&b[24 + 12 * 12], &nan, 4); // inside the block of the request
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    Files, InvalidFileTest,
    ::testing::Values(InvalidCase{"Missing", "", "missing"},
                      InvalidCase{"WrongMagic", TabularBytes({.magic = "EPHX"}), "not an ephemeris file"},
                      InvalidCase{"TooShortForHeader", TabularBytes({}).substr(0, 20), "too short (20 bytes)"},
                      InvalidCase{"ShorterThanHeaderSays", TabularBytes({.records = kCount + 2}), "too short"},
                      InvalidCase{"CountMinusOneButShort", TabularBytes({.count = -1, .records = 100}), "too short"},
                      InvalidCase{"ZeroStep", TabularBytes({.step = 0}), "not an ephemeris file"},
                      InvalidCase{"NegativeStep", TabularBytes({.step = -4}), "not an ephemeris file"},
                      InvalidCase{"Jd0NaN", TabularBytes({.jd0 = std::numeric_limits<double>::quiet_NaN()}),
                                  "not an ephemeris file"},
                      InvalidCase{"Jd0Infinite", TabularBytes({.jd0 = std::numeric_limits<double>::infinity()}),
                                  "not an ephemeris file"},
                      InvalidCase{"Jd0Absurd", TabularBytes({.jd0 = 1e300}), "not an ephemeris file"},
                      InvalidCase{"NaNRecord", WithNanRecord(), "damaged"}),
    [](const auto& info) { return std::string(info.param.name); });

// A directory in the file is a directory whether or not it ends in "/"; the
// caller's text stays as it was written.
TEST_F(FileStoreTest, DirectoryWithoutItsSlash)
{
    WriteTabular("JUPITER", {.tag = 1});
    WriteDeltaT(2000, 2010, 11);
    std::string bare = dir.substr(0, dir.size() - 1);
    ASSERT_TRUE(store.ReadBodyBlock(body::kJupiter, kJd0 + 10 * kStep, bare, pos, rate));
    EXPECT_EQ(pos.y, 1);
    EXPECT_FLOAT_EQ(store.LookupDeltaT(2003.5f, bare), 103.0f);
    EXPECT_EQ(bare, dir.substr(0, dir.size() - 1));
    EXPECT_TRUE(prompts.shown.empty());
}

// A directory where a file should be is said to be one.
TEST_F(FileStoreTest, DirectoryInPlaceOfAFile)
{
    fs::create_directory(dir + "CERES");
    EXPECT_FALSE(store.ReadBodyBlock(body::kCeres, kJd0 + 10 * kStep, dir, pos, rate));
    ASSERT_FALSE(prompts.problems.empty());
    EXPECT_EQ(prompts.problems[0], dir + "CERES: a directory, not a file");
}

// --- Questions and answers --------------------------------------------------

struct OutOfRangeCase {
    const char* name;
    std::vector<std::optional<std::string>> answers;
    bool served;
    /// 1: only the out-of-range question; 2: then the directory question;
    /// 3: then the directory question again, about a folder without the file.
    int questions;
    bool quit = false;
};

class OutOfRangeTest : public FileStoreTest, public ::testing::WithParamInterface<OutOfRangeCase> {};

// The answer decides once for the chart day: a second request on the same
// day asks nothing; a folder is taken only when it holds the file.
TEST_P(OutOfRangeTest, AnswerDecidesForTheDay)
{
    const OutOfRangeCase& c = GetParam();
    WriteTabular("CERES", {.tag = 1});
    WriteTabular("CERES", {.jd0 = kJd0 + 200, .tag = 2}, otherDir);
    const std::string noFile = (m_root / "c").string() + "/";
    for (const auto& a : c.answers)
        prompts.answers.push_back(a == "<other>"    ? std::optional(otherDir.substr(0, otherDir.size() - 1))
                                  : a == "<nofile>" ? std::optional(noFile)
                                                    : a);
    int quits = 0;
    std::vector<std::string> adopted;
    store.OnQuitAnswered([&] { ++quits; });
    store.OnDirectoryAdopted([&](const std::string& d) { adopted.push_back(d); });
    store.SetChartDay(1);
    const std::string before = dir;
    EXPECT_EQ(store.ReadBodyBlock(body::kCeres, kJd0 + 250, dir, pos, rate), c.served);
    std::vector<std::string> expected{OutOfRange(before + "CERES")};
    if (c.questions >= 2)
        expected.push_back(DirQuestion(before + "CERES: does not cover the date asked for", "CERES"));
    if (c.questions >= 3)
        expected.push_back(DirQuestion(noFile + "CERES: missing", "CERES"));
    EXPECT_EQ(prompts.shown, expected);
    EXPECT_EQ(store.QuitAnswered(), c.quit);
    EXPECT_EQ(quits, c.quit ? 1 : 0);
    if (c.served) {
        EXPECT_EQ(pos.y, 2);
        EXPECT_EQ(dir, otherDir); // the answer, with its separator
        EXPECT_EQ(adopted, std::vector<std::string>{otherDir});
    } else {
        EXPECT_EQ(dir, before);
        EXPECT_TRUE(adopted.empty());
        EXPECT_FALSE(store.ReadBodyBlock(body::kCeres, kJd0 + 251, dir, pos, rate));
        EXPECT_EQ(prompts.shown.size(), expected.size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OutOfRangeTest,
    ::testing::Values(OutOfRangeCase{"EmptySkips", {""}, false, 1}, OutOfRangeCase{"ZeroSkips", {"0"}, false, 1},
                      OutOfRangeCase{"TextSkips", {"x"}, false, 1}, OutOfRangeCase{"NoAnswerSkips", {}, false, 1},
                      OutOfRangeCase{"OneThenQuit", {"1", "Q"}, false, 2, true},
                      OutOfRangeCase{"OneThenLowerQuit", {"1", " q "}, false, 2, true},
                      OutOfRangeCase{"OneThenNoAnswer", {"1"}, false, 2},
                      OutOfRangeCase{"OneThenEmpty", {"1", ""}, false, 2},
                      OutOfRangeCase{"OneThenNewDirectory", {"1", "<other>"}, true, 2},
                      OutOfRangeCase{"TwoThenNewDirectory", {" 2", "<other>"}, true, 2},
                      OutOfRangeCase{"FolderWithoutTheFileAsksOnceMore", {"1", "<nofile>", "<other>"}, true, 3},
                      OutOfRangeCase{"TwoFoldersWithoutTheFileSkip", {"1", "<nofile>", "<nofile>", "<other>"},
                                     false, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// A body skipped for a date beyond its files is asked about once per chart
// day, however many requests the day's chart and searches make.
TEST_F(FileStoreTest, OutOfRangeSkipLastsUntilTheChartDayChanges)
{
    WriteTabular("CERES", {.tag = 1});
    WriteTabular("PALLAS", {.tag = 1});
    store.SetChartDay(45000);
    for (int tick = 0; tick < 3; ++tick) {
        EXPECT_FALSE(store.ReadBodyBlock(body::kCeres, kJd0 + 250 + tick, dir, pos, rate));
        EXPECT_FALSE(store.ReadBodyBlock(body::kPallas, kJd0 + 250 + tick, dir, pos, rate));
    }
    EXPECT_EQ(prompts.shown, (std::vector<std::string>{OutOfRange(dir + "CERES"), OutOfRange(dir + "PALLAS")}));
    store.SetChartDay(45000); // the same day again
    EXPECT_FALSE(store.ReadBodyBlock(body::kCeres, kJd0 + 250, dir, pos, rate));
    EXPECT_EQ(prompts.shown.size(), 2u);
    store.SetChartDay(45001);
    EXPECT_FALSE(store.ReadBodyBlock(body::kCeres, kJd0 + 251, dir, pos, rate));
    EXPECT_EQ(prompts.shown.size(), 3u);
    EXPECT_TRUE(store.ReadBodyBlock(body::kPallas, kJd0 + 20, dir, pos, rate)); // in range: no question
    EXPECT_EQ(prompts.shown.size(), 3u);
}

// A damaged or missing file is asked about once: Cancel, an empty answer or
// two folders without the file leave it alone until the program ends; Q
// ends the program, and no request asks anything after it.
struct DamagedCase {
    const char* name;
    std::vector<std::optional<std::string>> answers;
    int questions; ///< directory questions asked
    bool quit;
};

class DamagedFileTest : public FileStoreTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFileTest, IsAskedAboutOnce)
{
    const DamagedCase& c = GetParam();
    WriteBytes(dir + "JUPITER", TabularBytes({}).substr(0, 100));
    WriteTabular("SATURN", {.tag = 1});
    int quits = 0;
    store.OnQuitAnswered([&] { ++quits; });
    for (const auto& a : c.answers)
        prompts.answers.push_back(a == "<nofile>" ? std::optional(otherDir) : a);
    const std::string before = dir;
    EXPECT_FALSE(store.ReadBodyBlock(body::kJupiter, kJd0 + 20, dir, pos, rate));
    const std::string what = "too short (100 bytes for the 23 records its header announces)";
    std::vector<std::string> expected{Invalid(before + "JUPITER", what),
                                      DirQuestion(before + "JUPITER: " + what, "JUPITER")};
    if (c.questions == 2)
        expected.push_back(DirQuestion(otherDir + "JUPITER: missing", "JUPITER"));
    EXPECT_EQ(prompts.shown, expected);
    EXPECT_EQ(dir, before);
    EXPECT_EQ(store.QuitAnswered(), c.quit);
    EXPECT_EQ(quits, c.quit ? 1 : 0);

    // Later requests, a whole day later too, ask nothing more about the file.
    store.SetChartDay(2);
    prompts.answers.clear();
    EXPECT_FALSE(store.ReadBodyBlock(body::kJupiter, kJd0 + 21, dir, pos, rate));
    EXPECT_EQ(prompts.shown.size(), expected.size());
    // Other bodies: served unless the user asked to quit, and never asked about.
    WriteBytes(dir + "URANUS", "EPHX"); // not an ephemeris file
    EXPECT_EQ(store.ReadBodyBlock(body::kSaturn, kJd0 + 20, dir, pos, rate), !c.quit);
    EXPECT_FALSE(store.ReadBodyBlock(body::kUranus, kJd0 + 20, dir, pos, rate));
    EXPECT_EQ(prompts.shown.size(), expected.size() + (c.quit ? 0 : 2));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DamagedFileTest,
    ::testing::Values(DamagedCase{"Cancel", {std::nullopt}, 1, false}, DamagedCase{"Empty", {"  "}, 1, false},
                      DamagedCase{"Quit", {"Q"}, 1, true}, DamagedCase{"LowerQuit", {"q"}, 1, true},
                      DamagedCase{"TwoFoldersWithoutTheFile", {"<nofile>", "<nofile>", "<nofile>"}, 2, false},
                      DamagedCase{"FolderWithoutTheFileThenQuit", {"<nofile>", "q"}, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileStoreTest, InvalidFileThenNewDirectoryRetriesSameSpan)
{
    WriteTabular("JUPITER", {.tag = 1});
    WriteTabular("JUPITER.M1", {.jd0 = kJd0 - 60, .tag = 2}, otherDir);
    prompts.answers = {otherDir};
    const std::string before = dir;
    ASSERT_TRUE(store.ReadBodyBlock(body::kJupiter, kJd0, dir, pos, rate));
    EXPECT_EQ(pos.y, 2);
    EXPECT_EQ(dir, otherDir);
    EXPECT_EQ(prompts.shown,
              (std::vector<std::string>{Invalid(before + "JUPITER.M1", "missing"),
                                        DirQuestion(before + "JUPITER.M1: missing", "JUPITER.M1")}));
}

TEST_F(FileStoreTest, QuitResetsTheSpanSoOtherDatesStillWork)
{
    WriteTabular("JUPITER", {.tag = 1}); // no ".M1"
    EXPECT_FALSE(store.ReadBodyBlock(body::kJupiter, kJd0, dir, pos, rate));
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(store.SpanExtension(), "");
    EXPECT_TRUE(store.ReadBodyBlock(body::kJupiter, kJd0 + 20, dir, pos, rate));
    EXPECT_EQ(prompts.shown.size(), 2u);
}

TEST_F(FileStoreTest, GapBetweenSpansIsOutOfRangeNotALoop)
{
    WriteTabular("JUPITER", {.tag = 1});                       // serves JD0 + 12 .. JD0 + 64
    WriteTabular("JUPITER.M1", {.jd0 = kJd0 - 100, .tag = 2}); // serves .. JD0 - 36
    EXPECT_FALSE(store.ReadBodyBlock(body::kJupiter, kJd0, dir, pos, rate));
    EXPECT_EQ(prompts.shown, (std::vector<std::string>{OutOfRange(dir + "JUPITER.M1")}));
}

TEST_F(FileStoreTest, ChainEndsAfterElevenEarlierSpans)
{
    for (int n = 0; n <= 11; ++n)
        WriteTabular(n == 0 ? "PLUTO" : "PLUTO.M" + std::to_string(n), {.jd0 = kJd0 - 40.0 * n, .tag = float(n)});
    ASSERT_TRUE(store.ReadBodyBlock(body::kPluto, kJd0 - 40 * 11 + 20, dir, pos, rate));
    EXPECT_EQ(pos.y, 11);
    EXPECT_FALSE(store.ReadBodyBlock(body::kPluto, kJd0 - 40 * 11, dir, pos, rate));
    EXPECT_EQ(prompts.shown, (std::vector<std::string>{OutOfRange(dir + "PLUTO.M11")}));
}

TEST_F(FileStoreTest, NoNestedQuestionWhileOneIsOpen)
{
    WriteTabular("CERES", {.tag = 1});
    bool nestedResult = true;
    bool openDuring = false;
    float nestedDeltaT = 0;
    prompts.duringQuestion = [&] {
        // What a timer tick would do under the open box.
        openDuring = store.QuestionOpen();
        std::string tickDir = dir;
        Vec3f p, r;
        nestedResult = store.ReadBodyBlock(body::kSaturn, kJd0 + 20, tickDir, p, r);
        nestedDeltaT = store.LookupDeltaT(1600.0f, tickDir);
        nestedDeltaT = store.LookupDeltaT(1990.0f, tickDir); // no DELTAT either: no question, the formula
    };
    EXPECT_FALSE(store.ReadBodyBlock(body::kCeres, kJd0 + 200, dir, pos, rate));
    EXPECT_TRUE(openDuring);
    EXPECT_FALSE(nestedResult);
    EXPECT_FLOAT_EQ(nestedDeltaT, DeltaTFormula(1990.0f));
    EXPECT_EQ(prompts.shown, (std::vector<std::string>{OutOfRange(dir + "CERES")}));
    EXPECT_FALSE(store.QuestionOpen());
    // Closed again: the next request asks as usual, and 1990 was not cached.
    prompts.duringQuestion = nullptr;
    WriteDeltaT(1620, 2000, 381);
    EXPECT_FLOAT_EQ(store.LookupDeltaT(1990.0f, dir), 100 + 370);
    std::string d = dir;
    EXPECT_FALSE(store.ReadBodyBlock(body::kSaturn, kJd0 + 20, d, pos, rate));
    EXPECT_EQ(prompts.shown.size(), 3u);
}

TEST_F(FileStoreTest, WithoutPromptsAnUnavailableBodyIsSkipped)
{
    FileStore quiet;
    EXPECT_FALSE(quiet.ReadBodyBlock(body::kNeptune, kJd0, dir, pos, rate));
    EXPECT_FLOAT_EQ(quiet.LookupDeltaT(1990.0f, dir), DeltaTFormula(1990.0f));
    EXPECT_FALSE(fs::exists(dir + "NEPTUNE"));
}

// --- Delta T ----------------------------------------------------------------

struct DeltaTCase {
    const char* name;
    float first, last;
    float year;
    float expected;
};

class DeltaTTest : public FileStoreTest, public ::testing::WithParamInterface<DeltaTCase> {};

TEST_P(DeltaTTest, TableOrFormula)
{
    const DeltaTCase& c = GetParam();
    WriteDeltaT(c.first, c.last, static_cast<int>(c.last - c.first) + 1);
    EXPECT_NEAR(store.LookupDeltaT(c.year, dir), c.expected, 1e-3);
    EXPECT_TRUE(prompts.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Years, DeltaTTest,
    ::testing::Values(DeltaTCase{"Before1620Formula", 1620, 2000, 1619.9f, DeltaTFormula(1619.9f)},
                      DeltaTCase{"FirstYearFromFile", 1620, 2000, 1620.0f, 100},
                      DeltaTCase{"FractionOfYear", 1620, 2000, 1990.9f, 100 + 370},
                      DeltaTCase{"LastYear", 1620, 2000, 2000.0f, 100 + 380},
                      DeltaTCase{"TenAfterLastUsesLast", 1620, 2000, 2010.0f, 100 + 380},
                      DeltaTCase{"BeyondTenAfterLastFormula", 1620, 2000, 2010.5f, DeltaTFormula(2010.5f)},
                      DeltaTCase{"Year1600", 1620, 2000, 1600.0f, 128.325f},
                      DeltaTCase{"Year2050", 1620, 2000, 2050.0f, 172.2f},
                      DeltaTCase{"BeforeLateTableFormula", 1700, 2000, 1650.0f, DeltaTFormula(1650.0f)},
                      DeltaTCase{"LateTableFirstYear", 1700, 2000, 1700.5f, 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileStoreTest, DeltaTSameYearReadsFileOnce)
{
    WriteDeltaT(1620, 2030, 411);
    EXPECT_FLOAT_EQ(store.LookupDeltaT(2024.5f, dir), 100 + 404);
    fs::remove(dir + "DELTAT"); // a second read would now fail and ask
    EXPECT_FLOAT_EQ(store.LookupDeltaT(2024.5f, dir), 100 + 404);
    EXPECT_TRUE(prompts.shown.empty());
}

struct BadDeltaTCase {
    const char* name;
    std::string bytes; ///< empty: no file
    const char* what;  ///< how the problem begins when said plainly
};

class BadDeltaTTest : public FileStoreTest, public ::testing::WithParamInterface<BadDeltaTCase> {};

TEST_P(BadDeltaTTest, AsksUntilGoodOrNoAnswer)
{
    if (!GetParam().bytes.empty())
        WriteBytes(dir + "DELTAT", GetParam().bytes);
    WriteDeltaT(1620, 2030, 411, otherDir);
    const std::string before = dir;
    // An empty answer keeps the directory and asks again; then a good one.
    prompts.answers = {"", otherDir};
    EXPECT_FLOAT_EQ(store.LookupDeltaT(2024.0f, dir), 100 + 404);
    EXPECT_EQ(dir, otherDir);
    EXPECT_EQ(prompts.shown, (std::vector<std::string>{BadDeltaT(before), BadDeltaT(before)}));
    ASSERT_EQ(prompts.problems.size(), 2u);
    EXPECT_EQ(prompts.problems[0].rfind(before + "DELTAT: " + GetParam().what, 0), 0u) << prompts.problems[0];
    // No answer at all (the command line): the formula.
    std::string bad = before;
    FileStore store2{&prompts};
    EXPECT_FLOAT_EQ(store2.LookupDeltaT(2024.0f, bad), DeltaTFormula(2024.0f));
    EXPECT_EQ(bad, before);
}

std::string DeltaTHeader(float first, float last, int values)
{
    std::string out;
    Put<float>(out, first);
    Put<float>(out, last);
    for (int i = 0; i < values; ++i)
        Put<float>(out, 50.0f);
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadDeltaTTest,
    ::testing::Values(BadDeltaTCase{"Missing", "", "missing"},
                      BadDeltaTCase{"FirstYearZero", DeltaTHeader(0, 2030, 411), "not a delta-T table"},
                      BadDeltaTCase{"TooShort", DeltaTHeader(1620, 2030, 0).substr(0, 6), "too short (6 bytes)"},
                      BadDeltaTCase{"ValueMissing", DeltaTHeader(1620, 2030, 100), "too short"},
                      BadDeltaTCase{"FirstYearNaN", DeltaTHeader(std::numeric_limits<float>::quiet_NaN(), 2030, 411),
                                    "not a delta-T table"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The generated data -----------------------------------------------------

// The ephemeris directory of the build: every chained body is served without a
// question from 1000 to 2500, at a plausible distance from the Sun.
TEST(GeneratedEphemeris, ChainsCoverTheirRange)
{
    const std::string built = SARVELO_BUILD_EPHEM_DIR;
    if (!fs::exists(built + "JUPITER"))
        GTEST_SKIP() << "no generated ephemeris in " << built;
    struct Range {
        int16_t body;
        double minAu, maxAu;
    };
    for (const Range& b : {Range{body::kJupiter, 4.9, 5.5}, Range{body::kSaturn, 8.9, 10.2},
                           Range{body::kUranus, 18.2, 20.2}, Range{body::kNeptune, 29.7, 30.5},
                           Range{body::kPluto, 29.6, 49.5}}) {
        FileStore store; // no prompts: any question makes the body unavailable
        std::string dir = built;
        for (double jd = 2086302.5; jd < 2634166.5; jd += 13.7) { // 1000-01-01 .. 2500-01-01
            Vec3f p, r;
            ASSERT_TRUE(store.ReadBodyBlock(b.body, jd, dir, p, r)) << "body " << b.body << " jd " << jd;
            const double dist = std::sqrt(double(p.x) * p.x + double(p.y) * p.y + double(p.z) * p.z);
            ASSERT_GT(dist, b.minAu) << "body " << b.body << " jd " << jd;
            ASSERT_LT(dist, b.maxAu) << "body " << b.body << " jd " << jd;
        }
    }
    FileStore store;
    std::string dir = built;
    EXPECT_GT(store.LookupDeltaT(2000.5f, dir), 63.0f); // 63.8 s in 2000
    EXPECT_LT(store.LookupDeltaT(2000.5f, dir), 65.0f);
}

} // namespace
