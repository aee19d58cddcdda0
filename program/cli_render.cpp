// Headless --render: the wheel of one moment as the window would draw it
// (PNG, SVG), or the printed chart as a one-page PDF.

#include "program/app.h"
#include "program/cli.h"
#include "program/picture_size.h"
#include "session/clock_context.h"
#include "windows/print_chart.h"
#include "program/settings_start.h"
#include "windows/wheel.h"
#include "windows/wheel_chart.h"
#include "core/arith.h"
#include "platform/qt/qt_prompts.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSvgGenerator>

#include <cstdio>
#include <langinfo.h>
#include <memory>
#include <string>

namespace sarvelo::program {

namespace {

// A picture is drawn as on a 96 dpi screen 1024 pixels wide, the screen the
// wheel's proportions were made for.
constexpr double kPictureTwipsPerPixel = 15;
// A pixel is 15 twips (1440 per inch over 96 dpi), so the reference screen is 1024 × 15 = 15360
// twips wide.
constexpr windows::ScreenMetrics kPictureScreen{1024 * kPictureTwipsPerPixel, kPictureTwipsPerPixel};
// Picture sizes accepted, pixels per side.
constexpr int kMinSide = 16;
constexpr int kMaxSide = 20000;
// The default of 1400 by 1000 pixels lies inside kMinSide and kMaxSide.
constexpr QSize kDefaultSize(1400, 1000);

// The output kind, chosen only from the file's suffix.
enum class FileKind { Png, Svg, Pdf };

// One line on standard error; the status 2 of a wrong command line, or 1
// where the work could not be done.
int Fail(const QString& text, int status = 2)
{
    std::fprintf(stderr, "sarvelo: %s\n", text.toLocal8Bit().constData());
    return status;
}

// A write failure gives status 1; the reason, when given, follows the file name after a colon.
int CannotWrite(const QString& file, const QString& why = QString())
{
    const QString text = QStringLiteral("--render: cannot write \"%1\"").arg(file);
    return Fail(why.isEmpty() ? text : text + QStringLiteral(": ") + why, 1);
}

// The paper of the user's locale (LC_PAPER): Letter where it says so, A4
// everywhere else.
QPageSize::PageSizeId LocalePaper()
{
#ifdef _NL_PAPER_WIDTH
    // With glibc the paper width and height in millimetres come back in the pointer's value
    // itself, not as text; 216 by 279 mm is Letter. Where _NL_PAPER_WIDTH is not defined the paper
    // is always A4.
    const auto widthMm = static_cast<int>(reinterpret_cast<intptr_t>(nl_langinfo(_NL_PAPER_WIDTH)));
    const auto heightMm = static_cast<int>(reinterpret_cast<intptr_t>(nl_langinfo(_NL_PAPER_HEIGHT)));
    if (widthMm == 216 && heightMm == 279)
        return QPageSize::Letter;
#endif
    return QPageSize::A4;
}

} // namespace

// Accepts only WxH, with one to five digits a side, x in either case and nothing before or after.
// A failed match leaves both sides at 0, which the range check refuses for any minSide above 0.
// "800x600" gives 800 by 600, while "800 x 600" and "30000x10" are refused.
std::optional<QSize> ReadSizeText(const std::string& text, int minSide, int maxSide)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,5})[xX](\\d{1,5})$"));
    const QRegularExpressionMatch m = form.match(QString::fromLocal8Bit(text));
    const int w = m.hasMatch() ? m.captured(1).toInt() : 0;
    const int h = m.hasMatch() ? m.captured(2).toInt() : 0;
    if (w < minSide || h < minSide || w > maxSide || h > maxSide)
        return std::nullopt;
    return QSize(w, h);
}

