#pragma once
// Notifications through the desktop's own service, the freedesktop
// notification interface on the session bus (org.freedesktop.Notifications,
// which every desktop provides). Where no service answers, a fallback (the
// tray icon's message) shows it instead, or nothing does; either is said
// once on standard error.

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace sarvelo::platform {

/// The bus name, object path and interface of the notification service.
inline constexpr const char* kNotificationsService = "org.freedesktop.Notifications";
inline constexpr const char* kNotificationsPath = "/org/freedesktop/Notifications";

class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    /// Notifications on `bus`; without one, on the session bus, reached
    /// at the first notification (no bus is touched before).
    explicit DesktopNotifier(std::optional<QDBusConnection> bus = std::nullopt, QObject* parent = nullptr);

    /// Shows the message another way when no service answered; returns
    /// whether it did (a tray icon that is not shown cannot).
    void SetFallback(std::function<bool(const QString& summary, const QString& body)> fallback)
    {
        m_fallback = std::move(fallback);
    }

    /// Sends one notification: Notify(app name "Sarvelo", no replacement,
    /// icon "sarvelo", `summary`, `body`, no actions, the desktop entry's
    /// name as a hint, the service's own timeout). The answer comes later;
    /// an error or no answer within a few seconds takes the fallback.
    void Notify(const QString& summary, const QString& body);

signals:
    /// One notification went out: through the service (`byService`), or
    /// else the fallback showed it (`shown`) or nothing could.
    void delivered(bool byService, bool shown);

private:
    void Fallback(const QString& summary, const QString& body, const QString& why);

    std::optional<QDBusConnection> m_bus;
    std::function<bool(const QString&, const QString&)> m_fallback;
    bool m_fallbackTold = false;
};

} // namespace sarvelo::platform
