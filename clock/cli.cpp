/*
 * Turns the command line into a CliArgs record and runs the modes that need no window. ParseArgs
 * registers every option with a QCommandLineParser and copies the values as given. It picks the
 * mode: help first, then version, then at most one of --positions, --events and --render. It then
 * refuses any option the chosen mode does not use, by way of kOptionModes. RunHeadless acts on
 * that mode: it prints help, the version or the error, or runs the positions or events command
 * under a short-lived QCoreApplication. The window and --render modes are left to the caller.
 */
#include "clock/cli.h"

#include "ephemeris/chart_text.h"
#include "settings/settings_file.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <initializer_list>

namespace sarvelo::clock {

namespace {

/// The option that chooses each mode.
QString ModeOption(CliMode mode)
{
    // Only the three headless modes have an option of their own; the others give an empty string,
    // and no kOptionModes row names them.
    switch (mode) {
    case CliMode::Positions: return QStringLiteral("--positions");
    case CliMode::Events: return QStringLiteral("--events");
    case CliMode::Render: return QStringLiteral("--render");
    default: return {};
    }
}

/// The options that act only in some modes, and those modes. Used in any
/// other mode (the window included) they would do nothing, so the command
/// line is refused.
struct OptionModes {
    const char* option;
    std::initializer_list<CliMode> modes;
};
// Window mode appears in no row, so any of these options given without a mode option is refused.
// For example, "--days 3" alone yields "--days belongs to --events."
const OptionModes kOptionModes[] = {
    {"at", {CliMode::Positions, CliMode::Render}},
    {"day", {CliMode::Events}},
    {"days", {CliMode::Events}},
    {"json", {CliMode::Positions, CliMode::Events}},
    {"format", {CliMode::Events}},
    {"heliocentric", {CliMode::Positions, CliMode::Events, CliMode::Render}},
    {"size", {CliMode::Render}},
    {"maximized", {CliMode::Render}},
    {"page", {CliMode::Render}},
    {"landscape", {CliMode::Render}},
    {"color", {CliMode::Render}},
};

/// "--days belongs to --events" for the first option of `parser` that the
/// mode does not take; "" when every option fits.
QString MisplacedOption(const QCommandLineParser& parser, CliMode mode)
{
    // Rows are checked in table order, not command-line order. With --positions, giving both
    // --size and --day reports --day, the earlier row.
    for (const OptionModes& row : kOptionModes) {
        const QString option = QString::fromLatin1(row.option);
        // A row is skipped when its option was not given or when the row lists the current mode.
        if (!parser.isSet(option) || std::find(row.modes.begin(), row.modes.end(), mode) != row.modes.end())
            continue;
        QStringList owners;
        for (CliMode owner : row.modes)
            owners << ModeOption(owner);
        // Several owners are joined with "or": --json under --render gives "--json belongs to
        // --positions or --events."
        return QStringLiteral("--%1 belongs to %2.").arg(option, owners.join(QStringLiteral(" or ")));
    }
    return {};
}

} // namespace

CliArgs ParseArgs(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A real-time astrological chart clock: the Sun, the Moon, the planets and the lunar "
        "node on a chart wheel, moving with the present moment."));
    // Single-dash words are read as long options, so "-help" works like "--help".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);

    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Print the program's name and version."));
    const QCommandLineOption settings(
        QStringLiteral("settings"),
        QStringLiteral("Use this settings file instead of ORVANS.INI in $XDG_CONFIG_HOME."),
        QStringLiteral("PATH"));
    const QCommandLineOption positions(
        QStringLiteral("positions"),
        QStringLiteral("Print the chart's positions for the present moment (or --at) and exit, "
                       "without a window."));
    const QCommandLineOption at(QStringLiteral("at"),
                                QStringLiteral("The local moment for --positions."),
                                QStringLiteral("YYYY-MM-DD HH:MM[:SS]"));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Print --positions or --events as JSON."));
    const QCommandLineOption events(
        QStringLiteral("events"),
        QStringLiteral("Print the day's aspects, stations and ingresses and exit, without a "
                       "window."));
    const QCommandLineOption day(QStringLiteral("day"),
                                 QStringLiteral("The local day for --events (default: today)."),
                                 QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption days(QStringLiteral("days"),
                                  QStringLiteral("Number of days for --events, from --day."),
                                  QStringLiteral("N"));
    const QCommandLineOption format(
        QStringLiteral("format"),
        QStringLiteral("Print --events as text (the default), json, csv or ics (iCalendar)."),
        QStringLiteral("FORMAT"));
    const QCommandLineOption render(
        QStringLiteral("render"),
        QStringLiteral("Draw the wheel for the present moment (or --at) into FILE (.png, .svg or "
                       ".pdf, the printed chart) and exit, without a window."),
        QStringLiteral("FILE"));
    const QCommandLineOption size(QStringLiteral("size"),
                                  QStringLiteral("The picture's size in pixels for --render "
                                                 "(default 1400x1000)."),
                                  QStringLiteral("WxH"));
    const QCommandLineOption maximized(
        QStringLiteral("maximized"),
        QStringLiteral("--render draws the wheel of a maximized window, with the position table."));
    const QCommandLineOption heliocentric(
        QStringLiteral("heliocentric"),
        QStringLiteral("Heliocentric positions for this run, whatever the settings say."));
    const QCommandLineOption page(QStringLiteral("page"),
                                  QStringLiteral("The paper of a --render PDF: a4 or letter "
                                                 "(default: the locale's)."),
                                  QStringLiteral("a4|letter"));
    const QCommandLineOption landscape(QStringLiteral("landscape"),
                                       QStringLiteral("A --render PDF in landscape."));
    const QCommandLineOption color(QStringLiteral("color"),
                                   QStringLiteral("A --render PDF with coloured marks and names."));
    // Every option is registered before parsing and before the help text is taken, since both
    // depend on the full list.
    for (const QCommandLineOption* o :
         {&help, &version, &settings, &positions, &at, &json, &events, &day, &days, &format, &render, &size,
          &maximized, &heliocentric, &page, &landscape, &color})
        parser.addOption(*o);

    CliArgs args;
    // The usage line names the program of `arguments`, not of whatever
    // application object may exist.
    const QString program =
        arguments.isEmpty() ? QStringLiteral("sarvelo") : QFileInfo(arguments.first()).fileName();
    // The help text is taken before parsing, so it is filled in every mode, Error included.
    args.helpText = parser.helpText();
    // The parser's first line is replaced up to its newline. For arguments starting with
    // "/usr/bin/sarvelo", it reads "Usage: sarvelo [options]".
    args.helpText.replace(0, args.helpText.indexOf(QLatin1Char('\n')),
                          QStringLiteral("Usage: %1 [options]").arg(program));

    // An unknown option or a missing value stops here with the parser's own message. This happens
    // even when --help is also present, because the mode checks below are never reached.
    if (!parser.parse(arguments)) {
        args.mode = CliMode::Error;
        args.errorText = parser.errorText();
        return args;
    }
    // Only the first stray argument is named; suggestHelp stays true, so the hint to --help
    // follows.
    if (!parser.positionalArguments().isEmpty()) {
        args.mode = CliMode::Error;
        args.errorText = QStringLiteral("Unexpected argument '%1'.")
                             .arg(parser.positionalArguments().constFirst());
        return args;
    }

    // The value is empty when --settings is absent, and SettingsPathFor reads empty as the default
    // file.
    args.settingsPath = parser.value(settings);
    // Optional fields stay empty unless their option was given, so an option given an empty value
    // still differs from one left out.
    if (parser.isSet(at))
        args.at = parser.value(at);
    if (parser.isSet(day))
        args.day = parser.value(day);
    if (parser.isSet(days))
        args.days = parser.value(days);
    args.json = parser.isSet(json);
    if (parser.isSet(format))
        args.format = parser.value(format);
    if (parser.isSet(render))
        args.render = parser.value(render);
    if (parser.isSet(size))
        args.size = parser.value(size);
    args.maximized = parser.isSet(maximized);
    args.heliocentric = parser.isSet(heliocentric);
    if (parser.isSet(page))
        args.page = parser.value(page);
    args.landscape = parser.isSet(landscape);
    args.color = parser.isSet(color);

    // Help outranks version, and both outrank the mode options, so --help --positions --events
    // gives Help rather than the conflict error.
    if (parser.isSet(help))
        args.mode = CliMode::Help;
    else if (parser.isSet(version))
        args.mode = CliMode::Version;
    else if (int(parser.isSet(positions)) + int(parser.isSet(events)) + int(parser.isSet(render)) > 1) {
        args.mode = CliMode::Error;
        args.errorText = QStringLiteral("Choose one of --positions, --events and --render.");
    } else if (parser.isSet(render))
        args.mode = CliMode::Render;
    else if (parser.isSet(positions))
        args.mode = CliMode::Positions;
    else if (parser.isSet(events))
        args.mode = CliMode::Events;

    // Help, Version and Error skip the fit check, so "--version --days 3" still prints the
    // version.
    if (args.mode != CliMode::Help && args.mode != CliMode::Version && args.mode != CliMode::Error) {
        if (const QString misplaced = MisplacedOption(parser, args.mode); !misplaced.isEmpty()) {
            args.mode = CliMode::Error;
            args.errorText = misplaced;
            // The hint to --help is dropped because the message already names the mode the option
            // belongs to.
            args.suggestHelp = false;
        }
    }
    return args;
}

