#pragma once
// One clock per user: the first instance listens on a local socket; a later
// start finds it there, asks it to bring its window forward, and leaves.

#include <QObject>
#include <QString>

class QLocalServer;

namespace sarvelo::platform {

/// The one request the running instance understands (one line).
inline constexpr char kRaiseRequest[] = "RESTORE\n";
/// Its answer, sent once the window has been brought forward: this word, a
/// blank and the settings file it runs with (percent-encoded), one line.
inline constexpr char kRaiseAnswer[] = "OK";

/// Local-socket name for `applicationTitle` and the current user: the title,
/// a dash and the numeric user id, with every character outside [A-Za-z0-9._-]
/// turned into '_' (so "Sarvelo 2.1" gives "Sarvelo_2.1-1000").
[[nodiscard]] QString InstanceServerName(const QString& applicationTitle);

class SingleInstance : public QObject {
    Q_OBJECT
public:
    /// `serverName` as from InstanceServerName (tests pass their own);
    /// `settingsPath` is the settings file this instance runs with, told to
    /// a later start.
    explicit SingleInstance(QString serverName, QString settingsPath = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    /// True when another instance answers on the server name. It has then
    /// been sent the restore request, and this call waited (at most
    /// `timeoutMs` milliseconds) until it confirmed. False when none runs;
    /// this instance then listens itself (same user only), a stale socket
    /// left by a crashed instance being removed first.
    bool AnotherInstanceRaised(int timeoutMs = 2000);

    /// True while this instance is the listening one.
    [[nodiscard]] bool IsListening() const;

    /// Once AnotherInstanceRaised was true: the settings file the running
    /// instance said it uses ("" when it did not say).
    [[nodiscard]] QString RunningSettingsPath() const { return m_runningSettings; }

signals:
    /// A later start asked for the window to be restored and raised.
    void raiseRequested();

private:
    bool SendRaise(int timeoutMs);
    bool Listen();
    void OnNewConnection();

    QString m_name;
    QString m_settingsPath;
    QString m_runningSettings;
    QLocalServer* m_server = nullptr;
};

} // namespace sarvelo::platform
