// The wheel's layout, checked by geometry (the stored marks, the primitives'
// places, a pixel at a mark's centre) rather than by whole images, and the
// pointer readout's hits and texts.

#include "windows/wheel.h"
#include "wheel_fixtures.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using namespace sarvelo::windows;
using namespace wheel_fixtures;

TEST(Wheel, GeometryOfTheReferenceSquare)
{
    const WheelGeometry g = ComputeGeometry(10000, 10000, 100, ScreenStyle(), kScreen);
    EXPECT_DOUBLE_EQ(g.D, 9800);
    EXPECT_DOUBLE_EQ(g.R, 4900);
    EXPECT_NEAR(g.k, 0.638, 0.0005);
    EXPECT_NEAR(g.fontTwips / 20, 16, 0.1);
    EXPECT_NEAR(TrackRadius(g, ScreenStyle(), 1), 1492.3, 0.05); // the Sun's track
    EXPECT_NEAR(TrackRadius(g, ScreenStyle(), 11), 4165, 1e-9);  // the node's

    // Drawn as computed where the header leaves the wheel room beside it.
    Marks marks = NamedMarks();
    const WheelPicture p = BuildWheel(16000, 10000, SampleData(), ScreenStyle(), kScreen, marks);
    const auto circles = ItemsOf(p, WheelItem::Kind::Circle);
    ASSERT_EQ(circles.size(), 3u);
    EXPECT_NEAR(circles[0].radius, 4900, 1e-9);
    EXPECT_NEAR(circles[1].radius, 4165, 1e-9);
    EXPECT_NEAR(circles[2].radius, 1225, 1e-9);
    EXPECT_EQ(circles[0].a, QPointF(8000, 5000));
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
    (void)BuildWheel(16000, 10000, d, ScreenStyle(), kScreen, marks);
    EXPECT_NEAR(marks[1].X, 8000 - 1492.27, 0.05);
    EXPECT_NEAR(marks[1].Y, 5000, 0.01);
    EXPECT_FLOAT_EQ(marks[1].HitRadius, 75);
    EXPECT_FLOAT_EQ(marks[1].Longitude, 123.4f);
}

