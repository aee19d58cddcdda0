#pragma once
// Where the marks go on a laid-out wheel: each shown body on a track of its
// own (a birth chart on its ring inside them), its glyph beside it or, where
// that place is taken, fanned out along the track with a leader back to the
// mark; and the cusp labels spread along their band where houses are narrow.
// A chart style paints over these places; colours are the painter's.

#include "windows/wheel_data.h"
#include "windows/wheel_layout.h"
#include "windows/wheel_picture.h"

#include <QPointF>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace sarvelo::windows {

/// One mark drawn, live or natal.
struct PlacedMark {
    BodyMark* record = nullptr; ///< its display record (X, Y, HitRadius, the glyph's box)
    int row = 0;                ///< body-list row
    QPointF at;                 ///< centre
    double radius = 0;          ///< drawn
    double lon = 0;
    double bandInner = 0;       ///< the glyph stays between these radii
    double bandOuter = 0;
    double spacing = 0;         ///< a step in or out
    bool retrograde = false;
    bool natal = false;
};

/// A mark's glyph (or, without glyphs, its abbreviation) where it was placed,
/// the retrograde "R" after it, and the leader from the mark when the glyph
/// stands away from it. Their colours are left to the painter.
struct PlacedGlyph {
    std::optional<std::pair<QPointF, QPointF>> leader;
    WheelItem glyph;
    std::optional<WheelItem> retro;
    /// A style that writes each body's place beside its glyph: the degree,
    /// the sign's glyph and the minutes, in that order.
    std::vector<WheelItem> place;
    /// A tick at the body's true longitude on the degree scale.
    std::optional<std::pair<QPointF, QPointF>> tick;
};

/// The places of everything a wheel marks.
struct MarkPlacement {
    /// The cusp lines, index 1 to 12, from the cusp ring to the inner circle.
    std::array<std::pair<QPointF, QPointF>, 13> cuspLines{};
    /// The cusp labels in drawing order: for each cusp the text before, the
    /// text after and the sign between them.
    std::vector<WheelItem> cuspLabels;
    bool biWheel = false;   ///< a birth chart's ring inside the live bodies
    double natalOuter = 0;  ///< its outer radius
    /// The marks, the live ones in body-list order, then the birth chart's.
    std::vector<PlacedMark> marks;
    /// Index into marks of each body-list row's live mark; -1 none.
    std::array<int, kMarkRows + 1> liveIndex{};
    /// One per mark, in the same order, when the style shows glyphs or
    /// abbreviations; else empty.
    std::vector<PlacedGlyph> glyphs;
};

/// Places the marks of `data` on `layout`, storing each shown mark's X, Y,
/// HitRadius, Longitude (and Speed, geocentric) and its glyph's box in
/// `marks`, and the birth chart's in `natalMarks`.
[[nodiscard]] MarkPlacement PlaceMarks(const WheelLayout& layout, const WheelData& data, const WheelStyle& style,
                                       const ScreenMetrics& screen, std::array<BodyMark, kMarkRows + 1>& marks,
                                       std::array<BodyMark, kMarkRows + 1>& natalMarks);

} // namespace sarvelo::windows
