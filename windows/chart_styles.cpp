/*
 * Maps each chart style to its painter and menu caption, with Classic taken for Modern's
 * counterpart and for any value the switch does not list.
 */
#include "windows/chart_styles.h"

#include "windows/modern_painter.h"

namespace sarvelo::windows {

const WheelPainter& PainterOf(settings::ChartStyle style)
{
    // Function-local statics keep one painter per style alive for the whole program, so the
    // returned references never dangle.
    static const ClassicWheelPainter classic;
    static const ModernWheelPainter modern;
    switch (style) {
    case settings::ChartStyle::Modern:
        return modern;
    case settings::ChartStyle::Classic:
        break;
    }
    return classic;
}

const char* ChartStyleCaption(settings::ChartStyle style)
{
    switch (style) {
    case settings::ChartStyle::Modern:
        return "&Modern Wheel";
    case settings::ChartStyle::Classic:
        break;
    }
    return "&Classic Wheel";
}

} // namespace sarvelo::windows
