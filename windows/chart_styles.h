#pragma once
// The chart styles as the window offers them: each style's painter and
// its caption in Options > Chart Style.

#include "settings/chart_style.h"
#include "windows/wheel_painter.h"

namespace sarvelo::windows {

/// The painter that draws `style`.
[[nodiscard]] const WheelPainter& PainterOf(settings::ChartStyle style);

/// The caption of a style's menu item ("&Classic Wheel").
[[nodiscard]] const char* ChartStyleCaption(settings::ChartStyle style);

} // namespace sarvelo::windows
