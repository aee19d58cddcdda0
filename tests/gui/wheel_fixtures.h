#pragma once
// The wheels the wheel's tests draw (a plain chart, a crowded one, a birth
// chart inside, an almanac under it) and the checks they share.

#include "windows/wheel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace wheel_fixtures {

using namespace sarvelo::windows;

using Marks = std::array<BodyMark, kMarkRows + 1>;

// The reference screen: 1024 pixels of 15 twips.
inline const ScreenMetrics kScreen{15360, 15};

inline Marks NamedMarks()
{
    Marks marks;
    for (int i = 1; i <= kShownBodies; ++i) {
        marks[i].Name = FixedWidth(std::string(kBodyList[i].name), kMarkNameLength);
        marks[i].Abbrev = kBodyList[i].abbrev;
    }
    return marks;
}

// A chart with cusp 1 at `asc`, equal houses, and body i at asc + 25 i.
inline WheelData SampleData(double asc = 100)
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

inline std::vector<WheelItem> ItemsOf(const WheelPicture& p, WheelItem::Kind kind)
{
    std::vector<WheelItem> out;
    std::copy_if(p.items.begin(), p.items.end(), std::back_inserter(out),
                 [kind](const WheelItem& item) { return item.kind == kind; });
    return out;
}

inline bool Near(const QPointF& p, const QPointF& q) { return std::hypot(p.x() - q.x(), p.y() - q.y()) < 1; }

inline bool HasText(const WheelPicture& p, const QString& text)
{
    return std::any_of(p.items.begin(), p.items.end(),
                       [&](const WheelItem& item) { return item.kind == WheelItem::Kind::Text && item.text == text; });
}

// A chart that crowds the wheel: unequal houses, a five-body stellium
// within four degrees (two of them retrograde), the Moon on a cusp and
// aspect lines shown.
inline WheelData CrowdedData()
{
    WheelData d = SampleData(100);
    const std::array<double, 13> cusps{0, 100, 118, 141, 172, 208, 245, 280, 298, 321, 352, 28, 65};
    for (int i = 1; i <= 12; ++i)
        d.cusps[i] = static_cast<float>(cusps[i]);
    const std::array<double, kShownBodies + 1> lon{0, 290.2, 118.0, 291.5, 288.9, 300, 292.4, 290.8, 33, 350, 291.9, 200};
    for (int i = 1; i <= kShownBodies; ++i)
        d.geoLon[i] = d.helLon[i] = static_cast<float>(lon[i]);
    d.geoSpeed[6] = -0.1;
    d.geoSpeed[10] = -0.01;
    d.showLines = true;
    d.lines[1][3] = 1;  // conjunctions in the stellium
    d.lines[6][10] = 1;
    d.lines[1][8] = 6;  // trine
    d.lines[2][11] = 2; // semisextile
    return d;
}

// The houses at 64 degrees north: six cusps within 25 degrees on each side.
inline WheelData HighLatitudeData()
{
    WheelData d = CrowdedData();
    const std::array<double, 13> cusps{0,      259.91, 341.40, 35.75, 55.65,  66.49, 73.93,
                                       79.91, 161.40, 215.75, 235.65, 246.49, 253.93};
    for (int i = 1; i <= 12; ++i)
        d.cusps[i] = static_cast<float>(cusps[i]);
    return d;
}

// A birth chart inside `d`: bodies spread round the wheel with a stellium
// of three, one retrograde, and lines from live bodies to birth points.
inline WheelData WithNatal(WheelData d)
{
    NatalRing natal;
    natal.name = "Ada";
    const std::array<double, kShownBodies + 1> lon{0, 10, 200, 12.5, 14, 95, 160, 250, 300, 330, 41, 225};
    for (int i = 1; i <= kShownBodies; ++i) {
        natal.lon[i] = static_cast<float>(lon[i]);
        natal.speed[i] = 1;
    }
    natal.speed[7] = -0.05;
    natal.asc = 17.5f;
    natal.mc = 281;
    for (int i = 1; i <= 12; ++i) // Porphyry-like: three houses in each quadrant
        natal.cusps[static_cast<size_t>(i)] = static_cast<float>(
            i <= 3 ? 17.5 + (i - 1) * (101 - 17.5) / 3 : i <= 6 ? 101 + (i - 4) * (197.5 - 101) / 3
            : i <= 9 ? 197.5 + (i - 7) * (281 - 197.5) / 3 : 281 + (i - 10) * (377.5 - 281) / 3);
    d.natal = natal;
    d.showLines = true;
    d.natalLines[1][1] = 5;               // Sun square natal Sun
    d.natalLines[2][kNatalAsc] = 6;  // Moon trine the Ascendant
    d.natalLines[5][kNatalMc] = 1;   // Mars conjunct the Midheaven
    return d;
}

// `d` with an almanac of seven lines under the wheel.
inline WheelData WithAlmanac(WheelData d)
{
    d.almanac = {QStringLiteral("Waxing Gibbous, 83%"), QStringLiteral("Full Moon Dec 24 01:28"),
                 QStringLiteral("Moon void of course until Dec 12 16:05"), QStringLiteral("Moon in Cancer until 16:05"),
                 QString::fromUtf8("Hour of \u2644 Saturn until 14:37"), QStringLiteral("Sunrise 07:14"),
                 QStringLiteral("Sunset 16:31")};
    return d;
}

inline double Farthest(const QPointF& p, const QRectF& box)
{
    const double dx = std::max(std::abs(box.left() - p.x()), std::abs(box.right() - p.x()));
    const double dy = std::max(std::abs(box.top() - p.y()), std::abs(box.bottom() - p.y()));
    return std::hypot(dx, dy);
}

inline double Nearest(const QPointF& p, const QRectF& box)
{
    const double dx = std::max({box.left() - p.x(), 0.0, p.x() - box.right()});
    const double dy = std::max({box.top() - p.y(), 0.0, p.y() - box.bottom()});
    return std::hypot(dx, dy);
}

// Every text inside the surface, no two texts touching, no text across a
// ring, no glyph on a mark.
inline void ExpectNothingOverlaps(const WheelPicture& p)
{
    const auto texts = ItemsOf(p, WheelItem::Kind::Text);
    const auto rings = ItemsOf(p, WheelItem::Kind::Circle);
    const auto discs = ItemsOf(p, WheelItem::Kind::Disc);
    ASSERT_FALSE(texts.empty());
    const QRectF surface(0, 0, p.widthTwips, p.heightTwips);
    for (size_t n = 0; n < texts.size(); ++n) {
        const QRectF box = TextBox(texts[n]);
        if (box.isEmpty())
            continue; // blanks
        EXPECT_TRUE(surface.contains(box)) << texts[n].text.toStdString();
        for (size_t m = n + 1; m < texts.size(); ++m)
            EXPECT_FALSE(box.intersects(TextBox(texts[m])))
                << '"' << texts[n].text.toStdString() << "\" and \"" << texts[m].text.toStdString() << '"';
        for (const WheelItem& ring : rings) {
            const double half = ring.pen / 2;
            EXPECT_TRUE(Farthest(ring.a, box) < ring.radius - half || Nearest(ring.a, box) > ring.radius + half)
                << '"' << texts[n].text.toStdString() << "\" crosses the ring of radius " << ring.radius;
        }
        if (texts[n].face == WheelItem::Face::Sign && texts[n].bold) { // a body glyph
            for (const WheelItem& disc : discs)
                EXPECT_GE(Nearest(disc.a, box), disc.radius) << texts[n].text.toStdString();
        }
    }
}

} // namespace wheel_fixtures
