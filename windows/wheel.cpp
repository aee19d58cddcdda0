#include "windows/wheel.h"

#include "core/angles.h"
#include "core/datetime.h"

#include <QFontDatabase>
#include <QHash>
#include <QStaticText>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <optional>
#include <tuple>

namespace sarvelo::clock {

namespace {

constexpr double kTwipsPerPoint = 20;
// Radius of the inner circle and of the cusp labels, x R.
constexpr double kInnerFactor = 0.25;
constexpr double kLabelFactor = 0.93;
// Cusp labels: the numbers stand 5 degrees either side of the cusp, each
// text's corner 150 k twips up and left of its point.
constexpr double kLabelSpreadDeg = 5;
constexpr double kLabelShift = 150;
// A birth chart's ring: from the inner circle to this x R, its marks at
// this share of the ring's width out, drawn at this share of their size.
constexpr double kNatalRingFactor = 0.45;
constexpr double kNatalTrackShare = 0.3;
constexpr double kNatalMarkShare = 0.6;
// Mark radius drawn: the screen size x k x this.
constexpr double kMarkDrawFactor = 1.7;
// Pen unit of the printed chart: one dot of a 300 dpi printer.
constexpr double kPrintPenUnitTwips = 1440.0 / 300.0;
// The smallest cusp label font the window allows, pixels per em (digits of
// about 8 pixels).
constexpr double kMinLabelPixels = 11;
// The smallest wheel that holds its labels at that size: the diameter in
// label sizes (the reference layout has about 31).
constexpr double kMinDiameterInLabels = 25;

// The last characters of the number text of a non-negative whole number
// (the zero-padded digits).
QString LastDigits(int value, int count)
{
    return QStringLiteral("%1").arg(value, count, 10, QLatin1Char('0')).right(count);
}

// One font and its measures, kept per (face, size, bold): building a font
// and resolving it against the font database costs more than drawing its
// text. A window resized through many sizes makes the set start afresh.
struct FontEntry {
    QFont font;
    QFontMetricsF metrics;
    QHash<QString, QRectF> ink; ///< tight boxes of the texts measured so far
    QHash<QString, QStaticText> laid; ///< the texts laid out for drawing so far
    QHash<QString, double> advance;   ///< the widths of the texts measured so far
};
const FontEntry& Font(WheelItem::Face face, int sizeTwips, bool bold)
{
    constexpr size_t kMaxFonts = 64;
    static std::map<std::tuple<int, int, bool>, FontEntry> cache;
    const auto key = std::make_tuple(static_cast<int>(face), sizeTwips, bold);
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() >= kMaxFonts)
            cache.clear();
        const QFont font = WheelFont(face, sizeTwips, bold);
        it = cache.emplace(key, FontEntry{font, QFontMetricsF(font), {}, {}, {}}).first;
    }
    return it->second;
}

const QFontMetricsF& Metrics(WheelItem::Face face, int sizeTwips, bool bold)
{
    return Font(face, sizeTwips, bold).metrics;
}

// A measure of `text` kept in `kept`: a wheel draws the same few dozen texts
// at every tick, so each is measured once (and the memory emptied now and
// then, as the clock's times pass through it).
template <class Value, class Measure>
Value KeptMeasure(QHash<QString, Value>& kept, const QString& text, Measure measure)
{
    constexpr qsizetype kMaxTexts = 512;
    if (const auto it = kept.constFind(text); it != kept.constEnd())
        return *it;
    if (kept.size() >= kMaxTexts)
        kept.clear();
    return *kept.insert(text, measure());
}

// The box a text's ink covers from its baseline origin.
QRectF InkBox(WheelItem::Face face, int sizeTwips, bool bold, const QString& text)
{
    auto& entry = const_cast<FontEntry&>(Font(face, sizeTwips, bold));
    return KeptMeasure(entry.ink, text, [&] { return entry.metrics.tightBoundingRect(text); });
}

// How far a text moves the current point.
double Advance(WheelItem::Face face, int sizeTwips, bool bold, const QString& text)
{
    auto& entry = const_cast<FontEntry&>(Font(face, sizeTwips, bold));
    return KeptMeasure(entry.advance, text, [&] { return entry.metrics.horizontalAdvance(text); });
}

// Appends texts at the classic current point: each print moves x on by the
// text's width, a line break returns x to the line's start and moves y down
// by the text font's height. Runs of one line share a baseline.
class TextCursor {
public:
    TextCursor(std::vector<WheelItem>& items, int sizeTwips, bool bold)
        : m_items(items), m_size(sizeTwips), m_bold(bold)
    {
    }
    void MoveTo(double x, double y) { m_x = x, m_y = y; }
    void SetX(double x) { m_x = x; }
    [[nodiscard]] double Y() const { return m_y; }
    [[nodiscard]] double Width(const QString& text, WheelItem::Face face = WheelItem::Face::Text) const
    {
        return Advance(face, m_size, face == WheelItem::Face::Text && m_bold, text);
    }
    void Print(const QString& text, const QColor& colour, WheelItem::Face face = WheelItem::Face::Text)
    {
        const bool bold = face == WheelItem::Face::Text && m_bold;
        const double ascentGap = Metrics(WheelItem::Face::Text, m_size, m_bold).ascent() -
                                 Metrics(face, m_size, bold).ascent();
        WheelItem item;
        item.kind = WheelItem::Kind::Text;
        item.a = QPointF(m_x, m_y + ascentGap);
        item.colour = colour;
        item.text = text;
        item.face = face;
        item.fontTwips = m_size;
        item.bold = bold;
        m_items.push_back(std::move(item));
        m_x += Width(text, face);
    }
    void LineBreak() { m_y += Metrics(WheelItem::Face::Text, m_size, m_bold).height(); }

private:
    std::vector<WheelItem>& m_items;
    int m_size;
    bool m_bold;
    double m_x = 0;
    double m_y = 0;
};

WheelItem Circle(QPointF centre, double radius, double pen)
{
    WheelItem item;
    item.kind = WheelItem::Kind::Circle;
    item.a = centre;
    item.radius = radius;
    item.pen = pen;
    item.colour = Qt::black;
    return item;
}

WheelItem Line(QPointF from, QPointF to, double pen)
{
    WheelItem item;
    item.kind = WheelItem::Kind::Line;
    item.a = from;
    item.b = to;
    item.pen = pen;
    item.colour = Qt::black;
    return item;
}

bool Near(const QPointF& p, const QPointF& q, double tolerance)
{
    return std::abs(p.x() - q.x()) <= tolerance && std::abs(p.y() - q.y()) <= tolerance;
}

} // namespace

