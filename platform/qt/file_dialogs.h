#pragma once
// Where the program's file dialogs open.

#include <QString>

#include <string>

namespace sarvelo::platform {

/// The folder a file dialog opens in: `remembered` (the last folder used)
/// while it is an existing folder, else the user's documents folder when it
/// exists, else the home folder. Never the working directory, which for a
/// program started from a desktop menu is wherever the menu left it.
[[nodiscard]] QString DialogStartFolder(const std::string& remembered);

} // namespace sarvelo::platform
