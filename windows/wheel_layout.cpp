#include "windows/wheel_layout.h"

#include "windows/wheel.h"

#include "core/angles.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>

namespace sarvelo::windows {

namespace {

// The smallest cusp label font the window allows, pixels per em (digits of
// about 8 pixels).
constexpr double kMinLabelPixels = 11;
// The smallest wheel that holds its labels at that size: the diameter in
// label sizes (the reference layout has about 31).
constexpr double kMinDiameterInLabels = 25;
// The smallest the wheel shrinks to make room, x its reference size.
constexpr double kMinScale = 0.2;
// Room kept between the wheel (with its labels) and the header, the table
// and the legend, x the label font.
constexpr double kClearanceFactor = 0.3;

double SquaredDistanceToBox(const QPointF& p, const QRectF& box)
{
    const double dx = std::max({box.left() - p.x(), 0.0, p.x() - box.right()});
    const double dy = std::max({box.top() - p.y(), 0.0, p.y() - box.bottom()});
    return dx * dx + dy * dy;
}

// What the wheel must keep clear of: the header (which grows and shrinks
// with the wheel, anchored at its top-right corner) and the fixed boxes of
// the position table and the legend.
struct Blocks {
    double headerRight = 0;
    double headerTop = 0;
    QSizeF header;        ///< at the reference size
    double font = 0;      ///< the labels' and header's font at the reference size
    double fontFloor = 0; ///< the smallest that font becomes
    std::vector<QRectF> fixed;

