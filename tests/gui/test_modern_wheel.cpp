// The modern wheel, checked by geometry: the signs' sectors where their
// longitudes put them, each body's place written beside its glyph and read
// back from the drawing, nothing overlapping at any size or on paper, a
// stellium fanned out, and the aspect grid's cells against the chart's
// aspects.

#include "windows/aspect_grid.h"
#include "windows/modern_painter.h"
#include "windows/ring_placement.h"
#include "windows/wheel.h"
#include "wheel_fixtures.h"

#include <QPageSize>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace sarvelo::windows;
using namespace wheel_fixtures;
using sarvelo::settings::ChartStyle;

WheelStyle Modern(WheelStyle style)
{
    style.chart = ChartStyle::Modern;
    return style;
}

// The centre of a picture's wheel: the centre of its rings.
QPointF CentreOf(const WheelPicture& p)
{
    const auto rings = ItemsOf(p, WheelItem::Kind::Circle);
    return rings.empty() ? QPointF() : rings.front().a;
}

// The longitude a point on the wheel stands at, for cusp 1 at `cusp1` on
// the left and longitudes counter-clockwise.
double LongitudeAt(const QPointF& centre, const QPointF& p, double cusp1)
{
    const double screen = std::atan2(p.y() - centre.y(), centre.x() - p.x()) * 180 / std::numbers::pi;
    return std::fmod(screen + cusp1 + 720, 360.0);
}

double Apart(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

// The aspects of `d`'s bodies within the default orbs, as the clock computes them.
WheelData WithOrbAspects(WheelData d)
{
    std::vector<sarvelo::aspects::OrbPoint> points;
    for (int i = 1; i <= kShownBodies; ++i)
        if (d.geoLon[i] >= 0)
            points.push_back({static_cast<int16_t>(i), d.geoLon[i], d.geoSpeed[i]});
    d.orbAspects = sarvelo::aspects::AspectsWithinOrb(
        points, sarvelo::aspects::OrbAnglesFor(sarvelo::aspects::SearchRequest{}, 0x1FF), sarvelo::settings::OrbTable{});
    d.showLines = true;
    return d;
}

// Six bodies within ten degrees, two retrograde, against the Ascendant.
WheelData StelliumData()
{
    WheelData d = SampleData(100);
    const std::array<double, kShownBodies + 1> lon{0, 95.2, 97.9, 99.4, 101.0, 103.7, 104.9, 180, 222, 260, 301, 350};
    for (int i = 1; i <= kShownBodies; ++i)
        d.geoLon[i] = d.helLon[i] = static_cast<float>(lon[i]);
    d.geoSpeed[3] = -0.4;
    d.geoSpeed[6] = -0.02;
    return WithOrbAspects(d);
}

TEST(ModernWheel, SignSectorsStandWhereTheirLongitudesPutThem)
{
    for (const double asc : {100.0, 0.0, 287.5}) {
        SCOPED_TRACE(asc);
        Marks marks = NamedMarks();
        const WheelData d = SampleData(asc);
        const WheelPicture p = BuildWheel(21000, 15000, d, Modern(ScreenStyle()), kScreen, marks);
        const QPointF centre = CentreOf(p);
        const auto sectors = ItemsOf(p, WheelItem::Kind::Sector);
        ASSERT_EQ(sectors.size(), 12u);
        for (int sign = 0; sign < 12; ++sign) {
            // The sector's middle, in the painter's angles (counter-clockwise from the right).
            const WheelItem& s = sectors[static_cast<size_t>(sign)];
            const double middle = (s.startDeg + s.spanDeg / 2) * std::numbers::pi / 180;
            const double r = (s.radius + s.inner) / 2;
            const QPointF at(s.a.x() + r * std::cos(middle), s.a.y() - r * std::sin(middle));
            EXPECT_LT(Apart(LongitudeAt(centre, at, asc), 30 * sign + 15), 0.01) << sign;
            EXPECT_EQ(s.colour, ElementTint(ElementOf(sign), ScreenStyle()));
            // The sign's glyph in the middle of its sector.
            const auto glyph = std::find_if(p.items.begin(), p.items.end(), [&](const WheelItem& item) {
                return item.kind == WheelItem::Kind::Text && item.text == SignGlyph(sign) &&
                       item.fontTwips > 0 && Apart(LongitudeAt(centre, TextBox(item).center(), asc), 30 * sign + 15) < 1;
            });
            EXPECT_NE(glyph, p.items.end()) << sign;
        }
    }
    // The four tints stay apart on light, dark and black-and-white paper.
    for (const WheelStyle& style : {ScreenStyle(), ScreenStyle(true, true), PrintStyle(false)}) {
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b)
                EXPECT_NE(ElementTint(static_cast<Element>(a), style), ElementTint(static_cast<Element>(b), style));
        for (int e = 0; e < 4; ++e)
            EXPECT_GE(ContrastRatio(ElementInk(static_cast<Element>(e), style), ElementTint(static_cast<Element>(e), style)),
                      kTextContrast);
    }
}

