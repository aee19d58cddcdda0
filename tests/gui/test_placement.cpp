// Window placement memory: the restore and save rules on a plain window
// record (no window manager involved), and the widget's twips.

#include "platform/qt/placement.h"

#include "gui_fixture.h"

#include <QMainWindow>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace sarvelo::platform;
using sarvelo::testing::ClockTree;
using sarvelo::testing::Exists;
using sarvelo::testing::ReadAll;
using sarvelo::testing::WriteAll;

// A window as plain numbers: 1024 x 768 pixels at 15 twips per pixel.
struct FakeWindow final : PlacementWindow {
    // The fields start at the frame that the restore rows expect to survive: a position of 1200,
    // 900 and a size of 9000 x 6000 twips. Each row overrides only the border and the left edge.
    double left = 1200, top = 900, width = 9000, height = 6000;
    // The window starts normal, so any maximized state in the expected results is set by
    // RestoreWindowState and not carried over from this value.
    int16_t state = sarvelo::platform::kStateNormal;
    sarvelo::platform::BorderStyle border = sarvelo::platform::BorderStyle::Sizable;
    double Left() const override { return left; }
    double Top() const override { return top; }
    double Width() const override { return width; }
    double Height() const override { return height; }
    void SetLeft(double v) override { left = v; }
    void SetTop(double v) override { top = v; }
    void SetWidth(double v) override { width = v; }
    void SetHeight(double v) override { height = v; }
    int16_t State() const override { return state; }
    void SetState(int16_t s) override { state = s; }
    sarvelo::platform::BorderStyle Border() const override { return border; }
    // The screen is 15360 x 11520 twips, which is 1024 x 768 pixels at 15 twips per pixel.
    // Centring is measured against these two numbers.
    double ScreenWidth() const override { return 15360; }
    double ScreenHeight() const override { return 11520; }
};

// Each row gives the file text (or no file), the border, and the left edge the window starts with.
// It then gives the frame and state expected after both restore calls.
struct RestoreRow {
    const char* name;
    std::optional<std::string> file; // nullopt: no placement file
    sarvelo::platform::BorderStyle border;
    // The starting left edge lets a row push the window itself off the screen: 7000 + 9000 = 16000
    // is past 15360, and that row expects centring even without a file.
    double startLeft;
    double left, top, width, height; // after sarvelo::platform::RestoreWindowPlacement
    int16_t state;                   // after sarvelo::platform::RestoreWindowState
};

