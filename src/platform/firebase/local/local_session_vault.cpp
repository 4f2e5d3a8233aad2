/*
 * Keeps a secret over restarts in two places that work together: a small state file says where the
 * token is, and the token itself is in the credential store or, when that fails, in the state
 * file. Loading starts from the state file and asks the credential store only when the file says
 * so. Each credential store operation goes through runOp on a worker thread, which turns the
 * callback of the backend into a plain result with a time limit. Saving writes the token before
 * the state that points to it, and clearing removes the state first.
 */
#include "local_session_vault.h"

#include "../../durable_file.h"
#include "../../log.h"

#include <QCoro/QCoroFuture>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <qt6keychain/keychain.h>


namespace fb::local {

namespace {

const QString kService = QStringLiteral("zelvo512");

class QtKeychainBackend : public KeychainBackend {
public:
    // Makes the job for the operation and returns at once; the answer comes through the finished
    // signal, so the calling thread needs a running event loop.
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
        // Without a credential store the job has to fail rather than keep the secret in plain text
        // by itself; the vault has its own file for that case.
        job->setInsecureFallback(false);
        job->setAutoDelete(true);
        // The lambda holds copies of op and done, since it runs after start() has returned. The
        // cast to a read job is valid only for Op::Read, so op is tested before it.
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
    // Held by both runOp and the callback, because a backend may answer after runOp has given up
    // and its stack is gone.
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
    // The first answer wins. A late or second one finds done set and touches neither the result
    // nor the loop.
    keychain->start(op, kService, key, data, [shared](KeychainBackend::Result r) {
        if (shared->done)
            return;
        shared->done = true;
        shared->result = std::move(r);
        if (shared->loop)
            shared->loop->quit();
    });
    // A backend may answer inside start(), as the absent one does. The quit() it causes comes
    // before exec() and would have no effect, so the loop must not be entered then, or it would
    // wait out the whole time limit.
    if (!shared->done) {
        timer.start(timeoutMs);
        loop.exec();
    }
    // The loop is about to leave the stack, so a callback that is still to come must not find a
    // pointer to it.
    shared->loop = nullptr;
    // Finished jobs delete themselves later; let them go before the worker is reused.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Time ran out: the empty result has ok false, so callers treat silence like a refusal.
    if (!shared->done) {
        shared->done = true; // a late answer is dropped
        return {};
    }
    return shared->result;
}

} // namespace

// Stands in for the credential store where none can run: every operation fails at once.
class AbsentKeychainBackend : public KeychainBackend {
public:
    void start(Op, const QString &, const QString &, const QByteArray &, std::function<void(Result)> done) override
    {
        // Answers before start() returns, so no time limit is waited for.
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
    // Looked up at each call: a vault made earlier keeps the keychain it was given.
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
    // The absolute path makes a relative and a full spelling of one folder give the same key. The
    // entry name, a dash and 24 hex digits form it, so "session" gives 7 + 1 + 24 = 32 characters.
    // Another way of forming it would leave the tokens already kept out of reach.
    const QByteArray dir = QDir(m_dataDir).absolutePath().toUtf8();
    return m_entry + QLatin1Char('-') +
           QString::fromLatin1(QCryptographicHash::hash(dir, QCryptographicHash::Sha256).toHex().left(24));
}

QString SessionVault::writeState(const QByteArray &json) const
{
    // The folder has to exist before the file can be written, and the first failure is the one
    // reported.
    QString failure = durable_file::makeFolder(QFileInfo(stateFilePath()).absolutePath());
    if (failure.isEmpty())
        failure = durable_file::write(stateFilePath(), json, durable_file::kPrivate);
    if (!failure.isEmpty())
        logLine(QStringLiteral("❌ The sign-in could not be kept for the next start (the one kept before stays): ") + failure);
    return failure;
}

QByteArray SessionVault::fileState(const QByteArray &token) const
{
    // The token passes through Latin-1 here and back in load(), which keeps each byte value as one
    // character.
    return QJsonDocument(QJsonObject{{QStringLiteral("store"), QStringLiteral("file")},
                                     {QStringLiteral("token"), QString::fromLatin1(token)}})
        .toJson();
}

bool SessionVault::saveNow(const QByteArray &token) const
{
    // Waits for the worker, so the calling thread is held for about the time limit at most. The
    // state is switched to "keychain" only once the token is there; otherwise it would point to an
    // entry that may not exist.
    auto future = QtConcurrent::run(runOp, m_keychain, KeychainBackend::Op::Write, keychainKey(), token, m_timeoutMs);
    if (future.result().ok)
        return writeState(QJsonDocument(QJsonObject{{QStringLiteral("store"), QStringLiteral("keychain")}}).toJson())
            .isEmpty();
    // A write that timed out may still reach the credential store later. That does no harm to
    // loading, since the state now says "file" and load() takes the token from there.
    return writeState(fileState(token)).isEmpty();
}

std::optional<QByteArray> SessionVault::load() const
{
    QFile f(stateFilePath());
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A damaged file parses to an empty object, whose store is neither "file" nor "keychain", so
    // it counts as nothing kept.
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
        // An empty answer counts as no sign-in, as an empty token in the file does.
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
    // The coroutine may resume after the vault is gone, so what follows the wait uses this copy
    // and not the members.
    const SessionVault self = *this;
    const KeychainBackend::Result r =
        co_await QtConcurrent::run(runOp, keychain, KeychainBackend::Op::Write, key, token, timeout);
    if (r.ok) {
        (void)self.writeState(QJsonDocument(QJsonObject{{QStringLiteral("store"), QStringLiteral("keychain")}}).toJson());
    } else {
        // Shared by all vaults of the process: the notice is logged once, not at each save.
        static bool told = false;
        if (!std::exchange(told, true))
            logLine(QStringLiteral("ℹ️ No credential store answered; the sign-in is kept in a file only this user can read"));
        (void)self.writeState(self.fileState(token));
    }
}

QCoro::Task<void> SessionVault::clear() const
{
    const SessionVault self = *this;
    // Where the token is has to be read before the file is removed, since nothing else tells
    // whether the credential store has an entry to delete.
    QFile f(stateFilePath());
    bool inKeychain = false;
    if (f.open(QIODevice::ReadOnly))
        inKeychain = QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("store")).toString() ==
                     QStringLiteral("keychain");
    f.close();
    // Gone for good, so that a power cut does not bring the sign-in back.
    if (const QString failure = durable_file::remove(self.stateFilePath()); !failure.isEmpty())
        logLine(QStringLiteral("❌ The kept sign-in could not be removed: ") + failure);
    // Comes last and its result is not looked at: without the state file load() answers nothing,
    // even if the entry stays behind.
    if (inKeychain)
        co_await QtConcurrent::run(runOp, self.m_keychain, KeychainBackend::Op::Remove, self.keychainKey(),
                                   QByteArray(), self.m_timeoutMs);
}

} // namespace fb::local
