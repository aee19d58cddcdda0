#include "windows/wheel.h"

#include "core/angles.h"
#include "core/datetime.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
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
// Mark radius drawn: the screen size x k x this.
constexpr double kMarkDrawFactor = 1.7;
// Pen unit of the printed chart: one dot of a 300 dpi printer.
constexpr double kPrintPenUnitTwips = 1440.0 / 300.0;
// The smallest cusp label font the window allows, pixels per em (digits of
// about 8 pixels).
constexpr double kMinLabelPixels = 11;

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
        it = cache.emplace(key, FontEntry{font, QFontMetricsF(font)}).first;
    }
    return it->second;
}

const QFontMetricsF& Metrics(WheelItem::Face face, int sizeTwips, bool bold)
{
    return Font(face, sizeTwips, bold).metrics;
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
        return Metrics(face, m_size, face == WheelItem::Face::Text && m_bold).horizontalAdvance(text);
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
    for (int i = 1; i <= kShownBodies; ++i) {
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

double MinimumSurfaceTwips(const WheelStyle& style, const ScreenMetrics& screen)
{
    // The cusp labels' size grows with the wheel: the side at which they
    // reach the smallest readable size.
    const double labelTwipsPerSide = style.fontPoints * kTwipsPerPoint * style.diameterFactor / screen.widthTwips;
    return kMinLabelPixels * screen.twipsPerPixel / labelTwipsPerSide;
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

WheelPicture BuildWheel(double widthTwips, double heightTwips, const WheelData& data,
                        const WheelStyle& style, const ScreenMetrics& screen,
                        std::array<BodyMark, kShownBodies + 1>& marks)
{
    WheelPicture picture;
    picture.widthTwips = widthTwips;
    picture.heightTwips = heightTwips;
    std::vector<WheelItem>& items = picture.items;
    items.reserve(120);

    const WheelGeometry g = ComputeGeometry(widthTwips, heightTwips, data.cusps[1], style, screen);
    const double penUnit = style.penUnitTwips > 0 ? style.penUnitTwips : screen.twipsPerPixel;
    const QPointF centre(g.cx, g.cy);
    const double ring = style.cuspRingFactor * g.R;
    const double inner = kInnerFactor * g.R;
    const int fontTwips = static_cast<int>(std::lround(g.fontTwips));

    // Rings and cusp lines.
    for (double r : {g.R, ring, inner})
        items.push_back(Circle(centre, r, style.basePen * penUnit));
    for (int i = 1; i <= 12; ++i) {
        const double pen = (i - 1) % 3 == 0 ? style.majorCuspPen : style.minorCuspPen;
        items.push_back(Line(PointAt(g, data.cusps[i], ring), PointAt(g, data.cusps[i], inner), pen * penUnit));
    }

    // Cusp labels: degrees and minutes either side of each cusp, its sign on it.
    TextCursor label(items, fontTwips, true);
    const double shift = kLabelShift * g.k;
    const auto labelAt = [&](double lon) { return PointAt(g, lon, kLabelFactor * g.R) - QPointF(shift, shift); };
    for (int i = 1; i <= 12; ++i) {
        const double c = data.cusps[i];
        const CuspLabel text = MakeCuspLabel(i, c);
        QPointF p = labelAt(c - kLabelSpreadDeg);
        label.MoveTo(p.x(), p.y());
        label.Print(text.before, Qt::black);
        p = labelAt(c + kLabelSpreadDeg);
        label.MoveTo(p.x(), p.y());
        label.Print(text.after, Qt::black);
        p = labelAt(c);
        label.MoveTo(p.x(), p.y());
        label.Print(SignGlyph(text.sign), Qt::black, WheelItem::Face::Sign);
    }

    // Body marks, each on its own track.
    const auto present = [&](int i) {
        return (data.heliocentric ? data.helLon[i] : data.geoLon[i]) >= 0;
    };
    for (int i = 1; i <= kShownBodies; ++i) {
        if (data.heliocentric && !kBodyList[i].heliocentric)
            continue; // no Moon, no node: those marks keep what they had
        BodyMark& m = marks[i];
        m.HitRadius = 0;
        if (!present(i))
            continue;
        const double lon = data.heliocentric ? data.helLon[i] : data.geoLon[i];
        const int track = data.heliocentric ? i - 1 : i + style.geocentricTrackShift;
        const QPointF p = PointAt(g, lon, TrackRadius(g, style, track));
        const QColor colour = style.colourMarks ? PaletteColour(data.chart.colour[i]) : QColor(Qt::black);
        const double drawn = data.sizes[i] * screen.twipsPerPixel * g.k * kMarkDrawFactor;
        WheelItem disc;
        disc.kind = WheelItem::Kind::Disc;
        disc.a = p;
        disc.radius = drawn;
        disc.pen = style.basePen * penUnit;
        disc.colour = colour;
        items.push_back(disc);
        m.X = static_cast<float>(p.x());
        m.Y = static_cast<float>(p.y());
        m.HitRadius = static_cast<float>(data.sizes[i] * screen.twipsPerPixel);
        m.Longitude = static_cast<float>(lon);
        if (!data.heliocentric)
            m.Speed = data.geoSpeed[i];
        if (style.abbreviations) {
            label.MoveTo(p.x() + drawn / 2, p.y() + drawn / 2);
            label.Print(QString::fromStdString(m.Abbrev), Qt::black);
        }
    }

    // Header, right-aligned at the top.
    {
        TextCursor header(items, fontTwips, true);
        header.MoveTo(0, style.headerTop);
        for (const QString& line : HeaderLines(data.chart, data.heliocentric, style.headerModeLast)) {
            header.SetX(style.headerRightFactor * g.W - header.Width(line) - style.headerRightMargin);
            if (!line.isEmpty())
                header.Print(line, Qt::black);
            header.LineBreak();
        }
    }

    // Aspect lines: conjunctions join the two tracks, other aspects are
    // chords of the inner circle.
    if (data.showLines) {
        const auto shown = [&](int i) { return !data.heliocentric || kBodyList[i].heliocentric; };
        for (int i = 1; i <= kShownBodies; ++i) {
            for (int j = i + 1; j <= kShownBodies; ++j) {
                if (!shown(i) || !shown(j))
                    continue;
                const int16_t code = data.lines[static_cast<size_t>(i)][static_cast<size_t>(j)];
                if (code == 0 || !present(i) || !present(j))
                    continue;
                const bool conjunction = code == 1;
                const double ri = conjunction ? TrackRadius(g, style, i - 1) : inner;
                const double rj = conjunction ? TrackRadius(g, style, j - 1) : inner;
                items.push_back(Line(PointAt(g, marks[i].Longitude, ri), PointAt(g, marks[j].Longitude, rj),
                                     style.aspectPen * penUnit));
            }
        }
    }

    // Position table: the window's when maximized, the printed chart's always.
    if (style.tableAlways || data.chart.windowState == 2) {
        const int tableTwips = static_cast<int>(std::lround(style.tableFontPoints * kTwipsPerPoint));
        TextCursor table(items, tableTwips, false);
        double nameX = 300;
        double degreesX = table.Width(QStringLiteral("NORTH T.N00000"));
        double decimalX = degreesX + table.Width(QStringLiteral("0000000"));
        if (style.tableAtWheelEdge) {
            nameX = g.cx - g.R;
            degreesX = nameX + table.Width(QStringLiteral("NORTH T.N  "));
            decimalX = degreesX + table.Width(QStringLiteral("0000000"));
        }
        table.MoveTo(nameX, style.tableTop);
        for (int i = 1; i <= kShownBodies; ++i) {
            if (data.heliocentric && !kBodyList[i].heliocentric)
                continue;
            if (!present(i))
                continue;
            const double lon = marks[i].Longitude;
            const bool retrograde = !data.heliocentric && marks[i].Speed < 0;
            const ephemeris::SignPosition s = ephemeris::SplitLongitude(lon, ephemeris::MinuteRounding::Table);
            table.SetX(nameX);
            table.Print(QString::fromStdString(marks[i].Name) + QLatin1Char(' '),
                        style.colourTableNames ? PaletteColour(data.chart.colour[i]) : QColor(Qt::black));
            table.SetX(degreesX);
            table.Print(QString::number(s.degrees), Qt::black);
            table.Print(SignGlyph(s.sign - 1), Qt::black, WheelItem::Face::Sign);
            table.Print(QLatin1Char(' ') + LastDigits(s.minutes, 2), Qt::black);
            table.SetX(decimalX);
            table.Print(QStringLiteral("   ") + QString::number(lon, 'f', 2) + QLatin1Char(' ') +
                            (retrograde ? QStringLiteral("R") : QString()),
                        Qt::black);
            table.LineBreak();
        }
    }
    return picture;
}

bool SamePicture(const WheelPicture& a, const WheelPicture& b, double twipsPerPixel)
{
    if (a.widthTwips != b.widthTwips || a.heightTwips != b.heightTwips || a.items.size() != b.items.size())
        return false;
    const double tolerance = twipsPerPixel / 20;
    for (size_t n = 0; n < a.items.size(); ++n) {
        const WheelItem& p = a.items[n];
        const WheelItem& q = b.items[n];
        if (p.kind != q.kind || p.colour != q.colour || p.text != q.text || p.face != q.face ||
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
    return p.kind == q.kind && p.a == q.a && p.radius == q.radius && p.pen == q.pen && p.colour == q.colour;
}

void PaintItems(QPainter& painter, const WheelPicture& picture, bool rings, bool rest)
{
    QPen pen(Qt::black);
    pen.setCapStyle(Qt::RoundCap);
    for (const WheelItem& item : picture.items) {
        if (item.kind == WheelItem::Kind::Circle ? !rings : !rest)
            continue;
        switch (item.kind) {
        case WheelItem::Kind::Circle:
        case WheelItem::Kind::Disc:
            pen.setColor(item.colour);
            pen.setWidthF(item.pen);
            painter.setPen(pen);
            painter.setBrush(item.kind == WheelItem::Kind::Disc ? QBrush(item.colour) : QBrush(Qt::NoBrush));
            painter.drawEllipse(item.a, item.radius, item.radius);
            break;
        case WheelItem::Kind::Line:
            pen.setColor(item.colour);
            pen.setWidthF(item.pen);
            painter.setPen(pen);
            painter.drawLine(item.a, item.b);
            break;
        case WheelItem::Kind::Text: {
            painter.setPen(item.colour);
            const FontEntry& font = Font(item.face, item.fontTwips, item.bold);
            painter.setFont(font.font);
            painter.drawText(QPointF(item.a.x(), item.a.y() + font.metrics.ascent()), item.text);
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
    std::vector<WheelItem> rings;
    std::copy_if(picture.items.begin(), picture.items.end(), std::back_inserter(rings),
                 [](const WheelItem& item) { return item.kind == WheelItem::Kind::Circle; });
    const bool same = m_image.size() == pixels && m_image.devicePixelRatio() == ratio &&
                      m_twipsPerDevicePixel == twipsPerDevicePixel && rings.size() == m_rings.size() &&
                      std::equal(rings.begin(), rings.end(), m_rings.begin(), SameItem);
    if (!same) {
        m_image = QImage(pixels, QImage::Format_RGB32);
        m_image.setDevicePixelRatio(ratio);
        m_image.fill(Qt::white);
        QPainter p(&m_image);
        BeginTwips(p, twipsPerDevicePixel);
        PaintItems(p, picture, true, false);
        m_rings = std::move(rings);
        m_twipsPerDevicePixel = twipsPerDevicePixel;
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
        painter.fillRect(QRectF(0, 0, picture.widthTwips, picture.heightTwips), Qt::white);
    PaintItems(painter, picture, backdrop == nullptr, true);
    painter.restore();
}

void DrawWheel(QPainter& painter, double twipsPerDevicePixel, double widthTwips, double heightTwips,
               const WheelData& data, const WheelStyle& style, const ScreenMetrics& screen,
               std::array<BodyMark, kShownBodies + 1>& marks, WheelBackdrop* backdrop)
{
    PaintWheel(painter, BuildWheel(widthTwips, heightTwips, data, style, screen, marks), twipsPerDevicePixel,
               backdrop);
}

void PrintWheel(QPainter& painter, double twipsPerDevicePixel, double pageWidthTwips, double pageHeightTwips,
                const WheelData& data, const WheelStyle& style, const ScreenMetrics& screen,
                std::array<BodyMark, kShownBodies + 1>& marks)
{
    DrawWheel(painter, twipsPerDevicePixel, pageWidthTwips, pageHeightTwips, data, style, screen, marks);
}

std::array<BodyMark, kShownBodies + 1> NamedMarks(bool heliocentric)
{
    std::array<BodyMark, kShownBodies + 1> marks;
    for (int i = 1; i <= kShownBodies; ++i) {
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

std::array<QString, 2> ReadoutLines(const BodyMark& mark, bool heliocentric)
{
    const double lon = mark.Longitude;
    const ephemeris::SignPosition s = ephemeris::SplitLongitude(lon, ephemeris::MinuteRounding::Nearest);
    return {QLatin1Char(' ') + QString::fromStdString(mark.Name),
            (heliocentric ? QStringLiteral(" Helio=") : QStringLiteral(" Geo=")) + QString::number(s.degrees) +
                SignGlyph(s.sign - 1) + QLatin1Char(' ') + LastDigits(s.minutes, 2) + QStringLiteral("   ") +
                QString::number(lon, 'f', 2)};
}

} // namespace sarvelo::clock