// Each row also fixes how a key is read: a missing key leaves the value alone, an empty or
// non-numeric one reads as 0, and zero or negative values are never applied. In the last row, 1000
// + 15000 = 16000 is past 15360, so the window is centred on its new width: (15360 - 15000) / 2 =
// 180.
TEST(Placement, RestoreTable)
{
    // Centred 9000 x 6000 on 15360 x 11520: left 3180, top 2760.
    const RestoreRow rows[] = {
        {"no file keeps the starting size and maximizes", std::nullopt, sarvelo::platform::BorderStyle::Sizable, 1200, 1200,
         900, 9000, 6000, sarvelo::platform::kStateMaximized},
        {"no file, left past the screen: centred", std::nullopt, sarvelo::platform::BorderStyle::Sizable, 7000, 3180,
         2760, 9000, 6000, sarvelo::platform::kStateMaximized},
        {"all keys", "[Window]\nState= 0\n[Size]\nHeight= 5000\nWidth= 7000\nLeft= 300\nTop= 450\n",
         sarvelo::platform::BorderStyle::Sizable, 1200, 300, 450, 7000, 5000, sarvelo::platform::kStateNormal},
        {"empty Left centres, Top still applies", "[Size]\nLeft=\nTop= 450\n",
         sarvelo::platform::BorderStyle::Sizable, 1200, 3180, 450, 9000, 6000, sarvelo::platform::kStateMaximized},
        {"Left past the screen centres and ignores Top", "[Size]\nLeft= 20000\nTop= 450\n",
         sarvelo::platform::BorderStyle::Sizable, 1200, 3180, 2760, 9000, 6000, sarvelo::platform::kStateMaximized},
        {"zero Left and Top are never applied", "[Size]\nLeft= 0\nTop= 0\n",
         sarvelo::platform::BorderStyle::Sizable, 1200, 1200, 900, 9000, 6000, sarvelo::platform::kStateMaximized},
        {"negative values are not applied", "[Size]\nHeight=-5\nWidth=-7\nLeft=-300\nTop=-1\n",
         sarvelo::platform::BorderStyle::Sizable, 1200, 1200, 900, 9000, 6000, sarvelo::platform::kStateMaximized},
        {"text reads as 0", "[Size]\nHeight=tall\nWidth=x9\nLeft=abc\nTop=\n[Window]\nState=\n",
         sarvelo::platform::BorderStyle::Sizable, 1200, 1200, 900, 9000, 6000, sarvelo::platform::kStateNormal},
        {"fixed border keeps its size", "[Size]\nHeight= 5000\nWidth= 7000\nLeft= 300\nTop= 450\n",
         sarvelo::platform::BorderStyle::FixedDialog, 1200, 300, 450, 9000, 6000, sarvelo::platform::kStateMaximized},
        {"minimized state", "[window]\nstate= 1\n", sarvelo::platform::BorderStyle::Sizable, 1200, 1200, 900, 9000,
         6000, sarvelo::platform::kStateMinimized},
        {"unknown state code is ignored", "[Window]\nState= 7\n", sarvelo::platform::BorderStyle::Sizable, 1200, 1200,
         900, 9000, 6000, sarvelo::platform::kStateNormal},
        {"new width decides the centring", "[Size]\nWidth= 15000\nLeft= 1000\nTop= 450\n",
         sarvelo::platform::BorderStyle::Sizable, 1200, 180, 2760, 15000, 6000, sarvelo::platform::kStateMaximized},
    };
    ClockTree tree;
    // The placement file lives in the tree's ephemeris directory.
    const std::string file = tree.ephem + sarvelo::platform::kPlacementFileName;
    for (const RestoreRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Removing the file before each row keeps an earlier row's file from leaking into a "no
        // file" row. Failing on an absent file is harmless here.
        std::remove(file.c_str());
        if (row.file)
            WriteAll(file, *row.file);
        FakeWindow window;
        window.border = row.border;
        window.left = row.startLeft;
        // Placement is restored before state, the same order the save test uses, so the expected
        // size is the one in place before the state is applied.
        sarvelo::platform::RestoreWindowPlacement(file, window);
        sarvelo::platform::RestoreWindowState(file, window);
        EXPECT_DOUBLE_EQ(window.left, row.left);
        EXPECT_DOUBLE_EQ(window.top, row.top);
        EXPECT_DOUBLE_EQ(window.width, row.width);
        EXPECT_DOUBLE_EQ(window.height, row.height);
        EXPECT_EQ(window.state, row.state);
    }
}

TEST(Placement, SaveWritesKeysAndKeepsTheRest)
{
    ClockTree tree;
    const std::string file = tree.ephem + sarvelo::platform::kPlacementFileName;
    // The file has CRLF line ends, a comment line, Left and Top already in [Size], and an
    // unrelated [Other] section. All of these must survive the save.
    WriteAll(file, "; kept\r\n[Size]\r\nLeft= 111\r\nTop= 222\r\n[Other]\r\nx=1\r\n");

    // Maximized with the frame outside the screen: Height and Width are
    // saved, the old Left and Top stay.
    FakeWindow maximized;
    maximized.state = sarvelo::platform::kStateMaximized;
    // The maximized frame hangs 60 twips (4 pixels) off each edge and is wider than the screen.
    // Its Left and Top are not written, so 111 and 222 stay.
    maximized.left = -60;
    maximized.top = -60;
    maximized.width = 15480;
    maximized.height = 11100;
    EXPECT_TRUE(sarvelo::platform::SaveWindowState(file, maximized));
    EXPECT_TRUE(sarvelo::platform::SaveWindowPlacement(file, maximized));
    // New keys are appended at the end of their own section. A section that does not exist yet,
    // here [Window], goes at the end of the file after a blank line. State 2 is the maximized
    // code.
    EXPECT_EQ(ReadAll(file), "; kept\r\n[Size]\r\nLeft= 111\r\nTop= 222\r\nHeight= 11100\r\n"
                             "Width= 15480\r\n[Other]\r\nx=1\r\n\r\n[Window]\r\nState= 2\r\n");

    // A minimized window is made normal before its size is taken; the
    // state saved before it stays "minimized".
    FakeWindow minimized;
    minimized.state = sarvelo::platform::kStateMinimized;
    // The state is saved first, while the window is still minimized. SaveWindowPlacement then
    // makes it normal to take its size, and the state already written is left as is.
    EXPECT_TRUE(sarvelo::platform::SaveWindowState(file, minimized));
    EXPECT_TRUE(sarvelo::platform::SaveWindowPlacement(file, minimized));
    EXPECT_EQ(minimized.state, sarvelo::platform::kStateNormal);
    FakeWindow restored;
    // Every field is set to 1, so each expected value below can only have come from the file.
    restored.left = restored.top = restored.width = restored.height = 1;
    sarvelo::platform::RestoreWindowPlacement(file, restored);
    sarvelo::platform::RestoreWindowState(file, restored);
    EXPECT_DOUBLE_EQ(restored.left, 1200);
    EXPECT_DOUBLE_EQ(restored.top, 900);
    EXPECT_DOUBLE_EQ(restored.width, 9000);
    EXPECT_DOUBLE_EQ(restored.height, 6000);
    EXPECT_EQ(restored.state, sarvelo::platform::kStateMinimized);
}

