#include "single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStorageInfo>
#include <QTemporaryFile>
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

// Asks the instance listening on `name` for its window, handing it `message`; whether one answered.
bool raiseRunning(const QString &name, const QString &message)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(1000))
        return false;
    const QByteArray bytes = message.toUtf8();
    if (!bytes.isEmpty() && bytes.size() <= SingleInstance::kMaxMessageBytes) {
        socket.write(bytes);
        socket.waitForBytesWritten(1000);
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
    return true;
}

struct Unwritable {
    QString text;
    QString kind;
};

// The kind of a failure to write in an existing folder.
QString kindOf(const QString &folder, const QFileDevice &probe)
{
    const QStorageInfo disk(folder);
    if (disk.isValid() && disk.isReadOnly())
        return QStringLiteral("readOnly");
    if (probe.error() == QFileDevice::ResourceError || (disk.isValid() && disk.bytesAvailable() < 4096))
        return QStringLiteral("full");
    if (!QFileInfo(folder).isWritable())
        return QStringLiteral("permission");
    return QStringLiteral("other");
}

// Why nothing can be written in the folder, by writing a small file there as the lock file would.
std::optional<Unwritable> whyUnwritable(const QString &dataDir)
{
    const QString folder = QDir(dataDir).absolutePath();
    if (!QFileInfo(folder).isDir())
        return Unwritable{QStringLiteral("the folder cannot be created"), QStringLiteral("notCreated")};
    QTemporaryFile probe(QDir(folder).absoluteFilePath(QStringLiteral(".write-check-XXXXXX")));
    if (!probe.open() || probe.write(QByteArray(512, '\n')) != 512 || !probe.flush())
        return Unwritable{probe.errorString(), kindOf(folder, probe)};
    return std::nullopt;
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
        serve(name);
        return;
    }
    // An instance running on the folder answers, whether it holds the lock or could make none.
    if (raiseRunning(name, message)) {
        m_handedOver = true;
        return;
    }
    // Otherwise a lock that is held, or left by a process that died on a folder where it cannot
    // be taken over, is only another instance where the folder can be written.
    std::optional<Unwritable> cause = whyUnwritable(dataDir);
    if (!cause) {
        if (m_lock->error() == QLockFile::LockFailedError)
            return;
        cause = m_lock->error() == QLockFile::PermissionError
                    ? Unwritable{QStringLiteral("permission denied"), QStringLiteral("permission")}
                    : Unwritable{QStringLiteral("the lock file cannot be written"), QStringLiteral("lockFile")};
    }
    const QString folder = QDir(dataDir).absolutePath();
    m_folderProblem = QStringLiteral("The data folder %1 cannot be written (%2): records are shown as far as they can be read, "
                                     "and nothing can be saved.")
                          .arg(folder, cause->text);
    m_problem = FolderProblem{folder, cause->kind, cause->text};
    m_first = true;
    serve(name);
}

void SingleInstance::serve(const QString &name)
{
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
}

SingleInstance::~SingleInstance() = default;
