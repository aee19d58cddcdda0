#pragma once
// Where per-user files live on this platform.

#include <string>

namespace sarvelo::platform {

/// The user's configuration directory, without a trailing "/":
/// $XDG_CONFIG_HOME when it holds an absolute path, otherwise $HOME/.config
/// (the home directory from the password database when HOME is unset or
/// relative; ".config" relative to the working directory when there is none).
[[nodiscard]] std::string ConfigHome();

/// Whether `path` names an existing directory (following symbolic links).
[[nodiscard]] bool IsDirectory(const std::string& path);

/// Whether a file can be created in `directory`: it is a writable directory,
/// or it does not exist yet and its nearest existing ancestor is one (so
/// that MakeDirectories can make it).
[[nodiscard]] bool CanCreateIn(std::string directory);

/// The directory holding the running program (from /proc/self/exe), without
/// a trailing "/"; "" when it cannot be found.
[[nodiscard]] std::string ExecutableDirectory();

/// The same path written without "." and ".." parts and doubled "/" (no
/// links are followed); a trailing "/" is kept.
[[nodiscard]] std::string NormalPath(const std::string& path);

/// Creates the directory `path` and its missing parents (mode 0777 less the
/// umask). True when it exists as a directory afterwards.
bool MakeDirectories(const std::string& path);

} // namespace sarvelo::platform
