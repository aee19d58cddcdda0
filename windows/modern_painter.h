#pragma once
// The modern wheel: the zodiac band in the elements' tints with a degree
// scale, the houses with their numbers and the angles labelled, each body's
// glyph with its degree, sign and minutes, and the aspects within their
// orbs as chords weighted by how near exact they are; the aspect grid
// beside it wherever the position table is shown.

#include "windows/wheel_painter.h"

namespace sarvelo::windows {

class ModernWheelPainter final : public WheelPainter {
public:
    [[nodiscard]] bool AspectGrid() const override { return true; }
    [[nodiscard]] MarkPlacement Place(const WheelLayout& layout, const WheelData& data, const WheelStyle& style,
                                      const ScreenMetrics& screen, std::array<BodyMark, kMarkRows + 1>& marks,
                                      std::array<BodyMark, kMarkRows + 1>& natalMarks) const override;
    void Paint(const WheelScene& scene, WheelPicture& picture) const override;
};

/// The four elements in the signs' order (Aries fire, Taurus earth, Gemini
/// air, Cancer water, and again), and a sign's tint and ink on a style's paper.
enum class Element : uint8_t { Fire, Earth, Air, Water };
[[nodiscard]] Element ElementOf(int signIndex);
[[nodiscard]] QColor ElementTint(Element element, const WheelStyle& style);
[[nodiscard]] QColor ElementInk(Element element, const WheelStyle& style);

} // namespace sarvelo::windows
