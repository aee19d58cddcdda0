/*
 * Turns a laid-out scene into a flat list of drawing items. ClassicWheelPainter::Paint pushes
 * rings, cusp lines, cusp labels, a birth chart's ring, aspect lines, mark discs and glyphs in
 * that order, so each later item draws over the earlier ones; it then calls PaintBlocks for the
 * header, the position table, the almanac, the legend and the aspect grid. Paper and ink come from
 * InksOf. Palette and family colours pass through LegibleOn, which moves a colour's lightness
 * until its contrast ratio against the paper reaches the figure asked for.
 */
#include "windows/wheel_painter.h"

#include "core/angles.h"
#include "windows/aspect_grid.h"
#include "ephemeris/nakshatra.h"
#include "windows/wheel.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace sarvelo::windows {

namespace {

// The paper and ink of a light and of a dark wheel.
const QColor kDarkPaper(0x1E, 0x1F, 0x22);
const QColor kDarkInk(0xE4, 0xE4, 0xE4);
double LinearChannel(int value)
{
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance from 0 for black to 1 for white, with Rec. 709 weights; toRgb comes first so
// that a colour held in HSL still yields red, green and blue.
double Luminance(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return 0.2126 * LinearChannel(rgb.red()) + 0.7152 * LinearChannel(rgb.green()) +
           0.0722 * LinearChannel(rgb.blue());
}

// Where the legend's texts are: " Hard", " Soft", " Minor".
const std::array<const char*, 3> kFamilyName{"Hard", "Soft", "Minor"};

} // namespace

Inks InksOf(const WheelStyle& style)
{
    // A light style draws black ink on white paper.
    return style.dark ? Inks{kDarkPaper, kDarkInk} : Inks{QColor(Qt::white), QColor(Qt::black)};
}

QColor BodyInk(const QColor& palette, const Inks& inks, double contrast)
{
    // A black palette entry takes the style's ink as it stands, so on a dark wheel it becomes the
    // light ink at once rather than being stepped lighter by LegibleOn.
    if (palette == QColor(Qt::black))
        return inks.ink;
    return LegibleOn(palette, inks.paper, contrast);
}

QColor FamilyColour(AspectFamily family, const Inks& inks)
{
    // Red, blue and green for Hard, Soft and Minor, indexed by the enum's value, so those three
    // must keep that order; the legend's loop counts on the same order.
    static const std::array<QColor, 3> kFamily{QColor(0xC6, 0x28, 0x28), QColor(0x15, 0x65, 0xC0),
                                                QColor(0x2E, 0x7D, 0x32)};
    return LegibleOn(kFamily[static_cast<size_t>(family)], inks.paper, kTextContrast);
}

WheelItem::Dash FamilyDash(AspectFamily family)
{
    // Hard is solid and Soft is dashed; Minor, and any value the switch does not name, falls
    // through to dotted.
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

QColor PaperOf(const WheelStyle& style) { return InksOf(style).paper; }
QColor InkOf(const WheelStyle& style) { return InksOf(style).ink; }

AspectFamily FamilyOf(int aspectCode)
{
    // Any code not listed here counts as Minor, 2 and 8 among them; the callers skip code 0 before
    // they ask.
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

// The WCAG contrast ratio, the same in either order: 1 for equal luminance, up to (1 + 0.05) / (0
// + 0.05) = 21 for black on white.
double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor LegibleOn(const QColor& colour, const QColor& paper, double contrast)
{
    if (ContrastRatio(colour, paper) >= contrast)
        return colour;
    // Paper above 0.18 luminance counts as light, so the colour is darkened. White paper (1.0)
    // darkens; the dark paper, about 0.013, lightens instead.
    const bool darken = Luminance(paper) > 0.18;
    const QColor hsl = colour.toHsl();
    const int hue = hsl.hslHue(), saturation = hsl.hslSaturation();
    int lightness = hsl.lightness();
    QColor shade = colour;
    // Steps lightness by 3 and keeps hue and saturation, stopping at the first shade that reaches
    // the ratio; if none does, the shade at lightness 0 or 255 is returned as it is.
    while (darken ? lightness > 0 : lightness < 255) {
        lightness = std::clamp(lightness + (darken ? -3 : 3), 0, 255);
        shade = QColor::fromHsl(hue, saturation, lightness).toRgb();
        if (ContrastRatio(shade, paper) >= contrast)
            break;
    }
    return shade;
}

void ClassicWheelPainter::Paint(const WheelScene& scene, WheelPicture& picture) const
{
    const WheelData& data = scene.data;
    const WheelStyle& style = scene.style;
    const WheelLayout& layout = scene.layout;
    const MarkPlacement& placed = scene.placement;
    const Inks inks = InksOf(style);
    std::vector<WheelItem>& items = picture.items;
    // A capacity hint only; the vector still grows past 160 items.
    items.reserve(160);

    const WheelGeometry& g = layout.g;
    const double penUnit = PenUnit(style, scene.screen);

    const QPointF centre(g.cx, g.cy);
    const double ring = style.cuspRingFactor * g.R;
    const double inner = kInnerFactor * g.R;

    // Rings and cusp lines.
    for (double r : {g.R, ring, inner}) {
        // The outer edge, the cusp ring and the inner circle, all with the base pen.
        items.push_back(Circle(centre, r, style.basePen * penUnit));
        items.back().colour = inks.ink;
    }
    // The horizon and the meridian are heavy: on cusps 1, 4, 7 and 10 where
    // the houses begin at the angles, at the angles themselves where not.
    const auto onCusp = [&](float angle, int cusp) {
        // A negative angle counts as lying on its cusp. Otherwise the cusp must match within 0.001
        // degrees by signed difference, so 359.9995 and 0 match across the wrap.
        return angle < 0 || std::fabs(core::SignedDiffDeg(data.cusps[cusp], angle)) < 1e-3;
    };
    const bool horizonOnCusps = onCusp(data.asc, 1);
    const bool meridianOnCusps = onCusp(data.mc, 10);
    for (int i = 1; i <= 12; ++i) {
        // Cusps 1 and 7 share the horizon's test, and 4 and 10 the meridian's; cuspLines is
        // indexed 1 to 12, so it needs at least 13 entries.
        const bool angle = (i == 1 || i == 7) ? horizonOnCusps : (i == 4 || i == 10) && meridianOnCusps;
        const double pen = angle ? style.majorCuspPen : style.minorCuspPen;
        const auto& [from, to] = placed.cuspLines[static_cast<size_t>(i)];
        items.push_back(Line(from, to, pen * penUnit));
        items.back().colour = inks.ink;
    }
    // An angle that is off its cusps gets its own heavy line at both ends, lon and lon + 180, from
    // the cusp ring to the inner circle; going past 360 is harmless because PointAt works through
    // cosine and sine.
    for (const auto& [lon, onCusps] : {std::pair{data.asc, horizonOnCusps}, std::pair{data.mc, meridianOnCusps}}) {
        if (onCusps)
            continue;
        for (const double end : {static_cast<double>(lon), lon + 180.0}) {
            items.push_back(Line(PointAt(g, end, ring), PointAt(g, end, inner), style.majorCuspPen * penUnit));
            items.back().colour = inks.ink;
        }
    }
    // The cusp labels where they were placed.
    for (const WheelItem& label : placed.cuspLabels) {
        // Labels keep their placed position and font and only take the ink colour.
        items.push_back(label);
        items.back().colour = inks.ink;
    }
    // A birth chart's ring inside the live bodies.
    if (placed.biWheel) {
        items.push_back(Circle(centre, placed.natalOuter, style.minorCuspPen * penUnit));
        items.back().colour = inks.ink;
        // Its houses as short ticks out of the inner circle, under its marks'
        // track, and its Ascendant and Midheaven as heavier, longer ones.
        if (data.natal->asc >= 0) {
            // For example, an inner circle of 100 and a natal ring of 180 give a band of 80, so
            // cusp ticks are 8 long and angle ticks 16.
            const double band = placed.natalOuter - inner;
            const auto tick = [&](double lon, double length, double pen) {
                items.push_back(Line(PointAt(g, lon, inner), PointAt(g, lon, inner + length), pen * penUnit));
                items.back().colour = inks.ink;
            };
            for (int i = 1; i <= 12; ++i)
                tick(data.natal->cusps[static_cast<size_t>(i)], kNatalCuspTick * band, style.minorCuspPen);
            for (const float angle : {data.natal->asc, data.natal->mc})
                tick(angle, kNatalAngleTick * band, style.majorCuspPen);
        }
    }

    // Each mark's fill, outline and glyph colours.
    const std::vector<PlacedMark>& all = placed.marks;
    const std::array<int, kMarkRows + 1>& liveIndex = placed.liveIndex;
    struct MarkInks {
        QColor fill, outline, glyph;
    };
    std::vector<MarkInks> markInks;
    markInks.reserve(all.size());
    for (const PlacedMark& m : all) {
        // Without colourMarks every mark starts from the ink; m.row indexes the chart's colour
        // table.
        const QColor palette = style.colourMarks ? PaletteColour(data.chart.colour[m.row]) : inks.ink;
        MarkInks c;
        c.outline = BodyInk(palette, inks, kShapeContrast);
        // On a dark wheel the fill is the contrast-adjusted outline colour; on a light one the
        // fill is the raw palette colour, and the outline differs from it only when the palette
        // fails the shape contrast.
        c.fill = style.dark ? c.outline : palette;
        c.glyph = BodyInk(palette, inks, kTextContrast);
        markInks.push_back(c);
    }

    // Aspect lines, under the marks: conjunctions join the two marks, other
    // aspects are chords of the inner circle (so are the lines to a birth
    // chart's points); each in its family's colour, or (on black paper) its
    // family's dashes.
    const auto aspectLine = [&](const QPointF& from, const QPointF& to, int16_t code) {
        items.push_back(Line(from, to, style.aspectPen * penUnit));
        const AspectFamily family = FamilyOf(code);
        // With familyDashes the family shows by its dash in plain ink; otherwise by its colour,
        // with the item's default dash.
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
                // j starts above i, so each pair is drawn once; code 0 means no aspect, and a
                // negative liveIndex means the row has no placed mark.
                if (code == 0 || liveIndex[i] < 0 || liveIndex[j] < 0)
                    continue;
                const PlacedMark& a = all[static_cast<size_t>(liveIndex[i])];
                const PlacedMark& b = all[static_cast<size_t>(liveIndex[j])];
                // Code 1 joins the two mark centres; every other code becomes a chord between the
                // marks' longitudes on the inner circle.
                if (code == 1)
                    aspectLine(a.at, b.at, code);
                else
                    aspectLine(PointAt(g, a.lon, inner), PointAt(g, b.lon, inner), code);
            }
        }
        if (placed.biWheel) {
            for (int i = 1; i <= kMarkRows; ++i) {
                for (int j = 1; j <= kNatalPoints; ++j) {
                    const int16_t code = data.natalLines[static_cast<size_t>(i)][static_cast<size_t>(j)];
                    if (code == 0 || liveIndex[i] < 0)
                        continue;
                    // Natal indices map to the Ascendant, the Midheaven or a body row; any other
                    // index gets -1, and a negative longitude is skipped.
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
    for (size_t n = 0; n < all.size(); ++n) {
        // Discs come after the aspect lines, so the marks cover the lines' ends.
        const PlacedMark& m = all[n];
        WheelItem disc;
        disc.kind = WheelItem::Kind::Disc;
        disc.a = m.at;
        disc.radius = m.radius;
        disc.pen = style.basePen * penUnit;
        disc.colour = markInks[n].fill;
        disc.outline = markInks[n].outline;
        items.push_back(disc);
    }

    // The glyphs where they were placed: thinner than the marks, they take
    // a darker shade still, and so does the leader of a glyph moved away
    // from its mark.
    for (size_t n = 0; n < placed.glyphs.size(); ++n) {
        const PlacedGlyph& p = placed.glyphs[n];
        // markInks is indexed by glyph, which relies on placed.glyphs following the order of
        // placed.marks and being no longer than it.
        const MarkInks& c = markInks[n];
        WheelItem glyph = p.glyph;
        // With glyphs off the symbol takes plain ink, yet a retrograde sign still takes the mark's
        // glyph colour.
        glyph.colour = style.glyphs ? c.glyph : inks.ink;
        if (p.leader) {
            // The leader, 0.75 pen units wide, goes in before its glyph so the glyph draws over
            // its end.
            items.push_back(Line(p.leader->first, p.leader->second, 0.75 * penUnit));
            items.back().colour = glyph.colour;
        }
        items.push_back(glyph);
        if (p.retro) {
            items.push_back(*p.retro);
            items.back().colour = c.glyph;
        }
    }

    PaintBlocks(scene, picture);
}

void PaintBlocks(const WheelScene& scene, WheelPicture& picture)
{
    const WheelData& data = scene.data;
    const WheelStyle& style = scene.style;
    const WheelLayout& layout = scene.layout;
    const std::array<BodyMark, kMarkRows + 1>& marks = scene.marks;
    const Inks inks = InksOf(style);
    std::vector<WheelItem>& items = picture.items;
    // Uses the same row test that LayOut uses to count table rows, so the drawn table is as tall
    // as the box the wheel kept clear of.
    const auto present = [&](int i) {
        return data.shown[static_cast<size_t>(i)] && (!data.heliocentric || kBodyList[i].heliocentric) &&
               (data.heliocentric ? data.helLon[i] : data.geoLon[i]) >= 0;
    };
    const WheelGeometry& g = layout.g;
    const bool withTable = layout.withTable;
    const int tableTwips = layout.tableTwips;
    const TableColumns& columns = layout.columns;
    const QRectF& legend = layout.legend;
    const std::vector<QString>& headerLines = layout.headerLines;
    const QFontMetricsF tableMetrics = Metrics(WheelItem::Face::Text, tableTwips, false);
    const double penUnit = PenUnit(style, scene.screen);
    const int fontTwips = static_cast<int>(std::lround(g.fontTwips));

    // Header, right-aligned at the top.
    {
        TextCursor header(items, fontTwips, true);
        header.MoveTo(0, style.headerTop);
        for (const QString& line : headerLines) {
            // Each line is right-aligned at the same edge LayOut uses for the header block: width
            // 12000, factor 1, margin 200 and a 3000-wide line give x = 8800.
            header.SetX(style.headerRightFactor * g.W - header.Width(line) - style.headerRightMargin);
            // An empty line prints nothing but still breaks, so it keeps its row.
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
            // Retrograde is shown only for geocentric positions with a negative speed.
            const bool retrograde = !data.heliocentric && marks[i].Speed < 0;
            const ephemeris::SignPosition s = ephemeris::SplitLongitude(lon, ephemeris::MinuteRounding::Table);
            table.SetX(columns.name);
            table.Print(QString::fromStdString(marks[i].Name) + QLatin1Char(' '),
                        style.colourTableNames ? BodyInk(PaletteColour(data.chart.colour[i]), inks, kTextContrast)
                                               : inks.ink);
            table.SetX(columns.degrees);
            table.Print(QString::number(s.degrees), inks.ink);
            // The glyph index is s.sign - 1, which reads SplitLongitude's sign as counted from 1.
            table.Print(SignGlyph(s.sign - 1), inks.ink, WheelItem::Face::Sign);
            table.Print(QLatin1Char(' ') + LastDigits(s.minutes, 2), inks.ink);
            table.SetX(columns.decimal);
            table.Print(QStringLiteral("   ") + QString::number(lon, 'f', 2) + QLatin1Char(' ') +
                            (retrograde ? QStringLiteral("R") : QString()),
                        inks.ink);
            // The nakshatra column is drawn only for sidereal geocentric charts; columns.nakshatra
            // is set only when the table is sidereal.
            if (data.sidereal && !data.heliocentric) {
                const ephemeris::NakshatraPosition n = ephemeris::NakshatraOf(lon);
                table.SetX(columns.nakshatra);
                table.Print(QStringLiteral("  ") + QLatin1String(ephemeris::kNakshatraName[static_cast<size_t>(n.nakshatra)])
                                + QLatin1Char(' ') + QString::number(n.pada),
                            inks.ink);
            }
            table.LineBreak();
        }
    }

    // The almanac's lines.
    if (!data.almanac.empty()) {
        // Remembers where the almanac's items start, so only they are flagged as kept.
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
            // The sample line sits 0.65 of the ascent below the row's top, near the middle of the
            // text.
            const double middle = top + tableMetrics.ascent() * 0.65;
            // The sample line is 2.2 line heights long and its name starts at 3 line heights,
            // inside the width LegendBox allowed: 3 line heights plus the advance of "Minor". Its
            // pen is never thinner than 1.5 units.
            items.push_back(Line(QPointF(legend.left(), middle), QPointF(legend.left() + 2.2 * lineHeight, middle),
                                 std::max(style.aspectPen, 1.5) * penUnit));
            items.back().colour = style.familyDashes ? inks.ink : FamilyColour(family, inks);
            if (style.familyDashes)
                items.back().dash = FamilyDash(family);
            text.MoveTo(legend.left() + 3 * lineHeight, top);
            text.Print(QString::fromLatin1(kFamilyName[static_cast<size_t>(f)]), inks.ink);
        }
    }

    // The aspect grid is painted last, and only when the layout gave it cells.
    if (!layout.grid.cells.empty())
        PaintAspectGrid(layout.grid, data, style, penUnit, items);
}

} // namespace sarvelo::windows
