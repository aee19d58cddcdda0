#pragma once
// The printed chart on a page: a printer, or a one-page PDF file.

#include "windows/wheel.h"

#include <QPageLayout>
#include <QString>

class QPaintDevice;
class QSaveFile;

namespace sarvelo::windows {

/// Draws the printed chart (PrintStyle) on `device`, a printer or PDF page whose
/// coordinates start at the paper's corner; returns false when the device
/// cannot be painted on or the page could not be finished.
bool PrintChart(QPaintDevice& device, const WheelData& data, const WheelStyle& style, const ScreenMetrics& screen,
                std::array<BodyMark, kMarkRows + 1>& marks);

/// Writes the printed chart as a one-page PDF of the paper and orientation
/// of `layout` into `out` (open for writing) and commits it: the file is
/// complete or not written at all. On failure `error` says why.
bool WriteChartPdf(QSaveFile& out, const QPageLayout& layout, const WheelData& data, const WheelStyle& style,
                   const ScreenMetrics& screen, std::array<BodyMark, kMarkRows + 1>& marks, QString& error);

} // namespace sarvelo::windows
