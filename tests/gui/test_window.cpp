// The main window after load: caption, menus and check marks, timer,
// layout; and the close path, which writes the placement and the settings
// once and keeps every line of the settings file that is not the clock's.

#include "windows/OrvanHOR.h"

#include "session/clock_context.h"
#include "clock/clock_model.h"
#include "core/angles.h"
#include "core/datetime.h"
#include "platform/ini_file.h"
#include "platform/qt/placement.h"
#include "gui_fixture.h"
#include "running_clock.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QApplication>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>

namespace {

using sarvelo::windows::OrvanHOR;
using sarvelo::clock::ClockModel;
using sarvelo::windows::OrvanHOROptions;
using sarvelo::testing::TestOptions;
using sarvelo::testing::ClockTree;
using sarvelo::testing::Exists;
using sarvelo::testing::ReadAll;
using sarvelo::testing::SettingsText;
using sarvelo::testing::WriteAll;
using sarvelo::core::DateTimeValue;

QAction* Item(const OrvanHOR& window, const char* name)
{
    auto* action = window.findChild<QAction*>(QString::fromUtf8(name));
    EXPECT_NE(action, nullptr) << name;
    return action;
}

TEST(MainWindow, MenusCaptionsAndNames)
{
    ClockTree tree;
    auto context = tree.DefaultContext();
    ClockModel clock(*context);
    OrvanHOR window(clock, TestOptions());
    ASSERT_FALSE(window.IsDuplicateInstance());
    EXPECT_EQ(window.windowTitle(), "Sarvelo 2.1");

    struct Menu {
        const char* caption;
        const char* name;
        std::vector<std::pair<const char*, const char*>> items; // caption, name
    };
    const std::vector<Menu> menus = {
        {"&File",
         "HMF",
         {{"&Print", "HMPRT"}, {"Printer &Setup", "HMPRTST"}, {"", "H1"}, {"&Exit", "HMEX"}}},
        {"&Options",
         "HOptions",
         {{"&Setup", "HSetup"},
          {"&Heliocentric", "HTipo"},
          {"&Color Print", "HColorPRT"},
          {"&Body Glyphs", "HGlyphs"},
          {"&Almanac", "HAlmanac"},
          {"Planetary Ho&urs...", "HHours"},
          {"H&ouse System", "HHouseSystem"},
          {"&Precision", "HPrecision"},
          {"Chart St&yle", "HChartStyle"},
          {"&Zodiac", "HZodiac"},
          {"Bod&ies...", "HBodies"},
          {"&Real Time", "HRealTime"},
          {"Set &Date", "HSetDate"},
          {"", "HRemindSep"},
          {"Re&minders...", "HRemind"}}},
        {"&Time",
         "HTime",
         {{"Step &Forward", "HStepForward"},
          {"Step &Back", "HStepBack"},
          {"Ste&p", ""},
          {"", ""},
          {"&Animate", "HAnimate"},
          {"Animate Back&ward", "HAnimateBack"},
          {"", ""},
          {"&Next Event", "HNextEvent"},
          {"Pre&vious Event", "HPreviousEvent"},
          {"", ""},
          {"N&ow", "HNow"},
          {"", ""},
          {"F&ind...", "HFind"}}},
        {"&Aspects",
         "HASP",
         {{"&Options", "HASPO"},
          {"Show &Lines", "HShLines"},
          {"&24 hours Aspects", "H24"},
          {"&1 Hour Aspects", "H1H"},
          {"&5 Minutes Aspects", "H5A"},
          {"Show &Aspects List", "HShalist"},
          {"&Timeline...", "HTimeline"}}},
        {"&Charts",
         "HCharts",
         {{"&New Chart...", "HChNew"},
          {"&Edit Chart...", "HChEdit"},
          {"&Delete Chart", "HChDelete"},
          {"&Import AAF...", "HChImport"},
          {"E&xport AAF...", "HChExport"},
          {"D&ashas...", "HChDashas"},
          {"", "HChTimes"},
          {"&Returns...", "HChReturns"},
          {"Show &Progressed", "HChProgressed"},
          {"", "HChList"},
          {"N&one", "HChNone"}}},
        {"&Help", "HHelp", {{"&Keyboard Shortcuts", "HKeys"}, {"&About Sarvelo", "HAbout"}}},
    };
    const QList<QAction*> bar = window.menuBar()->actions();
    ASSERT_EQ(bar.size(), static_cast<int>(menus.size()));
    for (std::size_t m = 0; m < menus.size(); ++m) {
        SCOPED_TRACE(menus[m].name);
        EXPECT_EQ(bar[static_cast<int>(m)]->text(), menus[m].caption);
        ASSERT_NE(bar[static_cast<int>(m)]->menu(), nullptr);
        EXPECT_EQ(bar[static_cast<int>(m)]->menu()->objectName(), menus[m].name);
        const QList<QAction*> items = bar[static_cast<int>(m)]->menu()->actions();
        ASSERT_EQ(items.size(), static_cast<int>(menus[m].items.size()));
        for (int i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->text(), menus[m].items[i].first);
            EXPECT_EQ(items[i]->objectName(), menus[m].items[i].second);
        }
    }
    EXPECT_TRUE(Item(window, "H1")->isSeparator());