// The heavy horizon and meridian lie at the Ascendant and the Midheaven in
// every house system: on cusps 1, 4, 7 and 10 where the houses begin there,
// apart from them in Equal (the meridian), Whole Sign and Morinus houses.
TEST(Wheel, HorizonAndMeridianLieAtTheAngles)
{
    struct Row {
        const char* system;
        double cusp1;     // the houses are 30 degrees wide from here
        float asc, mc;
    };
    for (const Row& r : {Row{"quadrant-like", 100, 100, 10}, Row{"Equal", 100, 100, 2.5f},
                         Row{"Whole Sign", 90, 100, 2.5f}, Row{"Morinus", 95, 100, 2.5f}}) {
        SCOPED_TRACE(r.system);
        WheelData d = SampleData(r.cusp1);
        d.asc = r.asc;
        d.mc = r.mc;
        Marks marks = NamedMarks();
        const WheelPicture p = BuildWheel(16000, 10000, d, ScreenStyle(), kScreen, marks);
        const WheelGeometry g = ComputeGeometry(16000, 10000, d.cusps[1], ScreenStyle(), kScreen);
        const double ring = ScreenStyle().cuspRingFactor * g.R;
        const double inner = 0.25 * g.R;
        const double heavy = ScreenStyle().majorCuspPen * kScreen.twipsPerPixel;
        std::vector<double> heavyAt; // longitudes of the heavy radial lines
        for (const WheelItem& line : ItemsOf(p, WheelItem::Kind::Line)) {
            if (line.pen != heavy)
                continue;
            for (double lon = 0; lon < 360; lon += 0.5)
                if (Near(line.a, PointAt(g, lon, ring)) && Near(line.b, PointAt(g, lon, inner)))
                    heavyAt.push_back(lon);
        }
        std::sort(heavyAt.begin(), heavyAt.end());
        std::vector<double> want{r.asc, std::fmod(r.asc + 180.0, 360.0), r.mc, std::fmod(r.mc + 180.0, 360.0)};
        std::sort(want.begin(), want.end());
        EXPECT_EQ(heavyAt, want);
    }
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

    // The atlas's name of the place, under the coordinates on screen and
    // on paper (before the mode there).
    const QString sydney = QStringLiteral("Sydney, New South Wales, Australia");
    const auto named = HeaderLines(east.chart, false, false, sydney);
    ASSERT_EQ(named.size(), 8u);
    EXPECT_EQ(named[7], sydney);
    const auto namedPrinted = HeaderLines(east.chart, false, true, sydney);
    ASSERT_EQ(namedPrinted.size(), 9u);
    EXPECT_EQ(namedPrinted[6], "33S52");
    EXPECT_EQ(namedPrinted[7], sydney);
    EXPECT_EQ(namedPrinted[8], "GEOCENTRIC");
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
    const WheelGeometry g = ComputeGeometry(16000, 10000, d.cusps[1], ScreenStyle(), kScreen);
    const WheelStyle plain = ScreenStyle(false); // no glyphs, so no leaders among the lines

    // 12 cusp lines, the aspect lines and the legend's three samples.
    Marks geo = NamedMarks();
    const WheelPicture pg = BuildWheel(16000, 10000, d, plain, kScreen, geo);
    EXPECT_EQ(ItemsOf(pg, WheelItem::Kind::Disc).size(), 11u);
    EXPECT_EQ(ItemsOf(pg, WheelItem::Kind::Line).size(), 12u + 4u + 3u);

    d.heliocentric = true;
    Marks helio = geo;
    const WheelPicture ph = BuildWheel(16000, 10000, d, plain, kScreen, helio);
    EXPECT_EQ(ItemsOf(ph, WheelItem::Kind::Disc).size(), 9u);
    EXPECT_EQ(ItemsOf(ph, WheelItem::Kind::Line).size(), 12u + 1u + 3u);
    for (int i : {2, 11}) {
        EXPECT_EQ(helio[i].X, geo[i].X);
        EXPECT_EQ(helio[i].HitRadius, geo[i].HitRadius);
    }
    EXPECT_NEAR(std::hypot(helio[1].X - g.cx, helio[1].Y - g.cy), 0.25 * g.R, 0.05); // on the inner circle
    EXPECT_NEAR(std::hypot(geo[1].X - g.cx, geo[1].Y - g.cy), TrackRadius(g, ScreenStyle(), 1), 0.05);

    // Lines off: the search's codes are there, nothing is drawn.
    d.heliocentric = false;
    d.showLines = false;
    EXPECT_EQ(ItemsOf(BuildWheel(16000, 10000, d, plain, kScreen, geo), WheelItem::Kind::Line).size(), 12u);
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
        QImage image(QSize(1000, 600) * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::red);
        {
            QPainter painter(&image);
            DrawWheel(painter, 15, 15000, 9000, d, ScreenStyle(), kScreen, marks, ratio > 1 ? &backdrop : nullptr);
        }
        // The outer ring (radius 0.98 x 600 / 2 = 294 pixels) on the middle row.
        EXPECT_LT(qGray(image.pixel(static_cast<int>(std::lround((500 - 294) * ratio)), static_cast<int>(300 * ratio))), 64);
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

// ---- Layout at any size ----

// The almanac's lines are kept in the backdrop with the rings: a kept
// backdrop shows the lines of the picture it paints, not the ones it kept.
TEST(Wheel, KeptBackdropFollowsTheAlmanac)
{
    const auto paint = [](const WheelData& d, WheelBackdrop* backdrop) {
        Marks marks = NamedMarks();
        QImage image(QSize(1000, 600), QImage::Format_RGB32);
        image.fill(Qt::red);
        QPainter painter(&image);
        DrawWheel(painter, 15, 15000, 9000, d, ScreenStyle(), kScreen, marks, backdrop);
        return image;
    };
    WheelData before = WithAlmanac(SampleData());
    WheelData after = before;
    after.almanac[2] = QStringLiteral("Next void at Dec 14 17:39");
    WheelBackdrop backdrop;
    EXPECT_EQ(paint(before, &backdrop), paint(before, nullptr));
    EXPECT_EQ(paint(after, &backdrop), paint(after, nullptr));
    EXPECT_NE(paint(after, nullptr), paint(before, nullptr));
}

TEST(WheelLayout, NothingOverlapsAtAnySize)
{
    struct Size {
        int w, h;
        bool maximized;
    };
    const WheelData crowded = CrowdedData();
    for (const Size& size : {Size{400, 400, false}, Size{640, 480, false}, Size{640, 480, true}, Size{800, 600, true},
                             Size{1400, 1000, false}, Size{1400, 1000, true}, Size{2000, 2000, false},
                             Size{3840, 2160, false}, Size{1000, 400, false}, Size{400, 1000, true}}) {
        for (const bool glyphs : {true, false}) {
            SCOPED_TRACE(testing::Message() << size.w << "x" << size.h << (size.maximized ? " maximized" : "")
                                            << (glyphs ? " glyphs" : ""));
            for (WheelData d :
                 {SampleData(), crowded, HighLatitudeData(), WithNatal(crowded), WithAlmanac(WithNatal(crowded))}) {
                d.chart.windowState = size.maximized ? 2 : 0;
                Marks marks = NamedMarks();
                ExpectNothingOverlaps(BuildWheel(size.w * 15.0, size.h * 15.0, d, ScreenStyle(glyphs), kScreen, marks));
            }
        }
    }
}

// Where nothing collides the reference layout stands; where the header
// would touch the wheel the wheel moves aside or shrinks.
TEST(WheelLayout, MovesOnlyWhatCollides)
{
    const WheelData d = SampleData();
    Marks marks = NamedMarks();
    const WheelPicture wide = BuildWheel(21000, 15000, d, ScreenStyle(), kScreen, marks);
    const auto rings = ItemsOf(wide, WheelItem::Kind::Circle);
    EXPECT_EQ(rings[0].a, QPointF(10500, 7500));
    EXPECT_DOUBLE_EQ(rings[0].radius, 0.49 * 15000);

    const WheelPicture square = BuildWheel(6000, 6000, d, ScreenStyle(), kScreen, marks);
    const WheelItem outer = ItemsOf(square, WheelItem::Kind::Circle)[0];
    EXPECT_LT(outer.radius, 0.49 * 6000);
    EXPECT_LT(outer.a.x(), 3000); // aside, away from the header at the top right
}

// The printed page on both orientations, black and in colour, with glyphs
// or abbreviations: the landscape table no longer sits on the ring.
TEST(WheelLayout, PrintedPagesInBothOrientations)
{
    for (WheelData d : {HighLatitudeData(), WithNatal(CrowdedData())}) {
    d.chart.windowState = 0;
    for (const QSizeF page : {QSizeF(12240, 15840), QSizeF(15840, 12240), QSizeF(11906, 16838), QSizeF(16838, 11906)}) {
        for (const bool colour : {false, true}) {
            for (const bool glyphs : {false, true}) {
                SCOPED_TRACE(testing::Message() << page.width() << "x" << page.height() << " colour " << colour
                                                << " glyphs " << glyphs);
                Marks marks = NamedMarks();
                ExpectNothingOverlaps(
                    BuildWheel(page.width(), page.height(), d, PrintStyle(colour, glyphs), kScreen, marks));
            }
        }
    }
    }
}

// The window's least size: labels and header no smaller than about 11
// pixels, and still nothing overlaps, on a small and on a wide screen.
TEST(WheelLayout, SmallestSurfaceKeepsLabelsReadableAndClear)
{
    for (const double screenPixels : {1024.0, 1920.0, 3840.0}) {
        const ScreenMetrics screen{screenPixels * 15, 15};
      for (const bool almanac : {false, true}) {
        const double side = MinimumSurfaceTwips(ScreenStyle(), screen, almanac ? 7 : 0);
        SCOPED_TRACE(testing::Message() << screenPixels << " pixels wide, least side " << side / 15
                                        << (almanac ? " with the almanac" : ""));
        EXPECT_LT(side / 15, almanac ? 520 : 420); // a corner of the desktop
        for (const bool glyphs : {true, false}) {
            for (WheelData d : {CrowdedData(), HighLatitudeData()}) {
                if (almanac)
                    d = WithAlmanac(d);
                Marks marks = NamedMarks();
                const WheelPicture p = BuildWheel(side, side, d, ScreenStyle(glyphs), screen, marks);
                ExpectNothingOverlaps(p);
                for (const WheelItem& t : ItemsOf(p, WheelItem::Kind::Text)) {
                    if (t.bold && t.face == WheelItem::Face::Text && t.text != "R") { // labels and header
                        EXPECT_GE(t.fontTwips / 15.0, 10.9) << t.text.toStdString();
                    }
                }
            }
        }
      }
    }
}

// ---- Glyphs, colours and lines ----

TEST(WheelGlyphs, EachShownBodyCarriesItsGlyphBesideItsMark)
{
    WheelData d = CrowdedData();
    for (const bool helio : {false, true}) {
        SCOPED_TRACE(helio);
        d.heliocentric = helio;
        Marks marks = NamedMarks();
        const WheelPicture p = BuildWheel(21000, 15000, d, ScreenStyle(), kScreen, marks);
        const auto texts = ItemsOf(p, WheelItem::Kind::Text);
        for (int i = 1; i <= kShownBodies; ++i) {
            const QString glyph = helio && i == 1 ? QStringLiteral("\u2641")
                                                  : QString::fromUtf8(kBodyList[i].glyph.data(),
                                                                      static_cast<qsizetype>(kBodyList[i].glyph.size()));
            const auto it = std::find_if(texts.begin(), texts.end(), [&](const WheelItem& t) { return t.text == glyph; });
            if (helio && !kBodyList[i].heliocentric) {
                EXPECT_EQ(it, texts.end()) << i;
                continue;
            }
            ASSERT_NE(it, texts.end()) << i;
            // Within a few glyph sizes of its mark, in the body's colour family.
            const QRectF box = TextBox(*it);
            EXPECT_LT(Nearest(QPointF(marks[i].X, marks[i].Y), box), 6 * it->fontTwips) << i;
        }
        // Retrograde Jupiter and Pluto carry an "R" (geocentric only).
        const auto rs = std::count_if(texts.begin(), texts.end(), [](const WheelItem& t) { return t.text == "R"; });
        EXPECT_EQ(rs, helio ? 0 : 2);
    }

    // Off: the plain marks, no glyph; the printed page takes abbreviations.
    Marks marks = NamedMarks();
    d.heliocentric = false;
    const WheelPicture plain = BuildWheel(21000, 15000, d, ScreenStyle(false), kScreen, marks);
    EXPECT_FALSE(HasText(plain, QString::fromUtf8("\u2609")));
    const WheelPicture paper = BuildWheel(12240, 15840, d, PrintStyle(false, false), kScreen, marks);
    EXPECT_TRUE(HasText(paper, QStringLiteral("JU")));
    EXPECT_FALSE(HasText(paper, QString::fromUtf8("\u2643")));
}

// A stellium: the marks stay at their true places, the glyphs fan out and
// those moved away get a leader that starts at their mark's edge.
TEST(WheelGlyphs, StelliumFansGlyphsWithLeaders)
{
    WheelData d = CrowdedData();
    d.showLines = false;
    Marks marks = NamedMarks();
    const WheelPicture p = BuildWheel(21000, 15000, d, ScreenStyle(), kScreen, marks);
    const WheelGeometry g = ComputeGeometry(21000, 15000, d.cusps[1], ScreenStyle(), kScreen);
    for (int i : {1, 3, 4, 6, 7, 10}) {
        const QPointF want = PointAt(g, d.geoLon[i], TrackRadius(g, ScreenStyle(), i));
        EXPECT_NEAR(marks[i].X, want.x(), 0.5) << i;
        EXPECT_NEAR(marks[i].Y, want.y(), 0.5) << i;
    }
    const auto discs = ItemsOf(p, WheelItem::Kind::Disc);
    int leaders = 0;
    for (const WheelItem& line : ItemsOf(p, WheelItem::Kind::Line)) {
        for (const WheelItem& disc : discs) {
            if (std::abs(std::hypot(line.a.x() - disc.a.x(), line.a.y() - disc.a.y()) - disc.radius) < 1) {
                ++leaders;
                EXPECT_EQ(line.colour.isValid(), true);
            }
        }
    }
    EXPECT_GE(leaders, 1);
    ExpectNothingOverlaps(p);

    // The pointer over a glyph names its body, as over its mark.
    for (int i : {1, 3, 4, 6, 7, 10}) {
        const int x = static_cast<int>(std::lround((marks[i].TagLeft + marks[i].TagRight) / 2));
        const int y = static_cast<int>(std::lround((marks[i].TagTop + marks[i].TagBottom) / 2));
        EXPECT_TRUE(PointOnMark(x, y, marks[i])) << i;
        EXPECT_FALSE(PointInCircle(x, y, marks[i])) << i;
        for (int j = 1; j <= kShownBodies; ++j)
            EXPECT_TRUE(j == i || !PointOnMark(x, y, marks[j])) << i << " and " << j;
    }
}

// The bi-wheel: the birth chart's marks and glyphs on a ring of their own
// inside the live ones, named "(natal)" for the readout, and lines from live
// bodies to birth points as chords of the inner circle.
TEST(WheelGlyphs, BirthChartStandsOnItsOwnRingInside)
{
    const WheelData d = WithNatal(CrowdedData());
    Marks marks = NamedMarks();
    const WheelPicture p = BuildWheel(21000, 15000, d, ScreenStyle(), kScreen, marks);
    const auto rings = ItemsOf(p, WheelItem::Kind::Circle);
    ASSERT_EQ(rings.size(), 4u);
    const QPointF centre = rings[0].a;
    const double natalRing = rings[3].radius, inner = rings[2].radius;
    EXPECT_GT(natalRing, inner);
    const auto distance = [&](float x, float y) { return std::hypot(x - centre.x(), y - centre.y()); };
    for (int i = 1; i <= kShownBodies; ++i) {
        const BodyMark& natal = p.natalMarks[i];
        EXPECT_GT(natal.HitRadius, 0) << i;
        EXPECT_GT(distance(natal.X, natal.Y), inner) << i;
        EXPECT_LT(distance(natal.X, natal.Y), natalRing) << i;
        EXPECT_GT(distance(marks[i].X, marks[i].Y), natalRing) << i; // the live one outside
        // The same zodiac: the birth mark lies at its longitude's angle.
        const WheelGeometry g = ComputeGeometry(21000, 15000, d.cusps[1], ScreenStyle(), kScreen);
        const QPointF at = PointAt(g, d.natal->lon[i], 1000) - QPointF(g.cx, g.cy);
        const QPointF got = QPointF(natal.X, natal.Y) - centre;
        EXPECT_NEAR(std::atan2(got.y(), got.x()), std::atan2(at.y(), at.x()), 1e-4) << i;
        EXPECT_EQ(ReadoutLines(natal, false)[0].trimmed().toStdString(),
                  std::string(sarvelo::ephemeris::ListedName(i, false)) + " (natal)");
        // A point on its glyph names it too.
        const int x = static_cast<int>(std::lround((natal.TagLeft + natal.TagRight) / 2));
        const int y = static_cast<int>(std::lround((natal.TagTop + natal.TagBottom) / 2));
        EXPECT_TRUE(PointOnMark(x, y, natal)) << i;
    }
    // Two glyphs per body (live and natal), one "R" for each retrograde mark.
    const auto texts = ItemsOf(p, WheelItem::Kind::Text);
    const QString sun = QString::fromUtf8("\u2609");
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [&](const WheelItem& t) { return t.text == sun; }), 2);
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const WheelItem& t) { return t.text == "R"; }), 3);

    // Lines to birth points: chords of the inner circle at both longitudes.
    const auto chordTo = [&](double fromLon, double toLon) {
        const WheelGeometry g = ComputeGeometry(21000, 15000, d.cusps[1], ScreenStyle(), kScreen);
        const QPointF shift = centre - QPointF(g.cx, g.cy);
        const QPointF a = PointAt(g, fromLon, inner) + shift, b = PointAt(g, toLon, inner) + shift;
        const auto lines = ItemsOf(p, WheelItem::Kind::Line);
        return std::any_of(lines.begin(), lines.end(), [&](const WheelItem& l) { return Near(l.a, a) && Near(l.b, b); });
    };
    EXPECT_TRUE(chordTo(d.geoLon[1], d.natal->lon[1]));
    EXPECT_TRUE(chordTo(d.geoLon[2], d.natal->asc));
    EXPECT_TRUE(chordTo(d.geoLon[5], d.natal->mc));

    EXPECT_TRUE(HasText(p, "Natal: Ada")); // the header names the birth chart

    // The birth chart's houses as ticks out of the inner circle, its angles
    // longer: each radial, starting on the inner circle, short of the ring.
    {
        const WheelGeometry g = ComputeGeometry(21000, 15000, d.cusps[1], ScreenStyle(), kScreen);
        const QPointF shift = centre - QPointF(g.cx, g.cy);
        const auto tickAt = [&](double lon) {
            const auto lines = ItemsOf(p, WheelItem::Kind::Line);
            double longest = 0;
            for (const WheelItem& l : lines)
                if (Near(l.a, PointAt(g, lon, inner) + shift)) {
                    const QPointF out = PointAt(g, lon, inner + 1000) + shift;
                    const double along = std::hypot(l.b.x() - l.a.x(), l.b.y() - l.a.y());
                    const QPointF dir = (out - l.a) / 1000.0;
                    if (Near(l.b, l.a + dir * along))
                        longest = std::max(longest, along);
                }
            return longest;
        };
        const double cuspTick = tickAt(d.natal->cusps[2]);
        const double ascTick = tickAt(d.natal->asc);
        EXPECT_GT(cuspTick, 0);
        EXPECT_GT(ascTick, cuspTick);
        EXPECT_GT(tickAt(d.natal->mc), cuspTick);
        EXPECT_LT(inner + ascTick, 0.45 * g.R);
    }

    // Without a birth chart: no natal ring, no natal marks.
    const WheelPicture plain = BuildWheel(21000, 15000, CrowdedData(), ScreenStyle(), kScreen, marks);
    EXPECT_EQ(ItemsOf(plain, WheelItem::Kind::Circle).size(), 3u);
    EXPECT_EQ(plain.natalMarks[1].HitRadius, 0);
}

