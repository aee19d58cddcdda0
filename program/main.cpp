// The window program: the clock window, and every command that needs the
// window system. The headless commands it runs as the program users start
// does (program/start.cpp), which hands it the process for anything else.

#include "aspects/calendar/calendar_export.h"
#include "program/app.h"
#include "program/cli.h"
#include "platform/qt/qt_messages.h"

int main(int argc, char** argv)
{
    using namespace sarvelo::program;

    sarvelo::platform::QuietRuntimeDirectoryNotice();
    const CliArgs args = ParseCommandLine(argc, argv);
    if (const auto status = RunHeadless(args, sarvelo::aspects::MakeListingWriter, sarvelo::aspects::PeriodsCalendar))
        return *status;
    if (args.mode == CliMode::Render)
        return RunRenderCommand(argc, argv, args);
    if (args.mode == CliMode::Timeline)
        return RunTimelineCommand(argc, argv, args);
    return Main(argc, argv, args);
}
