#include "windows/ring_placement.h"

#include "windows/wheel.h"

#include "core/angles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sarvelo::windows {

namespace {

constexpr double kDegPerRad = 180 / std::numbers::pi;

// Shares of R: the band's width, the scale's longest tick, the gaps
// between rings.
constexpr double kBandShare = 0.105;
constexpr double kTickShare = 0.03;
constexpr double kGapShare = 0.012;
// Type sizes, shares of R, and the least share of the labels' floor each keeps.
constexpr double kGlyphShare = 0.052;
constexpr double kLabelShare = 0.031;
constexpr double kSignShare = 0.056;
constexpr double kHouseShare = 0.03;
// The worst texts of a column, to size its ring whatever the chart.
constexpr const char* kWidestDegrees = "00\u00B0";
constexpr const char* kWidestMinutes = "00\u2032";

WheelItem TextItem(const QString& text, int twips, WheelItem::Face face, bool bold = false)
{
    WheelItem item;
    item.kind = WheelItem::Kind::Text;
    item.text = text;
    item.fontTwips = twips;
    item.face = face;
    item.bold = bold;
    return item;
}

// The extent of a box of `size` along the unit direction (ux, uy).
double ExtentAlong(const QSizeF& size, double ux, double uy)
{
    return std::fabs(ux) * size.width() + std::fabs(uy) * size.height();
}

// Moves `item` so that its ink's centre is `centre`.
void CentreAt(WheelItem& item, const QPointF& centre)
{
    item.a = QPointF();
    item.a = centre - TextBox(item).center();
}

// The items of a column from the glyph out: the glyph, the degrees, the
// sign, the minutes and, when retrograde, the retrograde sign.
std::vector<WheelItem> ColumnItems(const QString& glyph, double lon, bool retrograde, const ModernRings& rings)
{
    const PlaceTexts texts = PlaceTextsOf(lon);
    std::vector<WheelItem> items{TextItem(glyph, rings.glyphTwips, WheelItem::Face::Sign),
                                 TextItem(texts.degrees, rings.labelTwips, WheelItem::Face::Sign),
                                 TextItem(texts.sign, rings.labelTwips, WheelItem::Face::Sign),
                                 TextItem(texts.minutes, rings.labelTwips, WheelItem::Face::Sign)};
    if (retrograde)
        items.push_back(TextItem(QStringLiteral("\u211E"), rings.labelTwips, WheelItem::Face::Sign));
    return items;
}

// Stacks `items` along the radius at `angleLon`, from `edge` inwards
// (direction 1) or outwards (-1).
void StackColumn(std::vector<WheelItem>& items, const WheelGeometry& g, double angleLon, double edge, int direction,
                 double gap)
{
    const QPointF unit = PointAt(g, angleLon, 1) - PointAt(g, angleLon, 0);
    double r = edge;
    for (WheelItem& item : items) {
        const QSizeF size = TextBox(item).size();
        const double extent = ExtentAlong(size, unit.x(), unit.y());
        const double centre = r - direction * extent / 2;
        CentreAt(item, PointAt(g, angleLon, centre));
        r = centre - direction * (extent / 2 + gap);
    }
}

// The depth of the deepest column a ring may have to hold.
double ColumnDepth(const ModernRings& rings, double gap)
{
    double depth = 0;
    const auto add = [&](const QString& text, int twips) {
        const QSizeF s = TextBox(TextItem(text, twips, WheelItem::Face::Sign)).size();
        depth += std::hypot(s.width(), s.height()) + gap;
    };
    add(QStringLiteral("\u2647"), rings.glyphTwips);
    add(QLatin1String(kWidestDegrees), rings.labelTwips);
    add(QStringLiteral("\u264F"), rings.labelTwips);
    add(QString::fromUtf8(kWidestMinutes), rings.labelTwips);
    add(QStringLiteral("\u211E"), rings.labelTwips);
    return depth;
}

// A stretch of a ring one column or label takes: its true longitude, the
// longitude it is shown at and its half-width, degrees.
struct Slot {
    double lon = 0;
    double shown = 0;
    double half = 0;
    bool fixed = false;
    int index = -1; ///< the column's; -1 a fixed label's
};

// Moves the columns apart along the ring until no two stretches overlap (or
// as near as a full ring allows), each keeping its order.
void Spread(std::vector<Slot>& stretch)
{
    if (stretch.size() < 2)
        return;
    std::sort(stretch.begin(), stretch.end(), [](const Slot& a, const Slot& b) { return a.lon < b.lon; });
    for (Slot& s : stretch)
        s.shown = s.lon;
    const size_t n = stretch.size();
    for (int round = 0; round < 2000; ++round) {
        bool moved = false;
        for (size_t k = 0; k < n; ++k) {
            Slot& a = stretch[k];
            Slot& b = stretch[(k + 1) % n];
            // Unwrapped: a column pushed past its neighbour is pushed back.
            const double gap = b.shown - a.shown + (k + 1 == n ? 360 : 0);
            const double need = a.half + b.half;
            if (gap >= need - 1e-6 || (a.fixed && b.fixed))
                continue;
            const double push = need - gap;
            if (a.fixed)
                b.shown += push;
            else if (b.fixed)
                a.shown -= push;
            else
                a.shown -= push / 2, b.shown += push / 2;
            moved = true;
        }
        if (!moved)
            break;
    }
}

} // namespace

