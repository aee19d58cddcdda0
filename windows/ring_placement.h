#pragma once
// The modern wheel's rings and the places on them: the zodiac band and its
// degree scale, the bodies each on the ring of its chart (the moving sky
// outside the band and a birth chart inside it on a bi-wheel) with the
// glyph, then the degree, the sign and the minutes in a column along the
// radius; a crowded stretch of the ring fans its columns out, each with a
// leader from its true longitude on the scale. The angles' labels stand
// just inside the scale and the columns keep clear of them too.

#include "windows/wheel_data.h"
#include "windows/wheel_layout.h"
#include "windows/wheel_placement.h"

namespace sarvelo::windows {

/// Radii of the modern wheel, twips, from the outside in, and its type sizes.
struct ModernRings {
    double bandOuter = 0, bandInner = 0; ///< the zodiac band
    double scaleInner = 0;               ///< the longest tick of the degree scale ends here
    double liveOuter = 0, liveInner = 0; ///< the live bodies' columns
    double natalOuter = 0, natalInner = 0; ///< a birth chart's columns (0: none)
    double houseOuter = 0, houseInner = 0; ///< the house numbers' ring
    double aspect = 0;                     ///< the circle the aspect lines are chords of
    int glyphTwips = 0;  ///< body glyphs
    int labelTwips = 0;  ///< the degrees, signs and minutes beside them
    int signTwips = 0;   ///< the band's sign glyphs
    int houseTwips = 0;  ///< house numbers and the angles' labels
};

/// The rings on the wheel of `g` (with a birth chart's ring on a bi-wheel).
[[nodiscard]] ModernRings ModernRingsOf(const WheelGeometry& g, bool biWheel, const ScreenMetrics& screen);

/// Places the marks of `data` on the modern rings, filling the display
/// records as PlaceMarks does (the mark is the glyph: X, Y its centre, the
/// tag box the column beside it). The cusp lines run from the scale to the
/// aspect circle; the cusp labels are the angles' (AC, MC, DC, IC and the
/// degree and sign of each).
[[nodiscard]] MarkPlacement PlaceRingMarks(const WheelLayout& layout, const ModernRings& rings, const WheelData& data,
                                           std::array<BodyMark, kMarkRows + 1>& marks,
                                           std::array<BodyMark, kMarkRows + 1>& natalMarks);

/// The text of a body's place beside its glyph: "21°", the sign's glyph
/// and "44′" (minutes truncated, as astrologers read a place).
struct PlaceTexts {
    QString degrees, sign, minutes;
};
[[nodiscard]] PlaceTexts PlaceTextsOf(double lon);

} // namespace sarvelo::windows
