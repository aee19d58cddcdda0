#pragma once
// The command line: parsing into a plain record, and the headless commands.

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace sarvelo::clock {

/// What the program was asked to do.
enum class CliMode {
    Window,    ///< open the clock window (no mode option)
    Help,      ///< --help: print the help text
    Version,   ///< --version: print "Sarvelo 2.1"
    Positions, ///< --positions: print the chart's positions, no window
    Events,    ///< --events: print the day's events, no window
    Render,    ///< --render FILE: draw the wheel into a picture file, no window
    Error,     ///< the command line is wrong; see CliArgs::errorText
};

/// The parsed command line. Option values are kept as given; the commands
/// that use them check them.
struct CliArgs {
    CliMode mode = CliMode::Window;
    QString settingsPath;          ///< --settings PATH; empty: the default file
    std::optional<QString> at;     ///< --at "YYYY-MM-DD HH:MM[:SS]"
    std::optional<QString> day;    ///< --day YYYY-MM-DD
    std::optional<QString> days;   ///< --days N
    bool json = false;             ///< --json
    std::optional<QString> format; ///< --format text|json|csv|ics (--events)
    std::optional<QString> render; ///< --render FILE (.png, .svg, .pdf)
    std::optional<QString> size;   ///< --size WxH (--render)
    bool maximized = false;        ///< --maximized (--render)
    bool heliocentric = false;     ///< --heliocentric, for this run only
    std::optional<QString> page;   ///< --page a4|letter (--render FILE.pdf)
    bool landscape = false;        ///< --landscape (--render FILE.pdf)
    bool color = false;            ///< --color (--render FILE.pdf)
    QString helpText;              ///< the full help text (always filled)
    QString errorText;             ///< why the line is wrong (mode Error)
    bool suggestHelp = true;       ///< with mode Error: point to --help after the text
};

/// The application title, also the window caption and what --version prints.
inline constexpr char kApplicationTitle[] = "Sarvelo 2.1";

/// Parses `arguments` (argv including the program name at index 0). Never
/// exits, prints or opens a window: the caller acts on the mode. --help and
/// --version win over everything else; --positions with --events, an
/// unknown option or a missing value give mode Error.
[[nodiscard]] CliArgs ParseArgs(const QStringList& arguments);

/// ParseArgs of the process's own arguments (argv[0] included).
[[nodiscard]] CliArgs ParseCommandLine(int argc, char** argv);

/// Runs what needs no window: prints the help, the version or the command
/// line's error, or runs --positions or --events (under a QCoreApplication).
/// Returns the exit status, or nothing when the mode is the window program's.
[[nodiscard]] std::optional<int> RunHeadless(int argc, char** argv, const CliArgs& args);

/// The settings file to use: `args.settingsPath` made absolute, or the
/// default ORVANS.INI in $XDG_CONFIG_HOME.
[[nodiscard]] std::string SettingsPathFor(const CliArgs& args);

/// The moment of --at, when given, into `when`; a text that names no real
/// moment prints one line on standard error and returns false.
bool ParseAtOption(const CliArgs& args, std::optional<double>& when);

/// Headless --positions: writes to standard output, returns the exit status.
/// Runs under a QCoreApplication; never opens a window or waits for input.
int RunPositionsCommand(const CliArgs& args);

/// Headless --render: draws the wheel into the file, returns the exit status
/// (0 written, 1 the chart failed, 2 bad options or an unwritable file).
/// Checks the options first, then creates its own off-screen
/// QGuiApplication from argc/argv: no display is used.
int RunRenderCommand(int& argc, char** argv, const CliArgs& args);

/// Headless --events: writes to standard output, returns the exit status.
/// Runs under a QCoreApplication; never opens a window or waits for input.
int RunEventsCommand(const CliArgs& args);

} // namespace sarvelo::clock
