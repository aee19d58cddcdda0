#pragma once
// What a wheel is drawn from: the chart's places and marks (WheelData), the
// style that tells the window's wheel from the printed chart (WheelStyle),
// and the screen the sizes are scaled by.

#include "aspects/aspect_search.h"
#include "aspects/orb_aspects.h"
#include "ephemeris/chart.h"
#include "settings/chart_style.h"
#include "windows/tables.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sarvelo::windows {

/// Screen facts the wheel scales by: the screen's width in twips and its
/// twips per pixel (the mark sizes are screen pixels).
struct ScreenMetrics {
    double widthTwips = 15360;
    double twipsPerPixel = 15;
};

/// Everything in which the printed chart differs from the window's wheel;
/// ScreenStyle() and PrintStyle() give the two sets.
struct WheelStyle {
    settings::ChartStyle chart = settings::ChartStyle::Classic; ///< the chart style drawn (PainterOf)
    double diameterFactor = 0.98;     ///< D = factor x the smaller side
    double portraitCentreFactor = 1;  ///< centre x = factor x W / 2 unless W > H
    double fontPoints = 25;           ///< header and cusp labels, before scaling
    bool fontScaleByPage = false;     ///< scale the font by D / W instead of by k
    double cuspRingFactor = 0.85;     ///< middle circle and outer end of the cusp lines, x R
    double trackSpanFactor = 0.60;    ///< the 11 tracks span this much of R from 0.25 R
    int geocentricTrackShift = 0;     ///< mark i on track i + shift (heliocentric: i - 1)
    double penUnitTwips = 0;          ///< twips per pen unit; 0: the screen's twips per pixel
    double basePen = 2;               ///< pen widths in pen units
    double majorCuspPen = 2;          ///< the horizon and the meridian
    double minorCuspPen = 1;
    double aspectPen = 1;
    bool colourMarks = true;          ///< marks in their palette colour, else black
    bool colourTableNames = true;     ///< table names in the mark colour, else black
    bool abbreviations = false;       ///< two-letter abbreviation beside each mark
    double headerRightFactor = 1;     ///< header right edge: factor x W - margin
    double headerRightMargin = 300;
    double headerTop = 20;
    bool headerModeLast = false;      ///< mode line last, after an empty line (printed order)
    bool tableAlways = false;         ///< position table whatever the window state
    double tableTop = 20;
    double tableFontPoints = 9;
    bool tableAtWheelEdge = false;    ///< table columns from the wheel's left edge
    double tableFontMaxPoints = 9;    ///< the table's font grows with the wheel up to this
    bool glyphs = true;               ///< each mark's body glyph beside it (else the plain marks)
    bool dark = false;                ///< light ink on a dark background
    bool familyDashes = false;        ///< aspect families told apart by dashes, not colours
    double edgeMarginTwips = 0;       ///< nothing moved closer than this to the surface's edge
};

/// The points of a birth chart the live bodies aspect: body-list rows 1 to
/// 11, then its Ascendant and Midheaven (as the transit search numbers them).
using aspects::kNatalAsc;
using aspects::kNatalMc;
using aspects::kNatalPoints;

/// A birth chart shown inside the live bodies (the bi-wheel).
struct NatalRing {
    std::string name;
    bool progressed = false; ///< the birth chart progressed to the moment, not the birth chart
    std::array<float, kMarkRows + 1> lon{};    ///< by body-list row; -1 without a position
    std::array<double, kMarkRows + 1> speed{}; ///< degrees per day, negative while retrograde
    float asc = -1; ///< -1: none (the birth time is unknown)
    float mc = -1;
    std::array<float, 13> cusps{}; ///< house cusps, index 1 to 12 (none while asc is -1)
    bool timeUnknown = false; ///< a noon chart, said in the header
};

/// What one drawing needs: the shown bodies' places from a chart, the
/// header, the marks' sizes and the aspect lines.
struct WheelData {
    ephemeris::ChartRecord chart;            ///< date, time, place, window state, colours
    std::array<float, 13> cusps{};           ///< house cusps, index 1 to 12
    /// The Ascendant and the Midheaven, drawn as the horizon and the meridian
    /// (in Equal, Whole Sign and Morinus houses not on cusps 1 and 10); -1:
    /// the cusps stand for them.
    float asc = -1;
    float mc = -1;
    /// The header's house line: the system's name when it is not Placidus
    /// ("Whole Sign"), or why the cusps are Porphyry's ("Porphyry: Placidus
    /// fails at 70°N"); empty for Placidus's own cusps.
    QString houseLine;
    /// The header's zodiac line in the sidereal zodiac ("Sidereal (Lahiri
    /// 24°13′)"); empty in the tropical one.
    QString zodiacLine;
    bool sidereal = false; ///< the longitudes are sidereal: the table adds each body's nakshatra
    /// The place's name from the atlas ("Lisbon, Lisbon District, Portugal"),
    /// a header line under the coordinates; empty when the place has none.
    QString placeName;
    std::array<float, kMarkRows + 1> geoLon{};   ///< by mark index 1 to 11
    std::array<float, kMarkRows + 1> helLon{};
    std::array<double, kMarkRows + 1> geoSpeed{};
    std::array<int16_t, kMarkRows + 1> sizes{};  ///< mark radius, screen pixels
    /// The body-list rows shown; each takes a track of its own, in the
    /// list's order.
    ephemeris::BodySet shown = ephemeris::kDefaultBodies;
    bool heliocentric = false;
    bool showLines = false;                  ///< ShowAspectLines is exactly -1
    aspects::AspectLineMatrix lines{};
    std::optional<NatalRing> natal;          ///< a birth chart: the bi-wheel
    /// The aspect (1 to 9) each live body (1 to 11) perfects with each birth
    /// point (1 to kNatalPoints) within the lines' window; 0 none.
    std::array<std::array<int16_t, kNatalPoints + 1>, kMarkRows + 1> natalLines{};
    /// The aspects within their orbs at the moment shown: between the shown
    /// bodies (ids body-list rows), and from them to the birth chart's
    /// points (ids 1 to kNatalPoints).
    std::vector<aspects::OrbAspect> orbAspects;
    std::vector<aspects::OrbAspect> natalOrbAspects;
    /// The almanac's lines (the Moon's phase, its void, the planetary hour,
    /// sunrise and sunset), shown at the bottom left; empty: none.
    std::vector<QString> almanac;
};

} // namespace sarvelo::windows
