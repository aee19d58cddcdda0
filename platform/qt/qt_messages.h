#pragma once
// What Qt itself writes on standard error.

#include <string>

namespace sarvelo::platform {

/// Keeps Qt's notice that XDG_RUNTIME_DIR is not set off standard error:
/// without a login session (a headless --render, a window under Xvfb, a
/// service) it comes on every run although Qt then makes its own private
/// folder and nothing is wrong. So goes the off-screen platform's notice
/// that it keeps no size limits of windows. Every other message of Qt goes
/// where it went before. Call before the application object is created.
void QuietRuntimeDirectoryNotice();

/// Held around the creation of the application object, for a display that
/// is named but may not answer (an X server that is gone): Qt's messages of
/// that time are kept back; should Qt give up on every window system (where it
/// would abort with its plugin text), `line` followed by what Qt said first
/// ("could not connect to display :5") and `tail` is written as one line on
/// standard error and the process ends with status 1. Otherwise the
/// messages kept back are written as Qt would have when the guard ends.
class PlatformStartGuard {
public:
    PlatformStartGuard(std::string line, std::string tail);
    ~PlatformStartGuard();
    PlatformStartGuard(const PlatformStartGuard&) = delete;
    PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;
    /// Ends the guard now (the application object exists).
    void End();
};

} // namespace sarvelo::platform