    // The handlers place the check marks: a click turns Color Print's mark
    // over exactly once.
    QAction* colour = Item(window, "HColorPRT");
    const bool before = colour->isChecked();
    colour->trigger();
    EXPECT_EQ(colour->isChecked(), !before);
}

TEST(MainWindow, CheckMarksFollowTheSettings)
{
    struct Row {
        const char* name;
        const char* lines;
        bool h24, h1h, h5a, lines_, colour;
        const char* tipo;
        bool glyphs = true;
    } rows[] = {
        {"defaults", "", true, false, false, true, false, "&Heliocentric"},
        {"one hour, heliocentric, no glyphs", "[NC]\nInterval=1H\nTipo=-1\nShowAspectsLines= 0\nBodyGlyphs= 0\n",
         false, true, false, false, false, "&Geocentric", false},
        {"five minutes, colour", "[NC]\nInterval=5M\n[PRINTER]\nColor=-1\n", false, false, true,
         true, true, "&Heliocentric"},
        {"2H marks no interval", "[NC]\nInterval=2H\n", false, false, false, true, false,
         "&Heliocentric"},
        {"lower-case d marks none", "[NC]\nInterval=d\n", false, false, false, true, false,
         "&Heliocentric"},
        {"any non-zero Tipo is heliocentric", "[NC]\nTipo=99999\nBodyGlyphs=1\n", true, false, false, true, false,
         "&Geocentric"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClockTree tree;
        tree.WriteSettings(SettingsText(tree.ephem, row.lines));
        auto context = tree.LoadContext();
        ClockModel clock(*context);
        OrvanHOR window(clock, TestOptions());
        EXPECT_EQ(Item(window, "H24")->isChecked(), row.h24);
        EXPECT_EQ(Item(window, "H1H")->isChecked(), row.h1h);
        EXPECT_EQ(Item(window, "H5A")->isChecked(), row.h5a);
        EXPECT_EQ(Item(window, "HShLines")->isChecked(), row.lines_);
        EXPECT_EQ(Item(window, "HColorPRT")->isChecked(), row.colour);
        EXPECT_EQ(Item(window, "HTipo")->text(), row.tipo);
        EXPECT_EQ(Item(window, "HGlyphs")->isChecked(), row.glyphs);
        EXPECT_EQ(window.WindowWheelStyle().glyphs, row.glyphs);
        EXPECT_TRUE(Item(window, "HRealTime")->isChecked());
    }
}

TEST(MainWindow, LoadFillsTablesTimerAndLayout)
{
    ClockTree tree;
    // The directory without its trailing separator is used as it is written.
    tree.WriteSettings(SettingsText(tree.root + "ephem"));
    WriteAll(tree.ephem + "OrvanSV2.INI",
             "[Window]\nState= 0\n[Size]\nWidth= 9000\nHeight= 7500\nLeft= 300\nTop= 300\n");
    auto context = tree.LoadContext();
    context->UtcNow = [] { return 45000.75; }; // the settings keep universal time
    ClockModel clock(*context);
    OrvanHOR window(clock, TestOptions());

    EXPECT_EQ(context->settings.EphemDirectory, tree.root + "ephem");
    EXPECT_EQ(window.PlacementFile(), tree.ephem + "OrvanSV2.INI");
    EXPECT_DOUBLE_EQ(clock.ChartMoment(), 45000.75);
    EXPECT_DOUBLE_EQ(clock.SavedMoment(), 45000.75);
    EXPECT_EQ(window.BodyMarks[1].Name, "SUN            ");
    EXPECT_EQ(window.BodyMarks[11].Name, "NORTH T.N.     ");
    EXPECT_EQ(window.BodyMarks[6].Abbrev, "JU");
    EXPECT_EQ(window.BodyColour[1], 14);
    EXPECT_EQ(window.BodySize[6], 9);
    EXPECT_EQ(window.ChartColour, window.BodyColour);
    EXPECT_EQ(window.ChartWindowState, 0);

    auto* timer = clock.findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 250);

    // The wheel spans the outer width and the outer height less 890 twips.
    const double tpp = sarvelo::platform::TwipsPerPixel(window);
    EXPECT_EQ(window.frameGeometry().width(), std::lround(9000 / tpp));
    EXPECT_EQ(window.HOR->geometry(),
              QRect(0, 0, std::lround(9000 / tpp), std::lround((7500 - 890) / tpp)));
    EXPECT_EQ(window.Posicao->pos(), QPoint(std::lround(10 / tpp), std::lround(10 / tpp)));
    EXPECT_EQ(window.Posicao->parentWidget(), window.HOR);
}

