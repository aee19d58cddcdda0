#pragma once
// Headless --positions with the first-run directory given by the caller.

#include "program/cli.h"

#include <optional>
#include <string>

namespace sarvelo::program {

/// RunPositionsCommand with `installDirectory`, when given, in place of the
/// one found from the program's place: the directory that a settings file
/// without EPHEM Directory is initialised with; empty, such a file ends the
/// command with the install message on standard error and status 1.
/// Returns 0 on success, 1 when the settings or the chart fail, 2 for bad
/// arguments.
int RunPositionsCommand(const CliArgs& args, const std::optional<std::string>& installDirectory);

} // namespace sarvelo::program
