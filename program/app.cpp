#include "program/app.h"

#include "windows/OrvanHOR.h"
#include "session/clock_context.h"
#include "clock/clock_model.h"
#include "program/settings_start.h"
#include "platform/display.h"
#include "platform/qt/qt_messages.h"
#include "platform/qt/qt_prompts.h"
#include "platform/qt/quit_signals.h"
#include "session/application.h"
#include "settings/settings_file.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace sarvelo::program {

int Main(int& argc, char** argv, const CliArgs& args)
{
    // Without a display Qt would end the process with its plugin text.
    const std::string headless = "; --positions, --events and --render work without one";
    if (const auto missing = platform::MissingDisplay()) {
        session::PrintProblem("no display found (" + *missing + ")" + headless);
        return 1;
    }
    platform::PlatformStartGuard displayGuard("sarvelo: cannot open the display (", ")" + headless);
    QApplication app(argc, argv);
    displayGuard.End();
    const QString title = QString::fromUtf8(session::kApplicationTitle);
    QApplication::setApplicationName(QStringLiteral("sarvelo"));
    QApplication::setApplicationVersion(QStringLiteral(SARVELO_VERSION));
    // No application display name: Qt would append it to every caption
    // ("Aspects — Sarvelo 2.1"), and each window's caption is its own.
    QApplication::setDesktopFileName(QString::fromLatin1(session::kApplicationId));
    QApplication::setWindowIcon(QIcon::fromTheme(QString::fromLatin1(session::kApplicationId)));

    auto prompts = std::make_unique<platform::QtPrompts>(title);
    platform::QtPrompts* boxes = prompts.get();
    session::ClockContext context(SettingsPathFor(args), std::move(prompts));

    // A logout or Ctrl+C may come while a box waits for an answer, even one
    // of the start (the data files' questions): nobody will answer it, so it
    // is closed and no other is shown. Before the window runs, the close
    // happens once the start is done.
    platform::QuitSignalWatcher quitSignals;
    bool quitDuringStart = false;
    QObject::connect(&quitSignals, &platform::QuitSignalWatcher::quitRequested, &app, [&] {
        quitDuringStart = true;
        boxes->SetUnattended();
    });

    const SettingsStart start = LoadSettingsAtStart(context);
    if (!start.firstRunNote.empty())
        session::PrintProblem(start.firstRunNote);
    if (start.status == settings::LoadStatus::MissingDirectory) {
        for (const std::string& problem : start.problems)
            session::PrintProblem(problem);
        boxes->Message(settings::kInstallMessage);
        return 1;
    }

    clock::ClockModel clock(context);
    windows::OrvanHOR window(clock);
    if (window.IsDuplicateInstance()) {
        // The running clock keeps its own settings file, whichever was asked for.
        const std::string running = window.RunningInstanceSettings();
        session::PrintProblem(running.empty() ? std::string("already running; raised its window")
                                     : "already running with " + running + "; raised its window");
        return 0;
    }
    boxes->SetParent(&window);

    // A logout or Ctrl+C closes the clock like its Exit command, but nobody
    // is there to answer a box; whatever else ends the event loop still
    // saves on the way out, as quietly.
    QObject::disconnect(&quitSignals, nullptr, &app, nullptr);
    if (quitDuringStart) {
        window.CloseUnattended();
        return 0;
    }
    QObject::connect(&quitSignals, &platform::QuitSignalWatcher::quitRequested, &window, [&window, boxes] {
        boxes->SetUnattended();
        window.CloseUnattended();
    });
    // Ends every event loop at once, a box's included. Quitting would first
    // try to close every window again, which never finished when the close
    // came while a computation waited on a box.
    QObject::connect(
        &window, &windows::OrvanHOR::unloaded, &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    QObject::connect(&app, &QApplication::aboutToQuit, &window, &windows::OrvanHOR::CloseUnattended);

    // For the start-up benchmark: the time to the first wheel on the screen
    // is the whole process's, so it ends there, writing nothing.
    if (qEnvironmentVariableIsSet("SARVELO_EXIT_AFTER_FIRST_PAINT")) {
        QObject::connect(
            &window, &windows::OrvanHOR::firstWheelPainted, &app,
            [] {
                std::fputs("first wheel painted\n", stdout);
                std::fflush(stdout);
                std::_Exit(0);
            },
            Qt::QueuedConnection);
    }
    window.show();
    if (!start.firstRunHint.empty())
        window.ShowHint(QString::fromStdString(start.firstRunHint));
    QTimer::singleShot(0, &window,
                       [&context, problems = start.problems, usable = start.fileUsable] {
                           context.ReportSettingsProblems(problems, !usable);
                       });
    return app.exec();
}

} // namespace sarvelo::program