/// The picture the window's wheel would show in `style`, for comparing with
/// the one it holds.
sarvelo::windows::WheelPicture PictureIn(const OrvanHOR& window, const sarvelo::windows::WheelStyle& style)
{
    const double tpp = sarvelo::platform::TwipsPerPixel(window);
    auto marks = window.BodyMarks;
    return BuildWheel(window.HOR->width() * tpp, window.HOR->height() * tpp, window.ChartData(), style,
                      window.WheelScreen(), marks);
}

// Body Glyphs turns over, is saved at once and the wheel follows it at
// once; the printed chart takes the same choice.
TEST(MainWindow, BodyGlyphsSwitchSavesAndRedraws)
{
    sarvelo::testing::RunningClock c(DateTimeValue(2026, 12, 13, 15, 0, 0));
    const double tpp = sarvelo::platform::TwipsPerPixel(*c.window);
    QAction* glyphs = c.Item("HGlyphs");
    ASSERT_TRUE(glyphs->isChecked());
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        glyphs->trigger();
        EXPECT_EQ(glyphs->isChecked(), on);
        EXPECT_EQ(c.context->settings.BodyGlyphs, on ? -1 : 0);
        EXPECT_NE(ReadAll(c.tree.settings).find(on ? "BodyGlyphs=-1" : "BodyGlyphs= 0"), std::string::npos);
        EXPECT_EQ(c.window->WindowWheelStyle().glyphs, on);
        EXPECT_TRUE(SamePicture(c.window->Picture(), PictureIn(*c.window, sarvelo::windows::ScreenStyle(on)), tpp));
        EXPECT_EQ(c.window->PrintedStyle().abbreviations, !on);
    }
}