CliArgs ParseCommandLine(int argc, char** argv)
{
    QStringList arguments;
    // Each argument, argv[0] included, is decoded from the local 8-bit encoding.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return ParseArgs(arguments);
}

std::optional<int> RunHeadless(int argc, char** argv, const CliArgs& args)
{
    switch (args.mode) {
    case CliMode::Help:
        // Help goes to standard output with status 0.
        std::fputs(args.helpText.toLocal8Bit().constData(), stdout);
        return 0;
    case CliMode::Version:
        std::printf("%s\n", kApplicationTitle);
        return 0;
    case CliMode::Error:
        // Errors go to standard error with status 2; the hint line follows unless suggestHelp is
        // false.
        std::fprintf(stderr, "sarvelo: %s\n%s", args.errorText.toLocal8Bit().constData(),
                     args.suggestHelp ? "Try 'sarvelo --help'.\n" : "");
        return 2;
    case CliMode::Positions: {
        // The QCoreApplication lives only for the command's run and is destroyed when the command
        // returns.
        QCoreApplication app(argc, argv);
        return RunPositionsCommand(args);
    }
    case CliMode::Events: {
        QCoreApplication app(argc, argv);
        return RunEventsCommand(args);
    }
    default:
        // Window and Render both arrive here and are left to the caller.
        return std::nullopt;
    }
}

std::string SettingsPathFor(const CliArgs& args)
{
    // An empty --settings value means the default ORVANS.INI.
    if (args.settingsPath.isEmpty())
        return settings::DefaultSettingsPath();
    // A relative path is resolved against the current directory: "conf/x.ini" given from "/tmp"
    // becomes "/tmp/conf/x.ini".
    return QFileInfo(args.settingsPath).absoluteFilePath().toStdString();
}

bool ParseAtOption(const CliArgs& args, std::optional<double>& when)
{
    // Without --at, `when` is left untouched and the call succeeds.
    if (!args.at)
        return true;
    const std::string text = args.at->toStdString();
    // `when` takes the parse result either way, so after a failure it is empty.
    when = ephemeris::ParseLocalMoment(text);
    if (!when) {
        // The offending text is shown as JsonString renders it.
        const std::string line =
            "sarvelo: --at: expected YYYY-MM-DD HH:MM[:SS], got " + ephemeris::JsonString(text) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
        // False tells the caller that the --at value names no real moment; the line has already
        // been written.
        return false;
    }
    return true;
}

} // namespace sarvelo::clock
