#pragma once
// The chart wheel: one drawing routine for the window, picture files and the
// printer. Everything is laid out in twips (1/1440 inch) of the surface; the
// painter's transform turns twips into device units, so the numbers read as
// the wheel's own proportions. A picture is built in three rooms: the layout
// of the surface (wheel_layout.h), the marks' places (wheel_placement.h) and
// a chart style's painter (wheel_painter.h), meeting at the WheelPicture
// (wheel_picture.h) that is then painted. Building is kept apart from
// painting, so the layout can be checked without pixels and a tick can tell
// whether anything visible moved.

#include "windows/tables.h"
#include "windows/wheel_data.h"
#include "windows/wheel_layout.h"
#include "windows/wheel_painter.h"
#include "windows/wheel_picture.h"
#include "windows/wheel_placement.h"
#include "ephemeris/chart.h"
#include "ephemeris/chart_text.h"
#include "ephemeris/zodiac.h"

#include <QColor>
#include <QString>

#include <array>
#include <vector>

class QPainter;

namespace sarvelo::windows {

/// The classic 16-colour palette, index 0 black ... 15 white.
[[nodiscard]] QColor PaletteColour(int index);

/// The zodiac sign glyph of sign index 0 (Aries) to 11 (Pisces).
[[nodiscard]] QString SignGlyph(int signIndex);

/// The last `count` characters of the zero-padded number text of a
/// non-negative whole number.
[[nodiscard]] QString LastDigits(int value, int count);

/// Writes one line on standard error, once per process, for each of the two
/// font families that fontconfig does not know. Returns whether both exist.
bool CheckWheelFonts();

/// The window's wheel (and its pictures): body glyphs when `glyphs`, light
/// ink on a dark background when `dark`.
[[nodiscard]] WheelStyle ScreenStyle(bool glyphs = true, bool dark = false);
/// The printed chart; `colour` is the Color Print setting. With glyphs off
/// each mark carries its two-letter abbreviation instead.
[[nodiscard]] WheelStyle PrintStyle(bool colour, bool glyphs = true);

/// Fills the cusps, the house line, the body columns and the shown rows of `data` from a chart.
void TakePositions(const ephemeris::Chart& chart, WheelData& data);

/// The two numbers and the glyph of a house cusp label, in drawing order:
/// the text at c - 5, the text at c + 5 (each with its minute mark where it
/// belongs), and the sign index 0 to 11 of the glyph at c.
struct CuspLabel {
    QString before;
    QString after;
    int sign = 0;
};
[[nodiscard]] CuspLabel MakeCuspLabel(int cusp, double lonDeg);

/// The header lines in the window's order (the printed order puts the mode
/// last), with `placeName` under the coordinates when it is not empty.
[[nodiscard]] std::vector<QString> HeaderLines(const ephemeris::ChartRecord& chart, bool heliocentric,
                                               bool modeLast, const QString& placeName = {});

/// Builds the wheel for a surface of the given size (twips), storing each
/// shown mark's X, Y, HitRadius, Longitude (and Speed, geocentric) in `marks`.
/// A body without a position (longitude -1) gets no mark, no table line and
/// a HitRadius of 0. The layout and the marks' places are the same for every
/// chart style; `painter` draws the style (by default the painter of the
/// style's chart style, PainterOf).
[[nodiscard]] WheelPicture BuildWheel(double widthTwips, double heightTwips, const WheelData& data,
                                      const WheelStyle& style, const ScreenMetrics& screen,
                                      std::array<BodyMark, kMarkRows + 1>& marks,
                                      const WheelPainter* painter = nullptr);

/// The classic DrawWheel: BuildWheel and PaintWheel on the whole surface.
void DrawWheel(QPainter& painter, double twipsPerDevicePixel, double widthTwips, double heightTwips,
               const WheelData& data, const WheelStyle& style, const ScreenMetrics& screen,
               std::array<BodyMark, kMarkRows + 1>& marks, WheelBackdrop* backdrop = nullptr);

/// The printed chart: DrawWheel in a printed style (PrintStyle) on a page of
/// the given size (twips).
void PrintWheel(QPainter& painter, double twipsPerDevicePixel, double pageWidthTwips, double pageHeightTwips,
                const WheelData& data, const WheelStyle& style, const ScreenMetrics& screen,
                std::array<BodyMark, kMarkRows + 1>& marks);

/// Display records named as the window names them (mark 1 "SUN" or "EARTH").
[[nodiscard]] std::array<BodyMark, kMarkRows + 1> NamedMarks(bool heliocentric);

/// Whether a point (whole twips) lies inside a mark's hit circle; a point on
/// the rim is outside.
[[nodiscard]] bool PointInCircle(int x, int y, const BodyMark& mark);

/// Whether a point (whole twips) lies on a mark: inside its hit circle or
/// on the glyph beside it.
[[nodiscard]] bool PointOnMark(int x, int y, const BodyMark& mark);

/// The two readout lines for a mark: " NAME" and " Geo=5<glyph> 30   245.50"
/// (" Helio=" in heliocentric mode); for a sidereal longitude the name is
/// followed by the nakshatra, pada and lord (" MOON  Rohini 3 (Moon)").
[[nodiscard]] std::array<QString, 2> ReadoutLines(const BodyMark& mark, bool heliocentric, bool sidereal = false);

} // namespace sarvelo::windows