QColor PaletteColour(int index)
{
    static constexpr std::array<QRgb, 16> kPalette{
        0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
        0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    return QColor::fromRgb(kPalette[static_cast<size_t>(index & 15)]);
}

QString SignGlyph(int signIndex)
{
    return QString(QChar(static_cast<char16_t>(0x2648 + ((signIndex % 12) + 12) % 12)));
}

bool CheckWheelFonts()
{
    static const bool ok = [] {
        const QStringList families = QFontDatabase::families();
        bool all = true;
        for (const char* family : {kTextFamily, kSignFamily}) {
            if (!families.contains(QString::fromLatin1(family), Qt::CaseInsensitive)) {
                std::fprintf(stderr,
                             "sarvelo: the font \"%s\" is not installed; the wheel is drawn with "
                             "another font (install fonts-liberation2 and fonts-dejavu-core)\n",
                             family);
                all = false;
            }
        }
        return all;
    }();
    return ok;
}

WheelStyle ScreenStyle(bool glyphs, bool dark)
{
    WheelStyle s;
    s.glyphs = glyphs;
    s.dark = dark;
    s.tableFontMaxPoints = 14;
    return s;
}

WheelStyle PrintStyle(bool colour, bool glyphs)
{
    WheelStyle s;
    s.glyphs = glyphs;
    s.familyDashes = !colour;
    s.diameterFactor = 0.85;
    s.portraitCentreFactor = 0.95;
    s.fontPoints = 18;
    s.fontScaleByPage = true;
    s.cuspRingFactor = 0.86;
    s.trackSpanFactor = 0.61;
    s.geocentricTrackShift = -1;
    s.penUnitTwips = kPrintPenUnitTwips;
    s.majorCuspPen = 4;
    s.minorCuspPen = 2;
    s.aspectPen = 2;
    s.colourMarks = colour;
    s.colourTableNames = colour;
    s.abbreviations = !glyphs;
    s.headerRightFactor = 0.9;
    s.headerRightMargin = 150;
    s.headerTop = 100;
    s.headerModeLast = true;
    s.tableAlways = true;
    s.tableTop = 100;
    s.tableFontPoints = 8;
    s.tableFontMaxPoints = 8;
    s.tableAtWheelEdge = true;
    return s;
}

void TakePositions(const ephemeris::Chart& chart, WheelData& data)
{
    data.cusps = chart.cusps;
    data.asc = static_cast<float>(chart.Body(ephemeris::body::kAscendant).lon);
    data.mc = static_cast<float>(chart.Body(ephemeris::body::kMidheaven).lon);
    data.houseLine = chart.houseSystem == ephemeris::HouseSystem::Placidus
                         ? QString()
                         : QString::fromStdString(ephemeris::HouseSystemLine(chart));
    data.shown = chart.request.shown;
    for (int i = 1; i <= kMarkRows; ++i) {
        const ephemeris::BodyPlace& place = chart.Body(kBodyList[i].number);
        data.geoLon[i] = static_cast<float>(place.lon);
        data.helLon[i] = static_cast<float>(place.helLon);
        data.geoSpeed[i] = place.speed;
    }
}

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

CuspLabel MakeCuspLabel(int cusp, double lonDeg)
{
    const ephemeris::SignPosition p = ephemeris::SplitLongitude(lonDeg, ephemeris::MinuteRounding::Down);
    const int signIndex = p.sign - 1;
    const int degrees = p.degrees;
    const int minutes = p.minutes;
    const bool rightHalf = cusp >= 7;
    const int first = rightHalf ? minutes : degrees;
    const int second = rightHalf ? degrees : minutes;
    CuspLabel label;
    label.before = LastDigits(first, 2) + (rightHalf ? QStringLiteral("'") : QString());
    label.after = LastDigits(second, 2) + (rightHalf ? QString() : QStringLiteral("'"));
    label.sign = ((signIndex % 12) + 12) % 12;
    return label;
}

std::vector<QString> HeaderLines(const ephemeris::ChartRecord& chart, bool heliocentric, bool modeLast)
{
    const QString mode = heliocentric ? QStringLiteral("HELIOCENTRIC") : QStringLiteral("GEOCENTRIC");
    const QString date = QStringLiteral("%1 %2, %3")
                             .arg(QString::fromLatin1(core::MonthAbbrev(chart.month)))
                             .arg(chart.day, 2, 10, QLatin1Char('0'))
                             .arg(chart.year, 4, 10, QLatin1Char('0'));
    const QString time = QStringLiteral("%1:%2:%3")
                             .arg(chart.hour, 2, 10, QLatin1Char('0'))
                             .arg(chart.minute, 2, 10, QLatin1Char('0'))
                             .arg(chart.second, 2, 10, QLatin1Char('0'))
                       + (chart.zoneAbbreviation.empty()
                              ? QString()
                              : QLatin1Char(' ') + QString::fromStdString(chart.zoneAbbreviation));
    const QString lon = QString::fromStdString(ephemeris::FormatPlaceLongitude(chart.longitude, chart.longitudeSide));
    const QString lat = QString::fromStdString(ephemeris::FormatPlaceLatitude(chart.latitude, chart.latitudeSide));
    const QString brand1 = QStringLiteral("Pelmar's");
    const QString brand2 = QStringLiteral("Vortane Trader");
    if (modeLast)
        return {brand1, brand2, QString(), date, time, lon, lat, mode};
    return {brand1, brand2, mode, date, time, lon, lat};
}

namespace {

// ---- Colours ----

// The paper and ink of a light and of a dark wheel.
const QColor kDarkPaper(0x1E, 0x1F, 0x22);
const QColor kDarkInk(0xE4, 0xE4, 0xE4);
// Least contrast against the paper: marks and glyphs (large shapes), and
// text such as the table's names.
constexpr double kShapeContrast = 3;
constexpr double kTextContrast = 4.5;

struct Inks {
    QColor paper;
    QColor ink;
};

Inks InksOf(const WheelStyle& style)
{
    return style.dark ? Inks{kDarkPaper, kDarkInk} : Inks{QColor(Qt::white), QColor(Qt::black)};
}

double LinearChannel(int value)
{
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return 0.2126 * LinearChannel(rgb.red()) + 0.7152 * LinearChannel(rgb.green()) +
           0.0722 * LinearChannel(rgb.blue());
}

// A body's colour as drawn on `inks`: the palette's black is the ink (a
// black Moon on a dark wheel would vanish), then a legible shade.
QColor BodyInk(const QColor& palette, const Inks& inks, double contrast)
{
    if (palette == QColor(Qt::black))
        return inks.ink;
    return LegibleOn(palette, inks.paper, contrast);
}

QColor FamilyColour(AspectFamily family, const Inks& inks)
{
    static const std::array<QColor, 3> kFamily{QColor(0xC6, 0x28, 0x28), QColor(0x15, 0x65, 0xC0),
                                                QColor(0x2E, 0x7D, 0x32)};
    return LegibleOn(kFamily[static_cast<size_t>(family)], inks.paper, kTextContrast);
}

WheelItem::Dash FamilyDash(AspectFamily family)
{
    switch (family) {
    case AspectFamily::Hard:
        return WheelItem::Dash::Solid;
    case AspectFamily::Soft:
        return WheelItem::Dash::Dashed;
    case AspectFamily::Minor:
        break;
    }
    return WheelItem::Dash::Dotted;
}

// ---- Layout ----

// The smallest the wheel shrinks to make room, x its reference size.
constexpr double kMinScale = 0.2;
// Room kept between the wheel (with its labels) and the header, the table
// and the legend, x the label font.
constexpr double kClearanceFactor = 0.3;
// Where the legend's texts are: " Hard", " Soft", " Minor".
const std::array<const char*, 3> kFamilyName{"Hard", "Soft", "Minor"};

double SquaredDistanceToBox(const QPointF& p, const QRectF& box)
{
    const double dx = std::max({box.left() - p.x(), 0.0, p.x() - box.right()});
    const double dy = std::max({box.top() - p.y(), 0.0, p.y() - box.bottom()});
    return dx * dx + dy * dy;
}

double DistanceToBox(const QPointF& p, const QRectF& box) { return std::sqrt(SquaredDistanceToBox(p, box)); }

double FarthestCorner(const QPointF& p, const QRectF& box)
{
    const double dx = std::max(std::abs(box.left() - p.x()), std::abs(box.right() - p.x()));
    const double dy = std::max(std::abs(box.top() - p.y()), std::abs(box.bottom() - p.y()));
    return std::hypot(dx, dy);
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

// The columns of the position table.
struct TableColumns {
    double name = 0, degrees = 0, decimal = 0, right = 0;
};

TableColumns TableColumnsOf(const WheelGeometry& g0, const WheelStyle& style, int fontTwips)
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

// Where everything goes on a surface: the reference geometry, the wheel
// moved or shrunk only as far as the header, the table and the legend need.
struct WheelLayout {
    WheelGeometry g;
    bool withTable = false;
    int tableTwips = 0;
    TableColumns columns;
    QRectF legend;
    std::vector<QString> headerLines;
    double labelGrowth = 1; ///< the labels' size over the wheel's proportion of it (1 but at the floor)
    QRectF almanac;         ///< where the almanac's lines stand
};

// The labels and the header never go below a readable size, whatever the
// wheel's: a small window on a wide screen keeps them as large as this.
double LabelFontFloor(const ScreenMetrics& screen) { return kMinLabelPixels * screen.twipsPerPixel; }

double PenUnit(const WheelStyle& style, const ScreenMetrics& screen)
{
    return style.penUnitTwips > 0 ? style.penUnitTwips : screen.twipsPerPixel;
}

WheelLayout LayOut(double widthTwips, double heightTwips, const WheelData& data, const WheelStyle& style,
                   const ScreenMetrics& screen)
{
    WheelLayout out;
    const WheelGeometry g0 = ComputeGeometry(widthTwips, heightTwips, data.cusps[1], style, screen);
    out.withTable = style.tableAlways || data.chart.windowState == 2;
    out.tableTwips = TableFontTwips(g0, style);
    out.columns = TableColumnsOf(g0, style, out.tableTwips);
    out.headerLines = HeaderLines(data.chart, data.heliocentric, style.headerModeLast);
    if (data.natal)
        out.headerLines.push_back(QStringLiteral("Natal: ") + QString::fromStdString(data.natal->name));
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

// ---- Body glyphs ----

// How far a glyph may fan out from its mark along the track, radians.
constexpr double kMaxFanRadians = 1.05;
// A glyph on a cusp line counts as moved this many steps further.
constexpr double kCuspLineCost = 2.5;
// A glyph on a mark or another glyph counts as moved this many steps.
constexpr double kCrowdedCost = 100;
// A glyph farther than this from its mark (x its size) gets a leader.
constexpr double kLeaderGap = 0.3;

struct GlyphPlan {
    QString glyph;
    bool retrograde = false;
    QColor colour;
};

bool BoxCrossesSegment(const QRectF& box, const QPointF& p, const QPointF& q)
{
    // Liang-Barsky clipping of the segment against the box.
    double t0 = 0, t1 = 1;
    const double dx = q.x() - p.x(), dy = q.y() - p.y();
    const std::array<std::pair<double, double>, 4> edges{{{-dx, p.x() - box.left()},
                                                          {dx, box.right() - p.x()},
                                                          {-dy, p.y() - box.top()},
                                                          {dy, box.bottom() - p.y()}}};
    for (const auto& [pe, qe] : edges) {
        if (pe == 0) {
            if (qe < 0)
                return false;
            continue;
        }
        const double t = qe / pe;
        if (pe < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

// Where the segment from `inside` (outside the box) towards the box's
// centre meets the box's edge.
QPointF BoxEntry(const QRectF& box, const QPointF& from)
{
    const QPointF to = box.center();
    const double dx = to.x() - from.x(), dy = to.y() - from.y();
    double t = 0;
    if (dx != 0)
        t = std::max(t, ((dx > 0 ? box.left() : box.right()) - from.x()) / dx);
    if (dy != 0)
        t = std::max(t, ((dy > 0 ? box.top() : box.bottom()) - from.y()) / dy);
    t = std::clamp(t, 0.0, 1.0);
    return {from.x() + t * dx, from.y() + t * dy};
}

} // namespace

QColor PaperOf(const WheelStyle& style) { return InksOf(style).paper; }
QColor InkOf(const WheelStyle& style) { return InksOf(style).ink; }

QRectF TextBox(const WheelItem& item)
{
    // Blanks before and after the ink only move it or end the text.
    const qsizetype first = std::find_if(item.text.begin(), item.text.end(),
                                         [](QChar c) { return c != QLatin1Char(' '); }) - item.text.begin();
    qsizetype last = item.text.size();
    while (last > first && item.text[last - 1] == QLatin1Char(' '))
        --last;
    if (last <= first)
        return {};
    const QFontMetricsF& m = Metrics(item.face, item.fontTwips, item.bold);
    const double lead = first > 0 ? Advance(item.face, item.fontTwips, item.bold, item.text.left(first)) : 0;
    return InkBox(item.face, item.fontTwips, item.bold, item.text.mid(first, last - first))
        .translated(item.a.x() + lead, item.a.y() + m.ascent());
}

AspectFamily FamilyOf(int aspectCode)
{
    switch (aspectCode) {
    case 1: // conjunction
    case 3: // semisquare
    case 5: // square
    case 7: // sesquisquare
    case 9: // opposition
        return AspectFamily::Hard;
    case 4: // sextile
    case 6: // trine
        return AspectFamily::Soft;
    default:
        return AspectFamily::Minor;
    }
}

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor LegibleOn(const QColor& colour, const QColor& paper, double contrast)
{
    if (ContrastRatio(colour, paper) >= contrast)
        return colour;
    const bool darken = Luminance(paper) > 0.18;
    const QColor hsl = colour.toHsl();
    const int hue = hsl.hslHue(), saturation = hsl.hslSaturation();
    int lightness = hsl.lightness();
    QColor shade = colour;
    while (darken ? lightness > 0 : lightness < 255) {
        lightness = std::clamp(lightness + (darken ? -3 : 3), 0, 255);
        shade = QColor::fromHsl(hue, saturation, lightness).toRgb();
        if (ContrastRatio(shade, paper) >= contrast)
            break;
    }
    return shade;
}

WheelPicture BuildWheel(double widthTwips, double heightTwips, const WheelData& data,
                        const WheelStyle& style, const ScreenMetrics& screen,
                        std::array<BodyMark, kMarkRows + 1>& marks)
{
    WheelPicture picture;
    picture.widthTwips = widthTwips;
    picture.heightTwips = heightTwips;
    const Inks inks = InksOf(style);
    picture.paper = inks.paper;
    std::vector<WheelItem>& items = picture.items;
    items.reserve(160);

    const auto chosen = [&](int i) { return data.shown[static_cast<size_t>(i)]; };
    const auto shown = [&](int i) { return chosen(i) && (!data.heliocentric || kBodyList[i].heliocentric); };
    // Each chosen row has a track of its own, in the list's order (with the
    // classic eleven, track i for row i).
    const int trackCount = std::max(1, static_cast<int>(data.shown.count()));
    std::array<int, kMarkRows + 1> trackOf{};
    for (int i = 1, t = 0; i <= kMarkRows; ++i)
        trackOf[i] = chosen(i) ? ++t : t;
    const auto present = [&](int i) {
        return shown(i) && (data.heliocentric ? data.helLon[i] : data.geoLon[i]) >= 0;
    };
    const auto longitudeOf = [&](int i) { return data.heliocentric ? data.helLon[i] : data.geoLon[i]; };

    const WheelLayout layout = LayOut(widthTwips, heightTwips, data, style, screen);
    const WheelGeometry& g = layout.g;
    const bool withTable = layout.withTable;
    const int tableTwips = layout.tableTwips;
    const TableColumns& columns = layout.columns;
    const QRectF& legend = layout.legend;
    const std::vector<QString>& headerLines = layout.headerLines;
    const QFontMetricsF tableMetrics = Metrics(WheelItem::Face::Text, tableTwips, false);
    const double penUnit = PenUnit(style, screen);

    const QPointF centre(g.cx, g.cy);
    const double ring = style.cuspRingFactor * g.R;
    const double inner = kInnerFactor * g.R;
    const int fontTwips = static_cast<int>(std::lround(g.fontTwips));

    // Rings and cusp lines.
    for (double r : {g.R, ring, inner}) {
        items.push_back(Circle(centre, r, style.basePen * penUnit));
        items.back().colour = inks.ink;
    }
    // The horizon and the meridian are heavy: on cusps 1, 4, 7 and 10 where
    // the houses begin at the angles, at the angles themselves where not.
    const auto onCusp = [&](float angle, int cusp) {
        return angle < 0 || std::fabs(core::SignedDiffDeg(data.cusps[cusp], angle)) < 1e-3;
    };
    const bool horizonOnCusps = onCusp(data.asc, 1);
    const bool meridianOnCusps = onCusp(data.mc, 10);
    std::array<std::pair<QPointF, QPointF>, 13> cuspLines{};
    for (int i = 1; i <= 12; ++i) {
        const bool angle = (i == 1 || i == 7) ? horizonOnCusps : (i == 4 || i == 10) && meridianOnCusps;
        const double pen = angle ? style.majorCuspPen : style.minorCuspPen;
        cuspLines[static_cast<size_t>(i)] = {PointAt(g, data.cusps[i], ring), PointAt(g, data.cusps[i], inner)};
        items.push_back(Line(cuspLines[static_cast<size_t>(i)].first, cuspLines[static_cast<size_t>(i)].second,
                             pen * penUnit));
        items.back().colour = inks.ink;
    }
    for (const auto& [lon, onCusps] : {std::pair{data.asc, horizonOnCusps}, std::pair{data.mc, meridianOnCusps}}) {
        if (onCusps)
            continue;
        for (const double end : {static_cast<double>(lon), lon + 180.0}) {
            items.push_back(Line(PointAt(g, end, ring), PointAt(g, end, inner), style.majorCuspPen * penUnit));
            items.back().colour = inks.ink;
        }
    }

    // Cusp labels: degrees and minutes either side of each cusp, its sign on
    // it. A label that would touch the outer ring or the cusp ring moves
    // along its radius into the band between them; where houses are so
    // narrow that neighbouring labels would touch, the labels spread apart
    // along the band, each keeping its order.
    {
        std::vector<WheelItem> scratch;
        TextCursor label(scratch, fontTwips, true);
        // Labels kept at their least size stand further apart.
        const double shift = kLabelShift * g.k * layout.labelGrowth;
        const double spread = kLabelSpreadDeg * layout.labelGrowth;
        const double gap = 0.1 * fontTwips;
        const double half = style.basePen * penUnit / 2 + penUnit;
        const auto intoBand = [&](WheelItem& item) {
            for (int pass = 0; pass < 4; ++pass) {
                const QRectF box = TextBox(item);
                const double over = FarthestCorner(centre, box) - (g.R - half);
                const double under = (ring + half) - DistanceToBox(centre, box);
                if (over <= 0 && under <= 0)
                    break;
                const QPointF out = box.center() - centre;
                const double length = std::hypot(out.x(), out.y());
                if (length <= 0)
                    break;
                // A label too large for the band sits in its middle.
                const double move = over > 0 && under > 0 ? (under - over) / 2 : over > 0 ? -over : under;
                item.a += out * (move / length);
            }
        };
        std::array<std::array<WheelItem, 3>, 13> groups{};
        std::array<std::array<QRectF, 3>, 13> labelInk{};
        std::array<double, 13> groupSpread{};
        groupSpread.fill(spread);
        const auto placeGroup = [&](int i, double offsetDeg) {
            const double halfSpan = groupSpread[static_cast<size_t>(i)];
            const double c = data.cusps[i] + offsetDeg;
            const CuspLabel text = MakeCuspLabel(i, data.cusps[i]);
            scratch.clear();
            for (const double at : {c - halfSpan, c + halfSpan, c}) {
                const QPointF p = PointAt(g, at, kLabelFactor * g.R) - QPointF(shift, shift);
                label.MoveTo(p.x(), p.y());
                if (at == c)
                    label.Print(SignGlyph(text.sign), inks.ink, WheelItem::Face::Sign);
                else
                    label.Print(at < c ? text.before : text.after, inks.ink);
            }
            for (size_t n = 0; n < 3; ++n) {
                intoBand(scratch[n]);
                groups[static_cast<size_t>(i)][n] = scratch[n];
                labelInk[static_cast<size_t>(i)][n] = TextBox(scratch[n]);
            }
        };
        const auto touch = [&](int i, int j) {
            for (const QRectF& a : labelInk[static_cast<size_t>(i)])
                for (const QRectF& b : labelInk[static_cast<size_t>(j)])
                    if (a.adjusted(-gap, -gap, gap, gap).intersects(b))
                        return true;
            return false;
        };
        const auto touchWithin = [&](int i) {
            const auto& box = labelInk[static_cast<size_t>(i)];
            const auto near = [&](size_t a, size_t b) {
                return box[a].adjusted(-gap, -gap, gap, gap).intersects(box[b]);
            };
            return near(0, 2) || near(1, 2) || near(0, 1);
        };
        std::array<double, 13> offset{};
        for (int i = 1; i <= 12; ++i)
            placeGroup(i, 0);
        constexpr double kSpreadStepDeg = 0.5;
        for (int round = 0; round < 240; ++round) {
            bool moved = false;
            for (int i = 1; i <= 12; ++i) {
                if (touchWithin(i)) {
                    groupSpread[static_cast<size_t>(i)] += kSpreadStepDeg;
                    placeGroup(i, offset[static_cast<size_t>(i)]);
                    moved = true;
                }
                for (int j = i + 1; j <= 12; ++j) {
                    if (!touch(i, j))
                        continue;
                    // The one counter-clockwise of the other moves on, the
                    // other back.
                    const double ahead = core::Mod360D(data.cusps[j] + offset[static_cast<size_t>(j)] -
                                                       data.cusps[i] - offset[static_cast<size_t>(i)]);
                    const double step = ahead < 180 ? kSpreadStepDeg : -kSpreadStepDeg;
                    offset[static_cast<size_t>(i)] -= step;
                    offset[static_cast<size_t>(j)] += step;
                    placeGroup(i, offset[static_cast<size_t>(i)]);
                    placeGroup(j, offset[static_cast<size_t>(j)]);
                    moved = true;
                }
            }
            if (!moved)
                break;
        }
        for (int i = 1; i <= 12; ++i)
            for (const WheelItem& item : groups[static_cast<size_t>(i)])
                items.push_back(item);
    }
    // A birth chart stands on a ring of its own inside the live bodies:
    // the live tracks then start at its outer circle.
    const bool biWheel = data.natal.has_value();
    const double natalOuter = kNatalRingFactor * g.R;
    WheelStyle trackStyle = style;
    if (biWheel) {
        trackStyle.trackSpanFactor =
            style.trackSpanFactor * (style.cuspRingFactor - kNatalRingFactor) / (style.cuspRingFactor - kInnerFactor);
        items.push_back(Circle(centre, natalOuter, style.minorCuspPen * penUnit));
        items.back().colour = inks.ink;
    }
    const double liveInner = biWheel ? natalOuter : inner;
    const int firstTrack = data.heliocentric ? 0 : 1 + style.geocentricTrackShift;
    const auto trackRadius = [&](int t) {
        // Beside a birth chart each live body keeps the middle of its own
        // slot, clear of the birth chart's ring.
        if (biWheel)
            return liveInner + (t - firstTrack + 0.5) * (ring - liveInner) / trackCount;
        return liveInner + t * trackStyle.trackSpanFactor * g.R / trackCount;
    };

    // Every mark drawn, live and natal, with what its glyph needs.
    struct Mark {
        BodyMark* record = nullptr;
        int row = 0;           ///< body-list row
        QPointF at;            ///< centre
        double radius = 0;     ///< drawn
        double lon = 0;
        double bandInner = 0;  ///< the glyph stays between these radii
        double bandOuter = 0;
        double spacing = 0;    ///< a step in or out
        QColor fill, outline, glyph;
        bool retrograde = false;
        bool natal = false;
    };
    std::vector<Mark> all;
    all.reserve(2 * kMarkRows);
    std::array<int, kMarkRows + 1> liveIndex{};
    liveIndex.fill(-1);
    const auto colours = [&](Mark& m, int i) {
        const QColor palette = style.colourMarks ? PaletteColour(data.chart.colour[i]) : inks.ink;
        m.outline = BodyInk(palette, inks, kShapeContrast);
        m.fill = style.dark ? m.outline : palette;
        m.glyph = BodyInk(palette, inks, kTextContrast);
    };
    for (int i = 1; i <= kMarkRows; ++i) {
        if (!chosen(i))
            marks[i].HitRadius = 0; // not shown: nothing for the pointer
        if (!shown(i))
            continue; // heliocentric: no Moon, no node; those marks keep what they had
        BodyMark& rec = marks[i];
        rec.HitRadius = 0;
        rec.TagLeft = rec.TagTop = rec.TagRight = rec.TagBottom = 0;
        if (!present(i))
            continue;
        const double lon = longitudeOf(i);
        const int track = data.heliocentric ? trackOf[i] - 1 : trackOf[i] + style.geocentricTrackShift;
        const QPointF p = PointAt(g, lon, trackRadius(track));
        rec.X = static_cast<float>(p.x());
        rec.Y = static_cast<float>(p.y());
        rec.HitRadius = static_cast<float>(data.sizes[i] * screen.twipsPerPixel);
        rec.Longitude = static_cast<float>(lon);
        if (!data.heliocentric)
            rec.Speed = data.geoSpeed[i];
        Mark m;
        m.record = &rec;
        m.row = i;
        m.at = p;
        m.radius = data.sizes[i] * screen.twipsPerPixel * g.k * kMarkDrawFactor;
        m.lon = lon;
        m.bandInner = liveInner;
        m.bandOuter = ring;
        m.spacing = trackStyle.trackSpanFactor * g.R / trackCount;
        m.retrograde = !data.heliocentric && rec.Speed < 0;
        colours(m, i);
        liveIndex[i] = static_cast<int>(all.size());
        all.push_back(m);
    }
    std::array<int, kMarkRows + 1> natalIndex{};
    natalIndex.fill(-1);
    if (biWheel) {
        const NatalRing& natal = *data.natal;
        const double natalTrack = inner + kNatalTrackShare * (natalOuter - inner);
        for (int i = 1; i <= kMarkRows; ++i) {
            BodyMark& rec = picture.natalMarks[i];
            rec.Name = std::string(ephemeris::ListedName(i, false)) + " (natal)";
            rec.Abbrev = FixedWidth(std::string(kBodyList[i].abbrev), 2);
            if (!chosen(i) || natal.lon[i] < 0)
                continue;
            const QPointF p = PointAt(g, natal.lon[i], natalTrack);
            rec.X = static_cast<float>(p.x());
            rec.Y = static_cast<float>(p.y());
            rec.HitRadius = static_cast<float>(kNatalMarkShare * data.sizes[i] * screen.twipsPerPixel);
            rec.Longitude = natal.lon[i];
            rec.Speed = natal.speed[i];
            Mark m;
            m.record = &rec;
            m.row = i;
            m.at = p;
            m.radius = kNatalMarkShare * data.sizes[i] * screen.twipsPerPixel * g.k * kMarkDrawFactor;
            m.lon = natal.lon[i];
            m.bandInner = inner;
            m.bandOuter = natalOuter;
            m.spacing = (natalOuter - inner) / 2;
            m.retrograde = natal.speed[i] < 0;
            m.natal = true;
            colours(m, i);
            natalIndex[i] = static_cast<int>(all.size());
            all.push_back(m);
        }
    }

    // Aspect lines, under the marks: conjunctions join the two marks, other
    // aspects are chords of the inner circle (so are the lines to a birth
    // chart's points); each in its family's colour, or (on black paper) its
    // family's dashes.
    const auto aspectLine = [&](const QPointF& from, const QPointF& to, int16_t code) {
        items.push_back(Line(from, to, style.aspectPen * penUnit));
        const AspectFamily family = FamilyOf(code);
        if (style.familyDashes) {
            items.back().colour = inks.ink;
            items.back().dash = FamilyDash(family);
        } else {
            items.back().colour = FamilyColour(family, inks);
        }
    };
    if (data.showLines) {
        for (int i = 1; i <= kMarkRows; ++i) {
            for (int j = i + 1; j <= kMarkRows; ++j) {
                const int16_t code = data.lines[static_cast<size_t>(i)][static_cast<size_t>(j)];
                if (code == 0 || liveIndex[i] < 0 || liveIndex[j] < 0)
                    continue;
                const Mark& a = all[static_cast<size_t>(liveIndex[i])];
                const Mark& b = all[static_cast<size_t>(liveIndex[j])];
                if (code == 1)
                    aspectLine(a.at, b.at, code);
                else
                    aspectLine(PointAt(g, a.lon, inner), PointAt(g, b.lon, inner), code);
            }
        }
        if (biWheel) {
            for (int i = 1; i <= kMarkRows; ++i) {
                for (int j = 1; j <= kNatalPoints; ++j) {
                    const int16_t code = data.natalLines[static_cast<size_t>(i)][static_cast<size_t>(j)];
                    if (code == 0 || liveIndex[i] < 0)
                        continue;
                    const double to = j == kNatalAsc  ? data.natal->asc
                                      : j == kNatalMc ? data.natal->mc
                                      : j <= kMarkRows  ? data.natal->lon[j]
                                                           : -1;
                    if (to < 0)
                        continue;
                    aspectLine(PointAt(g, all[static_cast<size_t>(liveIndex[i])].lon, inner), PointAt(g, to, inner),
                               code);
                }
            }
        }
    }

    // The marks: filled in their palette colour; a faint colour gets a
    // darker outline of its hue (on a dark wheel, a lighter shade).
    for (const Mark& m : all) {
        WheelItem disc;
        disc.kind = WheelItem::Kind::Disc;
        disc.a = m.at;
        disc.radius = m.radius;
        disc.pen = style.basePen * penUnit;
        disc.colour = m.fill;
        disc.outline = m.outline;
        items.push_back(disc);
    }

    // Body glyphs beside their marks, on the mark's track; the glyphs,
    // thinner than the marks, take a darker shade still. Where the place
    // beside a mark is taken (a stellium, two bodies in the same degrees)
    // the glyph moves along the track to the nearest free place and a thin
    // leader joins it to its mark.
    if (style.glyphs || style.abbreviations) {
        const double spacing = trackStyle.trackSpanFactor * g.R / trackCount;
        const int glyphTwips = static_cast<int>(
            std::lround(std::max(std::min(g.fontTwips, 1.3 * spacing), LabelFontFloor(screen))));
        const int markTwips =
            static_cast<int>(std::lround(std::max(0.55 * glyphTwips, 0.75 * LabelFontFloor(screen))));
        const double pad = 0.08 * glyphTwips;
        const double ringPen = style.basePen * penUnit;
        std::vector<QRectF> taken;
        const auto onCuspLine = [&](const QRectF& box) {
            for (int c = 1; c <= 12; ++c)
                if (BoxCrossesSegment(box, cuspLines[static_cast<size_t>(c)].first,
                                      cuspLines[static_cast<size_t>(c)].second))
                    return true;
            return false;
        };
        for (const Mark& m : all) {
            const int i = m.row;
            // The glyph, or without glyphs the printed chart's abbreviation
            // (its own place is half the mark's radius right and down of
            // the mark's centre, kept while it is free).
            WheelItem glyph;
            glyph.kind = WheelItem::Kind::Text;
            glyph.bold = true;
            std::optional<QPointF> own;
            if (style.glyphs) {
                glyph.face = WheelItem::Face::Sign;
                glyph.fontTwips = glyphTwips;
                glyph.colour = m.glyph;
                glyph.text = !m.natal && data.heliocentric && kBodyList[i].number == ephemeris::body::kSun
                                 ? QStringLiteral("\u2641") // the Earth
                                 : QString::fromUtf8(kBodyList[i].glyph.data(),
                                                     static_cast<qsizetype>(kBodyList[i].glyph.size()));
            } else {
                glyph.fontTwips = fontTwips;
                glyph.colour = inks.ink;
                glyph.text = QString::fromStdString(m.record->Abbrev);
                own = m.at + QPointF(m.radius / 2, m.radius / 2);
            }
            const QRectF ink = TextBox(glyph); // at a = (0, 0)
            WheelItem retro;
            const bool retrograde = style.glyphs && m.retrograde;
            QRectF retroInk;
            if (retrograde) {
                retro.kind = WheelItem::Kind::Text;
                retro.fontTwips = markTwips;
                retro.bold = true;
                retro.colour = m.glyph;
                retro.text = QStringLiteral("R");
                retroInk = TextBox(retro);
            }
            const double width = ink.width() + (retrograde ? pad + retroInk.width() : 0);
            const double height = std::max(ink.height(), retroInk.height());
            const auto boxAt = [&](const QPointF& c) {
                return QRectF(c.x() - width / 2 - pad, c.y() - height / 2 - pad, width + 2 * pad, height + 2 * pad);
            };
            // A place outside the glyph's band is never taken; one on a mark
            // or another glyph only when nothing free is near.
            const auto inBand = [&](const QRectF& box) {
                return FarthestCorner(centre, box) <= m.bandOuter - ringPen &&
                       DistanceToBox(centre, box) >= m.bandInner + ringPen;
            };
            const auto free = [&](const QRectF& box) {
                for (const Mark& other : all)
                    if (DistanceToBox(other.at, box) < other.radius + ringPen)
                        return false;
                return std::none_of(taken.begin(), taken.end(), [&](const QRectF& t) { return t.intersects(box); });
            };
            const double track = std::hypot(m.at.x() - g.cx, m.at.y() - g.cy);
            // Beside the mark (the arc from its centre to the glyph's), or
            // fanned out along the track in steps of a third of the glyph
            // either way, or half a track in or out: the free place that
            // moves least, a place on a cusp line counting as a few steps.
            const double beside = m.radius + pad + std::max(width, height) / 2 + pad;
            const double step = glyphTwips / 3.0;
            struct Place {
                double cost;
                QPointF centre;
            };
            std::optional<Place> best;
            if (own && inBand(boxAt(*own + ink.center())) && free(boxAt(*own + ink.center())))
                best = Place{-1, *own + ink.center()};
            for (const auto& [dr, penalty] :
                 {std::pair{0.0, 0.0}, {-0.5, 3.0}, {0.5, 3.0}, {-1.0, 6.0}, {1.0, 6.0}}) {
                const double r = track + dr * m.spacing;
                if (r <= m.bandInner || r >= m.bandOuter)
                    continue;
                for (int n = 0; (beside + n * step) / r < kMaxFanRadians; ++n) {
                    const double base = penalty + n;
                    if (best && base >= best->cost)
                        break;
                    for (const int side : {1, -1}) {
                        // The costs only add up: a place is looked at no
                        // further once it cannot beat the best so far.
                        double cost = base + (side < 0 ? 0.1 : 0);
                        if (best && cost >= best->cost)
                            continue;
                        const double arc = beside + n * step;
                        const QPointF c = PointAt(g, m.lon + side * arc / r * 180 / std::numbers::pi, r);
                        const QRectF box = boxAt(c);
                        if (!inBand(box))
                            continue;
                        cost += onCuspLine(box) ? kCuspLineCost : 0;
                        if (best && cost >= best->cost)
                            continue;
                        cost += free(box) ? 0 : kCrowdedCost;
                        if (!best || cost < best->cost)
                            best = Place{cost, c};
                    }
                }
            }
            // No free place anywhere near: beside the mark all the same.
            const QPointF chosen =
                best ? best->centre : PointAt(g, m.lon + beside / track * 180 / std::numbers::pi, track);
            const QRectF box = boxAt(chosen);
            taken.push_back(box);
            m.record->TagLeft = static_cast<float>(box.left());
            m.record->TagTop = static_cast<float>(box.top());
            m.record->TagRight = static_cast<float>(box.right());
            m.record->TagBottom = static_cast<float>(box.bottom());
            if (DistanceToBox(m.at, box) - m.radius > kLeaderGap * glyphTwips) {
                const QPointF end = BoxEntry(box.adjusted(pad, pad, -pad, -pad), m.at);
                const double length = std::hypot(end.x() - m.at.x(), end.y() - m.at.y());
                if (length > m.radius) {
                    const QPointF start = m.at + (end - m.at) * (m.radius / length);
                    items.push_back(Line(start, end, 0.75 * penUnit));
                    items.back().colour = glyph.colour;
                }
            }
            const QPointF inkTopLeft(box.left() + pad, box.top() + pad + (height - ink.height()) / 2);
            glyph.a = inkTopLeft - ink.topLeft();
            items.push_back(glyph);
            if (retrograde) {
                const QPointF retroTopLeft(inkTopLeft.x() + ink.width() + pad,
                                           box.top() + pad + height - retroInk.height());
                retro.a = retroTopLeft - retroInk.topLeft();
                items.push_back(retro);
            }
        }
    }

    // Header, right-aligned at the top.
    {
        TextCursor header(items, fontTwips, true);
        header.MoveTo(0, style.headerTop);
        for (const QString& line : headerLines) {
            header.SetX(style.headerRightFactor * g.W - header.Width(line) - style.headerRightMargin);
            if (!line.isEmpty())
                header.Print(line, inks.ink);
            header.LineBreak();
        }
    }

    // Position table: the window's when maximized, the printed chart's always.
    if (withTable) {
        TextCursor table(items, tableTwips, false);
        table.MoveTo(columns.name, style.tableTop);
        for (int i = 1; i <= kMarkRows; ++i) {
            if (!present(i))
                continue;
            const double lon = marks[i].Longitude;
            const bool retrograde = !data.heliocentric && marks[i].Speed < 0;
            const ephemeris::SignPosition s = ephemeris::SplitLongitude(lon, ephemeris::MinuteRounding::Table);
            table.SetX(columns.name);
            table.Print(QString::fromStdString(marks[i].Name) + QLatin1Char(' '),
                        style.colourTableNames ? BodyInk(PaletteColour(data.chart.colour[i]), inks, kTextContrast)
                                               : inks.ink);
            table.SetX(columns.degrees);
            table.Print(QString::number(s.degrees), inks.ink);
            table.Print(SignGlyph(s.sign - 1), inks.ink, WheelItem::Face::Sign);
            table.Print(QLatin1Char(' ') + LastDigits(s.minutes, 2), inks.ink);
            table.SetX(columns.decimal);
            table.Print(QStringLiteral("   ") + QString::number(lon, 'f', 2) + QLatin1Char(' ') +
                            (retrograde ? QStringLiteral("R") : QString()),
                        inks.ink);
            table.LineBreak();
        }
    }

    // The almanac's lines.
    if (!data.almanac.empty()) {
        const size_t first = items.size();
        TextCursor text(items, tableTwips, false);
        text.MoveTo(layout.almanac.left(), layout.almanac.top());
        for (const QString& line : data.almanac) {
            text.SetX(layout.almanac.left());
            text.Print(line, inks.ink);
            text.LineBreak();
        }
        // The lines change only at the almanac's boundaries.
        for (size_t k = first; k < items.size(); ++k)
            items[k].kept = true;
    }

    // The legend of the line families, while lines are shown.
    if (data.showLines) {
        TextCursor text(items, tableTwips, false);
        const double lineHeight = tableMetrics.height();
        for (int f = 0; f < 3; ++f) {
            const auto family = static_cast<AspectFamily>(f);
            const double top = legend.top() + f * lineHeight;
            const double middle = top + tableMetrics.ascent() * 0.65;
            items.push_back(Line(QPointF(legend.left(), middle), QPointF(legend.left() + 2.2 * lineHeight, middle),
                                 std::max(style.aspectPen, 1.5) * penUnit));
            items.back().colour = style.familyDashes ? inks.ink : FamilyColour(family, inks);
            if (style.familyDashes)
                items.back().dash = FamilyDash(family);
            text.MoveTo(legend.left() + 3 * lineHeight, top);
            text.Print(QString::fromLatin1(kFamilyName[static_cast<size_t>(f)]), inks.ink);
        }
    }
    return picture;
}

bool SamePicture(const WheelPicture& a, const WheelPicture& b, double twipsPerPixel)
{
    if (a.widthTwips != b.widthTwips || a.heightTwips != b.heightTwips || a.paper != b.paper ||
        a.items.size() != b.items.size())
        return false;
    const double tolerance = twipsPerPixel / 20;
    for (size_t n = 0; n < a.items.size(); ++n) {
        const WheelItem& p = a.items[n];
        const WheelItem& q = b.items[n];
        if (p.kind != q.kind || p.colour != q.colour || p.outline != q.outline || p.dash != q.dash ||
            p.text != q.text || p.face != q.face ||
            p.fontTwips != q.fontTwips || p.bold != q.bold || std::abs(p.pen - q.pen) > tolerance ||
            std::abs(p.radius - q.radius) > tolerance || !Near(p.a, q.a, tolerance) || !Near(p.b, q.b, tolerance))
            return false;
    }
    return true;
}

QFont WheelFont(WheelItem::Face face, int sizeTwips, bool bold)
{
    QFont font(QString::fromLatin1(face == WheelItem::Face::Sign ? kSignFamily : kTextFamily));
    font.setPixelSize(std::max(1, sizeTwips));
    font.setBold(bold);
    // Measures scale with the size, whatever the device; the signs come from
    // their own font, never from a colour-emoji fallback.
    font.setHintingPreference(QFont::PreferNoHinting);
    if (face == WheelItem::Face::Sign)
        font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

namespace {

bool SameItem(const WheelItem& p, const WheelItem& q)
{
    return p.kind == q.kind && p.a == q.a && p.b == q.b && p.radius == q.radius && p.pen == q.pen &&
           p.colour == q.colour && p.outline == q.outline && p.dash == q.dash && p.text == q.text &&
           p.face == q.face && p.fontTwips == q.fontTwips && p.bold == q.bold;
}

// What a kept backdrop holds: the rings and the items kept with them.
bool InBackdrop(const WheelItem& item)
{
    return item.kind == WheelItem::Kind::Circle || item.kept;
}

void PaintItems(QPainter& painter, const WheelPicture& picture, bool rings, bool rest)
{
    // Square ends let the raster engine fill a line as one quadrilateral; at
    // these widths they look as round ones do (the rings are closed and the
    // marks are filled, so only lines have ends).
    QPen pen(Qt::black);
    pen.setCapStyle(Qt::SquareCap);
    for (const WheelItem& item : picture.items) {
        if (InBackdrop(item) ? !rings : !rest)
            continue;
        switch (item.kind) {
        case WheelItem::Kind::Circle:
            pen.setColor(item.colour);
            pen.setWidthF(item.pen);
            pen.setStyle(Qt::SolidLine);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(item.a, item.radius, item.radius);
            break;
        case WheelItem::Kind::Disc: {
            // The outline's band filled, then the inside: the same ink as
            // stroking the outline over the fill, without tracing the
            // stroke's offset curves at every repaint.
            const double half = item.pen / 2;
            painter.setPen(Qt::NoPen);
            painter.setBrush(item.outline.isValid() ? item.outline : item.colour);
            painter.drawEllipse(item.a, item.radius + half, item.radius + half);
            if (item.outline.isValid() && item.radius > half) {
                painter.setBrush(item.colour);
                painter.drawEllipse(item.a, item.radius - half, item.radius - half);
            }
            break;
        }
        case WheelItem::Kind::Line:
            pen.setColor(item.colour);
            pen.setWidthF(item.pen);
            pen.setStyle(item.dash == WheelItem::Dash::Dashed   ? Qt::DashLine
                         : item.dash == WheelItem::Dash::Dotted ? Qt::DotLine
                                                                : Qt::SolidLine);
            painter.setPen(pen);
            painter.drawLine(item.a, item.b);
            break;
        case WheelItem::Kind::Text: {
            painter.setPen(item.colour);
            auto& font = const_cast<FontEntry&>(Font(item.face, item.fontTwips, item.bold));
            painter.setFont(font.font);
            // Laid out once and drawn from the layout at every repaint.
            auto laid = font.laid.find(item.text);
            if (laid == font.laid.end()) {
                if (font.laid.size() >= 512)
                    font.laid.clear();
                QStaticText text(item.text);
                text.setTextFormat(Qt::PlainText);
                text.setPerformanceHint(QStaticText::AggressiveCaching);
                laid = font.laid.insert(item.text, text);
            }
            painter.drawStaticText(item.a, *laid);
            break;
        }
        }
    }
}

// The painter in twips, antialiased.
void BeginTwips(QPainter& painter, double twipsPerDevicePixel)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.scale(1 / twipsPerDevicePixel, 1 / twipsPerDevicePixel);
}

} // namespace

void WheelBackdrop::Paint(QPainter& painter, const WheelPicture& picture, double twipsPerDevicePixel)
{
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::ceil(picture.widthTwips / twipsPerDevicePixel * ratio)),
                       static_cast<int>(std::ceil(picture.heightTwips / twipsPerDevicePixel * ratio)));
    std::vector<WheelItem> kept;
    std::copy_if(picture.items.begin(), picture.items.end(), std::back_inserter(kept), InBackdrop);
    const bool same = m_image.size() == pixels && m_image.devicePixelRatio() == ratio &&
                      m_twipsPerDevicePixel == twipsPerDevicePixel && m_paper == picture.paper &&
                      kept.size() == m_kept.size() && std::equal(kept.begin(), kept.end(), m_kept.begin(), SameItem);
    if (!same) {
        m_image = QImage(pixels, QImage::Format_RGB32);
        m_image.setDevicePixelRatio(ratio);
        m_image.fill(picture.paper);
        QPainter p(&m_image);
        BeginTwips(p, twipsPerDevicePixel);
        PaintItems(p, picture, true, false);
        m_kept = std::move(kept);
        m_twipsPerDevicePixel = twipsPerDevicePixel;
        m_paper = picture.paper;
    }
    painter.drawImage(QPointF(0, 0), m_image);
}

void PaintWheel(QPainter& painter, const WheelPicture& picture, double twipsPerDevicePixel, WheelBackdrop* backdrop)
{
    painter.save();
    if (backdrop)
        backdrop->Paint(painter, picture, twipsPerDevicePixel);
    BeginTwips(painter, twipsPerDevicePixel);
    if (!backdrop)
        painter.fillRect(QRectF(0, 0, picture.widthTwips, picture.heightTwips), picture.paper);
    PaintItems(painter, picture, backdrop == nullptr, true);
    painter.restore();
}

void DrawWheel(QPainter& painter, double twipsPerDevicePixel, double widthTwips, double heightTwips,
               const WheelData& data, const WheelStyle& style, const ScreenMetrics& screen,
               std::array<BodyMark, kMarkRows + 1>& marks, WheelBackdrop* backdrop)
{
    PaintWheel(painter, BuildWheel(widthTwips, heightTwips, data, style, screen, marks), twipsPerDevicePixel,
               backdrop);
}

void PrintWheel(QPainter& painter, double twipsPerDevicePixel, double pageWidthTwips, double pageHeightTwips,
                const WheelData& data, const WheelStyle& style, const ScreenMetrics& screen,
                std::array<BodyMark, kMarkRows + 1>& marks)
{
    DrawWheel(painter, twipsPerDevicePixel, pageWidthTwips, pageHeightTwips, data, style, screen, marks);
}

std::array<BodyMark, kMarkRows + 1> NamedMarks(bool heliocentric)
{
    std::array<BodyMark, kMarkRows + 1> marks;
    for (int i = 1; i <= kMarkRows; ++i) {
        marks[i].Name = FixedWidth(std::string(kBodyList[i].name), kMarkNameLength);
        marks[i].Abbrev = FixedWidth(std::string(kBodyList[i].abbrev), 2);
    }
    if (heliocentric)
        marks[1].Name = FixedWidth("EARTH", kMarkNameLength);
    return marks;
}

bool PointInCircle(int x, int y, const BodyMark& mark)
{
    const double dx = x - static_cast<double>(mark.X);
    const double dy = y - static_cast<double>(mark.Y);
    const double r = mark.HitRadius;
    return dx * dx + dy * dy < r * r;
}

bool PointOnMark(int x, int y, const BodyMark& mark)
{
    return PointInCircle(x, y, mark) ||
           (x >= mark.TagLeft && x < mark.TagRight && y >= mark.TagTop && y < mark.TagBottom);
}

std::array<QString, 2> ReadoutLines(const BodyMark& mark, bool heliocentric)
{
    const double lon = mark.Longitude;
    const ephemeris::SignPosition s = ephemeris::SplitLongitude(lon, ephemeris::MinuteRounding::Nearest);
    return {QLatin1Char(' ') + QString::fromStdString(mark.Name),
            (heliocentric ? QStringLiteral(" Helio=") : QStringLiteral(" Geo=")) + QString::number(s.degrees) +
                SignGlyph(s.sign - 1) + QLatin1Char(' ') + LastDigits(s.minutes, 2) + QStringLiteral("   ") +
                QString::number(lon, 'f', 2)};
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

} // namespace sarvelo::clock
