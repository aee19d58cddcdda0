/*
 * Lays out and paints a timeline of aspect periods and sky events over a span of universal time,
 * in twips. LayoutTimeline works out everything into a TimelineGeometry: axis ticks and labels,
 * strips for lunar phases, void-of-course stretches, ingresses, stations and shadows, then one row
 * per aspect with its bars and exact-hit marks. PaintTimeline only draws that geometry, in this
 * order: paper, grid, shading of alternate rows, bands, marks, labels, cursor. TimelineHeight uses
 * the layout's own constants to give the height at which every row fits. Colours come from the
 * wheel's palette.
 */
#include "windows/timeline_chart.h"

#include "core/datetime.h"
#include "ephemeris/body_list.h"
#include "windows/wheel.h"
#include "windows/wheel_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <array>
#include <cmath>

namespace sarvelo::windows {

namespace {

using aspects::Timeline;
using ephemeris::kBodyList;

constexpr char kFontFamily[] = "DejaVu Sans";

// The pixel size is the twip size, at least 1. This works because the painter is scaled so that
// one unit is a twip, which also makes the font metrics return twips.
QFont LabelFont(double fontTwips, bool bold = false)
{
    QFont font(QString::fromLatin1(kFontFamily));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(fontTwips))));
    font.setBold(bold);
    return font;
}

// Uses the view's explicit length, so the text needs no terminating zero.
QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

/// The paper and ink of the wheel in the same palette.
Inks TimelineInks(bool dark)
{
    // A default wheel style with only the dark flag set.
    WheelStyle style;
    style.dark = dark;
    return InksOf(style);
}

/// A row's bar in its aspect family's colour, as the wheel's lines.
QColor RowColour(int aspect, bool dark) { return FamilyColour(FamilyOf(aspect), TimelineInks(dark)); }

QColor BodyColour(int position, bool dark)
{
    // position indexes the body list, so the colour is that body row's palette colour, adjusted
    // for contrast against the paper.
    return BodyInk(PaletteColour(kBodyList[static_cast<size_t>(position)].colour), TimelineInks(dark), kTextContrast);
}

/// `text` with the aspect glyphs the label font lacks (the sextile and the
/// minor aspects' signs are missing from many fonts, and would draw as
/// boxes) replaced by their usual abbreviations.
QString Drawable(const QString& text, const QFontMetricsF& m)
{
    // Each sign is replaced only when the font lacks that glyph, so fonts that have it still show
    // the sign.
    static const std::array<std::pair<char32_t, const char*>, 4> kInWords{
        {{U'\u26B9', "*"}, {U'\u26BA', "SSx"}, {U'\u26BB', "Qx"}, {U'\u26BC', "Sqq"}}};
    QString out = text;
    for (const auto& [glyph, words] : kInWords) {
        const QString sign = QString::fromUcs4(&glyph, 1);
        if (out.contains(sign) && !m.inFontUcs4(glyph))
            out.replace(sign, QString::fromLatin1(words));
    }
    return out;
}

/// The lunar phases' signs: new, first quarter, full, last quarter.
constexpr std::array<std::string_view, 4> kPhaseGlyph{"\u25CF", "\u25D0", "\u25CB", "\u25D1"};

/// The axis's steps, from the finest.
enum class Step { SixHours, Day, Week, Month, Quarter, Year };

