/*
 * Builds the aspect grid: AspectGridFor picks the bodies to show and sizes the cells so the
 * triangle fits the room given, and PaintAspectGrid turns that layout into wheel items. The items
 * are the staircase of rules, each body's glyph on the diagonal, and each pair's aspect symbol
 * above its orb text. The layout's `cells` order decides both the diagonal and where each pair
 * lands. An empty `cells` means no grid, and painting it then adds only a single short rule at
 * each corner.
 */
#include "windows/aspect_grid.h"

#include "windows/wheel.h"

#include <algorithm>
#include <cmath>

namespace sarvelo::windows {

namespace {

// The text of an aspect in a cell: its glyph, or a special angle's degrees.
// The zodiac font has no sextile, semisextile, quincunx or sesquisquare
// signs: the six-pointed star, the forms of the other two and "Sq" stand
// in for them.
QString AspectText(const aspects::OrbAspect& a)
{
    // Indexed by aspect number: entry 0 is unused, so entries 1 to kClassicAspects match the
    // classic aspects directly.
    static const std::array<const char16_t*, aspects::kClassicAspects + 1> kGlyph{
        u"", u"\u260C", u"\u22BB", u"\u2220", u"\u2736", u"\u25A1", u"\u25B3", u"Sq", u"\u22BC", u"\u260D"};
    if (a.aspect >= 1 && a.aspect <= aspects::kClassicAspects)
        return QString::fromUtf16(kGlyph[static_cast<size_t>(a.aspect)]);
    // Any other aspect number is shown by its exact angle, to four significant digits, followed by
    // a degree sign.
    return QString::number(a.angle, 'g', 4) + QStringLiteral("\u00B0");
}

WheelItem CentredText(const QString& text, int twips, WheelItem::Face face, const QPointF& centre,
                      const QColor& colour)
{
    WheelItem item;
    item.kind = WheelItem::Kind::Text;
    item.text = text;
    item.fontTwips = twips;
    item.face = face;
    item.colour = colour;
    // TextBox is measured before `a` is set, and the anchor is then shifted so that the box's
    // centre falls on `centre`.
    item.a = centre - TextBox(item).center();
    return item;
}

} // namespace

QRectF AspectGridLayout::Cell(size_t row, size_t column) const
{
    // Cells count from the box's top left corner: row r is r cells down and column c is c cells
    // across.
    return {box.left() + static_cast<double>(column) * cell, box.top() + static_cast<double>(row) * cell, cell, cell};
}

std::vector<QRectF> AspectGridLayout::RowBoxes() const
{
    std::vector<QRectF> rows;
    for (size_t r = 0; r < cells.size(); ++r)
        rows.emplace_back(box.left(), box.top() + static_cast<double>(r) * cell, static_cast<double>(r + 1) * cell,
                          cell);
    return rows;
}

QString OrbText(double orb)
{
    // The orb is truncated to whole minutes, not rounded. The small epsilon keeps a product such
    // as 133.9999999 from losing a minute. For example, 2.2333 × 60 gives 134 minutes, shown as 2°
    // and 14′.
    const int minutes = static_cast<int>(std::floor(orb * 60 + 1e-9));
    return QString::number(minutes / 60) + QStringLiteral("\u00B0") + LastDigits(minutes % 60, 2) +
           QStringLiteral("\u2032");
}

AspectGridLayout AspectGridFor(const WheelData& data, int tableTwips, double maxSide, double leastTwips)
{
    AspectGridLayout grid;
    // A body takes a diagonal cell only if it is shown, it is a heliocentric body when the chart
    // is heliocentric, and its longitude in the current frame is not negative.
    for (int i = 1; i <= kMarkRows; ++i)
        if (data.shown[static_cast<size_t>(i)] && (!data.heliocentric || kBodyList[i].heliocentric) &&
            (data.heliocentric ? data.helLon[i] : data.geoLon[i]) >= 0)
            grid.cells.push_back(i);
    // With a single body there are no pairs, so no grid is drawn.
    if (grid.cells.size() < 2) {
        grid.cells.clear();
        return grid;
    }
    const double n = static_cast<double>(grid.cells.size());
    double orbTwips = 0.8 * tableTwips;
    const auto cellFor = [](double twips) {
        const int size = static_cast<int>(std::lround(twips));
        // A cell must hold the widest orb text (two-digit degrees and minutes plus " S") with 12%
        // to spare, rounded up to whole twips.
        return std::ceil(1.12 * Advance(WheelItem::Face::Sign, size, false, QStringLiteral("00\u00B000\u2032 S")));
    };
    // Smaller type where the room is short (the cell grows with the type).
    if (n * cellFor(orbTwips) > maxSide)
        orbTwips *= maxSide / (n * cellFor(orbTwips));
    if (orbTwips < leastTwips || n * cellFor(orbTwips) > maxSide) {
        grid.cells.clear();
        return grid;
    }
    grid.orbTwips = static_cast<int>(std::lround(orbTwips));
    grid.cell = cellFor(orbTwips);
    // The glyphs are sized from the cell, not from the type, so they keep the same share of the
    // cell at any zoom.
    grid.glyphTwips = static_cast<int>(std::lround(0.46 * grid.cell));
    const double side = grid.cell * static_cast<double>(grid.cells.size());
    grid.box = QRectF(0, 0, side, side);
    return grid;
}

void PaintAspectGrid(const AspectGridLayout& grid, const WheelData& data, const WheelStyle& style, double penUnit,
                     std::vector<WheelItem>& items)
{
    const Inks inks = InksOf(style);
    const QColor rule = style.dark ? QColor(0x5A, 0x5B, 0x60) : QColor(0xA8, 0xA8, 0xA8);
    const size_t n = grid.cells.size();
    const double left = grid.box.left(), top = grid.box.top(), cell = grid.cell;
    // The staircase of rules.
    for (size_t r = 0; r <= n; ++r) {
        const double y = top + static_cast<double>(r) * cell;
        const double right = left + static_cast<double>(std::min(r + 1, n)) * cell;
        items.push_back(Line(QPointF(left, y), QPointF(right, y), penUnit));
        items.back().colour = rule;
    }
    for (size_t c = 0; c <= n; ++c) {
        const double x = left + static_cast<double>(c) * cell;
        // Vertical rule c starts at the top of row c − 1, or at the top for c = 0, and always
        // reaches the bottom.
        const double from = top + static_cast<double>(c == 0 ? 0 : c - 1) * cell;
        items.push_back(Line(QPointF(x, from), QPointF(x, top + static_cast<double>(n) * cell), penUnit));
        items.back().colour = rule;
    }
    // The glyphs on the diagonal.
    for (size_t r = 0; r < n; ++r) {
        const int row = grid.cells[r];
        const QColor palette = style.colourMarks ? PaletteColour(data.chart.colour[row]) : inks.ink;
        QString glyph = QString::fromUtf8(kBodyList[row].glyph.data(), static_cast<qsizetype>(kBodyList[row].glyph.size()));
        if (data.heliocentric && kBodyList[row].number == ephemeris::body::kSun)
            glyph = QStringLiteral("\u2641");
        items.push_back(CentredText(glyph, grid.glyphTwips, WheelItem::Face::Sign, grid.Cell(r, r).center(),
                                    BodyInk(palette, inks, kTextContrast)));
    }
    // Each pair's aspect.
    const auto indexOf = [&](int row) {
        // A row not on the diagonal gives the index n, which is past the end.
        return static_cast<size_t>(std::find(grid.cells.begin(), grid.cells.end(), row) - grid.cells.begin());
    };
    for (const aspects::OrbAspect& a : data.orbAspects) {
        const size_t i = indexOf(a.first), j = indexOf(a.second);
        // An aspect involving a body with no diagonal cell is skipped.
        if (i >= n || j >= n)
            continue;
        // The larger index is used as the row, so every pair lands below the diagonal, whichever
        // order `first` and `second` are in.
        const QRectF box = grid.Cell(std::max(i, j), std::min(i, j));
        const AspectFamily family = FamilyOf(a.aspect);
        const QColor colour = style.familyDashes ? inks.ink : FamilyColour(family, inks);
        // Classic aspect glyphs use the glyph size. Angles written out in degrees use the smaller
        // orb size so that they fit the cell.
        items.push_back(CentredText(AspectText(a), a.aspect <= aspects::kClassicAspects ? grid.glyphTwips : grid.orbTwips,
                                    WheelItem::Face::Sign, QPointF(box.center().x(), box.top() + 0.36 * cell), colour));
        QString orb = OrbText(a.orb);
        // " A" or " S" is added only when the motion is known. Otherwise the orb stands alone.
        if (a.motionKnown)
            orb += a.applying ? QStringLiteral(" A") : QStringLiteral(" S");
        items.push_back(CentredText(orb, grid.orbTwips, WheelItem::Face::Sign,
                                    QPointF(box.center().x(), box.top() + 0.78 * cell), inks.ink));
    }
}

} // namespace sarvelo::windows
