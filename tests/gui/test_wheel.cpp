// The wheel's layout, checked by geometry (the stored marks, the primitives'
// places, a pixel at a mark's centre) rather than by whole images, and the
// pointer readout's hits and texts.

#include "windows/wheel.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace sarvelo::clock;

using Marks = std::array<BodyMark, kShownBodies + 1>;

// The reference screen: 1024 pixels of 15 twips.
const ScreenMetrics kScreen{15360, 15};

Marks NamedMarks()
{
    Marks marks;
    for (int i = 1; i <= kShownBodies; ++i) {
        marks[i].Name = FixedWidth(std::string(kBodyList[i].name), kMarkNameLength);
        marks[i].Abbrev = kBodyList[i].abbrev;
    }
    return marks;
}

// A chart with cusp 1 at `asc`, equal houses, and body i at asc + 25 i.
WheelData SampleData(double asc = 100)
{
    WheelData d;
    d.chart.year = 2026, d.chart.month = 12, d.chart.day = 13;
    d.chart.hour = 9, d.chart.minute = 5, d.chart.second = 7;
    d.chart.longitude = 74.0167, d.chart.longitudeSide = "W";
    d.chart.latitude = 40.7167, d.chart.latitudeSide = "N";
    for (int i = 1; i <= 12; ++i)
        d.cusps[i] = static_cast<float>(std::fmod(asc + 30 * (i - 1), 360.0));
    for (int i = 1; i <= kShownBodies; ++i) {
        d.geoLon[i] = d.helLon[i] = static_cast<float>(std::fmod(asc + 25 * i, 360.0));
        d.geoSpeed[i] = 1;
        d.sizes[i] = kBodySize[i];
        d.chart.colour[i] = kBodyColour[i];
    }
    return d;
}

std::vector<WheelItem> ItemsOf(const WheelPicture& p, WheelItem::Kind kind)
{
    std::vector<WheelItem> out;
    std::copy_if(p.items.begin(), p.items.end(), std::back_inserter(out),
                 [kind](const WheelItem& item) { return item.kind == kind; });
    return out;
}

bool HasText(const WheelPicture& p, const QString& text)
{
    return std::any_of(p.items.begin(), p.items.end(),
                       [&](const WheelItem& item) { return item.kind == WheelItem::Kind::Text && item.text == text; });
}

TEST(Wheel, GeometryOfTheReferenceSquare)
{
    const WheelGeometry g = ComputeGeometry(10000, 10000, 100, ScreenStyle(), kScreen);
    EXPECT_DOUBLE_EQ(g.D, 9800);
    EXPECT_DOUBLE_EQ(g.R, 4900);
    EXPECT_NEAR(g.k, 0.638, 0.0005);
    EXPECT_NEAR(g.fontTwips / 20, 16, 0.1);
    EXPECT_NEAR(TrackRadius(g, ScreenStyle(), 1), 1492.3, 0.05); // the Sun's track
    EXPECT_NEAR(TrackRadius(g, ScreenStyle(), 11), 4165, 1e-9);  // the node's

    Marks marks = NamedMarks();
    const WheelPicture p = BuildWheel(10000, 10000, SampleData(), ScreenStyle(), kScreen, marks);
    const auto circles = ItemsOf(p, WheelItem::Kind::Circle);
    ASSERT_EQ(circles.size(), 3u);
    EXPECT_NEAR(circles[0].radius, 4900, 1e-9);
    EXPECT_NEAR(circles[1].radius, 4165, 1e-9);
    EXPECT_NEAR(circles[2].radius, 1225, 1e-9);
    EXPECT_EQ(circles[0].a, QPointF(5000, 5000));
}

TEST(Wheel, CuspOneLiesLeftAndLongitudesRunCounterClockwise)
{
    const WheelGeometry g = ComputeGeometry(10000, 10000, 123.4, ScreenStyle(), kScreen);
    const QPointF left = PointAt(g, 123.4, 1000);
    EXPECT_NEAR(left.x(), 4000, 1e-6);
    EXPECT_NEAR(left.y(), 5000, 1e-6);
    const QPointF below = PointAt(g, 213.4, 1000);
    EXPECT_NEAR(below.x(), 5000, 1e-6);
    EXPECT_NEAR(below.y(), 6000, 1e-6);

    // The marks are stored where they are drawn: Sun at cusp 1 on its track.
    WheelData d = SampleData(123.4);
    d.geoLon[1] = 123.4f;
    Marks marks = NamedMarks();
    (void)BuildWheel(10000, 10000, d, ScreenStyle(), kScreen, marks);
    EXPECT_NEAR(marks[1].X, 5000 - 1492.27, 0.05);
    EXPECT_NEAR(marks[1].Y, 5000, 0.01);
    EXPECT_FLOAT_EQ(marks[1].HitRadius, 75);
    EXPECT_FLOAT_EQ(marks[1].Longitude, 123.4f);
}

