#include "platform/qt/placement.h"

#include "platform/ini_file.h"
#include "platform/paths.h"
#include "settings/classic_number.h"

#include <array>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sarvelo::platform {

namespace {

// Placement values are read into a 256-character buffer.
constexpr std::size_t kPlacementBufferSize = 256;

// The placement file as it is now; a missing or unreadable file reads as
// empty, so every key takes its default.
platform::IniFile LoadForReading(const std::string& file)
{
    std::optional<platform::IniFile> ini = platform::IniFile::Load(file);
    return ini ? std::move(*ini) : platform::IniFile();
}

std::string Read(const platform::IniFile& ini, std::string_view section, std::string_view key,
                 std::string_view defaultValue)
{
    return ini.ReadString(section, key, defaultValue, kPlacementBufferSize);
}

} // namespace

bool IsFixedBorder(BorderStyle style)
{
    return style == BorderStyle::FixedSingle || style == BorderStyle::FixedDialog ||
           style == BorderStyle::FixedToolWindow;
}

void CenterWindow(PlacementWindow& window)
{
    window.SetLeft(window.ScreenWidth() / 2 - window.Width() / 2);
    window.SetTop(window.ScreenHeight() / 2 - window.Height() / 2);
}

void RestoreWindowPlacement(const std::string& file, PlacementWindow& window, const char* section)
{
    const bool fixed = IsFixedBorder(window.Border());
    const platform::IniFile ini = LoadForReading(file);

    const std::string height = Read(ini, section, "Height", " 0");
    if (!height.empty() && !fixed && settings::LeadingNumber(height) > 0)
        window.SetHeight(settings::LeadingNumber(height));
    const std::string width = Read(ini, section, "Width", " 0");
    if (!width.empty() && !fixed && settings::LeadingNumber(width) > 0)
        window.SetWidth(settings::LeadingNumber(width));

    const std::string left = Read(ini, section, "Left", " 0");
    if (left.empty()) {
        CenterWindow(window);
    } else {
        if (settings::LeadingNumber(left) > 0)
            window.SetLeft(settings::LeadingNumber(left));
        if (window.Left() > window.ScreenWidth() - window.Width()) {
            CenterWindow(window);
            return;
        }
    }

    const std::string top = Read(ini, section, "Top", " 0");
    if (!top.empty() && settings::LeadingNumber(top) > 0)
        window.SetTop(settings::LeadingNumber(top));
}

void RestoreWindowState(const std::string& file, PlacementWindow& window)
{
    const std::string state = Read(LoadForReading(file), "Window", "State", "2");
    if (state.empty())
        return;
    const double code = settings::LeadingNumber(state);
    if (code == kStateNormal || code == kStateMinimized || code == kStateMaximized)
        window.SetState(static_cast<int16_t>(code));
}

bool SaveWindowState(const std::string& file, const PlacementWindow& window)
{
    return platform::WriteProfileString("Window", "State",
                                        settings::FormatClassicNumber(int32_t{window.State()}),
                                        file);
}

bool SaveWindowPlacement(const std::string& file, PlacementWindow& window, const char* section)
{
    if (window.State() == kStateMinimized)
        window.SetState(kStateNormal);

    std::optional<platform::IniFile> ini = platform::IniFile::Load(file);
    if (!ini)
        return false;
    const std::array<std::pair<const char*, double>, 4> values{{
        {"Height", window.Height()},
        {"Width", window.Width()},
        {"Left", window.Left()},
        {"Top", window.Top()},
    }};
    for (const auto& [key, twips] : values) {
        if (twips >= 0)
            ini->SetValue(section, key,
                          settings::FormatClassicNumber(settings::ToSingleField(twips)));
    }
    return ini->Save(file);
}

std::string WithTrailingSeparator(std::string directory)
{
    if (!directory.empty() && directory.back() != '/')
        directory += '/';
    return directory;
}

std::string PlacementFilePath(const std::string& ephemDirectory, const std::string& settingsPath)
{
    // /usr holds what packages install (the clock's own data among it): a
    // clock run by root, for whom it is writable, must leave nothing there
    // that the package's removal would leave behind.
    const std::string directory = WithTrailingSeparator(platform::NormalPath(ephemDirectory));
    const bool installed = directory.rfind("/usr/", 0) == 0;
    struct stat info {};
    if (!ephemDirectory.empty() && !installed && ::stat(ephemDirectory.c_str(), &info) == 0 &&
        S_ISDIR(info.st_mode) && ::access(ephemDirectory.c_str(), W_OK | X_OK) == 0)
        return WithTrailingSeparator(ephemDirectory) + kPlacementFileName;

    const std::size_t slash = settingsPath.rfind('/');
    const std::string settingsDirectory =
        slash == std::string::npos ? std::string("./") : settingsPath.substr(0, slash + 1);
    return settingsDirectory + kPlacementFileName;
}

} // namespace sarvelo::platform
