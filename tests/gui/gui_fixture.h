#pragma once
// Helpers of the window tests: a scratch directory with a settings file, a
// context loaded from it, and prompts that record instead of showing boxes.

#include "session/clock_context.h"
#include "ephemeris/prompts.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class QWidget;
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sarvelo::testing {

/// Remembers every message; inputs are never answered.
class RecordingPrompts final : public ephemeris::UserPrompts {
public:
    explicit RecordingPrompts(std::vector<std::string>& messages) : m_messages(messages) {}
    void Message(const std::string& text) override { m_messages.push_back(text); }
    std::optional<std::string> Input(const std::string&) override { return std::nullopt; }

private:
    std::vector<std::string>& m_messages;
};

std::string ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);

/// A scratch directory holding "ephem/" (links to the generated ephemeris
/// data) and "cfg/ORVANS.INI".
struct ClockTree {
    ClockTree();
    /// Writes cfg/ORVANS.INI with `bytes`.
    void WriteSettings(const std::string& bytes) const;
    /// A context on cfg/ORVANS.INI, loaded (the load must succeed).
    std::unique_ptr<sarvelo::session::ClockContext> LoadContext();
    /// Writes a settings file naming ephem/ alone and loads it.
    std::unique_ptr<sarvelo::session::ClockContext> DefaultContext();

    QTemporaryDir dir;
    std::string root;        ///< with trailing "/"
    std::string ephem;       ///< root + "ephem/"
    std::string settings;    ///< root + "cfg/ORVANS.INI"
    std::vector<std::string> messages;
};

/// A settings file naming `ephemDirectory`, with extra `lines` appended.
std::string SettingsText(const std::string& ephemDirectory, const std::string& lines = {});

/// Runs the event loop until `condition` holds or `timeoutMs` passed;
/// returns the condition's last value.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

/// Runs `action` on the next modal window (a message box, a file dialog)
/// that opens while the caller is blocked in it, polling for up to
/// `timeoutMs`. `action` must close that window.
void OnNextModal(std::function<void(QWidget*)> action, int timeoutMs = 5000);

/// Shows `window` and makes it the active window, so that keyboard focus and
/// shortcuts work as for a user; returns whether it became active.
bool ShowActive(QWidget& window);

/// Closes the next modal message box and records its text in `text`.
void AnswerNextMessage(QString& text);

/// What one run of a program gave: its exit status and both outputs.
struct ProgramResult {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

/// Runs `program` to its end in `env`, waiting up to a minute (then it is
/// killed and the result keeps status -1); a crash gives status -1 too.
ProgramResult RunToEnd(const QString& program, const QStringList& arguments,
                       const QProcessEnvironment& env);
/// The same in the test's own environment; `withoutDisplay` takes away every
/// way to reach a display.
ProgramResult RunToEnd(const QString& program, const QStringList& arguments,
                       bool withoutDisplay = false);

/// A settings file in a scratch directory, naming the build's generated data,
/// and this build's program run on it.
class ProgramOnSettings : public ::testing::Test {
protected:
    /// Writes the settings file: the data directory, then `lines`.
    void WriteSettings(const std::string& lines);
    /// Runs the program with --settings and `arguments`.
    ProgramResult Run(const QStringList& arguments, bool withoutDisplay = false) const;

    QTemporaryDir dir;
    QString settings = dir.filePath(QStringLiteral("ORVANS.INI"));
};

/// A fresh local-server name for one window's single-instance guard.
QString UniqueInstanceName();

} // namespace sarvelo::testing
