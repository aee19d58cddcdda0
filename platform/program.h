#pragma once
// The running program's own file, and handing the process to another program.

#include <string>

namespace sarvelo::platform {

/// The directory holding the running program's file (symbolic links
/// resolved), without a trailing "/"; empty when the system does not say.
[[nodiscard]] std::string ExecutableDirectory();

/// Replaces the running process with the program file `path`, passing
/// `argv` (argv[0] first, null-terminated) and the environment as they are;
/// nothing is looked up on PATH. Returns only when that fails, with the
/// system's reason.
[[nodiscard]] std::string ReplaceProcess(const std::string& path, char** argv);

} // namespace sarvelo::platform
