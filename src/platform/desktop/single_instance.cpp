#include "single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QTimer>
#include <memory>

namespace {

// The local socket of the instance that holds a folder, named after the folder.
QString serverName(const QString &dataDir)
{
    const QByteArray digest =
        QCryptographicHash::hash(QDir(dataDir).absolutePath().toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    return QStringLiteral("zelvo512-") + QString::fromLatin1(digest);
}

} // namespace

SingleInstance::SingleInstance(const QString &dataDir, QObject *parent, const QString &message) : QObject(parent)
{
    QDir().mkpath(dataDir);
    m_lock = std::make_unique<QLockFile>(QDir(dataDir).absoluteFilePath(lockFileName()));
    // A lock left by a process that has died is taken over; a live holder keeps it however old.
    m_lock->setStaleLockTime(0);
    m_first = m_lock->tryLock(0);
    const QString name = serverName(dataDir);
    if (m_first) {
        m_server = std::make_unique<QLocalServer>();
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        QLocalServer::removeServer(name);
        m_server->listen(name);
        connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket *socket = m_server->nextPendingConnection()) {
                // The later instance writes its message, if any, and hangs up; a longer one is cut off.
                auto received = std::make_shared<QByteArray>();
                const auto take = [socket, received] {
                    const QByteArray bytes = socket->readAll();
                    if (received->size() <= kMaxMessageBytes)
                        received->append(bytes.left(kMaxMessageBytes + 1 - received->size()));
                };
                connect(socket, &QLocalSocket::readyRead, socket, take);
                connect(socket, &QLocalSocket::disconnected, this, [this, socket, received, take] {
                    take();
                    socket->deleteLater();
                    emit activationRequested();
                    if (!received->isEmpty() && received->size() <= kMaxMessageBytes)
                        emit messageReceived(QString::fromUtf8(*received));
                });
                // One that never hangs up is let go.
                QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
            }
        });
        return;
    }
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(1000))
        return;
    const QByteArray bytes = message.toUtf8();
    if (!bytes.isEmpty() && bytes.size() <= kMaxMessageBytes) {
        socket.write(bytes);
        socket.waitForBytesWritten(1000);
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
}

SingleInstance::~SingleInstance() = default;