// The almanac panel is on by default and turns off and on at once, saved;
// its lines are the shown moment's and stay off paper; the window's least
// size makes room for it.
TEST(MainWindow, AlmanacSwitchSavesAndShowsThePanel)
{
    sarvelo::testing::RunningClock c(DateTimeValue(2026, 12, 13, 15, 0, 0));
    QAction* almanac = c.Item("HAlmanac");
    ASSERT_TRUE(almanac->isChecked());
    const auto drawn = [&c](const QString& text) {
        const auto& items = c.window->Picture().items;
        return std::any_of(items.begin(), items.end(), [&](const auto& item) {
            return item.kind == sarvelo::windows::WheelItem::Kind::Text && item.text == text;
        });
    };
    const std::vector<QString> lines = c.window->ChartData().almanac;
    // The almanac's lines, then the next eclipse's.
    ASSERT_EQ(lines.size(), static_cast<size_t>(sarvelo::almanac::kAlmanacLines) + 1);
    EXPECT_TRUE(lines.back().startsWith(QStringLiteral("Next eclipse: "))) << lines.back().toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Waxing Crescent, "))) << lines[0].toStdString(); // 4 days after New Moon
    EXPECT_TRUE(drawn(lines[0]));
    EXPECT_TRUE(c.window->PrintedData().almanac.empty());
    const QSize withPanel = c.window->minimumSize();

    almanac->trigger();
    EXPECT_FALSE(almanac->isChecked());
    EXPECT_EQ(c.context->settings.Almanac, 0);
    EXPECT_NE(ReadAll(c.tree.settings).find("Almanac= 0"), std::string::npos);
    EXPECT_TRUE(c.window->ChartData().almanac.empty());
    EXPECT_FALSE(drawn(lines[0]));
    EXPECT_LT(c.window->minimumSize().height(), withPanel.height());

    almanac->trigger();
    EXPECT_EQ(c.window->ChartData().almanac, lines);
    EXPECT_TRUE(drawn(lines[0]));
    EXPECT_EQ(c.window->minimumSize(), withPanel);
}

// A house system chosen in Options is checked alone, saved at once under
// its command-line name (not before it differs from Placidus), and the
// wheel's cusps and header follow it.
TEST(MainWindow, HouseSystemMenuChoosesSavesAndRedraws)
{
    sarvelo::testing::RunningClock c(DateTimeValue(2026, 12, 13, 15, 0, 0));
    const QMenu* houses = c.window->findChild<QMenu*>(QStringLiteral("HHouses"));
    ASSERT_NE(houses, nullptr);
    EXPECT_EQ(houses->actions().size(), static_cast<int>(sarvelo::ephemeris::kHouseSystems.size()));
    EXPECT_TRUE(c.Item("HHouse_placidus")->isChecked());
    EXPECT_EQ(ReadAll(c.tree.settings).find("HouseSystem"), std::string::npos);

    c.Item("HHouse_whole-sign")->trigger();
    for (const QAction* item : houses->actions())
        EXPECT_EQ(item->isChecked(), item->objectName() == "HHouse_whole-sign") << item->text().toStdString();
    EXPECT_EQ(c.context->settings.Houses, sarvelo::ephemeris::HouseSystem::WholeSign);
    EXPECT_NE(ReadAll(c.tree.settings).find("HouseSystem=whole-sign"), std::string::npos);
    const sarvelo::ephemeris::Chart& chart = c.window->Chart().Positions();
    EXPECT_EQ(chart.houseSystem, sarvelo::ephemeris::HouseSystem::WholeSign);
    EXPECT_EQ(std::fmod(chart.cusps[1], 30.0f), 0.0f);
    EXPECT_EQ(c.window->Chart().Data().houseLine, "Whole Sign");

    c.Item("HHouse_placidus")->trigger();
    EXPECT_EQ(c.window->Chart().Positions().houseSystem, sarvelo::ephemeris::HouseSystem::Placidus);
    EXPECT_TRUE(c.window->Chart().Data().houseLine.isEmpty());
    EXPECT_NE(ReadAll(c.tree.settings).find("HouseSystem=placidus"), std::string::npos);
}

// Options > Precision: the choice is checked alone, kept by the ephemeris
// and saved at once (not before it is classic), and the wheel's chart
// follows it.
TEST(MainWindow, PrecisionMenuChoosesSavesAndRecomputes)
{
    using sarvelo::ephemeris::Precision;
    sarvelo::testing::RunningClock c(DateTimeValue(2026, 12, 13, 15, 0, 0));
    EXPECT_TRUE(c.Item("HPrecise")->isChecked());
    EXPECT_FALSE(c.Item("HClassic")->isChecked());
    EXPECT_EQ(ReadAll(c.tree.settings).find("Precision"), std::string::npos);

    c.Item("HClassic")->trigger();
    EXPECT_TRUE(c.Item("HClassic")->isChecked());
    EXPECT_FALSE(c.Item("HPrecise")->isChecked());
    EXPECT_EQ(c.context->settings.Precision, Precision::Classic);
    EXPECT_EQ(c.context->ephemeris.precision, Precision::Classic);
    EXPECT_NE(ReadAll(c.tree.settings).find("Precision=classic"), std::string::npos);
    EXPECT_EQ(c.window->Chart().Positions().precision, Precision::Classic);

    c.Item("HPrecise")->trigger();
    EXPECT_EQ(c.context->ephemeris.precision, Precision::Precise);
    EXPECT_NE(ReadAll(c.tree.settings).find("Precision=precise"), std::string::npos);
    EXPECT_EQ(c.window->Chart().Positions().precision, Precision::Precise);
}

