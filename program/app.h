#pragma once
// The window program's start: settings, the main window, the event loop.

#include "program/cli.h"

#include <optional>
#include <string>
#include <string_view>

namespace sarvelo::program {

/// Runs the clock window: loads the settings (ending with the install
/// message when the ephemeris directory is missing), refuses to run twice,
/// shows the main window and runs the event loop until it closes. Creates
/// the QApplication from argc/argv. Returns the exit status.
int Main(int& argc, char** argv, const CliArgs& args);

} // namespace sarvelo::program
