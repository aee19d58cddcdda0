#pragma once
// Handing the running process to another program.

#include <string>

namespace sarvelo::platform {

/// Replaces the running process with the program file `path`, passing
/// `argv` (argv[0] first, null-terminated) and the environment as they are;
/// nothing is looked up on PATH. Returns only when that fails, with the
/// system's reason.
[[nodiscard]] std::string ReplaceProcess(const std::string& path, char** argv);

} // namespace sarvelo::platform
