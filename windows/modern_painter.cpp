/*
 * Paints the modern wheel into a list of drawing items. Place lays out the body marks on the
 * modern rings through PlaceRingMarks; Paint then reads that placement from the scene and appends,
 * in order, the sign band, the rings, the degree scale, the houses and angles, the aspect chords,
 * the body dots and the columns of glyphs, before PaintBlocks adds its own items. Colours come
 * from the style: element tints and inks by paper, greys when marks are not coloured, and inks
 * made legible against what they sit on.
 */
#include "windows/modern_painter.h"

#include "windows/ring_placement.h"
#include "windows/wheel.h"

#include "core/angles.h"

#include <algorithm>
#include <cmath>

namespace sarvelo::windows {

namespace {

// The band's tints and the signs' inks, by element: light paper, dark
// paper, and the greys of black-and-white paper.
struct ElementColours {
    QRgb lightTint, lightInk, darkTint, darkInk, grey;
};
constexpr std::array<ElementColours, 4> kElements{{
    {0xFBD9CF, 0xB3261E, 0x4A2B27, 0xF28B82, 0xCFCFCF}, // fire
    {0xDCEBCB, 0x2E6B1F, 0x2B3B26, 0x9CCC8A, 0xE0E0E0}, // earth
    {0xFBF1C4, 0x8A6A00, 0x45401F, 0xF2D46B, 0xFFFFFF}, // air
    {0xD3E3F6, 0x1F5AA6, 0x24324A, 0x8AB4F8, 0xEFEFEF}, // water
}};

// Black-and-white output is any style whose marks are not coloured.
bool Mono(const WheelStyle& style) { return !style.colourMarks; }

// A grey for the quiet lines (the minor cusps, the rules) on a style's paper.
QColor Quiet(bool dark) { return dark ? QColor(0x70, 0x72, 0x78) : QColor(0x8A, 0x8A, 0x8A); }

WheelItem Kept(WheelItem item)
{
    item.kept = true;
    return item;
}

} // namespace

// The sign index taken modulo 4, kept non-negative: sign 4 gives element 0 and -1 gives 3.
Element ElementOf(int signIndex) { return static_cast<Element>(((signIndex % 4) + 4) % 4); }

QColor ElementTint(Element element, const WheelStyle& style)
{
    const ElementColours& c = kElements[static_cast<size_t>(element)];
    // Grey wins over paper in black-and-white; otherwise dark or light paper picks the tint.
    return QColor::fromRgb(Mono(style) ? c.grey : style.dark ? c.darkTint : c.lightTint);
}

QColor ElementInk(Element element, const WheelStyle& style)
{
    const ElementColours& c = kElements[static_cast<size_t>(element)];
    if (Mono(style))
        return InkOf(style);
    // The ink is adjusted by LegibleOn to keep kTextContrast against the element's own tint, the
    // background it is drawn on in the band.
    return LegibleOn(QColor::fromRgb(style.dark ? c.darkInk : c.lightInk), ElementTint(element, style), kTextContrast);
}

MarkPlacement ModernWheelPainter::Place(const WheelLayout& layout, const WheelData& data, const WheelStyle& style,
                                        const ScreenMetrics& screen, std::array<BodyMark, kMarkRows + 1>& marks,
                                        std::array<BodyMark, kMarkRows + 1>& natalMarks) const
{
    (void)style;
    return PlaceRingMarks(layout, ModernRingsOf(layout.g, data.natal.has_value(), screen), data, marks, natalMarks);
}

void ModernWheelPainter::Paint(const WheelScene& scene, WheelPicture& picture) const
{
    const WheelData& data = scene.data;
    const WheelStyle& style = scene.style;
    const WheelGeometry& g = scene.layout.g;
    const MarkPlacement& placed = scene.placement;
    // The same rings as Place computed from the same geometry, natal flag and screen, so the
    // painting matches the placement.
    const ModernRings rings = ModernRingsOf(g, data.natal.has_value(), scene.screen);
    const Inks inks = InksOf(style);
    const double penUnit = PenUnit(style, scene.screen);
    const QColor quiet = Quiet(style.dark);
    std::vector<WheelItem>& items = picture.items;
    items.reserve(620);
    const QPointF centre(g.cx, g.cy);
    const auto line = [&](const QPointF& a, const QPointF& b, double pen, const QColor& colour, bool kept) {
        items.push_back(Line(a, b, pen));
        items.back().colour = colour;
        items.back().kept = kept;
    };

    // The band: each sign's sector in its element's tint, its glyph in the
    // element's ink, the borders between the signs.
    for (int sign = 0; sign < 12; ++sign) {
        const Element element = ElementOf(sign);
        WheelItem sector;
        sector.kind = WheelItem::Kind::Sector;
        sector.a = centre;
        sector.radius = rings.bandOuter;
        sector.inner = rings.bandInner;
        // The sign's sector start, turned by g.A0 and a half turn and wrapped to 0..360 by
        // Mod360D; each sector spans 30 degrees from there.
        sector.startDeg = core::Mod360D(g.A0 + 30.0 * sign + 180);
        sector.spanDeg = 30;
        sector.colour = ElementTint(element, style);
        items.push_back(Kept(sector));
    }
    for (int sign = 0; sign < 12; ++sign) {
        WheelItem glyph;
        glyph.kind = WheelItem::Kind::Text;
        glyph.face = WheelItem::Face::Sign;
        glyph.fontTwips = rings.signTwips;
        glyph.text = SignGlyph(sign);
        glyph.colour = ElementInk(ElementOf(sign), style);
        // Subtracting the text box's centre puts the glyph's centre at the band's middle radius,
        // 15 degrees into the sign.
        glyph.a = PointAt(g, 30.0 * sign + 15, (rings.bandOuter + rings.bandInner) / 2) - TextBox(glyph).center();
        items.push_back(Kept(glyph));
        line(PointAt(g, 30.0 * sign, rings.bandOuter), PointAt(g, 30.0 * sign, rings.bandInner), penUnit, inks.ink,
             true);
    }
    // The rings: the band's edges, the aspect circle, and on a bi-wheel the
    // moving sky's outer edge.
    for (const double r : {rings.bandOuter, rings.bandInner, rings.aspect}) {
        items.push_back(Circle(centre, r, style.basePen * penUnit));
        items.back().colour = inks.ink;
    }
    if (placed.biWheel) {
        items.push_back(Circle(centre, g.R, style.basePen * penUnit));
        items.back().colour = inks.ink;
        // A thin grey circle just outside the birth chart's ring, at 0.006 of the radius past
        // natalOuter.
        items.push_back(Circle(centre, rings.natalOuter + 0.006 * g.R, penUnit));
        items.back().colour = quiet;
    }
    items.push_back(Circle(centre, rings.houseOuter, penUnit));
    items.back().colour = quiet;
    // The degree scale: a tick at each degree, longer at 5 and longer
    // still at 10.
    const double tick = rings.bandInner - rings.scaleInner;
    for (int d = 0; d < 360; ++d) {
        // At 10 the full tick, at 15 the 0.62 tick, at 7 the 0.32 tick; multiples of 5 also get a
        // full pen in ink, the rest 0.6 of a pen in grey.
        const double length = d % 10 == 0 ? tick : d % 5 == 0 ? 0.62 * tick : 0.32 * tick;
        line(PointAt(g, d, rings.bandInner), PointAt(g, d, rings.bandInner - length),
             (d % 5 == 0 ? 1.0 : 0.6) * penUnit, d % 5 == 0 ? inks.ink : quiet, true);
    }

    // The houses: the cusp lines (the angles' stronger), the numbers in
    // their ring, the angles' labels.
    const double asc = data.asc >= 0 ? data.asc : data.cusps[1];
    const double mc = data.mc >= 0 ? data.mc : data.cusps[10];
    const auto isAngle = [&](double lon) {
        // A cusp counts as an angle within 1e-3 degrees of either end of the horizon or meridian.
        for (const double angle : {asc, asc + 180, mc, mc + 180})
            if (std::fabs(core::SignedDiffDeg(lon, angle)) < 1e-3)
                return true;
        return false;
    };
    for (int i = 1; i <= 12; ++i) {
        const auto& [from, to] = placed.cuspLines[static_cast<size_t>(i)];
        // Angle cusps are skipped here because they are drawn below with the heavier pen, from the
        // band's inner edge to the aspect ring.
        if (!isAngle(data.cusps[i]))
            line(from, to, style.minorCuspPen * penUnit, quiet, true);
        // `i % 12 + 1` wraps house 12 to cusp 1.
        const double next = data.cusps[i % 12 + 1];
        // Mod360D takes the span across 0: cusps at 350 and 20 give a span of 30 and a middle of
        // 365, one past 360 that the code leaves as it is.
        const double middle = data.cusps[i] + core::Mod360D(next - data.cusps[i]) / 2;
        WheelItem number;
        number.kind = WheelItem::Kind::Text;
        number.fontTwips = rings.houseTwips;
        number.text = QString::number(i);
        number.colour = quiet;
        number.a = PointAt(g, middle, (rings.houseOuter + rings.houseInner) / 2) - TextBox(number).center();
        items.push_back(Kept(number));
    }
    for (const double angle : {asc, asc + 180, mc, mc + 180})
        line(PointAt(g, angle, rings.bandInner), PointAt(g, angle, rings.aspect), style.majorCuspPen * 1.4 * penUnit,
             inks.ink, true);
    for (const WheelItem& label : placed.cuspLabels) {
        items.push_back(Kept(label));
        items.back().colour = inks.ink;
    }

    // The bodies' colours.
    const std::vector<PlacedMark>& all = placed.marks;
    // Indexed like placed.marks; the glyph loop below also reads bodyInk[n] by its own index, so
    // glyphs are taken in the marks' order.
    std::vector<QColor> bodyInk;
    bodyInk.reserve(all.size());
    for (const PlacedMark& m : all)
        bodyInk.push_back(BodyInk(style.colourMarks ? PaletteColour(data.chart.colour[m.row]) : inks.ink, inks,
                                  kTextContrast));

    // The aspect lines: a chord for each aspect within its orb, heavier and
    // stronger the nearer exact, strongest for the exact ones of the lines'
    // window; on a bi-wheel the moving sky's to the birth chart.
    if (data.showLines) {
        // Natal rows come straight from the birth data, with asc and mc on their own rows; a live
        // row maps through liveIndex, and -1 there gives -1, a body not placed.
        const auto lonOf = [&](int row, bool natal) -> double {
            if (natal) {
                if (row == kNatalAsc)
                    return data.natal->asc;
                if (row == kNatalMc)
                    return data.natal->mc;
                return data.natal->lon[static_cast<size_t>(row)];
            }
            const int index = placed.liveIndex[static_cast<size_t>(row)];
            return index < 0 ? -1 : all[static_cast<size_t>(index)].lon;
        };
        const auto chord = [&](const aspects::OrbAspect& a, bool natal, bool exact) {
            const double from = lonOf(a.first, false), to = lonOf(a.second, natal);
            // A negative longitude means an end was not placed, and an angle under 1 is a
            // conjunction; neither gets a chord.
            if (from < 0 || to < 0 || a.angle < 1)
                return; // a conjunction is in the grid and in the columns' closeness
            // With orb 2 and limit 8, nearness is 0.75, the pen factor 0.6 + 1.9 × 0.75 = 2.025
            // and the alpha 0.35 + 0.6 × 0.75 = 0.8; exact lines take 3.2 and full alpha. A zero
            // limit counts as exact-near.
            const double nearness = a.limit > 0 ? std::clamp(1 - a.orb / a.limit, 0.0, 1.0) : 1.0;
            const double pen = style.aspectPen * penUnit * (exact ? 3.2 : 0.6 + 1.9 * nearness);
            const AspectFamily family = FamilyOf(a.aspect);
            // With family dashes every chord is in ink and the family is told by its dash instead
            // of its colour.
            QColor colour = style.familyDashes ? inks.ink : FamilyColour(family, inks);
            colour.setAlphaF(exact ? 1.0 : 0.35 + 0.6 * nearness);
            items.push_back(Line(PointAt(g, from, rings.aspect), PointAt(g, to, rings.aspect), pen));
            items.back().colour = colour;
            if (style.familyDashes)
                items.back().dash = FamilyDash(family);
        };
        if (placed.biWheel) {
            for (const aspects::OrbAspect& a : data.natalOrbAspects)
                chord(a, true,
                      a.first <= kMarkRows && a.second <= kNatalPoints &&
                          data.natalLines[static_cast<size_t>(a.first)][static_cast<size_t>(a.second)] != 0);
        } else {
            for (const aspects::OrbAspect& a : data.orbAspects) {
                // The `lines` flags are read with the smaller row first, whichever order the
                // aspect gives.
                const size_t i = static_cast<size_t>(std::min(a.first, a.second));
                const size_t j = static_cast<size_t>(std::max(a.first, a.second));
                chord(a, false, data.lines[i][j] != 0);
            }
        }
    }
    // Each body's point on the aspect circle.
    for (size_t n = 0; n < all.size(); ++n) {
        const PlacedMark& m = all[n];
        // Dots only for the wheel the chords come from: the birth chart's marks on a bi-wheel, the
        // live ones otherwise.
        if (placed.biWheel != m.natal)
            continue;
        WheelItem dot;
        dot.kind = WheelItem::Kind::Disc;
        dot.a = PointAt(g, m.lon, rings.aspect);
        dot.radius = 0.009 * g.R;
        dot.colour = bodyInk[n];
        items.push_back(dot);
    }

    // The columns: the tick at the true longitude, the leader, the glyph in
    // the body's colour, its place in ink with the sign in its element's.
    for (size_t n = 0; n < placed.glyphs.size(); ++n) {
        const PlacedGlyph& p = placed.glyphs[n];
        if (p.tick)
            line(p.tick->first, p.tick->second, 2 * penUnit, bodyInk[n], false);
        if (p.leader)
            line(p.leader->first, p.leader->second, 0.75 * penUnit, bodyInk[n], false);
        items.push_back(p.glyph);
        items.back().colour = bodyInk[n];
        for (size_t k = 0; k < p.place.size(); ++k) {
            items.push_back(p.place[k]);
            // The second place part's first character minus a base code gives a sign index; only 0
            // to 11 takes that sign's element ink, anything else the plain ink.
            const int sign = static_cast<int>(p.place[k].text.isEmpty() ? 0 : p.place[k].text.at(0).unicode() - 0x2648);
            items.back().colour = k == 1 && sign >= 0 && sign < 12 ? ElementInk(ElementOf(sign), style) : inks.ink;
        }
        if (p.retro) {
            items.push_back(*p.retro);
            // The retrograde mark is made legible against the paper, not against a tint.
            items.back().colour = style.colourMarks ? LegibleOn(QColor(0xC6, 0x28, 0x28), inks.paper, kTextContrast)
                                                    : inks.ink;
        }
    }

    // Called last, so its items follow every wheel item in picture.items.
    PaintBlocks(scene, picture);
}

} // namespace sarvelo::windows
