#pragma once
// Whether the clock window has a display to open on, decided from the
// environment before the window system's libraries are started (they end
// the process when they find none).

#include <optional>
#include <string>

namespace sarvelo::platform {

/// Why the window system that Qt would choose cannot be reached, or nothing
/// when it can. `qpaPlatform` is QT_QPA_PLATFORM: when set and not empty it
/// names the platforms Qt tries (separated by ';', each optionally followed
/// by ':' and options); "xcb" needs DISPLAY, a "wayland" one WAYLAND_DISPLAY,
/// any other (offscreen, minimal, eglfs, vnc, ...) no display. Unset or
/// empty, Qt takes X11 or Wayland, so one of DISPLAY and WAYLAND_DISPLAY
/// must be set. Null and empty values count as unset.
[[nodiscard]] std::optional<std::string> MissingDisplay(const char* qpaPlatform, const char* display,
                                                        const char* waylandDisplay);

/// MissingDisplay for this process's environment.
[[nodiscard]] std::optional<std::string> MissingDisplay();

} // namespace sarvelo::platform
