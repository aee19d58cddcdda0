// Sarvelo: the chart clock's entry. The command line decides between the
// window and the headless commands, which need no display.

#include "clock/app.h"
#include "clock/cli.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    using namespace sarvelo::clock;

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CliArgs args = ParseArgs(arguments);

    switch (args.mode) {
    case CliMode::Help:
        std::fputs(args.helpText.toLocal8Bit().constData(), stdout);
        return 0;
    case CliMode::Version:
        std::printf("%s\n", kApplicationTitle);
        return 0;
    case CliMode::Error:
        std::fprintf(stderr, "sarvelo: %s\n%s", args.errorText.toLocal8Bit().constData(),
                     args.suggestHelp ? "Try 'sarvelo --help'.\n" : "");
        return 2;
    case CliMode::Positions: {
        QCoreApplication app(argc, argv);
        return RunPositionsCommand(args);
    }
    case CliMode::Events: {
        QCoreApplication app(argc, argv);
        return RunEventsCommand(args);
    }
    case CliMode::Render:
        return RunRenderCommand(argc, argv, args);
    case CliMode::Window:
        break;
    }
    return Main(argc, argv, args);
}
