// Whether the clock window has a display, decided from the environment the
// way Qt picks its platform.

#include "platform/display.h"

#include <gtest/gtest.h>

namespace {

using sarvelo::platform::MissingDisplay;

TEST(Display, FromTheEnvironment)
{
    struct Row {
        const char* name;
        const char* qpa;
        const char* display;
        const char* wayland;
        bool reachable;
    };
    const Row rows[] = {
        {"nothing set", nullptr, nullptr, nullptr, false},
        {"empty values are unset", "", "", "", false},
        {"X11", nullptr, ":0", nullptr, true},
        {"Wayland", nullptr, nullptr, "wayland-0", true},
        {"offscreen needs none", "offscreen", nullptr, nullptr, true},
        {"offscreen with options", "offscreen:fontengine=freetype", nullptr, nullptr, true},
        {"xcb without DISPLAY", "xcb", nullptr, "wayland-0", false},
        {"xcb with DISPLAY", "xcb", ":1", nullptr, true},
        {"wayland without WAYLAND_DISPLAY", "wayland", ":0", nullptr, false},
        {"wayland-egl with WAYLAND_DISPLAY", "wayland-egl", nullptr, "wayland-1", true},
        {"a list: the second is reachable", "wayland;xcb", ":0", nullptr, true},
        {"a list: none is reachable", "wayland;xcb", nullptr, nullptr, false},
        {"a list ending in one without a display", "xcb;minimal", nullptr, nullptr, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto missing = MissingDisplay(row.qpa, row.display, row.wayland);
        EXPECT_EQ(!missing.has_value(), row.reachable) << missing.value_or("");
    }
    EXPECT_EQ(MissingDisplay(nullptr, nullptr, nullptr), "neither DISPLAY nor WAYLAND_DISPLAY is set");
    EXPECT_EQ(MissingDisplay("wayland;xcb", nullptr, nullptr),
              "QT_QPA_PLATFORM is wayland;xcb, which needs DISPLAY or WAYLAND_DISPLAY (not set)");
    EXPECT_EQ(MissingDisplay("xcb", nullptr, nullptr), "QT_QPA_PLATFORM is xcb, which needs DISPLAY (not set)");
}

} // namespace