PlaceTexts PlaceTextsOf(double lon)
{
    const ephemeris::SignPosition p = ephemeris::SplitLongitude(lon, ephemeris::MinuteRounding::Down);
    return {QString::number(p.degrees) + QStringLiteral("\u00B0"), SignGlyph(p.sign - 1),
            LastDigits(p.minutes, 2) + QStringLiteral("\u2032")};
}

ModernRings ModernRingsOf(const WheelGeometry& g, bool biWheel, const ScreenMetrics& screen)
{
    const double R = g.R;
    const double floor = LabelFontFloor(screen);
    // The type keeps its readable floor while the aspect circle keeps a
    // fifth of the wheel; a small bi-wheel sets it smaller still.
    ModernRings r;
    for (double scale = 1; scale > 0.3; scale *= 0.9) {
        const auto twips = [&](double share, double least) {
            return static_cast<int>(std::lround(scale * std::max(share * R, least * floor)));
        };
        r = ModernRings{};
        r.glyphTwips = twips(kGlyphShare, 1);
        r.labelTwips = twips(kLabelShare, 0.8);
        r.signTwips = twips(kSignShare, 1);
        r.houseTwips = twips(kHouseShare, 0.8);
        const double gap = kGapShare * R;
        const double depth = ColumnDepth(r, 0.15 * r.labelTwips);
        const double band = std::max(kBandShare * R, 1.5 * r.signTwips);
        if (biWheel) {
            r.liveOuter = R;
            r.liveInner = R - depth;
            r.bandOuter = r.liveInner - gap;
        } else {
            r.bandOuter = R;
        }
        r.bandInner = r.bandOuter - band;
        r.scaleInner = r.bandInner - kTickShare * R;
        if (biWheel) {
            r.natalOuter = r.scaleInner - gap;
            r.natalInner = r.natalOuter - depth;
            r.houseOuter = r.natalInner - gap;
        } else {
            r.liveOuter = r.scaleInner - gap;
            r.liveInner = r.liveOuter - depth;
            r.houseOuter = r.liveInner - gap;
        }
        r.houseInner = r.houseOuter - 1.8 * r.houseTwips;
        r.aspect = r.houseInner;
        if (r.aspect >= 0.2 * R)
            break;
    }
    return r;
}

