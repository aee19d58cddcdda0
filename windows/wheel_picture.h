#pragma once
// Where the wheel's rooms meet: a picture is a list of drawing primitives in
// twips (1/1440 inch) of its surface. The layout says where the blocks go,
// the placement where the marks and their glyphs go, and a chart style's
// painter turns both into a picture; painting it is the same for every
// style, on the window, in picture files and on paper. Texts are measured
// here, with the fonts the painting uses.

#include "windows/tables.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class QPainter;

namespace sarvelo::windows {

/// Font families standing in for the classic text font and the zodiac font.
inline constexpr char kTextFamily[] = "Liberation Sans";
inline constexpr char kSignFamily[] = "DejaVu Sans";

/// One drawing primitive in twips. Texts are placed by their top-left corner
/// (the classic "current point").
struct WheelItem {
    enum class Kind : uint8_t { Circle, Disc, Line, Text, Sector };
    enum class Face : uint8_t { Text, Sign };
    enum class Dash : uint8_t { Solid, Dashed, Dotted };
    Kind kind = Kind::Line;
    QPointF a;            ///< centre, line start or text corner
    QPointF b;            ///< line end
    double radius = 0;    ///< circles and discs; a sector's outer radius
    double inner = 0;     ///< a sector's inner radius
    double startDeg = 0;  ///< a sector's start, degrees counter-clockwise from the right
    double spanDeg = 0;   ///< its span, degrees counter-clockwise
    double pen = 0;       ///< pen width, twips
    QColor colour;        ///< pen, text or (discs) fill colour
    QColor outline;       ///< a disc's outline; invalid: its fill colour
    Dash dash = Dash::Solid;
    QString text;
    Face face = Face::Text;
    int fontTwips = 0;
    bool bold = false;
    /// Drawn with the rings into the window's kept backdrop: it changes only
    /// now and then (the almanac's lines), not from one repaint to the next.
    bool kept = false;
};

/// A whole drawing: the surface it was built for and its primitives.
struct WheelPicture {
    double widthTwips = 0;
    double heightTwips = 0;
    QColor paper = Qt::white; ///< the background
    /// Where a birth chart's marks were drawn, by body-list row (the pointer
    /// readout names them "SUN (natal)"); HitRadius 0 without a birth chart.
    std::array<BodyMark, kMarkRows + 1> natalMarks{};
    std::vector<WheelItem> items;
};

/// The box a text item's ink covers, twips: what must not touch another
/// text or a ring.
[[nodiscard]] QRectF TextBox(const WheelItem& item);

/// True when the two pictures would come out the same on a device of
/// `twipsPerPixel` (every primitive within a twentieth of a pixel, the same
/// texts, fonts and colours).
[[nodiscard]] bool SamePicture(const WheelPicture& a, const WheelPicture& b, double twipsPerPixel);

/// The font of a text item (size in twips: the painter's unit).
[[nodiscard]] QFont WheelFont(WheelItem::Face face, int sizeTwips, bool bold);

/// The measures of a text font (size in twips).
[[nodiscard]] const QFontMetricsF& Metrics(WheelItem::Face face, int sizeTwips, bool bold);
/// The box a text's ink covers from its baseline origin.
[[nodiscard]] QRectF InkBox(WheelItem::Face face, int sizeTwips, bool bold, const QString& text);
/// How far a text moves the current point.
[[nodiscard]] double Advance(WheelItem::Face face, int sizeTwips, bool bold, const QString& text);

/// A circle and a line in black; the painter gives them their ink.
[[nodiscard]] WheelItem Circle(QPointF centre, double radius, double pen);
[[nodiscard]] WheelItem Line(QPointF from, QPointF to, double pen);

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

/// The white background, the rings and the kept items of the last picture
/// painted on a pixel device, kept as an image: they only change with the
/// surface's size (the almanac at its boundaries), and blitting them costs a
/// fraction of stroking three large antialiased circles and laying out the
/// almanac's text at every repaint.
class WheelBackdrop {
public:
    /// Paints the background and the rings of `picture` on `painter`, from
    /// the kept image when they are unchanged.
    void Paint(QPainter& painter, const WheelPicture& picture, double twipsPerDevicePixel);

private:
    QImage m_image;
    std::vector<WheelItem> m_kept; ///< the rings and the kept items drawn into m_image
    double m_twipsPerDevicePixel = 0;
    QColor m_paper;
};

/// Paints a picture on `painter`, whose device has `twipsPerDevicePixel`
/// twips per device unit: on the picture's paper, antialiased. With a backdrop
/// (pixel devices only) the background and rings come from it.
void PaintWheel(QPainter& painter, const WheelPicture& picture, double twipsPerDevicePixel,
                WheelBackdrop* backdrop = nullptr);

} // namespace sarvelo::windows
