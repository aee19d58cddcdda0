/*
 * Draws the printed chart through PrintWheel on any paint device. It also writes a one-page PDF
 * through a save file, which is committed only when the drawing succeeded and is cancelled
 * otherwise.
 */
#include "windows/print_chart.h"

#include "session/application.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace sarvelo::windows {

namespace {

// The PDF's device resolution.
constexpr int kPdfDpi = 1200;

} // namespace

bool PrintChart(QPaintDevice& device, const WheelData& data, const WheelStyle& style, const ScreenMetrics& screen,
                std::array<BodyMark, kMarkRows + 1>& marks)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Twips per device dot is 1440 over the device's dpi: at 1200 dpi one dot is 1.2 twips, so a
    // page 9920 dots wide spans 11904 twips.
    const double twipsPerDot = 1440.0 / device.logicalDpiX();
    PrintWheel(painter, twipsPerDot, device.width() * twipsPerDot, device.height() * twipsPerDot, data, style,
               screen, marks);
    return painter.end();
}

bool WriteChartPdf(QSaveFile& out, const QPageLayout& layout, const WheelData& data, const WheelStyle& style,
                   const ScreenMetrics& screen, std::array<BodyMark, kMarkRows + 1>& marks, QString& error)
{
    bool printed = false;
    {
        // The writer lives in its own scope, so it is gone before the file is committed or
        // cancelled.
        QPdfWriter pdf(&out);
        pdf.setResolution(kPdfDpi);
        pdf.setTitle(QString::fromUtf8(session::kApplicationTitle));
        pdf.setCreator(QString::fromUtf8(session::kApplicationTitle));
        // Zero margins, so the page's coordinates start at the paper's corner, as PrintChart
        // expects.
        pdf.setPageLayout(QPageLayout(layout.pageSize(), layout.orientation(), QMarginsF(0, 0, 0, 0)));
        printed = PrintChart(pdf, data, style, screen, marks);
    }
    if (!printed) {
        out.cancelWriting();
        error = QStringLiteral("the page could not be drawn");
        return false;
    }
    if (!out.commit()) {
        error = out.errorString();
        return false;
    }
    return true;
}

} // namespace sarvelo::windows