MarkPlacement PlaceRingMarks(const WheelLayout& layout, const ModernRings& rings, const WheelData& data,
                             std::array<BodyMark, kMarkRows + 1>& marks,
                             std::array<BodyMark, kMarkRows + 1>& natalMarks)
{
    MarkPlacement out;
    const WheelGeometry& g = layout.g;
    const double gap = 0.15 * rings.labelTwips;
    const auto chosen = [&](int i) { return data.shown[static_cast<size_t>(i)]; };
    const auto shown = [&](int i) { return chosen(i) && (!data.heliocentric || kBodyList[i].heliocentric); };
    const auto longitudeOf = [&](int i) { return data.heliocentric ? data.helLon[i] : data.geoLon[i]; };

    for (int i = 1; i <= 12; ++i)
        out.cuspLines[static_cast<size_t>(i)] = {PointAt(g, data.cusps[i], rings.scaleInner),
                                                 PointAt(g, data.cusps[i], rings.aspect)};

    const bool biWheel = data.natal.has_value();
    out.biWheel = biWheel;
    out.natalOuter = rings.natalOuter;
    // The ring the angles' labels stand on: the birth chart's on a bi-wheel.
    const double labelEdge = biWheel ? rings.natalOuter : rings.liveOuter;

    std::vector<Slot> liveSlots, natalSlots;
    // The marks, live and natal, with their columns at their true longitudes.
    std::array<int, kMarkRows + 1>& liveIndex = out.liveIndex;
    liveIndex.fill(-1);
    struct Column {
        std::vector<WheelItem> items;
        double edge = 0;
        int direction = 1;
    };
    std::vector<Column> columns;
    const auto addMark = [&](BodyMark& rec, int row, double lon, double speed, bool natal) {
        const bool retrograde = speed < 0 && !(data.heliocentric && !natal);
        QString glyph = QString::fromUtf8(kBodyList[row].glyph.data(), static_cast<qsizetype>(kBodyList[row].glyph.size()));
        if (!natal && data.heliocentric && kBodyList[row].number == ephemeris::body::kSun)
            glyph = QStringLiteral("\u2641");
        Column column;
        column.items = ColumnItems(glyph, lon, retrograde, rings);
        // Outside the band the glyph stands next to it and the place runs out.
        const bool outside = biWheel && !natal;
        column.edge = outside ? rings.liveInner : natal ? rings.natalOuter : rings.liveOuter;
        column.direction = outside ? -1 : 1;
        StackColumn(column.items, g, lon, column.edge, column.direction, gap);
        double half = 0;
        for (const WheelItem& item : column.items) {
            const QRectF box = TextBox(item);
            const double r = std::hypot(box.center().x() - g.cx, box.center().y() - g.cy);
            half = std::max(half, std::hypot(box.width(), box.height()) / 2 / std::max(r, 1.0) * kDegPerRad);
        }
        PlacedMark m;
        m.record = &rec;
        m.row = row;
        m.lon = lon;
        m.retrograde = retrograde;
        m.natal = natal;
        m.radius = rings.glyphTwips / 2.0;
        Slot slot;
        slot.lon = lon;
        slot.half = half + 0.5 * gap / column.edge * kDegPerRad;
        slot.index = static_cast<int>(out.marks.size());
        (natal ? natalSlots : liveSlots).push_back(slot);
        out.marks.push_back(m);
        columns.push_back(std::move(column));
    };
    for (int i = 1; i <= kMarkRows; ++i) {
        if (!chosen(i))
            marks[i].HitRadius = 0;
        if (!shown(i))
            continue;
        BodyMark& rec = marks[i];
        rec.HitRadius = 0;
        rec.TagLeft = rec.TagTop = rec.TagRight = rec.TagBottom = 0;
        if (longitudeOf(i) < 0)
            continue;
        rec.Longitude = longitudeOf(i);
        if (!data.heliocentric)
            rec.Speed = data.geoSpeed[i];
        liveIndex[i] = static_cast<int>(out.marks.size());
        addMark(rec, i, longitudeOf(i), data.heliocentric ? 0 : data.geoSpeed[i], false);
    }
    if (biWheel) {
        const NatalRing& natal = *data.natal;
        for (int i = 1; i <= kMarkRows; ++i) {
            BodyMark& rec = natalMarks[i];
            rec.Name = std::string(ephemeris::ListedName(i, false)) + " (natal)";
            rec.Abbrev = FixedWidth(std::string(kBodyList[i].abbrev), 2);
            if (!chosen(i) || natal.lon[i] < 0)
                continue;
            rec.Longitude = natal.lon[i];
            rec.Speed = natal.speed[i];
            addMark(rec, i, natal.lon[i], natal.speed[i], true);
        }
    }
    Spread(liveSlots);
    Spread(natalSlots);

    // Each column at its place, with a tick at its true longitude and a
    // leader from the tick when the column stands away from it.
    out.glyphs.resize(out.marks.size());
    const double tickLength = 0.5 * kTickShare * g.R;
    for (const std::vector<Slot>* stretch : {&liveSlots, &natalSlots}) {
        for (const Slot& slot : *stretch) {
            if (slot.index < 0)
                continue;
            PlacedMark& m = out.marks[static_cast<size_t>(slot.index)];
            Column& column = columns[static_cast<size_t>(slot.index)];
            PlacedGlyph& placed = out.glyphs[static_cast<size_t>(slot.index)];
            StackColumn(column.items, g, slot.shown, column.edge, column.direction, gap);
            const bool outside = column.direction < 0;
            // The tick: on the band's outer edge outside, on the scale inside.
            const double tickFrom = outside ? rings.bandOuter : rings.bandInner;
            const double tickTo = outside ? rings.bandOuter + tickLength : rings.scaleInner;
            placed.tick = std::pair{PointAt(g, m.lon, tickFrom), PointAt(g, m.lon, tickTo)};
            placed.glyph = column.items.front();
            const QRectF glyphBox = TextBox(placed.glyph);
            m.at = glyphBox.center();
            placed.place.assign(column.items.begin() + 1, column.items.begin() + 4);
            if (column.items.size() > 4)
                placed.retro = column.items[4];
            if (std::fabs(core::SignedDiffDeg(slot.shown, m.lon)) > 0.25) {
                const double glyphEdge = column.edge - column.direction * gap / 2;
                placed.leader = std::pair{PointAt(g, m.lon, tickTo), PointAt(g, slot.shown, glyphEdge)};
            }
            QRectF tag = glyphBox;
            for (const WheelItem& item : column.items)
                tag |= TextBox(item);
            m.record->X = static_cast<float>(m.at.x());
            m.record->Y = static_cast<float>(m.at.y());
            m.record->HitRadius = static_cast<float>(std::max(glyphBox.width(), glyphBox.height()) / 2);
            m.record->TagLeft = static_cast<float>(tag.left());
            m.record->TagTop = static_cast<float>(tag.top());
            m.record->TagRight = static_cast<float>(tag.right());
            m.record->TagBottom = static_cast<float>(tag.bottom());
        }
    }
    // The angles' labels: the name before the angle, its degree and sign
    // after, at the top of the ring where they touch no column, else as
    // near the angle as they do not.
    {
        std::vector<QRectF> taken;
        for (const Column& column : columns)
            for (const WheelItem& item : column.items)
                taken.push_back(TextBox(item).adjusted(-gap / 2, -gap / 2, gap / 2, gap / 2));
        const double asc = data.asc >= 0 ? data.asc : data.cusps[1];
        const double mc = data.mc >= 0 ? data.mc : data.cusps[10];
        const std::array<std::pair<const char*, double>, 4> angles{
            {{"AC", asc}, {"MC", mc}, {"DC", asc + 180}, {"IC", mc + 180}}};
        const double innerEdge = biWheel ? rings.natalInner : rings.liveInner;
        for (const auto& [name, at] : angles) {
            const double lon = core::Mod360D(at);
            const PlaceTexts t = PlaceTextsOf(lon);
            for (int side : {-1, 1}) {
                WheelItem item = side < 0 ? TextItem(QString::fromLatin1(name), rings.houseTwips,
                                                     WheelItem::Face::Text, true)
                                          : TextItem(t.degrees + t.sign + t.minutes, rings.houseTwips,
                                                     WheelItem::Face::Sign);
                const QSizeF size = TextBox(item).size();
                const double diagonal = std::hypot(size.width(), size.height());
                const auto placeAt = [&](double offset, bool top) {
                    const double r = (top ? labelEdge : innerEdge + diagonal) - diagonal / 2;
                    const double half = (diagonal / 2 + gap) / r * kDegPerRad;
                    const double centreLon = lon + side * (half + offset);
                    const QPointF unit = PointAt(g, centreLon, 1) - PointAt(g, centreLon, 0);
                    const double radial = ExtentAlong(size, unit.x(), unit.y());
                    CentreAt(item, PointAt(g, centreLon, top ? labelEdge - radial / 2 : innerEdge + radial / 2));
                };
                const auto free = [&] {
                    const QRectF box = TextBox(item);
                    return std::none_of(taken.begin(), taken.end(), [&](const QRectF& b) { return b.intersects(box); });
                };
                bool found = false;
                for (double offset = 0; offset <= 45 && !found; offset += 1)
                    for (const bool top : {true, false}) {
                        placeAt(offset, top);
                        if (free()) {
                            found = true;
                            break;
                        }
                    }
                // A small wheel crowded all round: the angle's line alone.
                if (!found)
                    continue;
                taken.push_back(TextBox(item).adjusted(-gap / 2, -gap / 2, gap / 2, gap / 2));
                out.cuspLabels.push_back(item);
            }
        }
    }
    return out;
}

} // namespace sarvelo::windows
