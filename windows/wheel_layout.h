#pragma once
// The wheel's layout on a surface: the reference geometry, the blocks it
// keeps clear of (the header, the position table, the lines' legend, the
// almanac), the wheel moved or shrunk only as far as they need, and the
// least surface that keeps its labels readable. Every chart style draws
// over this layout.

#include "windows/aspect_grid.h"
#include "windows/wheel_data.h"
#include "windows/wheel_picture.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

namespace sarvelo::windows {

/// Twips per typographic point.
inline constexpr double kTwipsPerPoint = 20;
/// Radius of the inner circle and of the cusp labels, x R.
inline constexpr double kInnerFactor = 0.25;
inline constexpr double kLabelFactor = 0.93;
/// Cusp labels: the numbers stand 5 degrees either side of the cusp, each
/// text's corner 150 k twips up and left of its point.
inline constexpr double kLabelSpreadDeg = 5;
inline constexpr double kLabelShift = 150;
/// A birth chart's ring: from the inner circle to this x R, its marks at
/// this share of the ring's width out, drawn at this share of their size.
inline constexpr double kNatalRingFactor = 0.45;
inline constexpr double kNatalTrackShare = 0.3;
/// The birth chart's cusps and angles: ticks out of the inner circle, these
/// shares of the birth ring's depth (short of its marks' track).
inline constexpr double kNatalCuspTick = 0.1;
inline constexpr double kNatalAngleTick = 0.2;
inline constexpr double kNatalMarkShare = 0.6;
/// Mark radius drawn: the screen size x k x this.
inline constexpr double kMarkDrawFactor = 1.7;

/// The geometry of one drawing, twips of the surface.
struct WheelGeometry {
    double W = 0, H = 0;   ///< surface size
    double D = 0, R = 0;   ///< wheel diameter and radius
    double cx = 0, cy = 0; ///< centre
    double k = 0;          ///< D / screen width
    double A0 = 0;         ///< rotation, 360 - cusp 1
    double fontTwips = 0;  ///< header and cusp label font size
};

[[nodiscard]] WheelGeometry ComputeGeometry(double widthTwips, double heightTwips, double cusp1,
                                            const WheelStyle& style, const ScreenMetrics& screen);

/// The point at ecliptic longitude `lonDeg` and radius `r` (twips): cusp 1
/// lies left of the centre and longitudes run counter-clockwise.
[[nodiscard]] QPointF PointAt(const WheelGeometry& g, double lonDeg, double r);

/// Radius of track `t` (0 the inner circle, 11 the cusp ring on screen).
[[nodiscard]] double TrackRadius(const WheelGeometry& g, const WheelStyle& style, int t);

/// The columns of the position table.
struct TableColumns {
    double name = 0, degrees = 0, decimal = 0, right = 0;
    double nakshatra = 0; ///< the sidereal table's nakshatra and pada (0: none)
};

/// Where everything goes on a surface: the reference geometry, the wheel
/// moved or shrunk only as far as the header, the table and the legend need.
struct WheelLayout {
    WheelGeometry g;
    bool withTable = false;
    int tableTwips = 0;
    TableColumns columns;
    QRectF legend;
    std::vector<QString> headerLines;
    double labelGrowth = 1; ///< the labels' size over the wheel's proportion of it (1 but at the floor)
    QRectF almanac;         ///< where the almanac's lines stand
    AspectGridLayout grid;  ///< the aspect grid, where the style sets one (no cells: none)
};

/// The layout of `data` in `style` on a surface of the given size (twips).
/// With `aspectGrid` the aspect grid stands at the bottom left (above the
/// almanac) wherever the table is shown.
[[nodiscard]] WheelLayout LayOut(double widthTwips, double heightTwips, const WheelData& data,
                                 const WheelStyle& style, const ScreenMetrics& screen, bool aspectGrid = false);

/// The labels and the header never go below a readable size, whatever the
/// wheel's: a small window on a wide screen keeps them as large as this.
[[nodiscard]] double LabelFontFloor(const ScreenMetrics& screen);
/// Twips per pen unit.
[[nodiscard]] double PenUnit(const WheelStyle& style, const ScreenMetrics& screen);

/// Distances from a point to a box: to its nearest point (0 inside) and to
/// its farthest corner.
[[nodiscard]] double DistanceToBox(const QPointF& p, const QRectF& box);
[[nodiscard]] double FarthestCorner(const QPointF& p, const QRectF& box);

/// The smallest side (twips) a wheel surface may have before its cusp
/// labels become too small to read; the window keeps at least this size.
[[nodiscard]] double MinimumSurfaceTwips(const WheelStyle& style, const ScreenMetrics& screen,
                                         int almanacLines = 0);

} // namespace sarvelo::windows