// Returns 2 for a wrong command line and 1 when the settings, the chart or the file fail. All
// option checks come before the output file is opened, and the file is opened before the settings
// are read.
int RunRenderCommand(int& argc, char** argv, const CliArgs& args)
{
    const QString file = QFile::decodeName(args.render->c_str());
    // The suffix is compared in lowercase, so "chart.PNG" is a PNG.
    const QString suffix = QFileInfo(file).suffix().toLower();
    FileKind kind = FileKind::Png;
    if (suffix == QLatin1String("png"))
        kind = FileKind::Png;
    else if (suffix == QLatin1String("svg"))
        kind = FileKind::Svg;
    else if (suffix == QLatin1String("pdf"))
        kind = FileKind::Pdf;
    else
        return Fail(QStringLiteral("--render: the file must end in .png, .svg or .pdf, got \"%1\"").arg(file));

    QSize size = kDefaultSize;
    QPageSize::PageSizeId paper = LocalePaper();
    // Options of the other kind are refused rather than ignored. A PDF takes paper options; a
    // picture takes the pixel size, the maximised layout and the dark style.
    if (kind == FileKind::Pdf) {
        if (args.size || args.maximized || args.dark)
            return Fail(QStringLiteral("--size, --maximized and --dark belong to a PNG or SVG picture; a PDF "
                                       "takes --page, --landscape and --color"));
        if (args.page) {
            const QString page = QString::fromLocal8Bit(*args.page).toLower();
            if (page == QLatin1String("a4"))
                paper = QPageSize::A4;
            else if (page == QLatin1String("letter"))
                paper = QPageSize::Letter;
            else
                return Fail(QStringLiteral("--page: expected a4 or letter, got \"%1\"")
                                .arg(QString::fromLocal8Bit(*args.page)));
        }
    } else {
        if (args.page || args.landscape || args.color)
            return Fail(QStringLiteral("--page, --landscape and --color belong to a PDF; a picture "
                                       "takes --size, --maximized and --dark"));
        if (args.size) {
            const std::optional<QSize> wh = ReadSizeText(*args.size, kMinSide, kMaxSide);
            if (!wh)
                return Fail(QStringLiteral("--size: expected WxH, each from %1 to %2 pixels, got \"%3\"")
                                .arg(kMinSide)
                                .arg(kMaxSide)
                                .arg(QString::fromLocal8Bit(*args.size)));
            size = *wh;
        }
    }
    std::optional<AtMoment> at;
    if (!ParseAtOption(args, at))
        return 2;

    // Written beside the target and renamed into place only when complete.
    QSaveFile out(file);
    // An uncommitted QSaveFile is discarded when destroyed, so any return below that comes before
    // the commit leaves an existing target as it was.
    if (!out.open(QIODevice::WriteOnly))
        return CannotWrite(file, out.errorString());

    // Drawn off screen: no display is needed or used.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    session::ClockContext context(SettingsPathFor(args), std::make_unique<session::CliPrompts>("sarvelo"));
    if (const std::optional<int> status = LoadRunSettings(args, context))
        return *status;
    const settings::ClockMoment moment = ChartMomentOf(at, context);
    // As in --positions, only a moment given with --at is checked against the data's days.
    if (at && !DataCoversDays(context, moment.local, moment.local, "--at"))
        return 2;
    windows::CheckWheelFonts();

    std::optional<RunNatal> natal;
    if (const std::optional<int> status = LoadRunNatal(args, context, natal))
        return *status;
    windows::WheelChart chart;
    if (natal)
        chart.SetNatal(
            windows::NatalInput{natal->name, natal->utc, natal->latitudeDeg, natal->longitudeDeg, natal->timeUnknown});
    try {
        chart.Compute(context, moment, args.maximized ? 2 : 0, windows::kBodyColour, windows::kBodySize);
    } catch (const core::ArithmeticError& e) {
        std::fprintf(stderr, "sarvelo: the chart could not be computed: %s\n", e.what());
        return 1;
    }
    auto marks = windows::NamedMarks(context.settings.Heliocentric != 0);
    // Pictures are light, as on a light desktop, unless asked for dark.
    const bool glyphs = context.settings.BodyGlyphs != 0;
    windows::WheelStyle pictureStyle = windows::ScreenStyle(glyphs, args.dark);
    // --style, when given, overrides the settings' style for the picture and the PDF page alike.
    const settings::ChartStyle chartStyle = args.style.value_or(context.settings.Style);
    pictureStyle.chart = chartStyle;

    bool drawn = true;
    switch (kind) {
    case FileKind::Png: {
        QImage image(size, QImage::Format_RGB32);
        {
            // The painter is closed at the end of its block, before the image is saved, so the
            // saved image holds all the drawing.
            QPainter painter(&image);
            // The drawing area is the picture's size in twips; the default 1400 by 1000 pixels
            // gives 21000 by 15000.
            windows::DrawWheel(painter, kPictureTwipsPerPixel, size.width() * kPictureTwipsPerPixel,
                      size.height() * kPictureTwipsPerPixel, chart.Data(), pictureStyle, kPictureScreen, marks);
        }
        drawn = image.save(&out, "PNG");
        break;
    }
    case FileKind::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&out);
        svg.setSize(size);
        // Size and view box match, so one SVG unit is one pixel, at the 96 dpi the picture screen
        // assumes.
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setResolution(96);
        svg.setTitle(QString::fromUtf8(session::kApplicationTitle));
        QPainter painter;
        // When the painter cannot start on the generator, nothing is drawn and the file is dropped
        // below.
        drawn = painter.begin(&svg);
        if (drawn) {
            windows::DrawWheel(painter, kPictureTwipsPerPixel, size.width() * kPictureTwipsPerPixel,
                      size.height() * kPictureTwipsPerPixel, chart.Data(), pictureStyle, kPictureScreen, marks);
            drawn = painter.end();
        }
        break;
    }
    case FileKind::Pdf: {
        // The page is printed in colour when --color is given or the settings ask for colour
        // printing.
        windows::WheelStyle pageStyle = windows::PrintStyle(args.color || context.settings.ColorPrint != 0, glyphs);
        pageStyle.chart = chartStyle;
        QString error;
        // The page layout has no margins; its paper comes from --page or the locale, turned by
        // --landscape.
        if (!windows::WriteChartPdf(out,
                           QPageLayout(QPageSize(paper),
                                       args.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                       QMarginsF()),
                           chart.Data(), pageStyle,
                           kPictureScreen, marks,
                           error))
            return CannotWrite(file, error);
        return 0;
    }
    }
    // cancelWriting makes the later commit impossible, so a failed drawing never replaces the
    // target.
    if (!drawn) {
        out.cancelWriting();
        return CannotWrite(file);
    }
    // commit moves the finished file into place; a failure is reported with Qt's reason.
    if (!out.commit())
        return CannotWrite(file, out.errorString());
    return 0;
}

} // namespace sarvelo::program