TEST(WheelColours, FaintPaletteEntriesGetADarkerShadeOfTheirHue)
{
    for (const int index : {14, 7, 11, 10}) { // yellow, light grey, light cyan, light green
        SCOPED_TRACE(index);
        const QColor faint = PaletteColour(index);
        const QColor shade = LegibleOn(faint, Qt::white, 3);
        EXPECT_GE(ContrastRatio(shade, Qt::white), 3);
        EXPECT_LT(ContrastRatio(faint, Qt::white), 3);
        if (faint.hsvSaturation() > 0) {
            EXPECT_NEAR(shade.hsvHue(), faint.hsvHue(), 2);
        }
    }
    EXPECT_EQ(LegibleOn(PaletteColour(12), Qt::white, 3), PaletteColour(12)); // red is left alone

    // On the wheel: the Sun's disc keeps its yellow with a darker outline,
    // its glyph is readable; on a dark wheel the black Moon turns light.
    WheelData d = SampleData();
    Marks marks = NamedMarks();
    const WheelPicture light = BuildWheel(21000, 15000, d, ScreenStyle(), kScreen, marks);
    const auto discs = ItemsOf(light, WheelItem::Kind::Disc);
    EXPECT_EQ(discs[0].colour, PaletteColour(14));
    EXPECT_GE(ContrastRatio(discs[0].outline, Qt::white), 3);
    for (const WheelItem& t : ItemsOf(light, WheelItem::Kind::Text))
        EXPECT_GE(ContrastRatio(t.colour, light.paper), 4.5) << t.text.toStdString();

    const WheelPicture dark = BuildWheel(21000, 15000, d, ScreenStyle(true, true), kScreen, marks);
    EXPECT_LT(ContrastRatio(dark.paper, Qt::black), 2);
    for (const WheelItem& item : dark.items)
        EXPECT_GE(ContrastRatio(item.kind == WheelItem::Kind::Disc ? item.outline : item.colour, dark.paper), 3)
            << static_cast<int>(item.kind) << ' ' << item.text.toStdString();
}

