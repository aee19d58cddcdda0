#pragma once
// The timeline picture: its geometry (where every bar, mark and label goes,
// in twips, testable without a painter) and the one routine that draws it
// for the window, the picture files and paper.
//
// Left, a column of row labels ("♄ □ ☉ natal"); right of it the plot: the
// time axis along the top with days, weeks or months labelled in the zone,
// then the strips (lunar phases, the Moon's void of course, sign ingresses,
// stations, retrograde shadows), then one row for each pair, a bar from the
// instant it enters its orb to the instant it leaves it in its aspect
// family's colour and a mark at each exact hit.

#include "aspects/timeline.h"
#include "core/clock_zone.h"

#include <QColor>
#include <QLineF>
#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

namespace sarvelo::windows {

/// What the picture shows of a timeline: the stretch of time across the
/// plot (zoomed and panned in the window) and the cursor.
struct TimelineView {
    double start = 0;   ///< universal instant at the plot's left edge
    double end = 0;     ///< at its right edge
    double cursor = 0;  ///< the clock's moment, a line across the plot (0: none)
    bool dark = false;  ///< light ink on a dark background
};

/// A text placed in the picture.
struct TimelineLabel {
    QRectF box;     ///< twips, the text's extent
    QString text;
    QColor colour;  ///< invalid: the ink
    bool bold = false;
};

/// Where everything goes, twips from the top left corner.
struct TimelineGeometry {
    QRectF plot;              ///< the time axis's span across, from the strips' top to the last row
    double fontTwips = 0;     ///< the labels' font height
    QRectF axis;              ///< the band of the axis labels
    struct Tick {
        double x = 0;
        bool major = false;
    };
    std::vector<Tick> ticks;  ///< day, week or month lines
    struct Band {
        QRectF rect;
        QColor colour;
        double alpha = 1;
    };
    std::vector<Band> bands;   ///< bars: void periods, shadows, orb periods
    struct Mark {
        QLineF line;
        QColor colour;
    };
    std::vector<Mark> marks;   ///< exact hits, stations, phases, ingresses: short upright lines
    std::vector<TimelineLabel> labels; ///< axis, strip and row labels; none overlaps another
    /// Each row's band and its periods' bars, for the pointer: row k's
    /// rect and, for each of its periods, its bar (index as the row's periods).
    struct RowPlace {
        QRectF rect;
        std::vector<QRectF> bars;
    };
    std::vector<RowPlace> rows;
    int rowsLeftOut = 0;       ///< rows that did not fit (the last ones)
    double cursorX = -1;       ///< the cursor's line, -1 none

    /// The x of a universal instant, and the instant at an x.
    double start = 0, end = 1;
    [[nodiscard]] double XOf(double utc) const
    {
        return plot.left() + (utc - start) / (end - start) * plot.width();
    }
    [[nodiscard]] double UtcAt(double x) const { return start + (x - plot.left()) / plot.width() * (end - start); }
};

/// Lays the timeline out over a surface of `widthTwips` by `heightTwips`,
/// labels of about `fontTwips` high (the axis in `zone`'s local days).
/// With `allRows` every row gets its place (the window scrolls): the surface
/// is then as high as they need (TimelineHeight).
[[nodiscard]] TimelineGeometry LayoutTimeline(const aspects::Timeline& timeline, const TimelineView& view,
                                              const core::ClockZone& zone, double widthTwips, double heightTwips,
                                              double fontTwips);

/// The height a surface needs to give every row of `timeline` its place.
[[nodiscard]] double TimelineHeight(const aspects::Timeline& timeline, double fontTwips);

/// Draws the laid-out timeline: `painter` in device pixels, twipsPerPixel
/// the scale (twips are mapped through the painter's transform,
/// antialiased). Serves the window, PNG, SVG and PDF alike.
void PaintTimeline(QPainter& painter, double twipsPerPixel, const TimelineGeometry& geometry,
                   const TimelineView& view);

/// The background and ink of the picture.
[[nodiscard]] QColor TimelinePaper(bool dark);
[[nodiscard]] QColor TimelineInk(bool dark);

} // namespace sarvelo::windows
