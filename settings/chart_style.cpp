#include "settings/chart_style.h"

#include <algorithm>
#include <cctype>

namespace sarvelo::settings {

std::string_view ChartStyleKey(ChartStyle style)
{
    for (const ChartStyleInfo& info : kChartStyles)
        if (info.style == style)
            return info.key;
    return kChartStyles.front().key;
}

std::optional<ChartStyle> ParseChartStyle(std::string_view key)
{
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!key.empty() && blank(key.front()))
        key.remove_prefix(1);
    while (!key.empty() && blank(key.back()))
        key.remove_suffix(1);
    for (const ChartStyleInfo& info : kChartStyles)
        if (std::equal(key.begin(), key.end(), info.key.begin(), info.key.end(),
                       [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
            return info.style;
    return std::nullopt;
}

std::string ChartStyleKeys()
{
    std::string text;
    for (const ChartStyleInfo& info : kChartStyles)
        text += (text.empty() ? "" : ", ") + std::string(info.key);
    return text;
}

} // namespace sarvelo::settings
