#include "platform/qt/single_instance.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <unistd.h>

namespace sarvelo::platform {

namespace {
// Longest request line read from a client before it is dropped.
constexpr qint64 kMaxRequestBytes = 64;
constexpr int kIdleClientMs = 5000;
// Longest answer line read from the running instance (a long path, encoded).
constexpr qint64 kMaxAnswerBytes = 64 * 1024;
} // namespace

QString InstanceServerName(const QString& applicationTitle)
{
    QString name = applicationTitle + QLatin1Char('-') + QString::number(::getuid());
    for (QChar& c : name) {
        const bool keep = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                          (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                          (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
                          c == QLatin1Char('_') || c == QLatin1Char('-');
        if (!keep)
            c = QLatin1Char('_');
    }
    return name;
}

SingleInstance::SingleInstance(QString serverName, QString settingsPath, QObject* parent)
    : QObject(parent), m_name(std::move(serverName)), m_settingsPath(std::move(settingsPath))
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::IsListening() const { return m_server && m_server->isListening(); }

bool SingleInstance::SendRaise(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kRaiseRequest);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // Wait until the running instance has acted on it (or hung up).
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs))
            break;
    }
    const QByteArray answer = socket.readLine(kMaxAnswerBytes).trimmed();
    const QByteArray word(kRaiseAnswer);
    if (answer.startsWith(word + ' '))
        m_runningSettings = QFile::decodeName(QByteArray::fromPercentEncoding(answer.mid(word.size() + 1)));
    return true;
}

bool SingleInstance::Listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
    return m_server->listen(m_name);
}

bool SingleInstance::AnotherInstanceRaised(int timeoutMs)
{
    if (SendRaise(timeoutMs))
        return true;
    if (Listen())
        return false;
    // The name is taken: either an instance started in the meantime, or a
    // crashed one left its socket file behind.
    if (SendRaise(timeoutMs)) {
        delete m_server;
        m_server = nullptr;
        return true;
    }
    QLocalServer::removeServer(m_name);
    m_server->listen(m_name);
    return false;
}

void SingleInstance::OnNewConnection()
{
    while (QLocalSocket* client = m_server->nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        QPointer<QLocalSocket> guard(client);
        // A client that never sends its line is not kept waiting on.
        QTimer::singleShot(kIdleClientMs, client, [guard] {
            if (guard)
                guard->abort();
        });
        connect(client, &QLocalSocket::readyRead, this, [this, guard] {
            if (!guard)
                return;
            if (!guard->canReadLine()) {
                if (guard->bytesAvailable() > kMaxRequestBytes)
                    guard->abort();
                return;
            }
            const QByteArray line = guard->readLine(kMaxRequestBytes + 1);
            if (line == kRaiseRequest) {
                emit raiseRequested();
                guard->write(QByteArray(kRaiseAnswer) + ' ' + QFile::encodeName(m_settingsPath).toPercentEncoding() +
                             '\n');
                guard->flush();
            }
            // Anything else is not ours: the connection is dropped unanswered.
            guard->disconnectFromServer();
        });
    }
}

} // namespace sarvelo::platform