// Options > Chart Style: one style checked at a time, saved once changed,
// and the wheel (and the printed chart) drawn in it at once.
TEST(MainWindow, ChartStyleMenuChoosesSavesAndRedraws)
{
    using sarvelo::settings::ChartStyle;
    sarvelo::testing::RunningClock c(DateTimeValue(2026, 12, 13, 15, 0, 0));
    const auto sectors = [&] {
        const auto& items = c.window->Picture().items;
        return std::count_if(items.begin(), items.end(), [](const sarvelo::windows::WheelItem& item) {
            return item.kind == sarvelo::windows::WheelItem::Kind::Sector;
        });
    };
    EXPECT_TRUE(c.Item("HStyle_classic")->isChecked());
    EXPECT_EQ(sectors(), 0);
    EXPECT_EQ(ReadAll(c.tree.settings).find("ChartStyle"), std::string::npos);

    c.Item("HStyle_modern")->trigger();
    EXPECT_TRUE(c.Item("HStyle_modern")->isChecked());
    EXPECT_FALSE(c.Item("HStyle_classic")->isChecked());
    EXPECT_EQ(c.context->settings.Style, ChartStyle::Modern);
    EXPECT_NE(ReadAll(c.tree.settings).find("ChartStyle=modern"), std::string::npos);
    EXPECT_EQ(sectors(), 12);
    EXPECT_EQ(c.window->PrintedStyle().chart, ChartStyle::Modern);

    c.Item("HStyle_classic")->trigger();
    EXPECT_EQ(sectors(), 0);
    EXPECT_NE(ReadAll(c.tree.settings).find("ChartStyle=classic"), std::string::npos);
}

// Options > Zodiac: sidereal counts the wheel's places less the ayanamsa
// and names it in the header; an ayanamsa chosen means sidereal; tropical
// again brings the tropical places back. Each choice is saved.
TEST(MainWindow, ZodiacMenuChoosesSavesAndRecomputes)
{
    using sarvelo::ephemeris::Ayanamsa;
    sarvelo::testing::RunningClock c(DateTimeValue(2026, 12, 13, 15, 0, 0));
    EXPECT_TRUE(c.Item("HTropical")->isChecked());
    EXPECT_TRUE(c.Item("HAyanamsa_lahiri")->isChecked());
    const double tropicalSun = c.window->Chart().Positions().Body(1).lon;
    EXPECT_TRUE(c.window->ChartData().zodiacLine.isEmpty());

    c.Item("HSidereal")->trigger();
    EXPECT_TRUE(c.Item("HSidereal")->isChecked());
    EXPECT_FALSE(c.Item("HTropical")->isChecked());
    EXPECT_TRUE(c.context->ephemeris.zodiac.Sidereal());
    EXPECT_NE(ReadAll(c.tree.settings).find("Zodiac=sidereal"), std::string::npos);
    EXPECT_TRUE(c.window->ChartData().zodiacLine.startsWith(QStringLiteral("Sidereal (Lahiri 24\u00B0")))
        << c.window->ChartData().zodiacLine.toStdString();
    const double lahiri = sarvelo::core::SignedDiffDeg(tropicalSun, c.window->Chart().Positions().Body(1).lon);
    EXPECT_NEAR(lahiri, 24.22, 0.02);

    c.Item("HAyanamsa_raman")->trigger();
    EXPECT_TRUE(c.Item("HAyanamsa_raman")->isChecked());
    EXPECT_FALSE(c.Item("HAyanamsa_lahiri")->isChecked());
    EXPECT_EQ(c.context->settings.Zodiac.ayanamsa, Ayanamsa::Raman);
    EXPECT_NE(ReadAll(c.tree.settings).find("Ayanamsa=raman"), std::string::npos);
    EXPECT_NEAR(sarvelo::core::SignedDiffDeg(tropicalSun, c.window->Chart().Positions().Body(1).lon), lahiri - 1.446,
                0.01);

    c.Item("HTropical")->trigger();
    EXPECT_FALSE(c.context->ephemeris.zodiac.Sidereal());
    EXPECT_NEAR(c.window->Chart().Positions().Body(1).lon, tropicalSun, 1e-9);
    EXPECT_TRUE(c.window->ChartData().zodiacLine.isEmpty());
    EXPECT_NE(ReadAll(c.tree.settings).find("Zodiac=tropical"), std::string::npos);
}

