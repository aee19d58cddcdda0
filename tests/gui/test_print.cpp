// The printed chart: its geometry on a page, black or coloured marks, the
// table whatever the window state, and Print from the window (to a PDF
// printer, and the offer of a PDF file when there is no printer).

#include "windows/OrvanHOR.h"
#include "windows/print_controller.h"

#include "session/clock_context.h"
#include "clock/clock_model.h"
#include "windows/wheel.h"
#include "core/datetime.h"
#include "gui_fixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace sarvelo::windows;
using sarvelo::session::ClockContext;
using sarvelo::testing::ClockTree;
using sarvelo::testing::SettingsText;

const ScreenMetrics kScreen{15360, 15};

TEST(PrintedChart, PageGeometry)
{
    struct Row {
        double W, H, cx, cy;
    };
    for (const Row& r : {Row{12240, 15840, 5814, 7920}, Row{15840, 12240, 7920, 6120}}) {
        SCOPED_TRACE(r.W);
        const WheelGeometry g = ComputeGeometry(r.W, r.H, 0, PrintStyle(true), kScreen);
        EXPECT_NEAR(g.D, 10404, 1e-9);
        EXPECT_NEAR(g.R, 5202, 1e-9);
        EXPECT_NEAR(g.cx, r.cx, 1e-9);
        EXPECT_NEAR(g.cy, r.cy, 1e-9);
    }
    const WheelGeometry portrait = ComputeGeometry(12240, 15840, 0, PrintStyle(true), kScreen);
    EXPECT_NEAR(portrait.fontTwips / 20, 15.3, 0.001);
    // Mark 1 on the inner circle, the node's track at 0.8045 R.
    EXPECT_NEAR(TrackRadius(portrait, PrintStyle(true), 0), 0.25 * 5202, 1e-6);
    EXPECT_NEAR(TrackRadius(portrait, PrintStyle(true), 10), 0.8045 * 5202, 0.5);
}

// Colour or black marks and names, the abbreviations, and the table on a
// page whatever the window state.
TEST(PrintedChart, MarksNamesAndTable)
{
    WheelData d;
    for (int i = 1; i <= 12; ++i)
        d.cusps[i] = static_cast<float>(30 * (i - 1));
    for (int i = 1; i <= kShownBodies; ++i) {
        d.geoLon[i] = d.helLon[i] = static_cast<float>(31 * i);
        d.sizes[i] = kBodySize[i];
        d.chart.colour[i] = kBodyColour[i];
    }
    d.chart.windowState = 0;
    for (const bool colour : {false, true}) {
        SCOPED_TRACE(colour);
        auto marks = NamedMarks(false);
        const WheelPicture page = BuildWheel(12240, 15840, d, PrintStyle(colour, false), kScreen, marks);
        int discs = 0, names = 0, abbrevs = 0;
        for (const WheelItem& item : page.items) {
            if (item.kind == WheelItem::Kind::Disc) {
                const int i = ++discs;
                EXPECT_EQ(item.colour, colour ? PaletteColour(kBodyColour[i]) : QColor(Qt::black)) << i;
            }
            for (int i = 1; i <= kShownBodies; ++i) {
                if (item.text == QString::fromStdString(marks[i].Name) + QLatin1Char(' ')) {
                    ++names;
                    // In colour: the body's hue, dark enough to read on paper.
                    const QColor palette = PaletteColour(kBodyColour[i]);
                    if (!colour) {
                        EXPECT_EQ(item.colour, QColor(Qt::black)) << i;
                    } else if (palette.hsvSaturation() > 0) {
                        EXPECT_NEAR(item.colour.hsvHue(), palette.hsvHue(), 2) << i;
                    }
                    EXPECT_GE(ContrastRatio(item.colour, Qt::white), 4.5) << i;
                }
                if (item.text == QString::fromUtf8(kBodyList[i].abbrev.data(), static_cast<int>(kBodyList[i].abbrev.size()))) {
                    ++abbrevs;
                    EXPECT_EQ(item.colour, QColor(Qt::black));
                }
            }
            if (item.kind != WheelItem::Kind::Disc && item.kind != WheelItem::Kind::Text) {
                EXPECT_EQ(item.colour, QColor(Qt::black)); // rings, cusps and aspect lines
            }
        }
        EXPECT_EQ(discs, kShownBodies);
        EXPECT_EQ(names, kShownBodies);
        EXPECT_EQ(abbrevs, kShownBodies);
    }
}

