// --render from the program itself, with no display: the picture files, the
// printed chart as a PDF (read back with poppler's tools), and bad options
// that leave no file behind.

#include "gui_fixture.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <fstream>

namespace {

class HeadlessRender : public sarvelo::testing::ProgramOnSettings {
protected:
    void SetUp() override
    {
        WriteSettings("[SETUP]\nGMT=-5\n[OPTIONS HOR]\nVALUE= 1023\n[LONGITUDE]\nDEGREE=74\nMINUTES=1\n"
                      "DIRECTION=W\n[LATITUDE]\nDEGREE=40\nMINUTES=43\nDIRECTION=N\n[NC]\n"
                      "ShowAspectsLines=-1\nInterval=D\nTipo=0\n");
    }

    using Result = sarvelo::testing::ProgramResult;
    static Result Start(const QString& program, const QStringList& arguments)
    {
        return sarvelo::testing::RunToEnd(program, arguments, /*withoutDisplay=*/true);
    }
    Result Run(const QStringList& arguments) const { return ProgramOnSettings::Run(arguments, true); }
    static Result Poppler(const char* tool, const QStringList& arguments)
    {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
        EXPECT_FALSE(program.isEmpty()) << tool << " (poppler-utils) is missing";
        return Start(program, arguments);
    }
};

TEST_F(HeadlessRender, PictureFiles)
{
    const QString png = dir.filePath("wheel.png");
    Result r = Run({"--render", png, "--size", "800x480", "--at", "2026-12-13 09:00"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QImage image(png);
    ASSERT_EQ(image.size(), QSize(800, 480));
    EXPECT_EQ(image.pixelColor(2, 240), QColor(Qt::white));
    // The outer circle (radius 0.98 x 480 / 2 = 235.2 pixels) crosses the middle row at x = 164.8.
    EXPECT_LT(qGray(image.pixel(164, 240)), 64);

    const QString svg = dir.filePath("wheel.svg");
    const std::string before = [&] {
        std::ifstream in(settings.toStdString());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    r = Run({"--render", svg, "--at", "2026-12-13 09:00:30", "--heliocentric", "--maximized"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    for (const char* want : {"<svg", "HELIOCENTRIC", "Dec 13, 2026", "09:00:30", "074W01", "40N43", "EARTH"})
        EXPECT_TRUE(text.contains(want)) << want;
    EXPECT_FALSE(text.contains("MOON")); // no Moon in the heliocentric table
    // Each shown body's glyph: the Earth for the Sun's row, no Moon, no node.
    for (const char* glyph : {"\u2641", "\u263F", "\u2640", "\u2642", "\u2643", "\u2644", "\u2645", "\u2646", "\u2647"})
        EXPECT_TRUE(text.contains(glyph)) << glyph;
    for (const char* glyph : {"\u2609", "\u263D", "\u260A"})
        EXPECT_FALSE(text.contains(glyph)) << glyph;
    std::ifstream in(settings.toStdString());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before); // the mode was for this run only

    // --dark: the wheel of a dark desktop, dark to the corners.
    r = Run({"--render", png, "--size", "400x400", "--dark", "--at", "2026-12-13 09:00"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QImage dark(png);
    for (const QPoint corner : {QPoint(1, 1), QPoint(398, 398)})
        EXPECT_LT(dark.pixelColor(corner).lightness(), 128) << corner.x();
}

// The printed chart takes the body glyph choice of the settings: without
// glyphs each mark carries its two-letter abbreviation.
TEST_F(HeadlessRender, GlyphChoiceOfTheSettingsReachesThePdf)
{
    for (const bool glyphs : {false, true}) {
        SCOPED_TRACE(glyphs);
        WriteSettings(std::string("[SETUP]\nGMT=-5\n[NC]\nBodyGlyphs=") + (glyphs ? "-1" : "0") + "\n");
        const QString pdf = dir.filePath("chart.pdf");
        const Result r = Run({"--render", pdf, "--at", "2026-12-13 09:00"});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        const QString text = QString::fromUtf8(Poppler("pdftotext", {"-layout", pdf, "-"}).out);
        EXPECT_EQ(text.contains(QRegularExpression(QStringLiteral("\\bTN\\b"))), !glyphs) << text.toStdString();
    }
}

TEST_F(HeadlessRender, PrintedChartAsPdf)
{
    struct Row {
        QStringList options;
        const char* pageSize; // as pdfinfo prints it
    };
    const Row rows[] = {
        {{"--page", "letter"}, "612 x 792 pts"},
        {{"--page", "a4", "--landscape", "--color"}, "842 x 595 pts"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.options.join(' ').toStdString());
        const QString pdf = dir.filePath("chart.pdf");
        const Result r = Run(QStringList{"--render", pdf, "--at", "2026-12-13 09:00"} + row.options);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        const Result info = Poppler("pdfinfo", {pdf});
        EXPECT_TRUE(info.out.contains("Pages:           1")) << info.out.toStdString();
        EXPECT_TRUE(info.out.contains(row.pageSize)) << info.out.toStdString();
        const Result text = Poppler("pdftotext", {"-layout", pdf, "-"});
        // The marks carry their glyphs (the Sun, the Moon, Pluto, the node).
        for (const char* want : {"Pelmar's", "Vortane Trader", "Dec 13, 2026", "09:00:00", "074W01", "40N43",
                                 "GEOCENTRIC", "NORTH T.N.", "\u2609", "\u263D", "\u2647", "\u260A"})
            EXPECT_TRUE(text.out.contains(want)) << want;
    }
}

// A wrong command line ends with status 2, a file that cannot be written
// with 1, as the manual says; either leaves no file.
TEST_F(HeadlessRender, BadOptionsAndUnwritableFilesLeaveNoFile)
{
    const QString png = dir.filePath("out.png");
    const QString pdf = dir.filePath("out.pdf");
    const struct {
        QStringList arguments;
        int status;
    } rows[] = {
        {{"--render", png, "--size", "0x100"}, 2},
        {{"--render", png, "--size", "100x20001"}, 2},
        {{"--render", png, "--size", "wide"}, 2},
        {{"--render", png, "--at", "2026-02-30 10:00"}, 2},
        {{"--render", png, "--page", "a4"}, 2},
        {{"--render", dir.filePath("out.gif")}, 2},
        {{"--render", dir.filePath("missing/out.png")}, 1},
        {{"--render", dir.filePath("missing/out.pdf")}, 1},
        {{"--render", pdf, "--page", "a3"}, 2},
        {{"--render", pdf, "--size", "100x100"}, 2},
        {{"--render", pdf, "--day", "2026-01-01"}, 2},
        {{"--render", pdf, "--dark"}, 2},
    };
    for (const auto& [row, status] : rows) {
        SCOPED_TRACE(row.join(' ').toStdString());
        const Result r = Run(row);
        EXPECT_EQ(r.status, status);
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"ORVANS.INI"});
        // A picture's option given for a PDF is named.
        if (row.endsWith("--dark")) {
            EXPECT_TRUE(r.err.contains("--dark")) << r.err.toStdString();
        }
    }
}

} // namespace