TEST(Wheel, CuspLabels)
{
    struct Row {
        int cusp;
        double lon;
        const char* before;
        const char* after;
        int sign;
    };
    for (const Row& r : {Row{1, 29.999, "29", "59'", 0}, Row{1, 0.0, "00", "00'", 0}, Row{1, 12.5, "12", "30'", 0},
                         Row{7, 245.5, "30'", "05", 8}, Row{12, 359.99, "59'", "29", 11}}) {
        SCOPED_TRACE(r.lon);
        const CuspLabel label = MakeCuspLabel(r.cusp, r.lon);
        EXPECT_EQ(label.before, QString::fromLatin1(r.before));
        EXPECT_EQ(label.after, QString::fromLatin1(r.after));
        EXPECT_EQ(label.sign, r.sign);
    }
    EXPECT_EQ(SignGlyph(0), QString(QChar(0x2648)));  // Aries
    EXPECT_EQ(SignGlyph(11), QString(QChar(0x2653))); // Pisces
}

TEST(Wheel, HeaderLines)
{
    const WheelData d = SampleData();
    const auto screen = HeaderLines(d.chart, false, false);
    const std::vector<QString> want{"Pelmar's", "Vortane Trader", "GEOCENTRIC", "Dec 13, 2026",
                                    "09:05:07", "074W01", "40N43"};
    EXPECT_EQ(screen, want);
    const auto printed = HeaderLines(d.chart, true, true);
    ASSERT_EQ(printed.size(), 8u);
    EXPECT_TRUE(printed[2].isEmpty());
    EXPECT_EQ(printed[7], "HELIOCENTRIC");

    // The place as the position table writes it: the side's letter, whatever
    // the settings' text ("East", " s"), and never 60 minutes.
    WheelData east = d;
    east.chart.longitude = 151.99999;
    east.chart.longitudeSide = "East";
    east.chart.latitude = 33 + 52 / 60.0;
    east.chart.latitudeSide = " s";
    const auto place = HeaderLines(east.chart, false, false);
    EXPECT_EQ(place[5], "151E59");
    EXPECT_EQ(place[6], "33S52");
}

// Heliocentric: nine marks from the inner circle outwards, the Moon's and
// the node's records untouched, no line to them; geocentric draws them all.
TEST(Wheel, HeliocentricMarksAndLines)
{
    WheelData d = SampleData();
    d.showLines = true;
    d.lines[1][2] = 1; // Sun-Moon conjunction
    d.lines[2][3] = 5;
    d.lines[3][11] = 5;
    d.lines[1][3] = 5; // the one pair both modes draw
    const WheelGeometry g = ComputeGeometry(10000, 10000, d.cusps[1], ScreenStyle(), kScreen);

    Marks geo = NamedMarks();
    const WheelPicture pg = BuildWheel(10000, 10000, d, ScreenStyle(), kScreen, geo);
    EXPECT_EQ(ItemsOf(pg, WheelItem::Kind::Disc).size(), 11u);
    EXPECT_EQ(ItemsOf(pg, WheelItem::Kind::Line).size(), 12u + 4u);

    d.heliocentric = true;
    Marks helio = geo;
    const WheelPicture ph = BuildWheel(10000, 10000, d, ScreenStyle(), kScreen, helio);
    EXPECT_EQ(ItemsOf(ph, WheelItem::Kind::Disc).size(), 9u);
    EXPECT_EQ(ItemsOf(ph, WheelItem::Kind::Line).size(), 12u + 1u);
    for (int i : {2, 11}) {
        EXPECT_EQ(helio[i].X, geo[i].X);
        EXPECT_EQ(helio[i].HitRadius, geo[i].HitRadius);
    }
    EXPECT_NEAR(std::hypot(helio[1].X - g.cx, helio[1].Y - g.cy), 0.25 * g.R, 0.05); // on the inner circle
    EXPECT_NEAR(std::hypot(geo[1].X - g.cx, geo[1].Y - g.cy), TrackRadius(g, ScreenStyle(), 1), 0.05);

    // Lines off: the search's codes are there, nothing is drawn.
    d.heliocentric = false;
    d.showLines = false;
    EXPECT_EQ(ItemsOf(BuildWheel(10000, 10000, d, ScreenStyle(), kScreen, geo), WheelItem::Kind::Line).size(), 12u);
}

