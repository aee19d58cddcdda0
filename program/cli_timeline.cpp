// Headless --timeline: the timeline of a span of days drawn into a picture
// file (PNG, SVG) or a PDF page, as the timeline window draws it.

#include "aspects/timeline.h"
#include "aspects/aspect_list.h"
#include "core/arith.h"
#include "core/datetime.h"
#include "program/app.h"
#include "program/cli.h"
#include "program/picture_size.h"
#include "session/cli_prompts.h"
#include "session/clock_context.h"
#include "windows/timeline_chart.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <charconv>
#include <cstdio>
#include <memory>
#include <string>

namespace sarvelo::program {

namespace {

/// A picture is drawn as on a 96 dpi screen: 15 twips a pixel.
constexpr double kTwipsPerPixel = 15;
/// The labels' height, pixels.
constexpr double kFontPixels = 12;
// The picture size when --size is not given; a --size value must keep each side within kMinSide to
// kMaxSide.
constexpr QSize kDefaultSize(1600, 900);
constexpr int kMinSide = 200;
constexpr int kMaxSide = 20000;
/// The longest span drawn, days (ten years).
constexpr int kMaxDays = 3660;

// Prints the message to standard error with the program's name in front and returns 2, the status
// for a bad argument or an unwritable file; a failed computation returns 1 instead.
int Fail(const QString& text)
{
    std::fprintf(stderr, "sarvelo: %s\n", text.toLocal8Bit().constData());
    return 2;
}

} // namespace

// Checks every argument before any work, opens the output, starts an offscreen Qt application,
// loads the settings and the optional natal chart, builds the timeline, then draws it with one
// painter routine for all three formats. Returns 0 on success, 2 from Fail, 1 when the arithmetic
// fails, or whatever status the loaders return.
int RunTimelineCommand(int& argc, char** argv, const CliArgs& args)
{
    const QString file = QFile::decodeName(args.timeline->c_str());
    // The format comes only from the suffix, compared in lower case, so "Out.PNG" makes a PNG.
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg") && suffix != QLatin1String("pdf"))
        return Fail(QStringLiteral("--timeline: the file must end in .png, .svg or .pdf, got \"%1\"").arg(file));
    QSize size = kDefaultSize;
    if (args.size) {
        const std::optional<QSize> wh = ReadSizeText(*args.size, kMinSide, kMaxSide);
        if (!wh)
            return Fail(QStringLiteral("--size: expected WxH, each from %1 to %2 pixels, got \"%3\"")
                            .arg(kMinSide)
                            .arg(kMaxSide)
                            .arg(QString::fromLocal8Bit(*args.size)));
        size = *wh;
    }
    std::optional<double> first;
    if (args.day) {
        first = ParseDayText(*args.day);
        if (!first)
            return Fail(QStringLiteral("--day: expected a date YYYY-MM-DD, got \"%1\"").arg(QString::fromStdString(*args.day)));
    }
    int days = 30;
    if (args.days) {
        const std::string& text = *args.days;
        int n = 0;
        // The parse must consume the whole text: "30x" stops early and is refused, "-5" parses but
        // fails the lower bound, and an empty text is refused outright.
        const auto r = std::from_chars(text.data(), text.data() + text.size(), n);
        if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || n < 1 || n > kMaxDays)
            return Fail(QStringLiteral("--days: expected a whole number from 1 to %1, got \"%2\"")
                            .arg(kMaxDays)
                            .arg(QString::fromStdString(text)));
        days = n;
    }
    // Day values count in whole days, so 30 days from the first day end at first + 29, and a span
    // whose last day passes the year 9999 is refused. Without --day the span starts today and is
    // not checked here.
    if (first && *first + (days - 1) > core::DateTimeValue(9999, 12, 31))
        return Fail(QStringLiteral("--day and --days run past 9999-12-31"));