struct PrintingWindow {
    PrintingWindow()
    {
        tree.WriteSettings(SettingsText(tree.ephem, "[SETUP]\nGMT=-5\n[OPTIONS HOR]\nVALUE= 1023\n"));
        context = tree.LoadContext();
        context->UtcNow = [] { return sarvelo::core::DateTimeValue(2026, 12, 13, 14, 0, 0); };
        OrvanHOROptions options;
        options.instanceServerName = sarvelo::testing::UniqueInstanceName();
        options.hostServerDirectory = QStringLiteral("/nonexistent-host-dir");
        clock = std::make_unique<sarvelo::clock::ClockModel>(*context);
        window = std::make_unique<OrvanHOR>(*clock, options);
        window->showNormal();
        window->resize(640, 560);
        sarvelo::testing::WaitUntil([this] { return window->Chart().HasData(); });
        window->CalcAllChart();
    }
    ClockTree tree;
    std::unique_ptr<ClockContext> context;
    std::unique_ptr<sarvelo::clock::ClockModel> clock;
    std::unique_ptr<OrvanHOR> window;
};

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Printing puts the marks on the page, then the screen wheel is redrawn:
// the marks are the screen's again and the pointer is back to normal.
TEST(PrintCommand, PrintsAndRedrawsTheScreenWheel)
{
    PrintingWindow w;
    const auto screenMarks = w.window->BodyMarks;
    const QString pdf = QString::fromStdString(w.tree.root + "printed.pdf");
    w.window->Printing().Printer().setOutputFormat(QPrinter::PdfFormat);
    w.window->Printing().Printer().setOutputFileName(pdf);
    w.window->HMPRT_Click();
    EXPECT_TRUE(ReadFile(pdf).startsWith("%PDF"));
    for (int i = 1; i <= kShownBodies; ++i) {
        EXPECT_FLOAT_EQ(w.window->BodyMarks[i].X, screenMarks[i].X) << i;
        EXPECT_FLOAT_EQ(w.window->BodyMarks[i].Y, screenMarks[i].Y) << i;
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(w.tree.messages.empty());
}

TEST(PrintCommand, WithoutAPrinterOffersAPdf)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    PrintingWindow w;
    const QString pdf = QString::fromStdString(w.tree.root + "saved.pdf");
    QString suggested;
    bool busyWhileAsked = true;
    w.window->Printing().ChoosePdfFile = [&](const QString& s) {
        suggested = s;
        busyWhileAsked = QApplication::overrideCursor() != nullptr;
        return pdf;
    };
    w.window->HMPRT_Click();
    ASSERT_EQ(w.tree.messages.size(), 1u);
    EXPECT_NE(w.tree.messages[0].find("No printer"), std::string::npos);
    EXPECT_TRUE(suggested.endsWith(QStringLiteral("Chart 2026-12-13.pdf"))) << suggested.toStdString();
    EXPECT_FALSE(busyWhileAsked);
    EXPECT_TRUE(ReadFile(pdf).startsWith("%PDF"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A folder that does not exist: the error is shown as one, and the file
    // dialog comes back with that name in the nearest folder that exists;
    // the next choice is written.
    const QString blocked = QString::fromStdString(w.tree.root + "no-such-dir/deeper/saved.pdf");
    const QString second = QString::fromStdString(w.tree.root + "second.pdf");
    QStringList offered;
    w.window->Printing().ChoosePdfFile = [&](const QString& s) {
        offered << s;
        return offered.size() == 1 ? blocked : second;
    };
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString error;
    sarvelo::testing::OnNextModal([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            icon = box->icon();
            error = box->text();
        }
        modal->close();
    });
    w.window->HMPRT_Click();
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered[1], QString::fromStdString(w.tree.root + "saved.pdf"));
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_TRUE(error.contains(blocked)) << error.toStdString();
    EXPECT_TRUE(error.contains("the folder " + QString::fromStdString(w.tree.root) + "no-such-dir/deeper does not exist"))
        << error.toStdString();
    EXPECT_FALSE(QFile::exists(blocked));
    EXPECT_TRUE(ReadFile(second).startsWith("%PDF"));
    EXPECT_EQ(w.tree.messages.size(), 2u); // "No printer" again, nothing else through the prompts
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The folder saved to is remembered, in the settings file too, and the
    // next PDF is offered there.
    EXPECT_EQ(w.context->settings.LastFolder + "/", w.tree.root);
    EXPECT_NE(sarvelo::testing::ReadAll(w.tree.settings).find("LastFolder=" + w.context->settings.LastFolder),
              std::string::npos);
    w.window->Printing().ChoosePdfFile = [&](const QString& s) {
        suggested = s;
        return QString();
    };
    w.window->HMPRT_Click();
    EXPECT_EQ(suggested, QString::fromStdString(w.tree.root + "Chart 2026-12-13.pdf"));
}

TEST(PrintCommand, ColorPrintSwitchesAndSaves)
{
    PrintingWindow w;
    QAction* colour = w.window->findChild<QAction*>(QStringLiteral("HColorPRT"));
    colour->trigger();
    EXPECT_TRUE(colour->isChecked());
    EXPECT_EQ(w.context->settings.ColorPrint, -1);
    EXPECT_NE(sarvelo::testing::ReadAll(w.tree.settings).find("Color=-1"), std::string::npos);
    colour->trigger();
    EXPECT_EQ(w.context->settings.ColorPrint, 0);
}

} // namespace
