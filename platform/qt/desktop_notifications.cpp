#include "platform/qt/desktop_notifications.h"

#include "session/application.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include <cstdio>

namespace sarvelo::platform {

namespace {

// A service that does not answer within this long counts as none.
constexpr int kAnswerTimeoutMs = 5000;

} // namespace

DesktopNotifier::DesktopNotifier(std::optional<QDBusConnection> bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus))
{
}

void DesktopNotifier::Notify(const QString& summary, const QString& body)
{
    if (!m_bus)
        m_bus = QDBusConnection::sessionBus();
    if (!m_bus->isConnected()) {
        Fallback(summary, body, QStringLiteral("there is no session bus"));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kNotificationsService),
                                                      QString::fromLatin1(kNotificationsPath),
                                                      QString::fromLatin1(kNotificationsService),
                                                      QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QString::fromLatin1(session::kApplicationId));
    call << QStringLiteral("Sarvelo") << 0u << QString::fromLatin1(session::kApplicationId) << summary << body << QStringList()
         << hints << -1;
    auto* watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(call, kAnswerTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, summary, body] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) {
            Fallback(summary, body, reply.error().message());
            return;
        }
        emit delivered(true, true);
    });
}

void DesktopNotifier::Fallback(const QString& summary, const QString& body, const QString& why)
{
    const bool shown = m_fallback && m_fallback(summary, body);
    if (!m_fallbackTold) {
        m_fallbackTold = true;
        const QString line = QStringLiteral("sarvelo: no notification service answered (%1); reminders %2\n")
                                 .arg(why, shown ? QStringLiteral("are shown by the tray icon")
                                                 : QStringLiteral("cannot be shown"));
        std::fputs(line.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
    }
    emit delivered(false, shown);
}

} // namespace sarvelo::platform
