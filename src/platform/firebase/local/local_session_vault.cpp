#include "local_session_vault.h"

#include "../../log.h"

#include <QCoro/QCoroFuture>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <qt6keychain/keychain.h>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fb::local {

namespace {

const QString kService = QStringLiteral("zelvo512");

class QtKeychainBackend : public KeychainBackend {
public:
    void start(Op op, const QString &service, const QString &key, const QByteArray &data,
               std::function<void(Result)> done) override
    {
        QKeychain::Job *job = nullptr;
        switch (op) {
        case Op::Read:
            job = new QKeychain::ReadPasswordJob(service);
            break;
        case Op::Write: {
            auto *w = new QKeychain::WritePasswordJob(service);
            w->setBinaryData(data);
            job = w;
            break;
        }
        case Op::Remove:
            job = new QKeychain::DeletePasswordJob(service);
            break;
        }
        job->setKey(key);
        job->setInsecureFallback(false);
        job->setAutoDelete(true);
        QObject::connect(job, &QKeychain::Job::finished, [op, done](QKeychain::Job *j) {
            Result r;
            r.ok = j->error() == QKeychain::NoError;
            if (r.ok && op == Op::Read)
                r.data = static_cast<QKeychain::ReadPasswordJob *>(j)->binaryData();
            done(r);
        });
        job->start();
    }
};

struct Defaults {
    std::shared_ptr<KeychainBackend> keychain;
    int timeoutMs = 3000;
};
Defaults &defaults()
{
    static Defaults d;
    return d;
}

// Runs on a worker thread: one keychain operation with its own event loop, at most `timeoutMs`.
KeychainBackend::Result runOp(std::shared_ptr<KeychainBackend> keychain, KeychainBackend::Op op, QString key,
                              QByteArray data, int timeoutMs)
{
    struct Shared {
        KeychainBackend::Result result;
        bool done = false;
        QEventLoop *loop = nullptr;
    };
    auto shared = std::make_shared<Shared>();
    QEventLoop loop;
    shared->loop = &loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    keychain->start(op, kService, key, data, [shared](KeychainBackend::Result r) {
        if (shared->done)
            return;
        shared->done = true;
        shared->result = std::move(r);
        if (shared->loop)
            shared->loop->quit();
    });
    if (!shared->done) {
        timer.start(timeoutMs);
        loop.exec();
    }
    shared->loop = nullptr;
    // Finished jobs delete themselves later; let them go before the worker is reused.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!shared->done) {
        shared->done = true; // a late answer is dropped
        return {};
    }
    return shared->result;
}

#ifdef Q_OS_UNIX
bool writePrivateFile(const QString &path, const QByteArray &bytes)
{
    const QByteArray tmp = QFile::encodeName(path + QStringLiteral(".tmp"));
    ::unlink(tmp.constData());
    int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, 0600) == 0;
    qsizetype off = 0;
    while (ok && off < bytes.size()) {
        ssize_t n = ::write(fd, bytes.constData() + off, size_t(bytes.size() - off));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        off += n > 0 ? n : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(tmp.constData(), QFile::encodeName(path).constData()) == 0;
    if (!ok)
        ::unlink(tmp.constData());
    return ok;
}
#else
bool writePrivateFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(bytes);
    return f.commit();
}
#endif

} // namespace

// Stands in for the credential store where none can run: every operation fails at once.
class AbsentKeychainBackend : public KeychainBackend {
public:
    void start(Op, const QString &, const QString &, const QByteArray &, std::function<void(Result)> done) override
    {
        done(Result{});
    }
};

std::shared_ptr<KeychainBackend> systemKeychain()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The desktop credential stores are reached over the session bus; without one there is none.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return std::make_shared<AbsentKeychainBackend>();
#endif
    return std::make_shared<QtKeychainBackend>();
}

void SessionVault::setDefaultKeychainForTesting(std::shared_ptr<KeychainBackend> keychain, int timeoutMs)
{
    defaults().keychain = std::move(keychain);
    defaults().timeoutMs = timeoutMs;
}

std::shared_ptr<KeychainBackend> SessionVault::defaultKeychain()
{
    return defaults().keychain ? defaults().keychain : systemKeychain();
}

int SessionVault::defaultTimeoutMs() { return defaults().timeoutMs; }