/// Sets the application's palette for one scope and puts the old one back.
class ScopedPalette {
public:
    explicit ScopedPalette(const QPalette& palette) : m_old(QApplication::palette())
    {
        QApplication::setPalette(palette);
    }
    ~ScopedPalette() { QApplication::setPalette(m_old); }

private:
    QPalette m_old;
};

// A dark desktop darkens the window's wheel and its readout as soon as the
// palette changes, and back; paper stays light.
TEST(MainWindow, DarkDesktopDarkensTheScreenWheelOnly)
{
    sarvelo::testing::RunningClock c(DateTimeValue(2026, 12, 13, 15, 0, 0));
    const double tpp = sarvelo::platform::TwipsPerPixel(*c.window);
    const auto readoutDark = [&] {
        const QPalette p = c.window->Posicao->palette();
        return p.color(QPalette::Window).lightness() < 128 && p.color(QPalette::WindowText).lightness() >= 128;
    };
    QPalette light = QApplication::palette();
    light.setColor(QPalette::Window, QColor(0xef, 0xef, 0xef));
    light.setColor(QPalette::WindowText, Qt::black);
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x2a, 0x2a, 0x2e));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    const struct {
        const QPalette& palette;
        bool dark;
    } steps[] = {{light, false}, {dark, true}, {light, false}};

    ScopedPalette keep(QApplication::palette());
    for (const auto& step : steps) {
        SCOPED_TRACE(step.dark);
        QApplication::setPalette(step.palette);
        QApplication::processEvents();
        EXPECT_EQ(c.window->WindowWheelStyle().dark, step.dark);
        EXPECT_EQ(readoutDark(), step.dark);
        const QPalette readout = c.window->Posicao->palette();
        EXPECT_NE(readout.color(QPalette::Window), readout.color(QPalette::WindowText));
        EXPECT_TRUE(
            SamePicture(c.window->Picture(), PictureIn(*c.window, sarvelo::windows::ScreenStyle(true, step.dark)), tpp));
        EXPECT_FALSE(c.window->PrintedStyle().dark);
    }
}

// However small the window is made, the wheel surface keeps the side at
// which its labels stay readable, with the hint bar shown as well; and the
// window goes down to about that size.
TEST(MainWindow, WindowKeepsTheWheelReadable)
{
    sarvelo::testing::RunningClock c(DateTimeValue(2026, 12, 13, 15, 0, 0));
    OrvanHOR& window = *c.window;
    ASSERT_TRUE(sarvelo::testing::ShowActive(window));
    const double tpp = sarvelo::platform::TwipsPerPixel(window);
    for (const bool hint : {false, true}) {
        SCOPED_TRACE(hint);
        if (hint)
            window.ShowHint(QStringLiteral("A hint that takes room above the wheel."));
        for (const bool glyphs : {true, false}) {
            if (window.WindowWheelStyle().glyphs != glyphs)
                c.Item("HGlyphs")->trigger();
            const int side =
                static_cast<int>(std::ceil(MinimumSurfaceTwips(window.WindowWheelStyle(), window.WheelScreen(),
                                                               window.AlmanacLines()) / tpp));
            ASSERT_GT(side, 100);
            window.resize(side / 3, side / 4);
            EXPECT_GE(window.HOR->width(), side);
            EXPECT_GE(window.HOR->height(), side);
            // The wheel is visible, below the menu and the hint.
            EXPECT_GE(window.centralWidget()->height(), window.HOR->geometry().bottom() + 1);
            EXPECT_LE(window.HOR->height(), side + window.menuBar()->height() + 2);
        }
    }
}