    [[nodiscard]] QRectF HeaderAt(double scale) const
    {
        const double grow = font > 0 ? std::max(scale * font, fontFloor) / std::max(font, fontFloor) : scale;
        return {headerRight - grow * header.width(), headerTop, grow * header.width(), grow * header.height()};
    }
};

// An almanac line as long as the longest usually are.
constexpr const char* kLongAlmanacLine = "Moon void of course until Dec 12 16:05";

struct Placement {
    double scale = 1;
    QPointF centre;
};

// The wheel's size and centre: the reference ones when nothing collides;
// else the largest wheel that keeps clear of the blocks and within the
// surface, as near the reference centre as it can stand.
Placement SearchPlace(const WheelGeometry& g0, double extent, double clearance, const Blocks& blocks,
                      const QRectF& bounds)
{
    const auto fits = [&](double scale, const QPointF& c) {
        const double reach = scale * g0.R * extent;
        if (c.x() - reach < bounds.left() || c.x() + reach > bounds.right() || c.y() - reach < bounds.top() ||
            c.y() + reach > bounds.bottom())
            return false;
        const double clear = reach + scale * clearance;
        const double clear2 = clear * clear;
        if (!blocks.header.isEmpty() && SquaredDistanceToBox(c, blocks.HeaderAt(scale)) < clear2)
            return false;
        return std::none_of(blocks.fixed.begin(), blocks.fixed.end(),
                            [&](const QRectF& box) { return SquaredDistanceToBox(c, box) < clear2; });
    };
    const QPointF c0(g0.cx, g0.cy);
    if (fits(1, c0))
        return {1, c0};
    // The valid centre nearest the reference one, on a grid over the room.
    const auto nearest = [&](double scale) -> std::optional<QPointF> {
        const double reach = scale * g0.R * extent;
        const double x0 = bounds.left() + reach, x1 = bounds.right() - reach;
        const double y0 = bounds.top() + reach, y1 = bounds.bottom() - reach;
        if (x0 > x1 || y0 > y1)
            return std::nullopt;
        std::optional<QPointF> best;
        double bestDistance = 0;
        const auto consider = [&](const QPointF& c) {
            if (!fits(scale, c))
                return;
            const double d = (c.x() - c0.x()) * (c.x() - c0.x()) + (c.y() - c0.y()) * (c.y() - c0.y());
            if (!best || d < bestDistance)
                best = c, bestDistance = d;
        };
        consider(QPointF(std::clamp(c0.x(), x0, x1), std::clamp(c0.y(), y0, y1)));
        constexpr int kSteps = 32;
        for (int i = 0; i <= kSteps; ++i)
            for (int j = 0; j <= kSteps; ++j)
                consider(QPointF(x0 + (x1 - x0) * i / kSteps, y0 + (y1 - y0) * j / kSteps));
        return best;
    };
    if (const auto c = nearest(1))
        return {1, *c};
    double low = kMinScale, high = 1;
    std::optional<QPointF> atLow = nearest(low);
    if (!atLow)
        return {low, c0};
    for (int n = 0; n < 14; ++n) {
        const double mid = (low + high) / 2;
        if (const auto c = nearest(mid))
            low = mid, atLow = c;
        else
            high = mid;
    }
    return {low, *atLow};
}

// The same search again for the same surface and blocks (every tick of the
// clock) gives the same place: the last few answers are kept.
Placement PlaceWheel(const WheelGeometry& g0, double extent, double clearance, const Blocks& blocks,
                     const QRectF& bounds)
{
    std::vector<double> key{g0.R,
                            g0.cx,
                            g0.cy,
                            extent,
                            clearance,
                            blocks.headerRight,
                            blocks.headerTop,
                            blocks.header.width(),
                            blocks.header.height(),
                            blocks.font,
                            blocks.fontFloor,
                            bounds.left(),
                            bounds.top(),
                            bounds.right(),
                            bounds.bottom()};
    for (const QRectF& box : blocks.fixed)
        key.insert(key.end(), {box.left(), box.top(), box.right(), box.bottom()});
    static std::vector<std::pair<std::vector<double>, Placement>> kept;
    for (const auto& [known, place] : kept)
        if (known == key)
            return place;
    const Placement place = SearchPlace(g0, extent, clearance, blocks, bounds);
    if (kept.size() >= 8)
        kept.erase(kept.begin());
    kept.emplace_back(std::move(key), place);
    return place;
}

WheelGeometry Scaled(const WheelGeometry& g0, const Placement& at, double fontFloor)
{
    WheelGeometry g = g0;
    g.D = at.scale * g0.D;
    g.R = g.D / 2;
    g.k = at.scale * g0.k;
    g.fontTwips = std::max(at.scale * g0.fontTwips, fontFloor);
    g.cx = at.centre.x();
    g.cy = at.centre.y();
    return g;
}

// The position table's font: half the labels' size, within the style's
// limits, twips.
int TableFontTwips(const WheelGeometry& g0, const WheelStyle& style)
{
    const double points = std::clamp(0.5 * g0.fontTwips / kTwipsPerPoint, style.tableFontPoints,
                                      std::max(style.tableFontPoints, style.tableFontMaxPoints));
    return static_cast<int>(std::lround(points * kTwipsPerPoint));
}

TableColumns TableColumnsOf(const WheelGeometry& g0, const WheelStyle& style, int fontTwips, bool sidereal)
{
    const auto width = [fontTwips](const char* text) {
        return Advance(WheelItem::Face::Text, fontTwips, false, QLatin1String(text));
    };
    TableColumns c;
    c.name = 300;
    c.degrees = width("NORTH T.N00000");
    c.decimal = c.degrees + width("0000000");
    if (style.tableAtWheelEdge) {
        c.name = g0.cx - g0.R;
        c.degrees = c.name + width("NORTH T.N  ");
        c.decimal = c.degrees + width("0000000");
    }
    c.right = c.decimal + width("   359.99 R");
    if (sidereal) {
        c.nakshatra = c.right;
        c.right += width("  Uttara Bhadrapada 4");
    }
    return c;
}


// The legend of the aspect families at the bottom right, under the
// header's edge (the table, when shown, stands at the top left): a sample
// line and the family's name on each of three lines.
QRectF LegendBox(double surfaceWidth, double surfaceHeight, const WheelStyle& style, int fontTwips)
{
    const QFontMetricsF& m = Metrics(WheelItem::Face::Text, fontTwips, false);
    const double width = 3 * m.height() + Advance(WheelItem::Face::Text, fontTwips, false, QStringLiteral("Minor"));
    const double height = 3 * m.height();
    const double right = style.headerRightFactor * surfaceWidth - style.headerRightMargin;
    const double bottom = surfaceHeight - std::max(3 * style.tableTop, style.edgeMarginTwips);
    return {right - width, bottom - height, width, height};
}

} // namespace

WheelGeometry ComputeGeometry(double widthTwips, double heightTwips, double cusp1,
                              const WheelStyle& style, const ScreenMetrics& screen)
{
    WheelGeometry g;
    g.W = widthTwips;
    g.H = heightTwips;
    g.D = style.diameterFactor * std::min(g.W, g.H);
    g.R = g.D / 2;
    g.cx = g.W > g.H ? g.W / 2 : style.portraitCentreFactor * g.W / 2;
    g.cy = g.H / 2;
    g.k = g.D / screen.widthTwips;
    g.A0 = 360 - cusp1;
    const double scale = style.fontScaleByPage ? (g.W > 0 ? g.D / g.W : 0) : g.k;
    g.fontTwips = style.fontPoints * scale * kTwipsPerPoint;
    return g;
}

QPointF PointAt(const WheelGeometry& g, double lonDeg, double r)
{
    const double a = g.A0 + lonDeg;
    return {g.cx - r * core::CosDegD(a), g.cy + r * core::SinDegD(a)};
}

double TrackRadius(const WheelGeometry& g, const WheelStyle& style, int t)
{
    return kInnerFactor * g.R + t * style.trackSpanFactor * g.R / kShownBodies;
}

double DistanceToBox(const QPointF& p, const QRectF& box) { return std::sqrt(SquaredDistanceToBox(p, box)); }

double FarthestCorner(const QPointF& p, const QRectF& box)
{
    const double dx = std::max(std::abs(box.left() - p.x()), std::abs(box.right() - p.x()));
    const double dy = std::max(std::abs(box.top() - p.y()), std::abs(box.bottom() - p.y()));
    return std::hypot(dx, dy);
}

// The labels and the header never go below a readable size, whatever the
// wheel's: a small window on a wide screen keeps them as large as this.
double LabelFontFloor(const ScreenMetrics& screen) { return kMinLabelPixels * screen.twipsPerPixel; }

double PenUnit(const WheelStyle& style, const ScreenMetrics& screen)
{
    return style.penUnitTwips > 0 ? style.penUnitTwips : screen.twipsPerPixel;
}

WheelLayout LayOut(double widthTwips, double heightTwips, const WheelData& data, const WheelStyle& style,
                   const ScreenMetrics& screen, bool aspectGrid)
{
    WheelLayout out;
    const WheelGeometry g0 = ComputeGeometry(widthTwips, heightTwips, data.cusps[1], style, screen);
    out.withTable = style.tableAlways || data.chart.windowState == 2;
    out.tableTwips = TableFontTwips(g0, style);
    out.columns = TableColumnsOf(g0, style, out.tableTwips, data.sidereal);
    out.headerLines = HeaderLines(data.chart, data.heliocentric, style.headerModeLast, data.placeName);
    if (data.natal)
        out.headerLines.push_back(QStringLiteral("Natal: ") + QString::fromStdString(data.natal->name)
                                  + (data.natal->timeUnknown ? QStringLiteral(", time unknown") : QString()));
    if (!data.zodiacLine.isEmpty())
        out.headerLines.push_back(data.zodiacLine);
    if (!data.houseLine.isEmpty())
        out.headerLines.push_back(data.houseLine);
    int tableRows = 0;
    for (int i = 1; i <= kMarkRows; ++i)
        if (data.shown[static_cast<size_t>(i)] && (!data.heliocentric || kBodyList[i].heliocentric))
            tableRows += (data.heliocentric ? data.helLon[i] : data.geoLon[i]) >= 0 ? 1 : 0;
    Blocks blocks;
    blocks.font = g0.fontTwips;
    blocks.fontFloor = LabelFontFloor(screen);
    {
        const int twips = static_cast<int>(std::lround(std::max(g0.fontTwips, blocks.fontFloor)));
        const QFontMetricsF& m = Metrics(WheelItem::Face::Text, twips, true);
        double width = 0;
        for (const QString& line : out.headerLines)
            width = std::max(width, Advance(WheelItem::Face::Text, twips, true, line));
        blocks.header = QSizeF(width, m.height() * static_cast<double>(out.headerLines.size()));
        blocks.headerRight = style.headerRightFactor * widthTwips - style.headerRightMargin;
        blocks.headerTop = style.headerTop;
    }
    if (out.withTable)
        blocks.fixed.emplace_back(out.columns.name, style.tableTop, out.columns.right - out.columns.name,
                                  tableRows * Metrics(WheelItem::Face::Text, out.tableTwips, false).height());
    out.legend = LegendBox(widthTwips, heightTwips, style, out.tableTwips);
    if (data.showLines)
        blocks.fixed.push_back(out.legend);
    if (!data.almanac.empty()) {
        // The almanac at the bottom left, in the table's type.
        const QFontMetricsF m = Metrics(WheelItem::Face::Text, out.tableTwips, false);
        // At least as wide as its longest usual line, so the wheel keeps
        // its place as the lines change through the day.
        double width = Advance(WheelItem::Face::Text, out.tableTwips, false, QLatin1String(kLongAlmanacLine));
        for (const QString& line : data.almanac)
            width = std::max(width, Advance(WheelItem::Face::Text, out.tableTwips, false, line));
        const double height = m.height() * static_cast<double>(data.almanac.size());
        const double bottom = heightTwips - std::max(3 * style.tableTop, style.edgeMarginTwips);
        out.almanac = QRectF(out.columns.name, bottom - height, width, height);
        blocks.fixed.push_back(out.almanac);
    }
    if (aspectGrid && out.withTable) {
        // Between the table and the almanac (or the bottom edge).
        const double gap = Metrics(WheelItem::Face::Text, out.tableTwips, false).height();
        const double bottom = data.almanac.empty() ? heightTwips - std::max(3 * style.tableTop, style.edgeMarginTwips)
                                                   : out.almanac.top() - gap;
        const double top = style.tableTop + tableRows * gap + gap;
        out.grid = AspectGridFor(data, out.tableTwips, bottom - top, 0.75 * LabelFontFloor(screen));
        if (!out.grid.cells.empty()) {
            out.grid.box.moveBottomLeft(QPointF(out.columns.name, bottom));
            for (const QRectF& row : out.grid.RowBoxes())
                blocks.fixed.push_back(row);
        }
    }
    // The outer ring's pen is the wheel's edge: the labels are kept inside it.
    const double extent = g0.R > 0 ? 1 + style.basePen * PenUnit(style, screen) / g0.R : 1;
    const QRectF bounds = QRectF(0, 0, widthTwips, heightTwips)
                              .adjusted(style.edgeMarginTwips, style.edgeMarginTwips, -style.edgeMarginTwips,
                                        -style.edgeMarginTwips);
    const Placement place = PlaceWheel(g0, extent, kClearanceFactor * g0.fontTwips, blocks, bounds);
    out.g = Scaled(g0, place, blocks.fontFloor);
    if (g0.fontTwips > 0)
        out.labelGrowth = std::max(1.0, out.g.fontTwips / (place.scale * g0.fontTwips));
    return out;
}

double MinimumSurfaceTwips(const WheelStyle& style, const ScreenMetrics& screen, int almanacLines)
{
    // The labels keep a readable size, and the wheel must stay large enough
    // to hold them; a square surface, where the header takes the most room
    // from the wheel, sets the side. Measured with a header of the longest
    // lines, once per style and screen.
    static std::map<std::tuple<double, double, bool, bool, double, int>, double> kept;
    const auto key = std::make_tuple(screen.widthTwips, screen.twipsPerPixel, style.glyphs, style.dark,
                                     style.diameterFactor, almanacLines);
    if (const auto it = kept.find(key); it != kept.end())
        return it->second;
    WheelData probe;
    probe.chart.year = 2026, probe.chart.month = 9, probe.chart.day = 30;
    probe.chart.longitude = 100, probe.chart.longitudeSide = "W";
    probe.chart.latitude = 40, probe.chart.latitudeSide = "N";
    probe.chart.zoneAbbreviation = "AKDT";
    probe.heliocentric = true;
    probe.showLines = true; // the lines' legend takes a corner too
    // An almanac of lines as long as its longest usually are.
    probe.almanac.assign(static_cast<size_t>(std::max(almanacLines, 0)), QLatin1String(kLongAlmanacLine));
    const double wheel = kMinDiameterInLabels * LabelFontFloor(screen);
    double low = wheel, high = 4 * wheel;
    for (int n = 0; n < 16; ++n) {
        const double side = (low + high) / 2;
        (LayOut(side, side, probe, style, screen).g.D >= wheel ? high : low) = side;
    }
    kept.emplace(key, high);
    return high;
}

} // namespace sarvelo::windows