/// The local midnights (or six-hour marks) of a step within [start, end], universal.
std::vector<std::pair<double, QString>> TickTimes(Step step, double start, double end, const core::ClockZone& zone)
{
    static constexpr const char* kMonth[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::vector<std::pair<double, QString>> out;
    // Starts a day before the local day of start and runs a day past end, so that ticks near the
    // edges are found even when local and universal days differ. Only ticks whose universal time
    // lies in [start, end] are kept, and 2000 entries bound the loop.
    const double firstLocal = std::floor(zone.LocalOf(start)) - 1;
    const double lastLocal = zone.LocalOf(end) + 1;
    for (double day = firstLocal; day <= lastLocal && out.size() < 2000; day += 1) {
        const core::CivilDateTime c = core::CivilFromValue(day);
        // The inner fmod is negative for negative day values; adding 7 before the outer fmod keeps
        // the result in 0 to 6.
        const int weekday = static_cast<int>(std::fmod(std::fmod(day, 7.0) + 7.0 + 5.0, 7.0)); // 0 Monday
        bool take = false;
        QString text;
        switch (step) {
        case Step::SixHours:
        case Step::Day:
            take = true;
            // The first of a month, and the first day reached, carry the month name, so the first
            // label shown always names its month.
            text = c.day == 1 || out.empty() ? QStringLiteral("%1 %2").arg(QString::fromLatin1(kMonth[c.month - 1])).arg(c.day)
                                             : QString::number(c.day);
            break;
        case Step::Week:
            take = weekday == 0;
            text = QStringLiteral("%1 %2").arg(QString::fromLatin1(kMonth[c.month - 1])).arg(c.day);
            break;
        case Step::Month:
            take = c.day == 1;
            // January and the first month reached carry the year; other months carry only the
            // name.
            text = c.month == 1 || out.empty()
                       ? QStringLiteral("%1 %2").arg(QString::fromLatin1(kMonth[c.month - 1])).arg(c.year)
                       : QString::fromLatin1(kMonth[c.month - 1]);
            break;
        case Step::Quarter:
            // The first of January, April, July and October.
            take = c.day == 1 && (c.month - 1) % 3 == 0;
            text = QStringLiteral("%1 %2").arg(QString::fromLatin1(kMonth[c.month - 1])).arg(c.year);
            break;
        case Step::Year:
            take = c.day == 1 && c.month == 1;
            text = QString::number(c.year);
            break;
        }
        if (!take)
            continue;
        const double utc = zone.UtcOf(day).utc;
        if (utc >= start && utc <= end)
            out.emplace_back(utc, text);
        // Adds 06:00, 12:00 and 18:00 local on each day, labelled with the two-digit hour.
        if (step == Step::SixHours)
            for (int h = 6; h < 24; h += 6) {
                const double at = zone.UtcOf(day + h / 24.0).utc;
                if (at >= start && at <= end)
                    out.emplace_back(at, QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')));
            }
    }
    // Sorted by time, because Lane places labels left to right and relies on that order.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

// Rough length of a step, used only to judge label spacing. The month counts as 28 days, so the
// month step is chosen only if even the shortest month's gap holds a label.
double StepDays(Step step)
{
    switch (step) {
    case Step::SixHours: return 0.25;
    case Step::Day: return 1;
    case Step::Week: return 7;
    case Step::Month: return 28;
    case Step::Quarter: return 90;
    case Step::Year: return 365;
    }
    return 1;
}

/// Places strip labels left to right in one lane, leaving out those that
/// would touch the one before.
class Lane {
public:
    // m_right starts far to the left, so the first label in a lane is always placed.
    Lane(double top, double height, double gap) : m_top(top), m_height(height), m_gap(gap) {}
    bool Place(std::vector<TimelineLabel>& labels, double x, const QString& text, const QFontMetricsF& m,
               const QRectF& plot, const QColor& colour = QColor())
    {
        const double w = m.horizontalAdvance(text);
        // Centres the box on x, then pushes it back inside the plot. A label pushed left can then
        // land on the one before, and the gap test drops it.
        QRectF box(x - w / 2, m_top + (m_height - m.height()) / 2, w, m.height());
        if (box.left() < plot.left())
            box.moveLeft(plot.left());
        if (box.right() > plot.right())
            box.moveRight(plot.right());
        if (box.left() < m_right + m_gap)
            return false;
        m_right = box.right();
        labels.push_back({box, text, colour});
        return true;
    }

private:
    double m_top, m_height, m_gap;
    double m_right = -1e300;
};

constexpr double kRowFactor = 1.7;    ///< row height in font heights
constexpr double kStripFactor = 1.5;  ///< strip height in font heights
constexpr int kFixedStrips = 4;       ///< phases, void, ingresses, stations

// Counts the distinct bodies with shadows, at least one, so the Shadows strip keeps one lane even
// when it is empty.
int ShadowLanes(const Timeline& t)
{
    std::vector<int> bodies;
    for (const aspects::Shadow& s : t.shadows)
        if (std::find(bodies.begin(), bodies.end(), s.body) == bodies.end())
            bodies.push_back(s.body);
    return std::max<int>(1, static_cast<int>(bodies.size()));
}

} // namespace

QColor TimelinePaper(bool dark) { return TimelineInks(dark).paper; }
QColor TimelineInk(bool dark) { return TimelineInks(dark).ink; }

// Adds the margins, the axis, four fixed strips, the shadow lanes at 0.7 strip each, and the rows.
// This is exactly the space LayoutTimeline's fit needs to show every row.
double TimelineHeight(const Timeline& timeline, double fontTwips)
{
    const double margin = fontTwips * 0.6;
    const double strips = (kFixedStrips + ShadowLanes(timeline) * 0.7) * kStripFactor * fontTwips;
    return 2 * margin + fontTwips * 1.8 + strips + margin + static_cast<double>(timeline.rows.size()) * kRowFactor * fontTwips;
}

TimelineGeometry LayoutTimeline(const Timeline& timeline, const TimelineView& view, const core::ClockZone& zone,
                                double widthTwips, double heightTwips, double fontTwips)
{
    TimelineGeometry g;
    g.fontTwips = fontTwips;
    g.start = view.start;
    // An empty or reversed view is given one day, so the twips-per-day scale never divides by
    // zero.
    g.end = view.end > view.start ? view.end : view.start + 1;
    const QFontMetricsF m(LabelFont(fontTwips));
    const QFontMetricsF bold(LabelFont(fontTwips, true));
    const double margin = fontTwips * 0.6;
    const bool dark = view.dark;

    // The label column: as wide as the widest row label, at most 30% of the surface.
    static const char* const kStripTitle[kFixedStrips] = {"Moon phases", "Void of course", "Ingresses", "Stations"};
    // The column fits the bold strip titles and the plain row labels, plus a margin, capped at 30%
    // of the width.
    double column = bold.horizontalAdvance(QStringLiteral("Shadows"));
    for (const char* title : kStripTitle)
        column = std::max(column, bold.horizontalAdvance(QString::fromLatin1(title)));
    for (const aspects::TimelineRow& row : timeline.rows)
        column = std::max(column, m.horizontalAdvance(Drawable(Utf8(row.GlyphLabel()), m)));
    column = std::min(column + margin, widthTwips * 0.3);
    const double left = margin + column;
    // Keeps the plot at least one font height wide on a narrow surface.
    const double right = std::max(left + fontTwips, widthTwips - margin);

    // The axis: the finest step whose labels do not touch.
    g.axis = QRectF(left, margin, right - left, fontTwips * 1.8);
    // Example: 6000 twips over 30 days is 200 twips a day. A day (200) and a week (1400) are
    // narrower than their labels, so the month step, 5600 twips, is the first wide enough.
    const double perDay = (right - left) / (g.end - g.start);
    const double widest = m.horizontalAdvance(QStringLiteral("Sep 30 2099")) + fontTwips;
    // Stays Year when no step's labels fit.
    Step step = Step::Year;
    for (Step s : {Step::SixHours, Step::Day, Step::Week, Step::Month, Step::Quarter, Step::Year}) {
        const double shortest = s == Step::Day || s == Step::SixHours ? m.horizontalAdvance(QStringLiteral("Sep 30")) + fontTwips
                                                                      : widest;
        if (StepDays(s) * perDay >= shortest) {
            step = s;
            break;
        }
    }
    double top = g.axis.bottom();
    const double stripHeight = kStripFactor * fontTwips;
    const int shadowLanes = ShadowLanes(timeline);
    const double shadowLane = stripHeight * 0.7;
    const double stripsBottom = top + kFixedStrips * stripHeight + shadowLanes * shadowLane;
    const double rowHeight = kRowFactor * fontTwips;
    const double rowsTop = stripsBottom + margin;
    // Counts the whole rows that fit between rowsTop and the bottom margin, never fewer than 0;
    // the rest are counted in rowsLeftOut.
    const int fit = std::max(0, static_cast<int>(std::floor((heightTwips - margin - rowsTop) / rowHeight)));
    const int shownRows = std::min<int>(fit, static_cast<int>(timeline.rows.size()));
    g.rowsLeftOut = static_cast<int>(timeline.rows.size()) - shownRows;
    g.plot = QRectF(left, top, right - left, rowsTop + shownRows * rowHeight - top);

    Lane axisLane(g.axis.top(), g.axis.height(), fontTwips * 0.5);
    // Every tick gets a grid line, but its label, set just right of the tick, is kept only if it
    // ends inside the axis and clears the label before it.
    for (const auto& [utc, text] : TickTimes(step, g.start, g.end, zone)) {
        const double x = g.XOf(utc);
        g.ticks.push_back({x, true});
        const double w = m.horizontalAdvance(text);
        if (x + fontTwips * 0.2 + w <= right)
            axisLane.Place(g.labels, x + fontTwips * 0.2 + w / 2, text, m, g.axis);
    }

    // A time of 0 is an open end, drawn to the plot's left edge for a beginning and its right edge
    // for an end; other times are clamped into the plot.
    const auto clipX = [&](double utc, bool atEnd) {
        if (utc == 0)
            return atEnd ? g.plot.right() : g.plot.left();
        return std::clamp(g.XOf(utc), g.plot.left(), g.plot.right());
    };
    // True when [begin, end] overlaps the view, with 0 at either end counting as open.
    const auto visible = [&](double begin, double end) {
        return (end == 0 || end >= g.start) && (begin == 0 || begin <= g.end);
    };
    const QColor ink = TimelineInk(dark);
    const QColor grey = dark ? QColor(0x9A, 0x9A, 0xA0) : QColor(0x70, 0x70, 0x78);

    // The strips, each with its title in the label column.
    for (int k = 0; k < kFixedStrips; ++k) {
        const QRectF title(margin, top + k * stripHeight + (stripHeight - bold.height()) / 2,
                           bold.horizontalAdvance(QString::fromLatin1(kStripTitle[k])), bold.height());
        g.labels.push_back({title, QString::fromLatin1(kStripTitle[k]), QColor(), true});
    }
    {
        Lane lane(top, stripHeight, fontTwips * 0.3);
        for (const aspects::Event& e : timeline.phases) {
            if (e.utc < g.start || e.utc > g.end)
                continue;
            const double x = g.XOf(e.utc);
            QString text = Utf8(kPhaseGlyph[static_cast<size_t>(std::clamp<int>(e.phase, 0, 3))]);
            QColor colour;
            // A New or Full Moon that brings an eclipse names it, in red.
            for (const aspects::Eclipse& eclipse : timeline.eclipses)
                if (std::fabs(eclipse.greatest - e.utc) < 1.0) {
                    text += QStringLiteral(" %1 eclipse").arg(QString::fromStdString(aspects::EclipseKindText(eclipse.kind)));
                    colour = dark ? QColor(0xFF, 0x70, 0x70) : QColor(0xC0, 0x10, 0x10);
                }
            lane.Place(g.labels, x, text, m, g.plot, colour);
        }
        top += stripHeight;
        for (const aspects::Event& e : timeline.voids) {
            if (!visible(e.utc, e.end))
                continue;
            const double x0 = clipX(e.utc, false), x1 = clipX(e.end, true);
            // A band through the middle 40% of the strip, at least a tenth of a font height wide,
            // so a very short stretch still shows.
            g.bands.push_back({QRectF(x0, top + stripHeight * 0.3, std::max(x1 - x0, fontTwips * 0.1), stripHeight * 0.4),
                               grey, 0.8});
        }
        top += stripHeight;
        Lane ingress(top, stripHeight, fontTwips * 0.3);
        for (const aspects::Event& e : timeline.ingresses) {
            // Signs outside 1 to 12 are skipped, because the label adds the sign to a code point
            // that gives U+2648, the first zodiac sign character, for sign 1.
            if (e.utc < g.start || e.utc > g.end || e.sign < 1 || e.sign > 12)
                continue;
            const double x = g.XOf(e.utc);
            // A short tick in the bottom fifth of the strip, in the body's colour.
            g.marks.push_back({QLineF(x, top + stripHeight * 0.8, x, top + stripHeight), BodyColour(e.first, dark)});
            ingress.Place(g.labels, x,
                          Utf8(kBodyList[static_cast<size_t>(e.first)].glyph) + QChar(0x2647 + e.sign),
                          m, g.plot, BodyColour(e.first, dark));
        }
        top += stripHeight;
        Lane station(top, stripHeight, fontTwips * 0.3);
        for (const aspects::Event& e : timeline.stations) {
            if (e.utc < g.start || e.utc > g.end)
                continue;
            const double x = g.XOf(e.utc);
            g.marks.push_back({QLineF(x, top + stripHeight * 0.8, x, top + stripHeight), BodyColour(e.first, dark)});
            station.Place(g.labels, x,
                          Utf8(kBodyList[static_cast<size_t>(e.first)].glyph) + (e.direction < 0 ? QStringLiteral("R")
                                                                                                 : QStringLiteral("D")),
                          m, g.plot, BodyColour(e.first, dark));
        }
        top += stripHeight;
        // The shadows: a lane a body, the retrograde stretch darker.
        const QRectF title(margin, top + (shadowLane * shadowLanes - bold.height()) / 2,
                           bold.horizontalAdvance(QStringLiteral("Shadows")), bold.height());
        g.labels.push_back({title, QStringLiteral("Shadows"), QColor(), true});
        std::vector<int> lanes;
        for (const aspects::Shadow& s : timeline.shadows) {
            // A body's lane is set on its first appearance, before the visibility test. This keeps
            // the same order as ShadowLanes, so the lanes counted and the lanes used agree.
            auto at = std::find(lanes.begin(), lanes.end(), s.body);
            if (at == lanes.end())
                at = lanes.insert(lanes.end(), s.body);
            // The shadow runs from begin, or the retrograde station when begin is 0, to end, or
            // the direct station when end is 0.
            if (!visible(s.begin == 0 ? s.retrograde : s.begin, s.end == 0 ? s.direct : s.end))
                continue;
            const double laneTop = top + static_cast<double>(at - lanes.begin()) * shadowLane;
            const QColor colour = BodyColour(s.body, dark);
            const double x0 = clipX(s.begin == 0 ? s.retrograde : s.begin, false);
            const double x1 = clipX(s.end == 0 ? s.direct : s.end, true);
            // The whole shadow is a faint 40% band; the retrograde stretch goes over it darker and
            // taller.
            g.bands.push_back({QRectF(x0, laneTop + shadowLane * 0.3, std::max(x1 - x0, 1.0), shadowLane * 0.4), colour, 0.35});
            const double r0 = clipX(s.retrograde, false), r1 = clipX(s.direct, true);
            if (visible(s.retrograde, s.direct))
                g.bands.push_back({QRectF(r0, laneTop + shadowLane * 0.2, std::max(r1 - r0, 1.0), shadowLane * 0.6), colour, 0.8});
        }
        top += shadowLanes * shadowLane;
    }

    // The rows.
    for (int r = 0; r < shownRows; ++r) {
        const aspects::TimelineRow& row = timeline.rows[static_cast<size_t>(r)];
        const QRectF band(margin, rowsTop + r * rowHeight, right - margin, rowHeight);
        TimelineGeometry::RowPlace place{band, {}};
        // Elided on the right to the column width less the margin.
        const QString text = m.elidedText(Drawable(Utf8(row.GlyphLabel()), m), Qt::ElideRight, column - margin);
        g.labels.push_back({QRectF(margin, band.top() + (rowHeight - m.height()) / 2, m.horizontalAdvance(text), m.height()),
                            text, QColor()});
        const QColor colour = RowColour(row.pair.aspect, dark);
        for (const aspects::OrbPeriod& p : row.periods) {
            QRectF bar;
            // A period out of view still adds an empty rectangle, so the row's bars stay index for
            // index with row.periods.
            if (visible(p.begin, p.end)) {
                const double x0 = clipX(p.begin, false), x1 = clipX(p.end, true);
                bar = QRectF(x0, band.top() + rowHeight * 0.2, std::max(x1 - x0, fontTwips * 0.1), rowHeight * 0.6);
                g.bands.push_back({bar, colour, 0.45});
                // Exact hits are drawn only inside the view, as lines over 80% of the row's
                // height.
                for (double hit : p.hits)
                    if (hit >= g.start && hit <= g.end)
                        g.marks.push_back({QLineF(g.XOf(hit), band.top() + rowHeight * 0.1, g.XOf(hit),
                                                  band.bottom() - rowHeight * 0.1),
                                           colour});
            }
            place.bars.push_back(bar);
        }
        g.rows.push_back(std::move(place));
    }
    // "N more rows" is shown only if a line of text still fits in the height.
    if (g.rowsLeftOut > 0) {
        const QString more = QStringLiteral("%1 more rows").arg(g.rowsLeftOut);
        const double y = rowsTop + shownRows * rowHeight;
        if (y + m.height() <= heightTwips)
            g.labels.push_back({QRectF(margin, y, m.horizontalAdvance(more), m.height()), more, grey});
    }
    // Set only when the cursor lies in the view; PaintTimeline draws the cursor only when cursorX
    // is not negative.
    if (view.cursor >= g.start && view.cursor <= g.end)
        g.cursorX = g.XOf(view.cursor);
    (void)ink;
    return g;
}

void PaintTimeline(QPainter& painter, double twipsPerPixel, const TimelineGeometry& g, const TimelineView& view)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // From here on, coordinates and sizes are in twips, so a pen width of twipsPerPixel is one
    // device pixel.
    painter.scale(1.0 / twipsPerPixel, 1.0 / twipsPerPixel);
    const QColor paper = TimelinePaper(view.dark), ink = TimelineInk(view.dark);
    // Fills the painter's whole window when it has one, else only the plot.
    const QRectF all = painter.window().isValid() ? QRectF(0, 0, painter.window().width() * twipsPerPixel,
                                                           painter.window().height() * twipsPerPixel)
                                                  : g.plot;
    painter.fillRect(all, paper);

    QColor grid = ink;
    grid.setAlphaF(0.18);
    painter.setPen(QPen(grid, twipsPerPixel));
    for (const TimelineGeometry::Tick& t : g.ticks)
        painter.drawLine(QLineF(t.x, g.axis.bottom() - g.fontTwips * 0.3, t.x, g.plot.bottom()));
    QColor rule = ink;
    rule.setAlphaF(0.08);
    // Shades every other row, starting with the first.
    for (size_t r = 0; r < g.rows.size(); r += 2)
        painter.fillRect(g.rows[r].rect, rule);

    painter.setPen(Qt::NoPen);
    for (const TimelineGeometry::Band& b : g.bands) {
        QColor c = b.colour;
        c.setAlphaF(static_cast<float>(b.alpha));
        painter.fillRect(b.rect, c);
    }
    for (const TimelineGeometry::Mark& mark : g.marks) {
        // Two pixels wide with flat caps, so the marks end exactly at their end points.
        painter.setPen(QPen(mark.colour, twipsPerPixel * 2, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(mark.line);
    }
    for (const TimelineLabel& label : g.labels) {
        painter.setFont(LabelFont(g.fontTwips, label.bold));
        painter.setPen(label.colour.isValid() ? label.colour : ink);
        // TextDontClip lets text draw past its tight box rather than being cut off.
        painter.drawText(label.box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, label.text);
    }
    // Drawn last, so the cursor stays above bars and labels from the axis top to the plot bottom.
    if (g.cursorX >= 0) {
        const QColor cursor = view.dark ? QColor(0xFF, 0xB3, 0x00) : QColor(0xE6, 0x51, 0x00);
        painter.setPen(QPen(cursor, twipsPerPixel * 2));
        painter.drawLine(QLineF(g.cursorX, g.axis.top(), g.cursorX, g.plot.bottom()));
    }
    painter.restore();
}

} // namespace sarvelo::windows
