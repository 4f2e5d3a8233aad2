#include "single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

namespace {

// The local socket of the instance that holds a folder, named after the folder.
QString serverName(const QString &dataDir)
{
    const QByteArray digest =
        QCryptographicHash::hash(QDir(dataDir).absolutePath().toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    return QStringLiteral("zelvo512-") + QString::fromLatin1(digest);
}

} // namespace

SingleInstance::SingleInstance(const QString &dataDir, QObject *parent) : QObject(parent)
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
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                socket->disconnectFromServer();
                emit activationRequested();
            }
        });
        return;
    }
    QLocalSocket socket;
    socket.connectToServer(name);
    if (socket.waitForConnected(1000))
        socket.disconnectFromServer();
}

SingleInstance::~SingleInstance() = default;