// Each body's glyph carries its place: the nearest degree text reads the
// degree of its longitude, and the sign and minutes stand beside it.
void ExpectPlacesBesideGlyphs(const WheelPicture& p, const WheelData& d, const Marks& marks)
{
    static const QRegularExpression degreeText(QStringLiteral("^\\d+\u00B0$"));
    const auto texts = ItemsOf(p, WheelItem::Kind::Text);
    for (int i = 1; i <= kShownBodies; ++i) {
        if (d.geoLon[i] < 0 || marks[i].HitRadius <= 0)
            continue;
        const QPointF glyph(marks[i].X, marks[i].Y);
        const PlaceTexts expected = PlaceTextsOf(d.geoLon[i]);
        const WheelItem* nearest = nullptr;
        double best = 1e18;
        for (const WheelItem& t : texts) {
            if (!degreeText.match(t.text).hasMatch())
                continue;
            const QPointF c = TextBox(t).center();
            const double distance = std::hypot(c.x() - glyph.x(), c.y() - glyph.y());
            if (distance < best)
                best = distance, nearest = &t;
        }
        ASSERT_NE(nearest, nullptr);
        EXPECT_EQ(nearest->text, expected.degrees) << "body " << i;
        // Within two glyph sizes of its glyph.
        EXPECT_LT(best, 4 * marks[i].HitRadius) << "body " << i;
        const QRectF tag(QPointF(marks[i].TagLeft, marks[i].TagTop), QPointF(marks[i].TagRight, marks[i].TagBottom));
        for (const QString& text : {expected.sign, expected.minutes}) {
            const bool beside = std::any_of(texts.begin(), texts.end(), [&](const WheelItem& t) {
                return t.text == text && tag.contains(TextBox(t).center());
            });
            EXPECT_TRUE(beside) << "body " << i << ": " << text.toStdString();
        }
        // Retrograde: the sign of it within the column too.
        const bool retro = std::any_of(texts.begin(), texts.end(), [&](const WheelItem& t) {
            return t.text == QStringLiteral("\u211E") && tag.contains(TextBox(t).center());
        });
        EXPECT_EQ(retro, d.geoSpeed[i] < 0) << "body " << i;
    }
}

TEST(ModernWheel, EachBodysPlaceStandsBesideItsGlyph)
{
    for (const WheelData& d : {WithOrbAspects(SampleData()), WithOrbAspects(CrowdedData()), StelliumData()}) {
        Marks marks = NamedMarks();
        const WheelPicture p = BuildWheel(21000, 15000, d, Modern(ScreenStyle()), kScreen, marks);
        ExpectPlacesBesideGlyphs(p, d, marks);
    }
}

TEST(ModernWheel, StelliumFansOutWithLeadersFromTheScale)
{
    const WheelData d = StelliumData();
    Marks marks = NamedMarks();
    const WheelPicture p = BuildWheel(21000, 15000, d, Modern(ScreenStyle()), kScreen, marks);
    ExpectNothingOverlaps(p);
    const QPointF centre = CentreOf(p);
    // The six glyphs keep their order round the wheel and most stand away
    // from their true longitude; a leader starts at each of those.
    const auto lines = ItemsOf(p, WheelItem::Kind::Line);
    double previous = -1;
    int moved = 0;
    for (int i = 1; i <= 6; ++i) {
        const double shown = LongitudeAt(centre, QPointF(marks[i].X, marks[i].Y), d.cusps[1]);
        EXPECT_GT(std::remainder(shown - previous, 360.0), 0) << "body " << i;
        previous = shown;
        if (Apart(shown, d.geoLon[i]) > 0.5) {
            ++moved;
            const bool leader = std::any_of(lines.begin(), lines.end(), [&](const WheelItem& l) {
                return Apart(LongitudeAt(centre, l.a, d.cusps[1]), d.geoLon[i]) < 0.01 &&
                       Apart(LongitudeAt(centre, l.b, d.cusps[1]), shown) < 1;
            });
            EXPECT_TRUE(leader) << "body " << i;
        }
    }
    EXPECT_GE(moved, 4);
}