// Exit, the close box and the application quitting all take one path, and
// the files are written the first time only.
TEST(MainWindow, ClosingWritesOnceAndKeepsForeignLines)
{
    ClockTree tree;
    const std::string foreign = "; written by the host\r\n[PROGRAM]\r\nCALLING=QZLM4\r\n"
                                "[Host Only]\r\nKey=Value with  blanks\r\n\r\n[NC]\r\n"
                                "Interval=1H\r\nHostKey=kept\r\n";
    tree.WriteSettings("[EPHEM]\r\nDirectory=" + tree.ephem + "\r\n" + foreign);
    auto context = tree.LoadContext();
    ClockModel clock(*context);
    OrvanHOR window(clock, TestOptions());
    window.show();
    context->settings.Heliocentric = -1;
    QSignalSpy unloaded(&window, &OrvanHOR::unloaded);

    window.HMEX_Click();
    EXPECT_EQ(unloaded.count(), 1);
    EXPECT_FALSE(window.isVisible());
    const std::string settings = ReadAll(tree.settings);
    for (const char* line : {"; written by the host\r\n", "[Host Only]\r\nKey=Value with  blanks\r\n",
                             "HostKey=kept\r\n", "CALLING=QZLM4\r\n", "Interval=1H\r\n",
                             "Tipo=-1\r\n"})
        EXPECT_NE(settings.find(line), std::string::npos) << line;
    const std::string placement = tree.ephem + "OrvanSV2.INI";
    const std::string placed = ReadAll(placement);
    for (const char* key : {"State=", "Height=", "Width=", "Left=", "Top="})
        EXPECT_NE(placed.find(key), std::string::npos) << key;

    // Later closes find everything written already.
    std::remove(placement.c_str());
    WriteAll(tree.settings, "untouched");
    window.close();
    window.Form_Unload();
    EXPECT_EQ(unloaded.count(), 1);
    EXPECT_FALSE(Exists(placement));
    EXPECT_EQ(ReadAll(tree.settings), "untouched");
    EXPECT_TRUE(tree.messages.empty());
}

// Keys the host changes while the clock runs keep the host's values through
// the clock's saves and its exit; the keys the clock changed are written.
TEST(MainWindow, SavesKeepWhatTheHostChangedMeanwhile)
{
    sarvelo::testing::RunningClock c(DateTimeValue(2026, 3, 10, 17, 0, 0));
    const std::string& path = c.tree.settings;
    ASSERT_TRUE(sarvelo::platform::WriteProfileString("LATITUDE", "DEGREE", "51", path));
    ASSERT_TRUE(sarvelo::platform::WriteProfileString("NC", "Tipo", "-1", path));
    c.Item("HGlyphs")->trigger(); // a save while the clock runs
    c.window->HMEX_Click();
    for (const auto& [section, key, value] :
         {std::tuple{"LATITUDE", "DEGREE", "51"}, {"NC", "Tipo", "-1"}, {"NC", "BodyGlyphs", "0"}})
        EXPECT_EQ(sarvelo::platform::ReadProfileString(section, key, "?", 255, path), value) << section << " " << key;
}

// The settings file's directory made unwritable even for root (who may
// write anywhere): it is a plain file.
std::string BlockedSettingsPath(const ClockTree& tree)
{
    WriteAll(tree.root + "blocked", "not a directory");
    return tree.root + "blocked/ORVANS.INI";
}

