// The private-profile file layer: classic reads, writes that change one value
// and keep every other byte, and atomic replacement of the file.

#include "platform/ini_file.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace sarvelo::platform;
using namespace std::string_literals;
using sarvelo::testing::EntryCount;
using sarvelo::testing::ReadBytes;
using sarvelo::testing::TempDir;
using sarvelo::testing::WriteBytes;

// A file as the host program and a hand editor leave it.
const std::string kHostFile =
    "\xEF\xBB\xBF" "orphan=before any section\n"
    "; settings shared with the host\n"
    "[EPHEM]\n"
    "Directory=/opt/ephem/\n"
    "\n"
    "[ Day Light Savings ]\n"
    "  Value  =   1  \n"
    "[NC]\n"
    "Tipo= 0\n"
    "Interval=\n"
    ";Tipo=-1\n"
    "quoted=\"  spaced  \"\n"
    "single='x'\n"
    "lonequote=\"x\n"
    "noequals\n"
    "Tipo=-1\n"
    "[nc]\n"
    "Interval=5M\n"
    "[EMPTY]\n";

struct ReadCase {
    const char* name;
    const char* section;
    const char* key;
    const char* want;
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class IniReadRows : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReadRows, ReadsLikeTheClassicCall)
{
    const ReadCase& c = GetParam();
    for (const std::string eol : {"\n", "\r\n", "\r"}) {
        std::string bytes;
        for (char ch : kHostFile)
            bytes += ch == '\n' ? eol : std::string(1, ch);
        IniFile file(bytes);
        EXPECT_EQ(file.ReadString(c.section, c.key, "dflt", 255), c.want)
            << c.name << " (line end " << eol.size() << " bytes, " << int(eol[0]) << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Ini, IniReadRows, ::testing::Values(
    ReadCase{"plain", "EPHEM", "Directory", "/opt/ephem/"},
    ReadCase{"case-insensitive names", "ephem", "DIRECTORY", "/opt/ephem/"},
    ReadCase{"section with blanks, blanks trimmed", "DAY LIGHT SAVINGS", "VALUE", "1"},
    ReadCase{"leading blank of the number form dropped", "NC", "Tipo", "0"},
    ReadCase{"present but empty is not the default", "NC", "Interval", ""},
    ReadCase{"matching quotes removed, inner blanks kept", "NC", "quoted", "  spaced  "},
    ReadCase{"single quotes", "NC", "single", "x"},
    ReadCase{"a lone quote stays", "NC", "lonequote", "\"x"},
    ReadCase{"missing key", "NC", "Color", "dflt"},
    ReadCase{"missing section", "PRINTER", "Color", "dflt"},
    ReadCase{"empty section", "EMPTY", "x", "dflt"},
    ReadCase{"line without equals is no key", "NC", "noequals", "dflt"},
    ReadCase{"comment is no key", "NC", ";Tipo", "dflt"},
    ReadCase{"keys before any section are not found", "", "orphan", "dflt"},
    ReadCase{"empty key gives the default", "NC", "", "dflt"}));

TEST(Ini, ValueCutToTheBufferLessOne)
{
    const std::string longValue(300, 'v');
    IniFile file("[S]\nk=" + longValue + "\n");
    EXPECT_EQ(file.ReadString("S", "k", "", 255), std::string(254, 'v'));
    EXPECT_EQ(file.ReadString("S", "k", "", 256).size(), 255u);
    EXPECT_EQ(file.ReadString("S", "missing", "default", 4), "def");
    EXPECT_EQ(file.ReadString("S", "k", "x", 1), "");
    EXPECT_EQ(file.ReadString("S", "k", "x", 0), "");
    EXPECT_EQ(file.Value("S", "k")->size(), 300u);
}

TEST(Ini, GarbageLoadsWhatItCan)
{
    std::string bytes = "\x00\xff\xfe[bad\n"s;
    bytes += std::string(200000, 'x') + "\n";
    bytes += "[S]\nk=a\x00" "b\xc3\x28\n"s;
    bytes += "[unclosed\nk = in unclosed\n";
    IniFile file(bytes);
    EXPECT_EQ(file.Value("S", "k"), "a\x00" "b\xc3\x28"s);
    EXPECT_EQ(file.ReadString("S", "k", "", 255), "a"); // a C string ends at NUL
    EXPECT_EQ(file.ReadString("unclosed", "k", "", 255), "in unclosed");
    EXPECT_EQ(file.ReadString("bad", "k", "none", 255), "none");
}

// What may be written to: a settings file, even one a host or a hand left
// untidy; never binary data or some other text file.
TEST(Ini, LooksLikeAnIniFile)
{
    struct Row {
        const char* name;
        std::string bytes;
        bool ini;
    };
    const Row rows[] = {
        {"empty", "", true},
        {"the host's file", kHostFile, true},
        {"comments only", "; nothing yet\r\n\r\n", true},
        {"old end-of-file mark", "[S]\r\nk=v\r\n\x1A", true},
        {"Latin-1 text", "[S]\nname=S\xE3o Paulo\n", true},
        {"binary with a bracket", "\x7F" "ELF[S]\n\x01\x02"s, false},
        {"NUL byte", "[S]\nk=a\0b\n"s, false},
        {"text without sections", "#!/bin/sh\necho hello\n", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(IniFile(row.bytes).LooksLikeIniFile(), row.ini) << row.name;
}

struct WriteCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class IniWriteRows : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniWriteRows, ChangesOnlyTheOneValue)
{
    const WriteCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.Path("ORVANS.INI");
    if (c.before != "<none>")
        WriteBytes(path, c.before);
    ASSERT_TRUE(WriteProfileString(c.section, c.key, c.value, path)) << c.name;
    EXPECT_EQ(ReadBytes(path), c.after) << c.name;
    EXPECT_EQ(ReadProfileString(c.section, c.key, "dflt", 255, path),
              std::string(c.value).substr(c.value[0] == ' ' ? 1 : 0)) << c.name;
    EXPECT_EQ(EntryCount(dir.Root()), 1u) << c.name << ": temporary file left";
}

INSTANTIATE_TEST_SUITE_P(Ini, IniWriteRows, ::testing::Values(
    WriteCase{"new file", "<none>", "NC", "Tipo", "-1", "[NC]\nTipo=-1\n"},
    WriteCase{"replace keeps key spelling, comments, blanks and other sections",
              "; host\n[Other]\nTipo=7\n\n[nc]\n  TIPO = 0 ; old\nInterval=D\n",
              "NC", "Tipo", "-1",
              "; host\n[Other]\nTipo=7\n\n[nc]\n  TIPO =-1\nInterval=D\n"},
    WriteCase{"CRLF kept on replace", "[NC]\r\nTipo= 0\r\nX=1\r\n", "NC", "Tipo", "-1",
              "[NC]\r\nTipo=-1\r\nX=1\r\n"},
    WriteCase{"CRLF used for a new key", "[NC]\r\nX=1\r\n", "NC", "Tipo", " 0",
              "[NC]\r\nX=1\r\nTipo= 0\r\n"},
    WriteCase{"CRLF used for a new section", "[A]\r\nX=1\r\n", "DAY LIGHT SAVINGS", "VALUE", " 0",
              "[A]\r\nX=1\r\n\r\n[DAY LIGHT SAVINGS]\r\nVALUE= 0\r\n"},
    WriteCase{"lone CR line ends kept and used", "[NC]\rX=1\r", "NC", "Tipo", "-1",
              "[NC]\rX=1\rTipo=-1\r"},
    WriteCase{"missing final newline stays missing", "[NC]\nTipo= 0", "NC", "Tipo", "-1",
              "[NC]\nTipo=-1"},
    WriteCase{"new key after a last line without newline", "[NC]\nX=1", "NC", "Tipo", "-1",
              "[NC]\nX=1\nTipo=-1\n"},
    WriteCase{"new section after a last line without newline", "[A]\nX=1", "NC", "Tipo", "-1",
              "[A]\nX=1\n\n[NC]\nTipo=-1\n"},
    WriteCase{"new key goes after the section's last key, before blanks and comments",
              "[NC]\nX=1\n\n; about PRINTER\n[PRINTER]\nColor=0\n", "nc", "Tipo", "-1",
              "[NC]\nX=1\nTipo=-1\n\n; about PRINTER\n[PRINTER]\nColor=0\n"},
    WriteCase{"new key in a section without keys goes after its header",
              "[NC]\n; nothing yet\n[B]\n", "NC", "Tipo", "-1",
              "[NC]\nTipo=-1\n; nothing yet\n[B]\n"},
    WriteCase{"only the first of duplicate keys changes", "[NC]\nTipo=1\nTipo=2\n", "NC", "Tipo", "3",
              "[NC]\nTipo=3\nTipo=2\n"},
    WriteCase{"file without sections gets one appended", "just text\n", "S", "k", "v",
              "just text\n\n[S]\nk=v\n"},
    WriteCase{"NUL bytes and invalid UTF-8 elsewhere kept",
              "[A]\nx=\x00\xff\n[S]\nk=1\n"s, "S", "k", "2",
              "[A]\nx=\x00\xff\n[S]\nk=2\n"s}));

TEST(Ini, RefusesNamesAndValuesThatWouldNotReadBack)
{
    TempDir dir;
    const std::string path = dir.Path("ORVANS.INI");
    const std::string before = "[S]\nk=1\n";
    WriteBytes(path, before);
    EXPECT_FALSE(WriteProfileString("S", "k", "1\n[S]\nk=2", path));
    EXPECT_FALSE(WriteProfileString("S", "k", "a\rb", path));
    EXPECT_FALSE(WriteProfileString("S", "a\0b"s, "1", path));
    EXPECT_FALSE(WriteProfileString("S", "a=b", "1", path));
    EXPECT_FALSE(WriteProfileString("S", ";k", "1", path));
    EXPECT_FALSE(WriteProfileString("S", " [k", "1", path));
    EXPECT_FALSE(WriteProfileString("S", " ", "1", path));
    EXPECT_FALSE(WriteProfileString("S]x", "k", "1", path));
    EXPECT_EQ(ReadBytes(path), before);
}

TEST(Ini, FailedWriteLeavesTheOldFileWhole)
{
    TempDir dir;
    // A path whose parent is a regular file fails for every user, root too.
    const std::string parentFile = dir.Path("notadir");
    WriteBytes(parentFile, "x");
    EXPECT_FALSE(WriteProfileString("S", "k", "v", parentFile + "/ORVANS.INI"));
    EXPECT_EQ(ReadBytes(parentFile), "x");

    // What is not a readable regular file reads as missing (without blocking
    // on a FIFO) and is never replaced.
    std::filesystem::create_directory(dir.Path("dir.ini"));
    ASSERT_EQ(::mkfifo(dir.Path("fifo.ini").c_str(), 0600), 0);
    for (const char* name : {"dir.ini", "fifo.ini"}) {
        EXPECT_EQ(ReadProfileString("S", "k", "dflt", 255, dir.Path(name)), "dflt") << name;
        EXPECT_FALSE(WriteProfileString("S", "k", "v", dir.Path(name))) << name;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(dir.Path("fifo.ini")));

    // A full disk, simulated with a file-size limit that stops the temporary file.
    const std::string path = dir.Path("ORVANS.INI");
    const std::string before = "; keep me\n[S]\nk=1\n";
    WriteBytes(path, before);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WriteProfileString("S", "k", std::string(4096, 'v'), path);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(EntryCount(dir.Root()), 4u) << "temporary file left";
}

TEST(Ini, ReadOnlyFileIsNotReplaced)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    TempDir dir;
    const std::string path = dir.Path("ORVANS.INI");
    WriteBytes(path, "[S]\nk=1\n");
    ::chmod(path.c_str(), 0444);
    EXPECT_FALSE(WriteProfileString("S", "k", "2", path));
    EXPECT_EQ(ReadBytes(path), "[S]\nk=1\n");
}

TEST(Ini, WriteFollowsSymbolicLinksAndKeepsPermissions)
{
    TempDir dir;
    std::filesystem::create_directory(dir.Path("shared"));
    const std::string target = dir.Path("shared/ORVANS.INI");
    WriteBytes(target, "[S]\nk=1\n");
    ::chmod(target.c_str(), 0640);
    const std::string absLink = dir.Path("abs.ini");
    const std::string relLink = dir.Path("rel.ini");
    std::filesystem::create_symlink(target, absLink);
    std::filesystem::create_symlink("shared/ORVANS.INI", relLink);

    ASSERT_TRUE(WriteProfileString("S", "k", "2", absLink));
    ASSERT_TRUE(WriteProfileString("S", "j", "3", relLink));
    EXPECT_TRUE(std::filesystem::is_symlink(absLink));
    EXPECT_TRUE(std::filesystem::is_symlink(relLink));
    EXPECT_EQ(ReadBytes(target), "[S]\nk=2\nj=3\n");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A dangling link gets its target created.
    const std::string dangling = dir.Path("dangling.ini");
    std::filesystem::create_symlink("shared/NEW.INI", dangling);
    ASSERT_TRUE(WriteProfileString("S", "k", "1", dangling));
    EXPECT_TRUE(std::filesystem::is_symlink(dangling));
    EXPECT_EQ(ReadBytes(dir.Path("shared/NEW.INI")), "[S]\nk=1\n");
}

TEST(Ini, ReadsSeeTheFileAsItIsNow)
{
    TempDir dir;
    const std::string path = dir.Path("ORVANS.INI");
    EXPECT_EQ(ReadProfileString("S", "k", "none", 255, path), "none");
    WriteBytes(path, "[S]\nk=1\n");
    EXPECT_EQ(ReadProfileString("S", "k", "none", 255, path), "1");
    WriteBytes(path, "[S]\nk=2\n");
    EXPECT_EQ(ReadProfileString("S", "k", "none", 255, path), "2");
}

} // namespace
