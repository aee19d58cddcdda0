#pragma once
// The chart wheel: one drawing routine for the window, picture files and the
// printer. Everything is laid out in twips (1/1440 inch) of the surface; the
// painter's transform turns twips into device units, so the numbers below
// read as the wheel's own proportions. Building the picture (geometry, texts,
// the marks' places) is kept apart from painting it, so the layout can be
// checked without pixels and a tick can tell whether anything visible moved.

#include "aspects/aspect_search.h"
#include "windows/tables.h"
#include "ephemeris/chart.h"
#include "ephemeris/chart_text.h"
#include "ephemeris/zodiac.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QPainter;

namespace sarvelo::clock {

/// The classic 16-colour palette, index 0 black ... 15 white.
[[nodiscard]] QColor PaletteColour(int index);

/// Font families standing in for the classic text font and the zodiac font.
inline constexpr char kTextFamily[] = "Liberation Sans";
inline constexpr char kSignFamily[] = "DejaVu Sans";

/// The zodiac sign glyph of sign index 0 (Aries) to 11 (Pisces).
[[nodiscard]] QString SignGlyph(int signIndex);

/// Writes one line on standard error, once per process, for each of the two
/// font families that fontconfig does not know. Returns whether both exist.
bool CheckWheelFonts();

/// Screen facts the wheel scales by: the screen's width in twips and its
/// twips per pixel (the mark sizes are screen pixels).
struct ScreenMetrics {
    double widthTwips = 15360;
    double twipsPerPixel = 15;
};

/// Everything in which the printed chart differs from the window's wheel;
/// ScreenStyle() and PrintStyle() give the two sets.
struct WheelStyle {
    double diameterFactor = 0.98;     ///< D = factor x the smaller side
    double portraitCentreFactor = 1;  ///< centre x = factor x W / 2 unless W > H
    double fontPoints = 25;           ///< header and cusp labels, before scaling
    bool fontScaleByPage = false;     ///< scale the font by D / W instead of by k
    double cuspRingFactor = 0.85;     ///< middle circle and outer end of the cusp lines, x R
    double trackSpanFactor = 0.60;    ///< the 11 tracks span this much of R from 0.25 R
    int geocentricTrackShift = 0;     ///< mark i on track i + shift (heliocentric: i - 1)
    double penUnitTwips = 0;          ///< twips per pen unit; 0: the screen's twips per pixel
    double basePen = 2;               ///< pen widths in pen units
    double majorCuspPen = 2;          ///< the horizon and the meridian
    double minorCuspPen = 1;
    double aspectPen = 1;
    bool colourMarks = true;          ///< marks in their palette colour, else black
    bool colourTableNames = true;     ///< table names in the mark colour, else black
    bool abbreviations = false;       ///< two-letter abbreviation beside each mark
    double headerRightFactor = 1;     ///< header right edge: factor x W - margin
    double headerRightMargin = 300;
    double headerTop = 20;
    bool headerModeLast = false;      ///< mode line last, after an empty line (printed order)
    bool tableAlways = false;         ///< position table whatever the window state
    double tableTop = 20;
    double tableFontPoints = 9;
    bool tableAtWheelEdge = false;    ///< table columns from the wheel's left edge
    double tableFontMaxPoints = 9;    ///< the table's font grows with the wheel up to this
    bool glyphs = true;               ///< each mark's body glyph beside it (else the plain marks)
    bool dark = false;                ///< light ink on a dark background
    bool familyDashes = false;        ///< aspect families told apart by dashes, not colours
    double edgeMarginTwips = 0;       ///< nothing moved closer than this to the surface's edge
};

/// The window's wheel (and its pictures): body glyphs when `glyphs`, light
/// ink on a dark background when `dark`.
[[nodiscard]] WheelStyle ScreenStyle(bool glyphs = true, bool dark = false);
/// The printed chart; `colour` is the Color Print setting. With glyphs off
/// each mark carries its two-letter abbreviation instead.
[[nodiscard]] WheelStyle PrintStyle(bool colour, bool glyphs = true);

/// The background and the ink of a wheel in `style`.
[[nodiscard]] QColor PaperOf(const WheelStyle& style);
[[nodiscard]] QColor InkOf(const WheelStyle& style);

/// The smallest side (twips) a wheel surface may have before its cusp
/// labels become too small to read; the window keeps at least this size.
[[nodiscard]] double MinimumSurfaceTwips(const WheelStyle& style, const ScreenMetrics& screen,
                                         int almanacLines = 0);

/// The points of a birth chart the live bodies aspect: body-list rows 1 to
/// 11, then its Ascendant and Midheaven (as the transit search numbers them).
using aspects::kNatalAsc;
using aspects::kNatalMc;
using aspects::kNatalPoints;

/// A birth chart shown inside the live bodies (the bi-wheel).
struct NatalRing {
    std::string name;
    std::array<float, kMarkRows + 1> lon{};    ///< by body-list row; -1 without a position
    std::array<double, kMarkRows + 1> speed{}; ///< degrees per day, negative while retrograde
    float asc = -1;
    float mc = -1;
};

/// What one drawing needs: the shown bodies' places from a chart, the
/// header, the marks' sizes and the aspect lines.
struct WheelData {
    ephemeris::ChartRecord chart;            ///< date, time, place, window state, colours
    std::array<float, 13> cusps{};           ///< house cusps, index 1 to 12
    /// The Ascendant and the Midheaven, drawn as the horizon and the meridian
    /// (in Equal, Whole Sign and Morinus houses not on cusps 1 and 10); -1:
    /// the cusps stand for them.
    float asc = -1;
    float mc = -1;
    /// The header's house line: the system's name when it is not Placidus
    /// ("Whole Sign"), or why the cusps are Porphyry's ("Porphyry: Placidus
    /// fails at 70°N"); empty for Placidus's own cusps.
    QString houseLine;
    std::array<float, kMarkRows + 1> geoLon{};   ///< by mark index 1 to 11
    std::array<float, kMarkRows + 1> helLon{};
    std::array<double, kMarkRows + 1> geoSpeed{};
    std::array<int16_t, kMarkRows + 1> sizes{};  ///< mark radius, screen pixels
    /// The body-list rows shown; each takes a track of its own, in the
    /// list's order.
    ephemeris::BodySet shown = ephemeris::kDefaultBodies;
    bool heliocentric = false;
    bool showLines = false;                  ///< ShowAspectLines is exactly -1
    aspects::AspectLineMatrix lines{};
    std::optional<NatalRing> natal;          ///< a birth chart: the bi-wheel
    /// The aspect (1 to 9) each live body (1 to 11) perfects with each birth
    /// point (1 to kNatalPoints) within the lines' window; 0 none.
    std::array<std::array<int16_t, kNatalPoints + 1>, kMarkRows + 1> natalLines{};
    /// The almanac's lines (the Moon's phase, its void, the planetary hour,
    /// sunrise and sunset), shown at the bottom left; empty: none.
    std::vector<QString> almanac;
};

/// Fills the cusps, the house line, the body columns and the shown rows of `data` from a chart.
void TakePositions(const ephemeris::Chart& chart, WheelData& data);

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

/// The two numbers and the glyph of a house cusp label, in drawing order:
/// the text at c - 5, the text at c + 5 (each with its minute mark where it
/// belongs), and the sign index 0 to 11 of the glyph at c.
struct CuspLabel {
    QString before;
    QString after;
    int sign = 0;
};
[[nodiscard]] CuspLabel MakeCuspLabel(int cusp, double lonDeg);

/// The header lines in the window's order (the printed order puts the mode last).
[[nodiscard]] std::vector<QString> HeaderLines(const ephemeris::ChartRecord& chart, bool heliocentric,
                                               bool modeLast);

/// One drawing primitive in twips. Texts are placed by their top-left corner
/// (the classic "current point").
struct WheelItem {
    enum class Kind : uint8_t { Circle, Disc, Line, Text };
    enum class Face : uint8_t { Text, Sign };
    enum class Dash : uint8_t { Solid, Dashed, Dotted };
    Kind kind = Kind::Line;
    QPointF a;            ///< centre, line start or text corner
    QPointF b;            ///< line end
    double radius = 0;    ///< circles and discs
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

/// Builds the wheel for a surface of the given size (twips), storing each
/// shown mark's X, Y, HitRadius, Longitude (and Speed, geocentric) in `marks`.
/// A body without a position (longitude -1) gets no mark, no table line and
/// a HitRadius of 0.
[[nodiscard]] WheelPicture BuildWheel(double widthTwips, double heightTwips, const WheelData& data,
                                      const WheelStyle& style, const ScreenMetrics& screen,
                                      std::array<BodyMark, kMarkRows + 1>& marks);

/// The box a text item's ink covers, twips: what must not touch another
/// text or a ring.
[[nodiscard]] QRectF TextBox(const WheelItem& item);

/// The three families aspect lines are drawn in: hard (conjunction, square,
/// opposition, semisquare, sesquisquare), soft (sextile, trine) and minor
/// (semisextile, quincunx, the special angles).
enum class AspectFamily : uint8_t { Hard, Soft, Minor };
[[nodiscard]] AspectFamily FamilyOf(int aspectCode);

/// The contrast ratio of two colours (1 to 21, as for text on a background).
[[nodiscard]] double ContrastRatio(const QColor& a, const QColor& b);
/// `colour`, or a darker (on a light paper) or lighter (on a dark paper)
/// shade of its hue with at least `contrast` against `paper`.
[[nodiscard]] QColor LegibleOn(const QColor& colour, const QColor& paper, double contrast);

/// True when the two pictures would come out the same on a device of
/// `twipsPerPixel` (every primitive within a twentieth of a pixel, the same
/// texts, fonts and colours).
[[nodiscard]] bool SamePicture(const WheelPicture& a, const WheelPicture& b, double twipsPerPixel);

/// The font of a text item (size in twips: the painter's unit).
[[nodiscard]] QFont WheelFont(WheelItem::Face face, int sizeTwips, bool bold);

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
/// (" Helio=" in heliocentric mode).
[[nodiscard]] std::array<QString, 2> ReadoutLines(const BodyMark& mark, bool heliocentric);

} // namespace sarvelo::clock