TEST(MainWindow, UnwritableSettingsAreReportedOnce)
{
    ClockTree tree;
    auto context = tree.DefaultContext();
    context->settingsPath = BlockedSettingsPath(tree);

    EXPECT_FALSE(context->ReportSettingsProblems());
    ASSERT_EQ(tree.messages.size(), 1u);
    EXPECT_NE(tree.messages[0].find(context->settingsPath), std::string::npos);

    ClockModel clock(*context);

    OrvanHOR window(clock, TestOptions());
    window.close(); // the save fails: nothing more is said, the placement is still written
    EXPECT_EQ(tree.messages.size(), 1u);
    EXPECT_TRUE(Exists(tree.ephem + "OrvanSV2.INI"));
    EXPECT_EQ(ReadAll(tree.root + "blocked"), "not a directory");
}

TEST(MainWindow, FirstSaveFailureIsReportedOnce)
{
    ClockTree tree;
    auto context = tree.DefaultContext();
    context->settingsPath = BlockedSettingsPath(tree);
    EXPECT_FALSE(context->SaveSettings());
    EXPECT_FALSE(context->SaveSettings());
    EXPECT_EQ(tree.messages.size(), 1u);
}

TEST(MainWindow, WritableSettingsSayNothing)
{
    ClockTree tree;
    auto context = tree.DefaultContext();
    EXPECT_TRUE(context->ReportSettingsProblems());
    context->settingsPath = tree.root + "new/sub/ORVANS.INI"; // created on save
    EXPECT_TRUE(context->ReportSettingsProblems());
    EXPECT_TRUE(context->SaveSettings());
    EXPECT_TRUE(tree.messages.empty());
}

// Exit with settings that cannot be saved: a box says so without holding up
// the end, which comes when it is dismissed, or at once when nobody can
// answer (a signal while it is up). A close by signal never shows it.
TEST(MainWindow, UnsaveableSettingsNeverHoldUpTheEnd)
{
    for (const bool dismissed : {true, false}) {
        SCOPED_TRACE(dismissed);
        ClockTree tree;
        auto context = tree.DefaultContext();
        context->settingsPath = BlockedSettingsPath(tree);
        ClockModel clock(*context);
        OrvanHOR window(clock, TestOptions());
        QSignalSpy unloaded(&window, &OrvanHOR::unloaded);
        window.show();
        window.HMEX_Click();
        QMessageBox* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "closeMessage" && w->isVisible())
                box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_NE(box->text().toStdString().find(context->settingsPath), std::string::npos);
        EXPECT_EQ(unloaded.count(), 0);
        if (dismissed)
            box->accept();
        else
            window.CloseUnattended();
        EXPECT_EQ(unloaded.count(), 1);
        EXPECT_TRUE(tree.messages.empty()); // nothing through the modal boxes
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ClockTree tree;
    auto context = tree.DefaultContext();
    context->settingsPath = BlockedSettingsPath(tree);
    ClockModel clock(*context);
    OrvanHOR window(clock, TestOptions());
    QSignalSpy unloaded(&window, &OrvanHOR::unloaded);
    window.show();
    window.CloseUnattended();
    EXPECT_EQ(unloaded.count(), 1);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == "closeMessage" && w->isVisible());
    EXPECT_TRUE(tree.messages.empty());
}

// What the start found wrong with the settings is told in one message, the
// unsaveable file with it unless a problem already said so; then nothing more.
TEST(MainWindow, SettingsProblemsAreToldOnceTogether)
{
    ClockTree tree;
    auto context = tree.DefaultContext();
    context->settingsPath = BlockedSettingsPath(tree);
    EXPECT_FALSE(context->ReportSettingsProblems({"first problem", "second problem"}));
    ASSERT_EQ(tree.messages.size(), 1u);
    for (const char* part : {"first problem", "second problem", "The settings cannot be saved"})
        EXPECT_NE(tree.messages[0].find(part), std::string::npos) << part;
    EXPECT_FALSE(context->SaveSettings());
    EXPECT_EQ(context->SaveSettingsOnClose(), std::nullopt);
    EXPECT_EQ(tree.messages.size(), 1u);

    ClockTree other;
    auto unusable = other.DefaultContext();
    unusable->settingsPath = BlockedSettingsPath(other);
    EXPECT_FALSE(unusable->ReportSettingsProblems({"the file cannot be read"}, true));
    ASSERT_EQ(other.messages.size(), 1u);
    EXPECT_EQ(other.messages[0], "the file cannot be read");
}

} // namespace