// Conjunctions join the two marks; other aspects are chords of the inner
// circle; lines take their family's colour, or on black paper its dashes;
// a legend names the families while lines are shown.
TEST(WheelLines, ConjunctionsJoinMarksAndFamiliesAreTold)
{
    EXPECT_EQ(FamilyOf(1), AspectFamily::Hard);
    EXPECT_EQ(FamilyOf(5), AspectFamily::Hard);
    EXPECT_EQ(FamilyOf(7), AspectFamily::Hard);
    EXPECT_EQ(FamilyOf(4), AspectFamily::Soft);
    EXPECT_EQ(FamilyOf(6), AspectFamily::Soft);
    EXPECT_EQ(FamilyOf(2), AspectFamily::Minor);
    EXPECT_EQ(FamilyOf(8), AspectFamily::Minor);
    EXPECT_EQ(FamilyOf(12), AspectFamily::Minor);

    WheelData d = SampleData();
    d.showLines = true;
    d.lines[2][9] = 1; // Moon conjunct Neptune
    d.lines[1][5] = 6; // trine
    d.lines[3][4] = 2; // semisextile
    const auto lineBetween = [](const WheelPicture& p, const QPointF& a, const QPointF& b) {
        for (const WheelItem& line : ItemsOf(p, WheelItem::Kind::Line))
            if ((Near(line.a, a) && Near(line.b, b)) || (Near(line.a, b) && Near(line.b, a)))
                return std::optional<WheelItem>(line);
        return std::optional<WheelItem>();
    };
    for (const bool print : {false, true}) {
        SCOPED_TRACE(print);
        const WheelStyle style = print ? PrintStyle(false) : ScreenStyle();
        Marks marks = NamedMarks();
        const WheelPicture p = BuildWheel(print ? 12240 : 21000, print ? 15840 : 15000, d, style, kScreen, marks);
        const auto conjunction = lineBetween(p, QPointF(marks[2].X, marks[2].Y), QPointF(marks[9].X, marks[9].Y));
        ASSERT_TRUE(conjunction.has_value());
        const WheelItem outer = ItemsOf(p, WheelItem::Kind::Circle)[2]; // the inner circle
        const auto chordEnd = [&](int i) {
            const double a = std::atan2(marks[i].Y - outer.a.y(), marks[i].X - outer.a.x());
            return QPointF(outer.a.x() + outer.radius * std::cos(a), outer.a.y() + outer.radius * std::sin(a));
        };
        const auto trine = lineBetween(p, chordEnd(1), chordEnd(5));
        const auto minor = lineBetween(p, chordEnd(3), chordEnd(4));
        ASSERT_TRUE(trine && minor);
        if (print) {
            EXPECT_EQ(conjunction->dash, WheelItem::Dash::Solid);
            EXPECT_EQ(trine->dash, WheelItem::Dash::Dashed);
            EXPECT_EQ(minor->dash, WheelItem::Dash::Dotted);
            EXPECT_EQ(trine->colour, QColor(Qt::black));
        } else {
            EXPECT_NE(conjunction->colour, trine->colour);
            EXPECT_NE(trine->colour, minor->colour);
            EXPECT_NE(conjunction->colour, minor->colour);
        }
        EXPECT_TRUE(HasText(p, "Hard") && HasText(p, "Soft") && HasText(p, "Minor"));
    }
    d.showLines = false;
    Marks marks = NamedMarks();
    EXPECT_FALSE(HasText(BuildWheel(21000, 15000, d, ScreenStyle(), kScreen, marks), "Hard"));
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
