#include "windows/wheel_placement.h"

#include "windows/wheel.h"

#include "core/angles.h"

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sarvelo::windows {

namespace {

// How far a glyph may fan out from its mark along the track, radians.
constexpr double kMaxFanRadians = 1.05;
// A glyph on a cusp line counts as moved this many steps further.
constexpr double kCuspLineCost = 2.5;
// A glyph on a mark or another glyph counts as moved this many steps.
constexpr double kCrowdedCost = 100;
// A glyph farther than this from its mark (x its size) gets a leader.
constexpr double kLeaderGap = 0.3;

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

MarkPlacement PlaceMarks(const WheelLayout& layout, const WheelData& data, const WheelStyle& style,
                         const ScreenMetrics& screen, std::array<BodyMark, kMarkRows + 1>& marks,
                         std::array<BodyMark, kMarkRows + 1>& natalMarks)
{
    MarkPlacement out;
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

    const WheelGeometry& g = layout.g;
    const double penUnit = PenUnit(style, screen);

    const QPointF centre(g.cx, g.cy);
    const double ring = style.cuspRingFactor * g.R;
    const double inner = kInnerFactor * g.R;
    const int fontTwips = static_cast<int>(std::lround(g.fontTwips));

    std::array<std::pair<QPointF, QPointF>, 13>& cuspLines = out.cuspLines;
    for (int i = 1; i <= 12; ++i)
        cuspLines[static_cast<size_t>(i)] = {PointAt(g, data.cusps[i], ring), PointAt(g, data.cusps[i], inner)};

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
                    label.Print(SignGlyph(text.sign), QColor(), WheelItem::Face::Sign);
                else
                    label.Print(at < c ? text.before : text.after, QColor());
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
                out.cuspLabels.push_back(item);
    }
    // A birth chart stands on a ring of its own inside the live bodies:
    // the live tracks then start at its outer circle.
    const bool biWheel = data.natal.has_value();
    const double natalOuter = kNatalRingFactor * g.R;
    out.biWheel = biWheel;
    out.natalOuter = natalOuter;
    WheelStyle trackStyle = style;
    if (biWheel)
        trackStyle.trackSpanFactor =
            style.trackSpanFactor * (style.cuspRingFactor - kNatalRingFactor) / (style.cuspRingFactor - kInnerFactor);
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
    using Mark = PlacedMark;
    std::vector<Mark>& all = out.marks;
    all.reserve(2 * kMarkRows);
    std::array<int, kMarkRows + 1>& liveIndex = out.liveIndex;
    liveIndex.fill(-1);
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
        liveIndex[i] = static_cast<int>(all.size());
        all.push_back(m);
    }
    if (biWheel) {
        const NatalRing& natal = *data.natal;
        const double natalTrack = inner + kNatalTrackShare * (natalOuter - inner);
        for (int i = 1; i <= kMarkRows; ++i) {
            BodyMark& rec = natalMarks[i];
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
            all.push_back(m);
        }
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
        out.glyphs.reserve(all.size());
        for (const Mark& m : all) {
            const int i = m.row;
            PlacedGlyph& placed = out.glyphs.emplace_back();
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
                glyph.text = !m.natal && data.heliocentric && kBodyList[i].number == ephemeris::body::kSun
                                 ? QStringLiteral("\u2641") // the Earth
                                 : QString::fromUtf8(kBodyList[i].glyph.data(),
                                                     static_cast<qsizetype>(kBodyList[i].glyph.size()));
            } else {
                glyph.fontTwips = fontTwips;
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
                    placed.leader = std::pair{start, end};
                }
            }
            const QPointF inkTopLeft(box.left() + pad, box.top() + pad + (height - ink.height()) / 2);
            glyph.a = inkTopLeft - ink.topLeft();
            placed.glyph = glyph;
            if (retrograde) {
                const QPointF retroTopLeft(inkTopLeft.x() + ink.width() + pad,
                                           box.top() + pad + height - retroInk.height());
                retro.a = retroTopLeft - retroInk.topLeft();
                placed.retro = retro;
            }
        }
    }

    return out;
}

} // namespace sarvelo::windows