SessionVault::SessionVault(QString dataDir, std::shared_ptr<KeychainBackend> keychain, int timeoutMs, QString entry)
    : m_dataDir(std::move(dataDir)), m_keychain(std::move(keychain)), m_timeoutMs(timeoutMs), m_entry(std::move(entry))
{
}

QString SessionVault::stateFilePath() const
{
    return QDir(m_dataDir).absoluteFilePath(QStringLiteral("credentials/%1.json").arg(m_entry));
}

// One entry per data folder, so two stores on one machine keep separate sign-ins.
QString SessionVault::keychainKey() const
{
    const QByteArray dir = QDir(m_dataDir).absolutePath().toUtf8();
    return m_entry + QLatin1Char('-') +
           QString::fromLatin1(QCryptographicHash::hash(dir, QCryptographicHash::Sha256).toHex().left(24));
}

bool SessionVault::writeState(const QByteArray &json) const
{
    const QString dir = QFileInfo(stateFilePath()).absolutePath();
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return writePrivateFile(stateFilePath(), json);
}

QByteArray SessionVault::fileState(const QByteArray &token) const
{
    return QJsonDocument(QJsonObject{{QStringLiteral("store"), QStringLiteral("file")},
                                     {QStringLiteral("token"), QString::fromLatin1(token)}})
        .toJson();
}

bool SessionVault::saveNow(const QByteArray &token) const
{
    auto future = QtConcurrent::run(runOp, m_keychain, KeychainBackend::Op::Write, keychainKey(), token, m_timeoutMs);
    if (future.result().ok)
        return writeState(QJsonDocument(QJsonObject{{QStringLiteral("store"), QStringLiteral("keychain")}}).toJson());
    return writeState(fileState(token));
}

std::optional<QByteArray> SessionVault::load() const
{
    QFile f(stateFilePath());
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject state = QJsonDocument::fromJson(f.readAll()).object();
    const QString store = state.value(QStringLiteral("store")).toString();
    if (store == QStringLiteral("file")) {
        const QByteArray token = state.value(QStringLiteral("token")).toString().toLatin1();
        return token.isEmpty() ? std::nullopt : std::optional<QByteArray>(token);
    }
    if (store == QStringLiteral("keychain")) {
        auto future = QtConcurrent::run(runOp, m_keychain, KeychainBackend::Op::Read, keychainKey(), QByteArray(),
                                        m_timeoutMs);
        const KeychainBackend::Result r = future.result();
        if (r.ok && !r.data.isEmpty())
            return r.data;
        logLine(QStringLiteral("⚠️ The credential store did not give back the kept sign-in"));
    }
    return std::nullopt;
}

QCoro::Task<void> SessionVault::save(QByteArray token) const
{
    // Copies: the vault may go before the worker ends.
    const QString key = keychainKey();
    const auto keychain = m_keychain;
    const int timeout = m_timeoutMs;
    const SessionVault self = *this;
    const KeychainBackend::Result r =
        co_await QtConcurrent::run(runOp, keychain, KeychainBackend::Op::Write, key, token, timeout);
    bool kept;
    if (r.ok) {
        kept = self.writeState(QJsonDocument(QJsonObject{{QStringLiteral("store"), QStringLiteral("keychain")}}).toJson());
    } else {
        static bool told = false;
        if (!std::exchange(told, true))
            logLine(QStringLiteral("ℹ️ No credential store answered; the sign-in is kept in a file only this user can read"));
        kept = self.writeState(self.fileState(token));
    }
    if (!kept)
        logLine(QStringLiteral("⚠️ The sign-in could not be kept for the next start"));
}

QCoro::Task<void> SessionVault::clear() const
{
    const SessionVault self = *this;
    QFile f(stateFilePath());
    bool inKeychain = false;
    if (f.open(QIODevice::ReadOnly))
        inKeychain = QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("store")).toString() ==
                     QStringLiteral("keychain");
    f.close();
    QFile::remove(self.stateFilePath());
    if (inKeychain)
        co_await QtConcurrent::run(runOp, self.m_keychain, KeychainBackend::Op::Remove, self.keychainKey(),
                                   QByteArray(), self.m_timeoutMs);
}

} // namespace fb::local