TEST(ModernWheel, NothingOverlapsAtAnySizeOrOnPaper)
{
    struct Size {
        int w, h;
        bool maximized;
    };
    for (const Size& size : {Size{640, 480, false}, Size{800, 600, true}, Size{1400, 1000, false},
                             Size{1400, 1000, true}, Size{1920, 1080, true}, Size{1000, 400, false}}) {
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(testing::Message() << size.w << "x" << size.h << (size.maximized ? " maximized" : "")
                                            << (dark ? " dark" : ""));
            for (WheelData d : {WithOrbAspects(CrowdedData()), StelliumData(), WithAlmanac(WithNatal(StelliumData()))}) {
                d.chart.windowState = size.maximized ? 2 : 0;
                Marks marks = NamedMarks();
                const WheelPicture p =
                    BuildWheel(size.w * 15.0, size.h * 15.0, d, Modern(ScreenStyle(true, dark)), kScreen, marks);
                ExpectNothingOverlaps(p);
                ExpectPlacesBesideGlyphs(p, d, marks);
            }
        }
    }
    for (const QPageSize::PageSizeId id : {QPageSize::A4, QPageSize::Letter}) {
        const QSizeF points = QPageSize(id).size(QPageSize::Point);
        for (const bool colour : {true, false}) {
            SCOPED_TRACE(testing::Message() << QPageSize(id).name().toStdString() << (colour ? " colour" : ""));
            for (const WheelData& d : {WithOrbAspects(CrowdedData()), WithNatal(StelliumData())}) {
                Marks marks = NamedMarks();
                ExpectNothingOverlaps(BuildWheel(points.width() * 20, points.height() * 20, d,
                                                 Modern(PrintStyle(colour)), kScreen, marks));
            }
        }
    }
}

// Each cell of the grid holds the aspect of its pair within orb, in its
// glyph, with the orb and whether it applies; a pair without one is empty.
TEST(AspectGrid, CellsHoldTheChartsAspects)
{
    WheelData d = SampleData(100);
    d.chart.windowState = 2;
    // The Sun and the Moon a widening trine 2 degrees 15 minutes past exact.
    d.geoLon[1] = 10, d.geoSpeed[1] = 1;
    d.geoLon[2] = 132.25f, d.geoSpeed[2] = 13;
    d = WithOrbAspects(d);
    ASSERT_FALSE(d.orbAspects.empty());
    Marks marks = NamedMarks();
    const WheelStyle style = Modern(ScreenStyle());
    const WheelPicture p = BuildWheel(28800, 15000, d, style, kScreen, marks);
    const AspectGridLayout grid = LayOut(28800, 15000, d, style, kScreen, true).grid;
    ASSERT_EQ(grid.cells.size(), static_cast<size_t>(kShownBodies));
    const auto textsIn = [&](const QRectF& cell) {
        std::vector<QString> found;
        for (const WheelItem& t : ItemsOf(p, WheelItem::Kind::Text))
            if (cell.contains(TextBox(t).center()))
                found.push_back(t.text);
        return found;
    };
    EXPECT_EQ(textsIn(grid.Cell(1, 0)), (std::vector<QString>{QStringLiteral("\u25B3"), QString::fromUtf8("2°15′ S")}));
    for (size_t r = 0; r < grid.cells.size(); ++r) {
        const std::vector<QString> diagonal = textsIn(grid.Cell(r, r));
        ASSERT_EQ(diagonal.size(), 1u);
        EXPECT_EQ(diagonal[0].toStdString(), std::string(kBodyList[grid.cells[r]].glyph));
        for (size_t c = 0; c < r; ++c) {
            const auto a = std::find_if(d.orbAspects.begin(), d.orbAspects.end(), [&](const auto& x) {
                return x.first == grid.cells[c] && x.second == grid.cells[r];
            });
            const std::vector<QString> cell = textsIn(grid.Cell(r, c));
            if (a == d.orbAspects.end()) {
                EXPECT_TRUE(cell.empty()) << r << "," << c;
                continue;
            }
            ASSERT_EQ(cell.size(), 2u) << r << "," << c;
            EXPECT_EQ(cell[1], OrbText(a->orb) + (a->applying ? QStringLiteral(" A") : QStringLiteral(" S")));
        }
    }
    // Not beside a wheel that shows no table.
    d.chart.windowState = 0;
    EXPECT_TRUE(LayOut(28800, 15000, d, style, kScreen, true).grid.cells.empty());
}

} // namespace
