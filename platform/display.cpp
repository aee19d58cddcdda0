/*
 * Decides from three environment values whether the window system Qt would choose has a display
 * server it can reach. PlatformNames splits a QT_QPA_PLATFORM value into bare platform names.
 * MissingDisplay walks those names in order and returns nothing as soon as one is reachable;
 * otherwise it returns a message naming the variable that was needed. The parameterless overload
 * reads the process environment and passes the three values on.
 */
#include "platform/display.h"

#include <cstdlib>
#include <string_view>
#include <vector>

namespace sarvelo::platform {

namespace {

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

/// The platform names of a QT_QPA_PLATFORM value, options cut off.
std::vector<std::string_view> PlatformNames(std::string_view value)
{
    std::vector<std::string_view> names;
    // Example: "xcb:opt;;wayland-egl" gives "xcb" and "wayland-egl"; the empty entry between the
    // two ';' is dropped.
    while (!value.empty()) {
        const std::size_t end = value.find(';');
        std::string_view entry = value.substr(0, end);
        entry = entry.substr(0, entry.find(':'));
        if (!entry.empty())
            names.push_back(entry);
        value = end == std::string_view::npos ? std::string_view() : value.substr(end + 1);
    }
    return names;
}

} // namespace

std::optional<std::string> MissingDisplay(const char* qpaPlatform, const char* display,
                                          const char* waylandDisplay)
{
    const bool x11 = IsSet(display);
    const bool wayland = IsSet(waylandDisplay);
    // A value made only of separators, such as ";", yields no names and is handled like an unset
    // variable.
    const std::vector<std::string_view> names = PlatformNames(IsSet(qpaPlatform) ? qpaPlatform : "");
    if (names.empty()) {
        if (x11 || wayland)
            return std::nullopt;
        return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    }
    bool needsX11 = false;
    bool needsWayland = false;
    // The first reachable name ends the search. A name whose server is absent only records what it
    // needs, because the list goes on to the next name.
    for (const std::string_view name : names) {
        if (name == "xcb") {
            if (x11)
                return std::nullopt;
            needsX11 = true;
        } else if (name.substr(0, 7) == "wayland") {
            if (wayland)
                return std::nullopt;
            needsWayland = true;
        } else {
            return std::nullopt; // draws without a display server
        }
    }
    const std::string needed = needsX11 && needsWayland ? "DISPLAY or WAYLAND_DISPLAY"
                               : needsX11               ? "DISPLAY"
                                                        : "WAYLAND_DISPLAY";
    // This is reached only when every name was xcb or Wayland and none was reachable, so
    // qpaPlatform is non-empty here.
    return "QT_QPA_PLATFORM is " + std::string(qpaPlatform) + ", which needs " + needed + " (not set)";
}

std::optional<std::string> MissingDisplay()
{
    return MissingDisplay(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
}

} // namespace sarvelo::platform
