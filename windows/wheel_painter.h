#pragma once
// A chart style's painter: the primitives of one picture, drawn over the
// surface's layout and the marks' placement. The classic wheel is one
// painter; another style (another wheel, a square chart) is another painter
// over the same layout and placement, given to BuildWheel. The inks every
// painter draws with are here too.

#include "windows/wheel_data.h"
#include "windows/wheel_layout.h"
#include "windows/wheel_picture.h"
#include "windows/wheel_placement.h"

#include <QColor>

#include <array>
#include <cstdint>

namespace sarvelo::windows {

/// What a painter draws from: the chart, the style, the screen, where the
/// blocks and the wheel stand and where the marks and glyphs were placed
/// (the marks' records filled in).
struct WheelScene {
    const WheelData& data;
    const WheelStyle& style;
    const ScreenMetrics& screen;
    const WheelLayout& layout;
    const MarkPlacement& placement;
    const std::array<BodyMark, kMarkRows + 1>& marks;
};

/// A chart style: turns a scene into the primitives of `picture` (whose
/// size, paper and birth chart's marks are set already).
class WheelPainter {
public:
    virtual ~WheelPainter() = default;
    /// Whether the style sets the aspect grid beside the wheel wherever the
    /// position table is shown.
    [[nodiscard]] virtual bool AspectGrid() const { return false; }
    /// Where the marks go on the laid-out wheel: the classic tracks unless
    /// the style has its own.
    [[nodiscard]] virtual MarkPlacement Place(const WheelLayout& layout, const WheelData& data,
                                              const WheelStyle& style, const ScreenMetrics& screen,
                                              std::array<BodyMark, kMarkRows + 1>& marks,
                                              std::array<BodyMark, kMarkRows + 1>& natalMarks) const
    {
        return PlaceMarks(layout, data, style, screen, marks, natalMarks);
    }
    virtual void Paint(const WheelScene& scene, WheelPicture& picture) const = 0;
};

/// What every style draws around its wheel: the header, the position table
/// (where shown), the aspect grid (where laid out), the almanac's lines and
/// the lines' legend.
void PaintBlocks(const WheelScene& scene, WheelPicture& picture);

/// The classic wheel: the rings and cusps, the labels, the aspect lines, the
/// marks and their glyphs, the header, the position table, the almanac and
/// the lines' legend.
class ClassicWheelPainter final : public WheelPainter {
public:
    void Paint(const WheelScene& scene, WheelPicture& picture) const override;
};

/// The background and the ink of a wheel in `style`.
[[nodiscard]] QColor PaperOf(const WheelStyle& style);
[[nodiscard]] QColor InkOf(const WheelStyle& style);

/// The three families aspect lines are drawn in: hard (conjunction, square,
/// opposition, semisquare, sesquisquare), soft (sextile, trine) and minor
/// (semisextile, quincunx, the special angles).
enum class AspectFamily : uint8_t { Hard, Soft, Minor };
[[nodiscard]] AspectFamily FamilyOf(int aspectCode);

/// The contrast ratio of two colours (1 to 21, as for text on a background).
[[nodiscard]] double ContrastRatio(const QColor& a, const QColor& b);
/// `colour`, or a darker (on a light paper) or lighter (on a dark paper)
/// shade of its hue with at least `contrast` against `paper`.
[[nodiscard]] QColor LegibleOn(const QColor& colour, const QColor& paper, double contrast);

/// The paper and the ink of a style.
struct Inks {
    QColor paper;
    QColor ink;
};
[[nodiscard]] Inks InksOf(const WheelStyle& style);
/// Least contrast against the paper: marks and glyphs (large shapes), and
/// text such as the table's names.
inline constexpr double kShapeContrast = 3;
inline constexpr double kTextContrast = 4.5;
/// A body's colour as drawn on `inks`: the palette's black is the ink (a
/// black Moon on a dark wheel would vanish), then a legible shade.
[[nodiscard]] QColor BodyInk(const QColor& palette, const Inks& inks, double contrast);
/// An aspect family's colour on `inks`, and its dashes where colours are not used.
[[nodiscard]] QColor FamilyColour(AspectFamily family, const Inks& inks);
[[nodiscard]] WheelItem::Dash FamilyDash(AspectFamily family);

} // namespace sarvelo::windows