TEST(Placement, SaveIntoAMissingDirectoryFailsQuietly)
{
    ClockTree tree;
    FakeWindow window;
    // The save reports failure when the directory path does not exist.
    EXPECT_FALSE(sarvelo::platform::SaveWindowPlacement(tree.root + "no/such/dir/OrvanSV2.INI", window));
    // The save must not create any part of the missing path.
    EXPECT_FALSE(Exists(tree.root + "no"));
}

// The ephemeris directory is used only when it is an existing, writable directory outside /usr. In
// every other case, the file goes into the cfg directory beside the settings file.
TEST(Placement, FileLiesInTheEphemerisDirectoryOrBesideTheSettings)
{
    ClockTree tree;
    const std::string settings = tree.settings;
    // A plain file, so that "plain/" names something that exists but is not a directory.
    WriteAll(tree.root + "plain", "x");
    struct Row {
        const char* name;
        std::string ephem;
        std::string expected;
    } rows[] = {
        {"writable directory", tree.ephem, tree.ephem + "OrvanSV2.INI"},
        {"without trailing separator", tree.root + "ephem", tree.ephem + "OrvanSV2.INI"},
        {"missing directory", tree.root + "gone/", tree.root + "cfg/OrvanSV2.INI"},
        {"a file, not a directory", tree.root + "plain/", tree.root + "cfg/OrvanSV2.INI"},
        {"empty", "", tree.root + "cfg/OrvanSV2.INI"},
        // What a package installs, writable for root: never written into.
        {"under /usr", "/usr/share/", tree.root + "cfg/OrvanSV2.INI"},
        {"under /usr, unnormalised", "/usr/lib/../share", tree.root + "cfg/OrvanSV2.INI"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A path without a trailing separator resolves to the same directory with one added. A
        // /usr path counts even when it is written through "..".
        EXPECT_EQ(sarvelo::platform::PlacementFilePath(row.ephem, settings), row.expected);
    }
}

// The widget's twips follow the screen's logical DPI, and its outer frame is
// what is set and read.
TEST(Placement, WidgetTwips)
{
    QMainWindow window;
    // Twips per pixel is 1440 divided by the logical DPI; at 96 DPI that is 15.
    const double tpp = sarvelo::platform::TwipsPerPixel(window);
    ASSERT_GT(tpp, 0);
    sarvelo::platform::WidgetPlacement placement(window);
    // All setters take twips. Multiplying pixel counts by the factor means the frame should land
    // on exactly 600 x 400 pixels at (30, 20).
    placement.SetWidth(600 * tpp);
    placement.SetHeight(400 * tpp);
    placement.SetLeft(30 * tpp);
    placement.SetTop(20 * tpp);
    // The outer frame is compared, decorations included, because that is what the setters place.
    EXPECT_EQ(window.frameGeometry().size(), QSize(600, 400));
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(30, 20));
    EXPECT_DOUBLE_EQ(placement.Width(), 600 * tpp);
    EXPECT_DOUBLE_EQ(placement.Left(), 30 * tpp);

    // Maximized and minimized are read back through State().
    placement.SetState(sarvelo::platform::kStateMaximized);
    EXPECT_EQ(placement.State(), sarvelo::platform::kStateMaximized);
    placement.SetState(sarvelo::platform::kStateMinimized);
    EXPECT_EQ(placement.State(), sarvelo::platform::kStateMinimized);
    placement.SetState(sarvelo::platform::kStateNormal);
    // Normal is checked on the widget itself: both the minimized and maximized flags must be
    // cleared.
    EXPECT_EQ(window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized), 0);

    // A fresh main window reads as sizable.
    EXPECT_EQ(placement.Border(), sarvelo::platform::BorderStyle::Sizable);
    sarvelo::platform::ApplyBorderStyle(window, sarvelo::platform::BorderStyle::FixedSingle);
    EXPECT_EQ(placement.Border(), sarvelo::platform::BorderStyle::FixedSingle);
    // A fixed border pins the widget's minimum and maximum sizes together, and Border() reads that
    // back as FixedSingle.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
}

} // namespace