TEST(Wheel, PositionTableOnlyWhenMaximized)
{
    WheelData d = SampleData();
    d.geoSpeed[7] = -0.02; // Saturn retrograde
    Marks marks = NamedMarks();
    const QString saturn = QStringLiteral("   %1 R").arg(static_cast<double>(d.geoLon[7]), 0, 'f', 2);
    const QString jupiter = QStringLiteral("   %1 ").arg(static_cast<double>(d.geoLon[6]), 0, 'f', 2);

    d.chart.windowState = 0;
    const WheelPicture normal = BuildWheel(10000, 8000, d, ScreenStyle(), kScreen, marks);
    EXPECT_FALSE(HasText(normal, QStringLiteral("SATURN          ")));

    d.chart.windowState = 2;
    const WheelPicture maximized = BuildWheel(10000, 8000, d, ScreenStyle(), kScreen, marks);
    EXPECT_TRUE(HasText(maximized, QStringLiteral("SATURN          ")));
    EXPECT_TRUE(HasText(maximized, saturn));
    EXPECT_TRUE(HasText(maximized, jupiter));
    EXPECT_TRUE(HasText(maximized, QStringLiteral("NORTH T.N.      ")));

    d.heliocentric = true;
    const WheelPicture helio = BuildWheel(10000, 8000, d, ScreenStyle(), kScreen, marks);
    EXPECT_FALSE(HasText(helio, saturn));
    EXPECT_FALSE(HasText(helio, QStringLiteral("MOON            ")));
    EXPECT_FALSE(HasText(helio, QStringLiteral("NORTH T.N.      ")));
}

// A body whose data file is missing has no place: no mark, no hit.
TEST(Wheel, BodyWithoutPositionGetsNoMark)
{
    WheelData d = SampleData();
    d.geoLon[8] = -1;
    Marks marks = NamedMarks();
    const WheelPicture p = BuildWheel(10000, 10000, d, ScreenStyle(), kScreen, marks);
    EXPECT_EQ(ItemsOf(p, WheelItem::Kind::Disc).size(), 10u);
    EXPECT_EQ(marks[8].HitRadius, 0);
}

// Painted through the twips transform: the pixel at each mark's centre has
// the mark's palette colour, at 1x and on a 2x (high-DPI) image, with the
// rings stroked or blitted from a kept backdrop (its second use).
TEST(Wheel, MarkCentresCarryTheirColours)
{
    WheelBackdrop backdrop;
    for (const qreal ratio : {1.0, 2.0, 2.0}) {
        SCOPED_TRACE(ratio);
        WheelData d = SampleData();
        Marks marks = NamedMarks();
        QImage image(QSize(600, 600) * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::red);
        {
            QPainter painter(&image);
            DrawWheel(painter, 15, 9000, 9000, d, ScreenStyle(), kScreen, marks, ratio > 1 ? &backdrop : nullptr);
        }
        // The outer ring (radius 0.98 x 300 / 2 = 147 pixels) on the middle row.
        EXPECT_LT(qGray(image.pixel(static_cast<int>(std::lround((300 - 147) * ratio)), static_cast<int>(300 * ratio))), 64);
        for (int i : {1, 4, 6, 8}) {
            const QPoint centre(static_cast<int>(std::lround(marks[i].X / 15 * ratio)),
                                static_cast<int>(std::lround(marks[i].Y / 15 * ratio)));
            EXPECT_EQ(image.pixelColor(centre), PaletteColour(kBodyColour[i])) << i;
        }
        EXPECT_EQ(image.pixelColor(QPoint(2, static_cast<int>(300 * ratio))), QColor(Qt::white));
    }
}

TEST(Wheel, SamePictureIgnoresOnlyInvisibleChanges)
{
    WheelData d = SampleData();
    Marks marks = NamedMarks();
    const WheelPicture a = BuildWheel(9000, 9000, d, ScreenStyle(), kScreen, marks);
    d.geoLon[5] += 1e-6f;
    EXPECT_TRUE(SamePicture(a, BuildWheel(9000, 9000, d, ScreenStyle(), kScreen, marks), 15));
    d.geoLon[5] += 0.5f;
    EXPECT_FALSE(SamePicture(a, BuildWheel(9000, 9000, d, ScreenStyle(), kScreen, marks), 15));
    d = SampleData();
    d.chart.second += 1; // the header's seconds
    EXPECT_FALSE(SamePicture(a, BuildWheel(9000, 9000, d, ScreenStyle(), kScreen, marks), 15));
}

TEST(Readout, PointInCircle)
{
    BodyMark m;
    m.X = 1000, m.Y = 2000, m.HitRadius = 75;
    EXPECT_TRUE(PointInCircle(1000, 2000, m));
    EXPECT_TRUE(PointInCircle(1074, 2000, m));
    EXPECT_FALSE(PointInCircle(1075, 2000, m)); // on the rim
    EXPECT_FALSE(PointInCircle(1000, 1925, m));
    m.HitRadius = 0; // never drawn
    EXPECT_FALSE(PointInCircle(1000, 2000, m));
}

TEST(Readout, Lines)
{
    BodyMark m;
    m.Name = FixedWidth("MARS", kMarkNameLength);
    m.Longitude = 245.5f;
    const auto geo = ReadoutLines(m, false);
    EXPECT_EQ(geo[0], QStringLiteral(" MARS           "));
    EXPECT_EQ(geo[1], QStringLiteral(" Geo=5") + QChar(0x2650) + QStringLiteral(" 30   245.50"));
    m.Longitude = 0.999f; // minutes round up to 60 within the degree: kept at 59
    EXPECT_EQ(ReadoutLines(m, true)[1], QStringLiteral(" Helio=0") + QChar(0x2648) + QStringLiteral(" 59   1.00"));
}

} // namespace
