#include "platform/qt/qt_messages.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace sarvelo::platform {

namespace {

QtMessageHandler g_previous = nullptr;

// While a PlatformStartGuard lives: what it says on failure, and the
// messages kept back.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
struct StartGuardState {
    std::string line;
    std::string tail;
    std::vector<HeldMessage> held;
};
std::optional<StartGuardState> g_guard;

// Qt's notices that say nothing about the program or its user's system:
// "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-user'"
// (its warnings about a runtime folder with the wrong owner or mode stay),
// and the off-screen platform's word that it keeps no window size limits.
bool IsNoise(QtMsgType type, const QString& message)
{
    return type == QtWarningMsg &&
           (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to ")) ||
            message == QLatin1String("This plugin does not support propagateSizeHints()"));
}

void Forward(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!IsNoise(type, message))
        g_previous(type, context, message);
}

void FilterMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!g_guard) {
        Forward(type, context, message);
        return;
    }
    if (type != QtFatalMsg) {
        g_guard->held.push_back({type, QByteArray(context.category ? context.category : ""), message});
        return;
    }
    // Qt found no window system it could start: one line of ours instead of
    // its plugin text and an abort.
    QString first;
    for (const HeldMessage& m : g_guard->held)
        if (first.isEmpty() && m.category.startsWith("qt.qpa") && m.type != QtDebugMsg)
            first = m.text;
    if (first.isEmpty())
        first = message.section(QLatin1Char('\n'), 0, 0);
    const std::string text = g_guard->line + first.toStdString() + g_guard->tail + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

void Install()
{
    if (g_previous == nullptr)
        g_previous = qInstallMessageHandler(FilterMessage);
}

} // namespace

void QuietRuntimeDirectoryNotice() { Install(); }

PlatformStartGuard::PlatformStartGuard(std::string line, std::string tail)
{
    Install();
    g_guard = StartGuardState{std::move(line), std::move(tail), {}};
}

PlatformStartGuard::~PlatformStartGuard() { End(); }

void PlatformStartGuard::End()
{
    if (!g_guard)
        return;
    const std::vector<HeldMessage> held = std::move(g_guard->held);
    g_guard.reset();
    for (const HeldMessage& m : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, m.category.constData());
        Forward(m.type, context, m.text);
    }
}

} // namespace sarvelo::platform
