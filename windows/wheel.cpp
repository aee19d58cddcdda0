/*
 * Helpers for the chart wheel: palette, glyph and digit formatting, the screen and print styles,
 * copying a computed chart into WheelData, and the header and readout text. BuildWheel draws in
 * three passes, layout, mark placement and painting, through a painter chosen by the style.
 * DrawWheel and PrintWheel paint the result and pass the marks array through. PointOnMark and
 * ReadoutLines then work on those marks for pointer hits and the readout. Every loop over marks
 * runs from 1 to kMarkRows, so index 0 of these arrays is never filled here.
 */
#include "windows/wheel.h"

#include "windows/chart_styles.h"

#include "core/datetime.h"
#include "ephemeris/nakshatra.h"

#include <QFontDatabase>
#include <QPainter>

#include <cstdio>

namespace sarvelo::windows {

namespace {

// Pen unit of the printed chart: one dot of a 300 dpi printer.
constexpr double kPrintPenUnitTwips = 1440.0 / 300.0;

} // namespace

// Pads to at least count digits with leading zeros, then keeps the last count: (7, 2) gives "07"
// and (123, 2) gives "23".
QString LastDigits(int value, int count)
{
    return QStringLiteral("%1").arg(value, count, 10, QLatin1Char('0')).right(count);
}

// index & 15 wraps any int into the sixteen entries, so 17 picks entry 1 and -1 picks entry 15.
QColor PaletteColour(int index)
{
    static constexpr std::array<QRgb, 16> kPalette{
        0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
        0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    return QColor::fromRgb(kPalette[static_cast<size_t>(index & 15)]);
}

// Offsets a zero-based sign index from U+2648, the start of the Unicode zodiac symbols. The double
// modulo keeps negatives in range, so -1 gives 11, the twelfth sign.
QString SignGlyph(int signIndex)
{
    return QString(QChar(static_cast<char16_t>(0x2648 + ((signIndex % 12) + 12) % 12)));
}

// The static lambda runs on the first call only. It reports each missing family on stderr,
// matching names case-insensitively, and later calls return that cached answer without rescanning
// the font database.
bool CheckWheelFonts()
{
    static const bool ok = [] {
        const QStringList families = QFontDatabase::families();
        bool all = true;
        for (const char* family : {kTextFamily, kSignFamily}) {
            if (!families.contains(QString::fromLatin1(family), Qt::CaseInsensitive)) {
                std::fprintf(stderr,
                             "sarvelo: the font \"%s\" is not installed; the wheel is drawn with "
                             "another font (install fonts-liberation2 and fonts-dejavu-core)\n",
                             family);
                all = false;
            }
        }
        return all;
    }();
    return ok;
}

// The WheelStyle defaults apart from glyphs, dark and a table font capped at 14 points.
WheelStyle ScreenStyle(bool glyphs, bool dark)
{
    WheelStyle s;
    s.glyphs = glyphs;
    s.dark = dark;
    s.tableFontMaxPoints = 14;
    return s;
}

// Without colour, families are told apart by dashes and the marks and table names stay uncoloured.
// Without glyphs, abbreviations are used. Pens count 300 dpi dots of 4.8 twips, so the major cusp
// pen of 4 is 19.2 twips wide.
WheelStyle PrintStyle(bool colour, bool glyphs)
{
    WheelStyle s;
    s.glyphs = glyphs;
    s.familyDashes = !colour;
    s.diameterFactor = 0.85;
    s.portraitCentreFactor = 0.95;
    s.fontPoints = 18;
    s.fontScaleByPage = true;
    s.cuspRingFactor = 0.86;
    s.trackSpanFactor = 0.61;
    s.geocentricTrackShift = -1;
    s.penUnitTwips = kPrintPenUnitTwips;
    s.majorCuspPen = 4;
    s.minorCuspPen = 2;
    s.aspectPen = 2;
    s.colourMarks = colour;
    s.colourTableNames = colour;
    s.abbreviations = !glyphs;
    s.headerRightFactor = 0.9;
    s.headerRightMargin = 150;
    s.headerTop = 100;
    s.headerModeLast = true;
    s.tableAlways = true;
    s.tableTop = 100;
    s.tableFontPoints = 8;
    s.tableFontMaxPoints = 8;
    s.tableAtWheelEdge = true;
    return s;
}

// Longitudes are narrowed to float. The house line stays empty for Placidus and the zodiac line
// for a tropical zodiac, so only other systems get a caption. Rows 1 to kMarkRows follow
// kBodyList's order.
void TakePositions(const ephemeris::Chart& chart, WheelData& data)
{
    data.cusps = chart.cusps;
    data.asc = static_cast<float>(chart.Body(ephemeris::body::kAscendant).lon);
    data.mc = static_cast<float>(chart.Body(ephemeris::body::kMidheaven).lon);
    data.houseLine = chart.houseSystem == ephemeris::HouseSystem::Placidus
                         ? QString()
                         : QString::fromStdString(ephemeris::HouseSystemLine(chart));
    data.zodiacLine = chart.zodiac.Sidereal() ? QString::fromStdString(ephemeris::ZodiacCaption(chart.zodiac, chart.jde))
                                              : QString();
    data.sidereal = chart.zodiac.Sidereal();
    data.shown = chart.request.shown;
    for (int i = 1; i <= kMarkRows; ++i) {
        const ephemeris::BodyPlace& place = chart.Body(kBodyList[i].number);
        data.geoLon[i] = static_cast<float>(place.lon);
        data.helLon[i] = static_cast<float>(place.helLon);
        data.geoSpeed[i] = place.speed;
    }
}

// Minutes are rounded down. Cusps 1 to 6 read degrees then minutes and cusps 7 to 12 the reverse.
// For example, 15 degrees 7 minutes gives "15" and "07'" on cusp 3, but "07'" and "15" on cusp 9.
// The sign from SplitLongitude is one-based and is stored zero-based.
CuspLabel MakeCuspLabel(int cusp, double lonDeg)
{
    const ephemeris::SignPosition p = ephemeris::SplitLongitude(lonDeg, ephemeris::MinuteRounding::Down);
    const int signIndex = p.sign - 1;
    const int degrees = p.degrees;
    const int minutes = p.minutes;
    const bool rightHalf = cusp >= 7;
    const int first = rightHalf ? minutes : degrees;
    const int second = rightHalf ? degrees : minutes;
    CuspLabel label;
    label.before = LastDigits(first, 2) + (rightHalf ? QStringLiteral("'") : QString());
    label.after = LastDigits(second, 2) + (rightHalf ? QString() : QStringLiteral("'"));
    label.sign = ((signIndex % 12) + 12) % 12;
    return label;
}

// The header has one string per line: two fixed name lines, the mode, the date, the time, then
// longitude and latitude. The date is the month abbreviation, a two-digit day and a four-digit
// year. The time has the zone abbreviation appended when there is one. With modeLast an empty line
// takes the mode's place and the mode moves to the end.
std::vector<QString> HeaderLines(const ephemeris::ChartRecord& chart, bool heliocentric, bool modeLast,
                                 const QString& placeName)
{
    const QString mode = heliocentric ? QStringLiteral("HELIOCENTRIC") : QStringLiteral("GEOCENTRIC");
    const QString date = QStringLiteral("%1 %2, %3")
                             .arg(QString::fromLatin1(core::MonthAbbrev(chart.month)))
                             .arg(chart.day, 2, 10, QLatin1Char('0'))
                             .arg(chart.year, 4, 10, QLatin1Char('0'));
    const QString time = QStringLiteral("%1:%2:%3")
                             .arg(chart.hour, 2, 10, QLatin1Char('0'))
                             .arg(chart.minute, 2, 10, QLatin1Char('0'))
                             .arg(chart.second, 2, 10, QLatin1Char('0'))
                       + (chart.zoneAbbreviation.empty()
                              ? QString()
                              : QLatin1Char(' ') + QString::fromStdString(chart.zoneAbbreviation));
    const QString lon = QString::fromStdString(ephemeris::FormatPlaceLongitude(chart.longitude, chart.longitudeSide));
    const QString lat = QString::fromStdString(ephemeris::FormatPlaceLatitude(chart.latitude, chart.latitudeSide));
    const QString brand1 = QStringLiteral("Pelmar's");
    const QString brand2 = QStringLiteral("Vortane Trader");
    std::vector<QString> lines = modeLast ? std::vector<QString>{brand1, brand2, QString(), date, time, lon, lat, mode}
                                          : std::vector<QString>{brand1, brand2, mode, date, time, lon, lat};
    // Index 7 is just after the latitude in both orders: the end of the seven-line list, or just
    // before the mode in the eight-line one.
    if (!placeName.isEmpty())
        lines.insert(lines.begin() + 7, placeName);
    return lines;
}

// The order is fixed. LayOut sizes the wheel from the surface and the painter's aspect grid. Place
// then works from that layout and is handed marks and the picture's natalMarks. Paint records the
// drawing into the picture from all of these. A non-null stylePainter overrides the painter picked
// by style.chart.
WheelPicture BuildWheel(double widthTwips, double heightTwips, const WheelData& data,
                        const WheelStyle& style, const ScreenMetrics& screen,
                        std::array<BodyMark, kMarkRows + 1>& marks, const WheelPainter* stylePainter)
{
    const WheelPainter& painter = stylePainter ? *stylePainter : PainterOf(style.chart);
    WheelPicture picture;
    picture.widthTwips = widthTwips;
    picture.heightTwips = heightTwips;
    picture.paper = InksOf(style).paper;
    const WheelLayout layout = LayOut(widthTwips, heightTwips, data, style, screen, painter.AspectGrid());
    const MarkPlacement placement = painter.Place(layout, data, style, screen, marks, picture.natalMarks);
    painter.Paint(WheelScene{data, style, screen, layout, placement, marks}, picture);
    return picture;
}

void DrawWheel(QPainter& painter, double twipsPerDevicePixel, double widthTwips, double heightTwips,
               const WheelData& data, const WheelStyle& style, const ScreenMetrics& screen,
               std::array<BodyMark, kMarkRows + 1>& marks, WheelBackdrop* backdrop)
{
    // Builds with the style's own painter and paints at once. marks keeps whatever placement left
    // in it, for later pointer tests.
    PaintWheel(painter, BuildWheel(widthTwips, heightTwips, data, style, screen, marks), twipsPerDevicePixel,
               backdrop);
}

void PrintWheel(QPainter& painter, double twipsPerDevicePixel, double pageWidthTwips, double pageHeightTwips,
                const WheelData& data, const WheelStyle& style, const ScreenMetrics& screen,
                std::array<BodyMark, kMarkRows + 1>& marks)
{
    // The same drawing over the page size, with no backdrop argument.
    DrawWheel(painter, twipsPerDevicePixel, pageWidthTwips, pageHeightTwips, data, style, screen, marks);
}

std::array<BodyMark, kMarkRows + 1> NamedMarks(bool heliocentric)
{
    std::array<BodyMark, kMarkRows + 1> marks;
    for (int i = 1; i <= kMarkRows; ++i) {
        // Each name is padded to kMarkNameLength and each abbreviation to two characters.
        marks[i].Name = FixedWidth(std::string(kBodyList[i].name), kMarkNameLength);
        marks[i].Abbrev = FixedWidth(std::string(kBodyList[i].abbrev), 2);
    }
    // For a heliocentric chart, row 1 is named EARTH.
    if (heliocentric)
        marks[1].Name = FixedWidth("EARTH", kMarkNameLength);
    return marks;
}

bool PointInCircle(int x, int y, const BodyMark& mark)
{
    // Squared distance is compared with the squared radius, so no square root is taken. A point
    // exactly on the rim counts as outside.
    const double dx = x - static_cast<double>(mark.X);
    const double dy = y - static_cast<double>(mark.Y);
    const double r = mark.HitRadius;
    return dx * dx + dy * dy < r * r;
}

bool PointOnMark(int x, int y, const BodyMark& mark)
{
    // The tag rectangle is half-open: its left and top edges are inside, its right and bottom
    // edges are not.
    return PointInCircle(x, y, mark) ||
           (x >= mark.TagLeft && x < mark.TagRight && y >= mark.TagTop && y < mark.TagBottom);
}

std::array<QString, 2> ReadoutLines(const BodyMark& mark, bool heliocentric, bool sidereal)
{
    const double lon = mark.Longitude;
    // Minutes round to nearest here, while cusp labels round down.
    const ephemeris::SignPosition s = ephemeris::SplitLongitude(lon, ephemeris::MinuteRounding::Nearest);
    QString name = QLatin1Char(' ') + QString::fromStdString(mark.Name);
    // A negative longitude skips the nakshatra, pada and dasha lord part, even in a sidereal
    // chart.
    if (sidereal && lon >= 0.0) {
        const ephemeris::NakshatraPosition n = ephemeris::NakshatraOf(lon);
        name += QStringLiteral("  ") + QLatin1String(ephemeris::kNakshatraName[static_cast<size_t>(n.nakshatra)])
            + QLatin1Char(' ') + QString::number(n.pada) + QStringLiteral(" (")
            + QLatin1String(ephemeris::kDashaLordName[static_cast<size_t>(n.lord)]) + QLatin1Char(')');
    }
    // The second line gives the degrees, the sign glyph, the two-digit minutes and then the raw
    // longitude to two decimals.
    return {name,
            (heliocentric ? QStringLiteral(" Helio=") : QStringLiteral(" Geo=")) + QString::number(s.degrees) +
                SignGlyph(s.sign - 1) + QLatin1Char(' ') + LastDigits(s.minutes, 2) + QStringLiteral("   ") +
                QString::number(lon, 'f', 2)};
}

} // namespace sarvelo::windows
