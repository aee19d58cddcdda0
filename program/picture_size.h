#pragma once
// The picture size the drawing commands (--render, --timeline) take.

#include <QSize>

#include <optional>
#include <string>

namespace sarvelo::program {

/// The picture size of --size "WxH" (pixels, up to five digits each, an x
/// or X between), each side from `minSide` to `maxSide`; none for any other
/// text.
[[nodiscard]] std::optional<QSize> ReadSizeText(const std::string& text, int minSide, int maxSide);

} // namespace sarvelo::program
