#include "clock/app.h"

#include "clock/OrvanHOR.h"
#include "clock/clock_context.h"
#include "clock/settings_start.h"
#include "platform/qt/qt_prompts.h"
#include "platform/qt/quit_signals.h"
#include "settings/settings_file.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>


namespace sarvelo::clock {

int Main(int& argc, char** argv, const CliArgs& args)
{
    QApplication app(argc, argv);
    // Caught from here on; acted on once the event loop runs and the window
    // exists, so a signal during start-up still closes the clock properly.
    platform::QuitSignalWatcher quitSignals;
    QObject::connect(&quitSignals, &platform::QuitSignalWatcher::quitRequested, &app,
                     &QApplication::quit);
    const QString title = QString::fromUtf8(kApplicationTitle);
    QApplication::setApplicationName(QStringLiteral("sarvelo"));
    QApplication::setApplicationVersion(QStringLiteral(SARVELO_VERSION));
    // No application display name: Qt would append it to every caption
    // ("Aspects — Sarvelo 2.1"), and each window's caption is its own.
    QApplication::setDesktopFileName(QStringLiteral("sarvelo"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("sarvelo")));

    auto prompts = std::make_unique<platform::QtPrompts>(title);
    platform::QtPrompts* boxes = prompts.get();
    ClockContext context(SettingsPathFor(args), std::move(prompts));

    const SettingsStart start = LoadSettingsAtStart(context);
    if (!start.firstRunNote.empty())
        PrintProblem(start.firstRunNote);
    if (start.status == settings::LoadStatus::MissingDirectory) {
        for (const std::string& problem : start.problems)
            PrintProblem(problem);
        QMessageBox::information(nullptr, title, QString::fromUtf8(settings::kInstallMessage),
                                 QMessageBox::Ok);
        return 1;
    }

    OrvanHOR window(context);
    if (window.IsDuplicateInstance())
        return 0;
    boxes->SetParent(&window);

    // A logout or Ctrl+C closes the clock like its Exit command, but nobody
    // is there to answer a box; whatever else ends the event loop still
    // saves on the way out, as quietly.
    QObject::disconnect(&quitSignals, nullptr, &app, nullptr);
    QObject::connect(&quitSignals, &platform::QuitSignalWatcher::quitRequested, &window,
                     &OrvanHOR::CloseUnattended);
    QObject::connect(&window, &OrvanHOR::unloaded, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    QObject::connect(&app, &QApplication::aboutToQuit, &window, &OrvanHOR::CloseUnattended);

    window.show();
    QTimer::singleShot(0, &window,
                       [&context, problems = start.problems, usable = start.fileUsable] {
                           context.ReportSettingsProblems(problems, !usable);
                       });
    return app.exec();
}

} // namespace sarvelo::clock
