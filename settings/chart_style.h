#pragma once
// The chart styles the wheel can be drawn in, and their keys in the
// settings file and on the command line ("classic", "modern"). A new style
// is one more entry of kChartStyles.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sarvelo::settings {

enum class ChartStyle : uint8_t { Classic, Modern };

struct ChartStyleInfo {
    ChartStyle style;
    std::string_view key; ///< NC ChartStyle and --style
};

/// Every style, in the order the menu lists them; the first is the default.
inline constexpr std::array<ChartStyleInfo, 2> kChartStyles{{
    {ChartStyle::Classic, "classic"},
    {ChartStyle::Modern, "modern"},
}};

[[nodiscard]] std::string_view ChartStyleKey(ChartStyle style);
/// The style of a key, in any case, blanks around it allowed; none for an unknown key.
[[nodiscard]] std::optional<ChartStyle> ParseChartStyle(std::string_view key);
/// The keys joined for a message: "classic, modern".
[[nodiscard]] std::string ChartStyleKeys();

} // namespace sarvelo::settings
