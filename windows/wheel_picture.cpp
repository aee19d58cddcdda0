#include "windows/wheel_picture.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QStaticText>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace sarvelo::windows {

namespace {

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

bool Near(const QPointF& p, const QPointF& q, double tolerance)
{
    return std::abs(p.x() - q.x()) <= tolerance && std::abs(p.y() - q.y()) <= tolerance;
}

// Two primitives that come out the same within `tolerance` twips (a
// sector's angles within the tolerance along its outer edge).
bool Alike(const WheelItem& p, const WheelItem& q, double tolerance)
{
    const double angle = p.radius > 0 ? tolerance / p.radius * 180 / 3.141592653589793 : 0;
    return p.kind == q.kind && p.colour == q.colour && p.outline == q.outline && p.dash == q.dash &&
           p.text == q.text && p.face == q.face && p.fontTwips == q.fontTwips && p.bold == q.bold &&
           std::abs(p.pen - q.pen) <= tolerance && std::abs(p.radius - q.radius) <= tolerance &&
           std::abs(p.inner - q.inner) <= tolerance && std::abs(p.startDeg - q.startDeg) <= angle &&
           std::abs(p.spanDeg - q.spanDeg) <= angle && Near(p.a, q.a, tolerance) && Near(p.b, q.b, tolerance);
}

} // namespace

const QFontMetricsF& Metrics(WheelItem::Face face, int sizeTwips, bool bold)
{
    return Font(face, sizeTwips, bold).metrics;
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

bool SamePicture(const WheelPicture& a, const WheelPicture& b, double twipsPerPixel)
{
    if (a.widthTwips != b.widthTwips || a.heightTwips != b.heightTwips || a.paper != b.paper ||
        a.items.size() != b.items.size())
        return false;
    const double tolerance = twipsPerPixel / 20;
    for (size_t n = 0; n < a.items.size(); ++n)
        if (!Alike(a.items[n], b.items[n], tolerance))
            return false;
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
        case WheelItem::Kind::Sector: {
            QPainterPath path;
            const QRectF outer(item.a.x() - item.radius, item.a.y() - item.radius, 2 * item.radius, 2 * item.radius);
            const QRectF inner(item.a.x() - item.inner, item.a.y() - item.inner, 2 * item.inner, 2 * item.inner);
            path.arcMoveTo(outer, item.startDeg);
            path.arcTo(outer, item.startDeg, item.spanDeg);
            path.arcTo(inner, item.startDeg + item.spanDeg, -item.spanDeg);
            path.closeSubpath();
            painter.setPen(Qt::NoPen);
            painter.fillPath(path, item.colour);
            break;
        }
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
                      kept.size() == m_kept.size() &&
                      std::equal(kept.begin(), kept.end(), m_kept.begin(), [&](const WheelItem& p, const WheelItem& q) {
                          // Kept items that moved less than a twentieth of a
                          // pixel (a wheel turning with the Ascendant) keep the image.
                          return Alike(p, q, twipsPerDevicePixel / 20);
                      });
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

} // namespace sarvelo::windows
