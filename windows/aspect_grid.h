#pragma once
// The aspect grid: the triangle of the shown bodies, their glyphs on the
// diagonal and in the cell of each pair the aspect within its orb, in its
// family's colour, with the orb in degrees and minutes and "A" (applying)
// or "S" (separating). A block of the layout beside the wheel, wherever
// the position table is shown.

#include "windows/wheel_data.h"
#include "windows/wheel_picture.h"

#include <QRectF>

#include <vector>

namespace sarvelo::windows {

struct AspectGridLayout {
    QRectF box;              ///< the square the triangle stands in
    double cell = 0;         ///< a cell's side, twips
    int glyphTwips = 0;      ///< the glyphs' size
    int orbTwips = 0;        ///< the orbs' size
    std::vector<int> cells;  ///< the body-list rows on the diagonal, in order

    /// The cell of the `row`-th and `column`-th body (row >= column; equal:
    /// the diagonal).
    [[nodiscard]] QRectF Cell(size_t row, size_t column) const;
    /// The triangle as one box per row (what the wheel keeps clear of).
    [[nodiscard]] std::vector<QRectF> RowBoxes() const;
};

/// The grid of `data`'s shown bodies in type about the table's, its box at
/// (0, 0), its side at most `maxSide` (the type smaller to fit, down to
/// `leastTwips`); no cells when fewer than two bodies are shown or the grid
/// does not fit.
[[nodiscard]] AspectGridLayout AspectGridFor(const WheelData& data, int tableTwips, double maxSide,
                                             double leastTwips);

/// The orb's text in a cell: "2°14′".
[[nodiscard]] QString OrbText(double orb);

/// Appends the grid's primitives.
void PaintAspectGrid(const AspectGridLayout& grid, const WheelData& data, const WheelStyle& style, double penUnit,
                     std::vector<WheelItem>& items);

} // namespace sarvelo::windows