    // The output is opened before Qt starts and the settings load, so an unwritable path fails at
    // once; QSaveFile puts the file in place only on commit.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return Fail(QStringLiteral("--timeline: cannot write \"%1\": %2").arg(file, out.errorString()));
    // Set before the QGuiApplication is built, so drawing needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    session::ClockContext context(SettingsPathFor(args), std::make_unique<session::CliPrompts>("sarvelo"));
    if (const std::optional<int> status = LoadRunSettings(args, context))
        return *status;
    std::optional<RunNatal> natal;
    if (const std::optional<int> status = LoadRunNatal(args, context, natal))
        return *status;

    aspects::SearchRequest request = aspects::SearchRequestFor(context.settings);
    // Moon phases and void Moon spans are always searched, whatever the settings ask.
    request.phases = request.voidMoon = true;
    // Declared outside the try so that the natal points, which request.natal points to, stay alive
    // while the timeline is laid out and drawn.
    aspects::NatalPoints points;
    aspects::Timeline timeline;
    try {
        if (natal) {
            points = RunNatalPoints(*natal, context);
            request.natal = &points;
        }
        aspects::EphemerisSource source(context.ephemeris, context.settings.EphemWorkPath);
        aspects::SearchContext search{source, request, nullptr};
        aspects::TimelineRequest wanted;
        // Without --day the span starts at the start of the day that holds the context's present
        // moment.
        wanted.firstDay = first ? *first : std::floor(context.Now());
        wanted.days = days;
        context.ephemeris.store.SetChartDay(wanted.firstDay);
        timeline = aspects::TimelineBuilder::Build(search, context.settings, wanted);
    } catch (const core::ArithmeticError& e) {
        std::fprintf(stderr, "sarvelo: the timeline could not be computed: %s\n", e.what());
        return 1;
    }

    windows::TimelineView view{timeline.span.start, timeline.span.end, 0, args.dark};
    // Lays out in twips: the pixel size times the twips per pixel, so 1600 x 900 pixels at 15
    // become 24000 x 13500 twips. The label height is always 12 x 15 = 180 twips, on the page as
    // in a picture.
    const auto draw = [&](QPainter& painter, QSizeF pixels, double twipsPerPixel) {
        const windows::TimelineGeometry g = LayoutTimeline(timeline, view, request.zone, pixels.width() * twipsPerPixel,
                                                  pixels.height() * twipsPerPixel, kFontPixels * kTwipsPerPixel);
        windows::PaintTimeline(painter, twipsPerPixel, g, view);
    };
    bool drawn = true;
    if (suffix == QLatin1String("png")) {
        QImage image(size, QImage::Format_RGB32);
        {
            QPainter painter(&image);
            draw(painter, size, kTwipsPerPixel);
        }
        drawn = image.save(&out, "PNG");
    } else if (suffix == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setOutputDevice(&out);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setResolution(96);
        svg.setTitle(QString::fromUtf8(session::kApplicationTitle));
        QPainter painter;
        drawn = painter.begin(&svg);
        if (drawn) {
            draw(painter, size, kTwipsPerPixel);
            drawn = painter.end();
        }
    } else {
        // The PDF ignores --size: it is one A4 landscape page with 10 mm margins at 300 dots an
        // inch.
        QPdfWriter pdf(&out);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                      QPageLayout::Millimeter));
        pdf.setResolution(300);
        pdf.setTitle(QString::fromUtf8(session::kApplicationTitle));
        QPainter painter;
        drawn = painter.begin(&pdf);
        if (drawn) {
            // Twips are 1440 an inch: the page's own scale.
            const double twipsPerDot = 1440.0 / pdf.resolution();
            // At 300 dots an inch each dot is 4.8 twips, and the page's width and height in dots
            // give the layout its size.
            draw(painter, QSizeF(pdf.width(), pdf.height()), twipsPerDot);
            drawn = painter.end();
        }
    }
    if (!drawn) {
        // A failed draw discards the partial output, so any file already at the path is left as it
        // was.
        out.cancelWriting();
        return Fail(QStringLiteral("--timeline: cannot write \"%1\"").arg(file));
    }
    if (!out.commit())
        return Fail(QStringLiteral("--timeline: cannot write \"%1\": %2").arg(file, out.errorString()));
    return 0;
}

} // namespace sarvelo::program
