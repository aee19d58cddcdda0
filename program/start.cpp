// Sarvelo: the program users start. The command line decides between the
// headless commands, which run here in a process that loads neither Qt nor
// the calendar library (so they start in a few milliseconds), and the rest
// (the window, --render, --events --format ics), for which the window
// program takes over this same process with the same arguments.

#include "program/cli.h"
#include "platform/paths.h"
#include "platform/program.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    using namespace sarvelo::program;

    const CliArgs args = ParseCommandLine(argc, argv);
    if (const auto status = RunHeadless(args))
        return *status;

    // Beside this program in the build tree; in its libexec folder once installed.
    const std::string here = sarvelo::platform::ExecutableDirectory();
    std::string reason = "the program's own folder is unknown";
    for (const char* folder : {"/", "/" SARVELO_WINDOW_PROGRAM_FOLDER "/"}) {
        if (here.empty())
            break;
        const std::string program = here + folder + "sarvelo-window";
        reason = program + ": " + sarvelo::platform::ReplaceProcess(program, argv);
    }
    // The window program also writes the pictures and the calendar files.
    const char* what = args.mode == CliMode::Window ? "the clock window" : "the window program";
    std::fprintf(stderr, "sarvelo: cannot start %s: %s\n", what, reason.c_str());
    return 1;
}
